#include "app/connect.h"
#include "app/mainwindow.h"
#include "app/signalbars.h"
#include "app/signalmonitor.h"
#include "channels/vchanneldirectserial.h"
#include "channels/vchannelsocket.h"
#include "workflow/vsignalmonitor.h"
#include "protocol/vsignalquality.h"
#include "protocol/vsignalseries.h"
#include "support/modaldriver.h"
#include "support/modemsim.h"
#include "support/scriptedmodem.h"
#include "support/signalreadings.h"
#include "support/testchannel.h"
#include "support/testwidgets.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtCharts/QChart>
#include <QtCharts/QDateTimeAxis>
#include <QtCharts/QLineSeries>
#include <QtTest>

#include <memory>
#include <sys/stat.h>

using namespace QtCharts;

// QFETCH and addColumn carry these enums inside QVariant, which needs the types declared to the
// meta-type system at global scope, ahead of their first use.
Q_DECLARE_METATYPE(VSignalQuality::Kind)
Q_DECLARE_METATYPE(VSignalQuality::Band)

namespace {

// Given to Connect as its port lister in initTestCase(), so the list is empty whatever serial
// ports the machine has.
Connect::PortList noPorts()
{
    return {};
}

} // namespace

class TstSignalMonitor : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void windowShowsTheReading();
    void windowLeavesAGapForUnknownLevels();
    void windowKeepsTenMinutes();
    void windowStopsWhenClosed();
    void windowExportsCsv();
    void exportedCsvIsPrivate();
    void windowShowsWhyItStopped();
    void toolsMenuOpensTheMonitor();
    void toolsMenuAsksForAChannelFirst();
    void failedStartKeepsTheLastRun();
};

void TstSignalMonitor::initTestCase()
{
    // Moves the standard paths to test locations, so the run keeps away from the user's own files.
    // It has to happen before any code asks for such a path.
    QStandardPaths::setTestModeEnabled(true);
    qputenv("XDG_RUNTIME_DIR", QDir::tempPath().toLocal8Bit());
    // The window tests compare whole label texts, among them an average with a decimal point. A
    // fixed default locale keeps code that formats through QLocale() from following the machine's
    // settings.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    Connect::setPortLister(&noPorts);
    // Without this the floor is 2000 ms, as intervalHasAFloor() shows, and setInterval(100) would
    // be raised to it. The 300 ms waits that prove "no further poll" would then pass without a
    // single tick having been due.
    VSignalMonitor::setMinimumIntervalForTesting(FastIntervalMs);
}

void TstSignalMonitor::cleanup()
{
    // intervalHasAFloor() sets this to 0, and a failed QCOMPARE returns from a test at once.
    // Restoring it here, where Qt Test comes after each test function, works on that path too.
    VSignalMonitor::setMinimumIntervalForTesting(FastIntervalMs);
}

// --- the window ------------------------------------------------------------------

void TstSignalMonitor::windowShowsTheReading()
{
    TestChannel channel;
    channel.setPassword(QStringLiteral("pw"));
    ScriptedModem modem(&channel);
    modem.infoAnswer = infoAnswer("21,0", "Example Mobile", "3G");
    SignalMonitor window;
    window.setChannel(&channel);
    window.show();
    QCOMPARE(requireChild<QSpinBox>(&window, QStringLiteral("spinInterval"))->value(), 5);
    QCOMPARE(requireChild<QSpinBox>(&window, QStringLiteral("spinInterval"))->minimum(), 2);

    requireChild<QPushButton>(&window, QStringLiteral("btnStart"))->click();
    QVERIFY(window.monitor()->isRunning());
    // The spin box counts seconds and the monitor milliseconds, so 5 becomes 5000.
    QCOMPARE(window.monitor()->interval(), 5000);
    QVERIFY(!requireChild<QPushButton>(&window, QStringLiteral("btnStart"))->isEnabled());
    QVERIFY(requireChild<QPushButton>(&window, QStringLiteral("btnStop"))->isEnabled());
    QTRY_COMPARE(window.series().size(), 1);
    QCOMPARE(modem.commands, QStringList{"INFO=pw"});

    // The label shows the typographic minus U+2212; a search for an ASCII hyphen would not find
    // it.
    QVERIFY(requireChild<QLabel>(&window, QStringLiteral("lblValue"))->text().contains(QString::fromUtf8("\u221271")));
    QCOMPARE(requireChild<QLabel>(&window, QStringLiteral("lblBand"))->text(), QStringLiteral("Good"));
    QCOMPARE(requireChild<SignalBars>(&window, QStringLiteral("bars"))->bars(), 4);
    QCOMPARE(requireChild<QLabel>(&window, QStringLiteral("lblOperator"))->text(), QStringLiteral("Example Mobile"));
    QCOMPARE(requireChild<QLabel>(&window, QStringLiteral("lblTechnology"))->text(), QStringLiteral("3G"));
    QCOMPARE(requireChild<QLabel>(&window, QStringLiteral("lblCount"))->text(), QStringLiteral("1"));
    QCOMPARE(window.lineSegments().size(), 1);
    QCOMPARE(window.lineSegments().first()->count(), 1);

    requireChild<QPushButton>(&window, QStringLiteral("btnStop"))->click();
    QVERIFY(!window.monitor()->isRunning());
    QVERIFY(requireChild<QPushButton>(&window, QStringLiteral("btnStart"))->isEnabled());
}

void TstSignalMonitor::windowLeavesAGapForUnknownLevels()
{
    SignalMonitor window;
    const QDateTime start = QDateTime::currentDateTime();
    // The two values without a level split the line into pieces of 2, 1 and 2 points: -71 and -73,
    // then -75, then -77 and -79.
    const QStringList values = {"-71 dBm", "-73 dBm", "99", "-75 dBm", "no service", "-77 dBm", "-79 dBm"};
    for (int i = 0; i < values.size(); ++i)
        window.addReading(readingAt(start.addSecs(5 * i), values.at(i)));

    const QList<QLineSeries *> segments = window.lineSegments();
    QCOMPARE(segments.size(), 3);
    QCOMPARE(segments.at(0)->count(), 2);
    QCOMPARE(segments.at(1)->count(), 1);
    QCOMPARE(segments.at(2)->count(), 2);
    QCOMPARE(segments.at(2)->at(1).y(), -79.0);
    // Four bands behind the three pieces of line.
    QCOMPARE(window.chart()->series().size(), 4 + 3);

    // The average is taken over the five levels, -375 / 5 = -75.0, while the count label says 7
    // because it includes the readings without one.
    QCOMPARE(requireChild<QLabel>(&window, QStringLiteral("lblMinimum"))->text(), QString::fromUtf8("\u221279 dBm"));
    QCOMPARE(requireChild<QLabel>(&window, QStringLiteral("lblMaximum"))->text(), QString::fromUtf8("\u221271 dBm"));
    QCOMPARE(requireChild<QLabel>(&window, QStringLiteral("lblAverage"))->text(), QString::fromUtf8("\u221275.0 dBm"));
    QCOMPARE(requireChild<QLabel>(&window, QStringLiteral("lblCount"))->text(), QStringLiteral("7"));

    // The current value without a level: no number, pale bars.
    window.addReading(readingAt(start.addSecs(40), QStringLiteral("no service")));
    // -1 stands for no level, which keeps it apart from the 0 bars of a poor signal.
    QCOMPARE(requireChild<SignalBars>(&window, QStringLiteral("bars"))->bars(), -1);
    QVERIFY(requireChild<QLabel>(&window, QStringLiteral("lblBand"))->text().contains(QLatin1String("no service")));
    QVERIFY(!requireChild<QLabel>(&window, QStringLiteral("lblValue"))->text().contains(QLatin1String("dBm")));
}

void TstSignalMonitor::windowKeepsTenMinutes()
{
    SignalMonitor window;
    const QDateTime start(QDate(2026, 3, 14), QTime(10, 0, 0));
    // Fifteen minutes, a reading every 30 s, a gap after the first minute.
    for (int i = 0; i <= 30; ++i)
        window.addReading(readingAt(start.addSecs(30 * i), i == 2 ? QStringLiteral("99") : QStringLiteral("-80")));

    // Reading 30 comes 900 s after the start, at 10:15:00. That is a whole minute already, so the
    // right edge of the chart lies exactly on it.
    const QDateTime end = start.addSecs(30 * 30);
    auto *axis = qobject_cast<QDateTimeAxis *>(window.chart()->axes(Qt::Horizontal).first());
    QVERIFY(axis);
    QCOMPARE(axis->max(), end);
    QCOMPARE(axis->min(), end.addSecs(-600));
    // The piece before the gap scrolled out; the other keeps the last ten
    // minutes, its first point on the left edge.
    QCOMPARE(window.lineSegments().size(), 1);
    // The chart spans seconds 300 to 900, which are readings 10 to 30, 21 points. The series still
    // holds all 31, since scrolling trims the chart and not the data.
    QCOMPARE(window.lineSegments().first()->count(), 21);
    QCOMPARE(window.lineSegments().first()->at(0).x(), qreal(axis->min().toMSecsSinceEpoch()));
    QCOMPARE(window.series().size(), 31);

    // The right edge moves on to the next whole minute.
    window.addReading(readingAt(end.addSecs(20), QStringLiteral("-80")));
    // A reading at 10:15:20 moves the right edge to 10:16:00 and the left one to 10:06:00. The
    // axis object stays the same, so the pointer fetched above remains usable.
    QCOMPARE(axis->max(), end.addSecs(60));
    QCOMPARE(axis->min(), end.addSecs(-540));
}

void TstSignalMonitor::windowStopsWhenClosed()
{
    TestChannel channel;
    channel.keeps = true;
    ScriptedModem modem(&channel);
    modem.infoAnswer = infoAnswer("-90 dBm");
    SignalMonitor window;
    window.setChannel(&channel);
    window.show();
    window.startMonitoring();
    // The spin box goes no lower than 2 s, so the short interval is set on the monitor itself.
    window.monitor()->setInterval(FastIntervalMs);
    QTRY_VERIFY(window.series().size() >= 2);

    window.close();
    QVERIFY(!window.isVisible());
    QVERIFY(!window.monitor()->isRunning());
    // Counted after close(), so a poll sent while the window was still open does not matter; what
    // counts is that the number no longer grows.
    const int polls = infoCommands(modem.commands);
    QTest::qWait(4 * FastIntervalMs);
    QCOMPARE(infoCommands(modem.commands), polls);
}

void TstSignalMonitor::windowExportsCsv()
{
    SignalMonitor window;
    QVERIFY(!requireChild<QPushButton>(&window, QStringLiteral("btnExport"))->isEnabled());
    const QDateTime start = QDateTime::currentDateTime();
    window.addReading(readingAt(start, QStringLiteral("-71 dBm")));
    window.addReading(readingAt(start.addSecs(5), QStringLiteral("99")));
    QVERIFY(requireChild<QPushButton>(&window, QStringLiteral("btnExport"))->isEnabled());

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("signal.csv"));
    QVERIFY(window.exportCsv(path));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray csv = file.readAll();
    QCOMPARE(csv, window.series().toCsv());
    QCOMPARE(csv.count('\n'), 3);

    QVERIFY(!window.exportCsv(dir.filePath(QStringLiteral("missing/signal.csv"))));
    QVERIFY(requireChild<QLabel>(&window, QStringLiteral("lblStatus"))
                ->text()
                .startsWith(QLatin1String("Export failed: ")));
}

// The CSV export is the user's alone, whatever the umask.
void TstSignalMonitor::exportedCsvIsPrivate()
{
    VSignalSeries series;
    series.append(readingAt(QDateTime::currentDateTime(), QStringLiteral("-71 dBm")));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("signal.csv"));
    QString error;
    const mode_t umaskBefore = ::umask(0);
    const bool saved = series.saveCsv(path, &error);
    ::umask(umaskBefore);
    QVERIFY2(saved, qPrintable(error));
    QCOMPARE(QFile::permissions(path) & 0x7077, QFile::ReadOwner | QFile::WriteOwner);
}

void TstSignalMonitor::windowShowsWhyItStopped()
{
    TestChannel channel;
    channel.timeoutMs = 1; // INFO adds 1000 ms
    ScriptedModem modem(&channel);
    // The level line arrives, but without the OK the answer is incomplete. The read runs into its
    // time-out after about a second, and the level is not kept as a reading.
    modem.infoAnswer = "SYGN=12\r\n"; // no OK
    SignalMonitor window;
    window.setChannel(&channel);
    window.startMonitoring();
    QTRY_VERIFY_WITH_TIMEOUT(!window.monitor()->isRunning(), 5000);
    QCOMPARE(requireChild<QLabel>(&window, QStringLiteral("lblStatus"))->text(),
             QStringLiteral("Stopped: Channel read timeout."));
    QVERIFY(requireChild<QPushButton>(&window, QStringLiteral("btnStart"))->isEnabled());
    QVERIFY(!requireChild<QPushButton>(&window, QStringLiteral("btnStop"))->isEnabled());
    QCOMPARE(window.series().size(), 0);
}

void TstSignalMonitor::toolsMenuOpensTheMonitor()
{
    QSettings(QStringLiteral("Velkora"), QStringLiteral("Ostrelund")).clear();
    MainWindow window;
    auto *channel = new TestChannel;
    ScriptedModem modem(channel);
    modem.infoAnswer = infoAnswer("-65 dBm");
    window.adoptChannel(channel);

    ModalDriver driver;
    requireChild<QAction>(&window, QStringLiteral("actionSignal_Monitor"))->trigger();
    QCOMPARE(driver.seen, QStringList());
    auto *monitor = window.findChild<SignalMonitor *>();
    QVERIFY(monitor);
    QVERIFY(monitor->isVisible());
    QVERIFY(!monitor->isModal());
    // Nothing is asked of the modem before Start.
    QVERIFY(!monitor->monitor()->isRunning());
    QCoreApplication::processEvents();
    QVERIFY(modem.commands.isEmpty());
    QTest::mouseClick(requireChild<QPushButton>(monitor, QStringLiteral("btnStart")), Qt::LeftButton);
    QVERIFY(monitor->monitor()->isRunning());
    QTRY_COMPARE(monitor->series().size(), 1);
    QCOMPARE(requireChild<QLabel>(monitor, QStringLiteral("lblBand"))->text(), QStringLiteral("Excellent"));

    monitor->close();
    QVERIFY(!monitor->monitor()->isRunning());
    // Opened again: the same window, waiting for Start again.
    requireChild<QAction>(&window, QStringLiteral("actionSignal_Monitor"))->trigger();
    QCOMPARE(window.findChildren<SignalMonitor *>().size(), 1);
    QVERIFY(!monitor->monitor()->isRunning());
    monitor->close();
}

void TstSignalMonitor::toolsMenuAsksForAChannelFirst()
{
    QSettings(QStringLiteral("Velkora"), QStringLiteral("Ostrelund")).clear();
    MainWindow window;
    ModalDriver driver; // rejects the connection dialog
    requireChild<QAction>(&window, QStringLiteral("actionSignal_Monitor"))->trigger();
    // With the connection dialog rejected there is no channel, so no monitor window may be
    // created.
    QCOMPARE(driver.seen, QStringList{"Connect"});
    QVERIFY(!window.findChild<SignalMonitor *>());
}

// A run ended by a lost link, then Start against a modem that is gone: the
// readings of the run stay in the chart, the statistics and the export.
void TstSignalMonitor::failedStartKeepsTheLastRun()
{
    QSettings(QStringLiteral("Velkora"), QStringLiteral("Ostrelund")).clear();
    ModemSim sim;
    QVERIFY2(startSimulator(sim, QStringLiteral("tcp")), qPrintable(sim.errorString()));
    MainWindow window;
    window.adoptChannel(simulatorChannel(sim, QStringLiteral("tcp")).release());
    ModalDriver driver;
    requireChild<QAction>(&window, QStringLiteral("actionSignal_Monitor"))->trigger();
    auto *monitor = window.findChild<SignalMonitor *>();
    QVERIFY(monitor);
    requireChild<QSpinBox>(monitor, QStringLiteral("spinInterval"))->setValue(1);
    QTest::mouseClick(requireChild<QPushButton>(monitor, QStringLiteral("btnStart")), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(monitor->series().size() >= 1, 10000);
    sim.stop();
    QTRY_VERIFY_WITH_TIMEOUT(!monitor->monitor()->isRunning(), 15000);

    const int kept = monitor->series().size();
    const QByteArray csv = monitor->series().toCsv();
    const QString minimum = requireChild<QLabel>(monitor, QStringLiteral("lblMinimum"))->text();
    QCOMPARE(monitor->lineSegments().size(), 1);
    QCOMPARE(requireChild<QLabel>(monitor, QStringLiteral("lblCount"))->text(), QString::number(kept));

    auto *start = requireChild<QPushButton>(monitor, QStringLiteral("btnStart"));
    QVERIFY(start->isEnabled());
    start->click();
    QTRY_VERIFY_WITH_TIMEOUT(!monitor->monitor()->isRunning(), 15000);
    QVERIFY(start->isEnabled());
    QVERIFY(requireChild<QLabel>(monitor, QStringLiteral("lblStatus"))->text().startsWith(QLatin1String("Stopped: ")));

    QCOMPARE(monitor->series().size(), kept);
    QCOMPARE(monitor->lineSegments().size(), 1);
    QCOMPARE(monitor->lineSegments().first()->count(), kept);
    QCOMPARE(requireChild<QLabel>(monitor, QStringLiteral("lblCount"))->text(), QString::number(kept));
    QCOMPARE(requireChild<QLabel>(monitor, QStringLiteral("lblMinimum"))->text(), minimum);
    QVERIFY(requireChild<QPushButton>(monitor, QStringLiteral("btnExport"))->isEnabled());
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("signal.csv"));
    QVERIFY(monitor->exportCsv(path));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), csv);
    monitor->close();
}

// Supplies main() with the application object that widgets need. The class with Q_OBJECT is
// defined in a source file, so its generated moc code has to be included after it.
QTEST_MAIN(TstSignalMonitor)
#include "tst_signalmonitor.moc"
