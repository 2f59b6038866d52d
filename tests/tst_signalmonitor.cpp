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

Q_DECLARE_METATYPE(VSignalQuality::Kind)
Q_DECLARE_METATYPE(VSignalQuality::Band)

namespace {

constexpr int FastIntervalMs = 100;

Connect::PortList noPorts()
{
    return {};
}

QByteArray infoAnswer(const QByteArray &signal, const QByteArray &oper = "Velkora Net",
                      const QByteArray &technology = "LTE")
{
    return "HARD=3C\r\nCELL=" + technology + "\r\nOPER=" + oper + "\r\nSYGN=" + signal
            + "\r\nTIME=2026-01-01 00:00:00\r\nOK\r\n";
}

VSignalReading readingAt(const QDateTime &timestamp, const QString &raw)
{
    VSignalReading reading;
    reading.timestamp = timestamp;
    reading.raw = raw;
    reading.quality = VSignalQuality::fromText(raw);
    reading.operatorName = QStringLiteral("Velkora Net");
    reading.technology = QStringLiteral("LTE");
    return reading;
}

int infoCommands(const QStringList &commands)
{
    int count = 0;
    for (const QString &command : commands)
        count += command.startsWith(QLatin1String("INFO=")) ? 1 : 0;
    return count;
}

// The link under test: a serial line or TCP to the simulator.
std::unique_ptr<VChannel> simulatorChannel(ModemSim &sim, const QString &link)
{
    if (link == QLatin1String("tcp")) {
        auto channel = std::make_unique<VChannelSocket>();
        channel->setHost(QStringLiteral("127.0.0.1"));
        channel->setPort(sim.tcpPort());
        channel->setPassword(QStringLiteral("1234"));
        return channel;
    }
    auto channel = std::make_unique<VChannelDirectSerial>();
    channel->setPortName(sim.ptyPath());
    channel->setPassword(QStringLiteral("1234"));
    return channel;
}

bool startSimulator(ModemSim &sim, const QString &link, QStringList args = {})
{
    if (link == QLatin1String("tcp"))
        return sim.start(args << QStringLiteral("--tcp") << QStringLiteral("0"), false);
    return sim.start(args);
}

} // namespace

class TstSignalMonitor : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void conversion_data();
    void conversion();
    void thresholds_data();
    void thresholds();
    void readingFromInfoAnswer();
    void statisticsAndCsv();
    void csvToAFolderThatIsNotThere();

    void pollsTheSimulator_data();
    void pollsTheSimulator();
    void intervalHasAFloor();
    void stopsWhenTheLinkIsLost_data();
    void stopsWhenTheLinkIsLost();
    void stopsAtTheFirstFailedPoll();
    void skipsTicksWhileTheChannelIsBusy();
    void stopCancelsThePollInFlight();
    void deletedDuringAPoll();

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
    QStandardPaths::setTestModeEnabled(true);
    qputenv("XDG_RUNTIME_DIR", QDir::tempPath().toLocal8Bit());
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    Connect::setPortLister(&noPorts);
    VSignalMonitor::setMinimumIntervalForTesting(FastIntervalMs);
}

void TstSignalMonitor::cleanup()
{
    VSignalMonitor::setMinimumIntervalForTesting(FastIntervalMs);
}

// --- conversion ----------------------------------------------------------------

void TstSignalMonitor::conversion_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<VSignalQuality::Kind>("kind");
    QTest::addColumn<int>("dbm");
    QTest::addColumn<int>("bars");
    QTest::addColumn<VSignalQuality::Band>("band");

    using K = VSignalQuality::Kind;
    using B = VSignalQuality::Band;
    QTest::newRow("scale 0") << "0" << K::Scale << -113 << 0 << B::Poor;
    QTest::newRow("scale 7") << "7" << K::Scale << -99 << 2 << B::Fair;
    QTest::newRow("scale 15") << "15" << K::Scale << -83 << 3 << B::Good;
    QTest::newRow("scale 31") << "31" << K::Scale << -51 << 5 << B::Excellent;
    QTest::newRow("scale with bit error rate") << "21,0" << K::Scale << -71 << 4 << B::Good;
    QTest::newRow("scale with blanks") << " 22 , 3 " << K::Scale << -69 << 5 << B::Excellent;
    QTest::newRow("99 unknown") << "99" << K::Unknown << 0 << 0 << B::Unknown;
    QTest::newRow("99,99 unknown") << "99,99" << K::Unknown << 0 << 0 << B::Unknown;
    QTest::newRow("empty") << "" << K::Unknown << 0 << 0 << B::Unknown;
    QTest::newRow("dBm with blank") << "-71 dBm" << K::Dbm << -71 << 4 << B::Good;
    QTest::newRow("dBm without blank") << "-71dBm" << K::Dbm << -71 << 4 << B::Good;
    QTest::newRow("dBm any case") << "-70 DBM" << K::Dbm << -70 << 5 << B::Excellent;
    QTest::newRow("bare negative") << "-101" << K::Dbm << -101 << 1 << B::Poor;
    QTest::newRow("typographic minus") << QString::fromUtf8("\u221285 dBm") << K::Dbm << -85 << 3 << B::Good;
    QTest::newRow("lowest dBm") << "-150 dBm" << K::Dbm << -150 << 0 << B::Poor;
    QTest::newRow("above the scale") << "32" << K::Text << 0 << 0 << B::Unknown;
    QTest::newRow("three digits") << "100" << K::Text << 0 << 0 << B::Unknown;
    QTest::newRow("positive dBm") << "5 dBm" << K::Text << 0 << 0 << B::Unknown;
    QTest::newRow("zero dBm") << "0 dBm" << K::Text << 0 << 0 << B::Unknown;
    QTest::newRow("below any receiver") << "-200 dBm" << K::Text << 0 << 0 << B::Unknown;
    QTest::newRow("decimal") << "-71.5 dBm" << K::Text << 0 << 0 << B::Unknown;
    QTest::newRow("words") << "no service" << K::Text << 0 << 0 << B::Unknown;
    QTest::newRow("other unit") << "-71 dB" << K::Text << 0 << 0 << B::Unknown;
}

void TstSignalMonitor::conversion()
{
    QFETCH(QString, value);
    QFETCH(VSignalQuality::Kind, kind);
    QFETCH(int, dbm);
    QFETCH(int, bars);
    QFETCH(VSignalQuality::Band, band);

    const VSignalQuality quality = VSignalQuality::fromText(value);
    QCOMPARE(quality.kind(), kind);
    QCOMPARE(quality.text(), value.trimmed());
    QCOMPARE(quality.hasDbm(), kind == VSignalQuality::Kind::Scale || kind == VSignalQuality::Kind::Dbm);
    if (quality.hasDbm())
        QCOMPARE(quality.dbm(), dbm);
    QCOMPARE(quality.bars(), bars);
    QCOMPARE(quality.band(), band);
}

// Each edge from both sides.
void TstSignalMonitor::thresholds_data()
{
    QTest::addColumn<int>("dbm");
    QTest::addColumn<int>("bars");
    QTest::addColumn<VSignalQuality::Band>("band");

    using B = VSignalQuality::Band;
    const struct
    {
        int dbm;
        int bars;
        B band;
    } rows[] = {{-120, 0, B::Poor}, {-110, 0, B::Poor}, {-109, 1, B::Poor},     {-101, 1, B::Poor},
                {-100, 2, B::Fair}, {-91, 2, B::Fair},  {-90, 3, B::Fair},      {-86, 3, B::Fair},
                {-85, 3, B::Good},  {-81, 3, B::Good},  {-80, 4, B::Good},      {-71, 4, B::Good},
                {-70, 5, B::Excellent}, {-40, 5, B::Excellent}};
    for (const auto &row : rows)
        QTest::addRow("%d dBm", row.dbm) << row.dbm << row.bars << row.band;
}

void TstSignalMonitor::thresholds()
{
    QFETCH(int, dbm);
    QFETCH(int, bars);
    QFETCH(VSignalQuality::Band, band);
    QCOMPARE(VSignalQuality::barsForDbm(dbm), bars);
    QCOMPARE(VSignalQuality::bandForDbm(dbm), band);
}

void TstSignalMonitor::readingFromInfoAnswer()
{
    const QDateTime at = QDateTime::currentDateTime();
    const VSignalReading full = VSignalReading::fromInfoLines(
        {"HARD=3C\r\n", "CELL=3G\r\n", "OPER= Example Mobile \r\n", "SYGN=21,0\r\n", "BAND=B1\r\n"}, at);
    QCOMPARE(full.timestamp, at);
    QCOMPARE(full.raw, QStringLiteral("21,0"));
    QVERIFY(full.hasDbm());
    QCOMPARE(full.dbm(), -71);
    QCOMPARE(full.operatorName, QStringLiteral("Example Mobile"));
    QCOMPARE(full.technology, QStringLiteral("3G"));

    // A modem that reports neither the network nor the level.
    const VSignalReading bare = VSignalReading::fromInfoLines({"HARD=3C\r\n", "CELL\r\n"}, at);
    QCOMPARE(bare.raw, QString());
    QVERIFY(!bare.hasDbm());
    QCOMPARE(bare.quality.kind(), VSignalQuality::Kind::Unknown);
    QCOMPARE(bare.operatorName, QString());
    QCOMPARE(bare.technology, QString());
}

void TstSignalMonitor::statisticsAndCsv()
{
    // A fixed offset, so the text does not depend on the machine's zone.
    const QDateTime start(QDate(2026, 3, 14), QTime(9, 26, 53, 58), Qt::OffsetFromUTC, 3 * 3600);
    VSignalSeries series;
    QCOMPARE(series.levelCount(), 0);
    series.append(readingAt(start, QStringLiteral("-71 dBm")));
    series.append(readingAt(start.addMSecs(5000), QStringLiteral("99")));
    VSignalReading odd = readingAt(start.addMSecs(10001), QStringLiteral("weak, \"very\""));
    odd.operatorName = QStringLiteral("Velkora, \"Net\"");
    odd.technology.clear();
    series.append(odd);
    series.append(readingAt(start.addMSecs(15000), QStringLiteral("14,2")));

    QCOMPARE(series.size(), 4);
    QCOMPARE(series.levelCount(), 2);
    QCOMPARE(series.minimumDbm(), -85);
    QCOMPARE(series.maximumDbm(), -71);
    QCOMPARE(series.averageDbm(), -78.0);

    QCOMPARE(QString::fromUtf8(series.toCsv()),
             QStringLiteral("timestamp,raw,dbm,operator,technology\r\n"
                            "2026-03-14T09:26:53.058+03:00,-71 dBm,-71,Velkora Net,LTE\r\n"
                            "2026-03-14T09:26:58.058+03:00,99,,Velkora Net,LTE\r\n"
                            "2026-03-14T09:27:03.059+03:00,\"weak, \"\"very\"\"\",,\"Velkora, \"\"Net\"\"\",\r\n"
                            "2026-03-14T09:27:08.058+03:00,\"14,2\",-85,Velkora Net,LTE\r\n"));

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("signal.csv"));
    QString error;
    QVERIFY2(series.saveCsv(path, &error), qPrintable(error));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), series.toCsv());

    series.clear();
    QVERIFY(series.isEmpty());
    QCOMPARE(series.levelCount(), 0);
    QCOMPARE(series.toCsv(), QByteArray("timestamp,raw,dbm,operator,technology\r\n"));
}

void TstSignalMonitor::csvToAFolderThatIsNotThere()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("missing/signal.csv"));
    VSignalSeries series;
    QString error;
    QVERIFY(!series.saveCsv(path, &error));
    QVERIFY2(error.contains(path), qPrintable(error));
    QVERIFY(!QFile::exists(path));
}

// --- polling ---------------------------------------------------------------------

void TstSignalMonitor::pollsTheSimulator_data()
{
    QTest::addColumn<QString>("link");
    QTest::newRow("tcp") << "tcp";
    QTest::newRow("serial line") << "pty";
}

void TstSignalMonitor::pollsTheSimulator()
{
    QFETCH(QString, link);

    ModemSim sim;
    QVERIFY2(startSimulator(sim, link), qPrintable(sim.errorString()));
    const auto channel = simulatorChannel(sim, link);
    VSignalMonitor monitor(channel.get());
    monitor.setInterval(FastIntervalMs);
    QSignalSpy readings(&monitor, &VSignalMonitor::reading);
    QSignalSpy stops(&monitor, &VSignalMonitor::stopped);

    monitor.start();
    QVERIFY(monitor.isRunning());
    // Nothing is sent before start() returns.
    QCOMPARE(sim.receivedCommands(), QStringList());
    QTRY_VERIFY_WITH_TIMEOUT(readings.count() >= 3, 15000);
    monitor.stop();
    QCOMPARE(stops.count(), 1);
    QCOMPARE(stops.first().first().toString(), QString());
    QVERIFY(!monitor.isRunning());

    for (const QList<QVariant> &signal : qAsConst(readings)) {
        const auto reading = signal.first().value<VSignalReading>();
        QCOMPARE(reading.raw, QStringLiteral("21,0"));
        QCOMPARE(reading.dbm(), -71);
        QCOMPARE(reading.operatorName, QStringLiteral("Example Mobile"));
        QCOMPARE(reading.technology, QStringLiteral("3G"));
        QVERIFY(reading.timestamp.isValid());
    }
    const auto first = readings.first().first().value<VSignalReading>();
    const auto last = readings.last().first().value<VSignalReading>();
    QVERIFY(first.timestamp < last.timestamp);

    // One INFO per reading; a slow poll (a serial line opens and closes
    // around each) swallows the ticks that come while it runs.
    const int readingCount = readings.count();
    QTest::qWait(3 * FastIntervalMs);
    QCOMPARE(infoCommands(sim.receivedCommands()), readingCount);
    QCOMPARE(readings.count(), readingCount);
    QVERIFY(!channel->isBusy());
}

void TstSignalMonitor::intervalHasAFloor()
{
    VSignalMonitor::setMinimumIntervalForTesting(0);
    VSignalMonitor monitor(nullptr);
    QCOMPARE(monitor.interval(), 5000);
    monitor.setInterval(500);
    QCOMPARE(monitor.interval(), 2000);
    monitor.setInterval(7000);
    QCOMPARE(monitor.interval(), 7000);
}

void TstSignalMonitor::stopsWhenTheLinkIsLost_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<QStringList>("simArgs");
    QTest::addColumn<bool>("killAfterFirstReading");
    QTest::addColumn<QString>("reason");

    // Between polls: the link that stays up goes down.
    QTest::newRow("tcp, simulator gone") << "tcp" << QStringList() << true
                                         << "The connection to the modem was closed";
    // Login (9 bytes) and two INFO commands (10 each): the second poll loses the link.
    QTest::newRow("tcp, dropped during a poll") << "tcp" << QStringList{"--drop-after", "29"} << false
                                                << "Channel closed unexpectedly";
    // The serial line is opened for every poll: the next opening fails.
    QTest::newRow("serial line, simulator gone") << "pty" << QStringList() << true << QString();
}

void TstSignalMonitor::stopsWhenTheLinkIsLost()
{
    QFETCH(QString, link);
    QFETCH(QStringList, simArgs);
    QFETCH(bool, killAfterFirstReading);
    QFETCH(QString, reason);

    ModemSim sim;
    QVERIFY2(startSimulator(sim, link, simArgs), qPrintable(sim.errorString()));
    const auto channel = simulatorChannel(sim, link);
    VSignalMonitor monitor(channel.get());
    monitor.setInterval(link == QLatin1String("tcp") ? 300 : FastIntervalMs);
    QSignalSpy readings(&monitor, &VSignalMonitor::reading);
    QSignalSpy stops(&monitor, &VSignalMonitor::stopped);
    if (killAfterFirstReading)
        connect(&monitor, &VSignalMonitor::reading, &sim, [&sim] { sim.stop(); });

    monitor.start();
    QTRY_COMPARE_WITH_TIMEOUT(stops.count(), 1, 15000);
    QCOMPARE(readings.count(), 1);
    QVERIFY(!monitor.isRunning());
    const QString stoppedFor = stops.first().first().toString();
    QVERIFY(!stoppedFor.isEmpty());
    if (!reason.isEmpty())
        QCOMPARE(stoppedFor, reason);

    // No further poll, and the channel is free for the next operation.
    QTest::qWait(3 * FastIntervalMs);
    QCOMPARE(readings.count(), 1);
    QCOMPARE(stops.count(), 1);
    QVERIFY(!channel->isBusy());
}

void TstSignalMonitor::stopsAtTheFirstFailedPoll()
{
    TestChannel channel;
    ScriptedModem modem(&channel);
    int polls = 0;
    modem.onCommand = [&](const QByteArray &mnemonic, int) {
        if (mnemonic == "INFO" && ++polls == 3)
            modem.infoAnswer = "ERROR: 0\r\n";
    };
    modem.infoAnswer = infoAnswer("-80 dBm");
    VSignalMonitor monitor(&channel);
    monitor.setInterval(FastIntervalMs);
    QSignalSpy readings(&monitor, &VSignalMonitor::reading);
    QSignalSpy stops(&monitor, &VSignalMonitor::stopped);

    monitor.start();
    QTRY_COMPARE(stops.count(), 1);
    QCOMPARE(stops.first().first().toString(), QStringLiteral("Invalid password"));
    QCOMPARE(readings.count(), 2);
    QTest::qWait(3 * FastIntervalMs);
    QCOMPARE(infoCommands(modem.commands), 3);
}

void TstSignalMonitor::skipsTicksWhileTheChannelIsBusy()
{
    TestChannel channel;
    ScriptedModem modem(&channel);
    modem.infoAnswer = infoAnswer("17");
    VSignalMonitor monitor(&channel);
    monitor.setInterval(FastIntervalMs);
    QSignalSpy readings(&monitor, &VSignalMonitor::reading);

    channel.setBusy(true); // another operation holds the channel
    monitor.start();
    QTest::qWait(4 * FastIntervalMs);
    QCOMPARE(modem.commands, QStringList());
    QCOMPARE(readings.count(), 0);
    QVERIFY(monitor.isRunning());

    channel.setBusy(false);
    QTRY_VERIFY(readings.count() >= 1);
    QCOMPARE(readings.first().first().value<VSignalReading>().dbm(), -79);
}

// The poll runs in the channel's wait, inside the event loop: the test acts
// from there, as a button pressed meanwhile would.
void TstSignalMonitor::stopCancelsThePollInFlight()
{
    TestChannel channel;
    channel.timeoutMs = 10000; // with INFO's extra second: 11 s of silence
    ScriptedModem modem(&channel);
    modem.infoAnswer = QByteArray(); // silence
    VSignalMonitor monitor(&channel);
    bool pollingWhenStopped = false;
    modem.onCommand = [&](const QByteArray &, int) {
        QTimer::singleShot(50, &monitor, [&] {
            pollingWhenStopped = monitor.isPolling();
            monitor.stop();
        });
    };
    QSignalSpy readings(&monitor, &VSignalMonitor::reading);
    QSignalSpy stops(&monitor, &VSignalMonitor::stopped);

    QElapsedTimer elapsed;
    elapsed.start();
    monitor.start();
    QTRY_VERIFY(stops.count() == 1 && !monitor.isPolling());
    QVERIFY(pollingWhenStopped);
    // Cancelled at the read's next look, not after its time-out.
    QVERIFY2(elapsed.elapsed() < 5000, qPrintable(QString::number(elapsed.elapsed())));
    QCOMPARE(stops.first().first().toString(), QString());
    QVERIFY(!channel.isBusy());
    QCOMPARE(channel.progress(), nullptr);
    QTest::qWait(100);
    QCOMPARE(readings.count(), 0);
    QCOMPARE(stops.count(), 1);
    QCOMPARE(modem.commands, QStringList{"INFO="});
}

void TstSignalMonitor::deletedDuringAPoll()
{
    TestChannel channel;
    channel.timeoutMs = 10000;
    ScriptedModem modem(&channel);
    modem.infoAnswer = QByteArray();
    auto *monitor = new VSignalMonitor(&channel);
    QPointer<VSignalMonitor> watched(monitor);
    modem.onCommand = [&](const QByteArray &, int) {
        QTimer::singleShot(50, [monitor] { delete monitor; });
    };
    QElapsedTimer elapsed;
    elapsed.start();
    monitor->start();
    QTRY_VERIFY(!watched && !channel.isBusy());
    QVERIFY2(elapsed.elapsed() < 5000, qPrintable(QString::number(elapsed.elapsed())));
    QCOMPARE(channel.progress(), nullptr);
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
    QCOMPARE(window.monitor()->interval(), 5000);
    QVERIFY(!requireChild<QPushButton>(&window, QStringLiteral("btnStart"))->isEnabled());
    QVERIFY(requireChild<QPushButton>(&window, QStringLiteral("btnStop"))->isEnabled());
    QTRY_COMPARE(window.series().size(), 1);
    QCOMPARE(modem.commands, QStringList{"INFO=pw"});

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

    QCOMPARE(requireChild<QLabel>(&window, QStringLiteral("lblMinimum"))->text(), QString::fromUtf8("\u221279 dBm"));
    QCOMPARE(requireChild<QLabel>(&window, QStringLiteral("lblMaximum"))->text(), QString::fromUtf8("\u221271 dBm"));
    QCOMPARE(requireChild<QLabel>(&window, QStringLiteral("lblAverage"))->text(), QString::fromUtf8("\u221275.0 dBm"));
    QCOMPARE(requireChild<QLabel>(&window, QStringLiteral("lblCount"))->text(), QStringLiteral("7"));

    // The current value without a level: no number, pale bars.
    window.addReading(readingAt(start.addSecs(40), QStringLiteral("no service")));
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

    const QDateTime end = start.addSecs(30 * 30);
    auto *axis = qobject_cast<QDateTimeAxis *>(window.chart()->axes(Qt::Horizontal).first());
    QVERIFY(axis);
    QCOMPARE(axis->max(), end);
    QCOMPARE(axis->min(), end.addSecs(-600));
    // The piece before the gap scrolled out; the other keeps the last ten
    // minutes, its first point on the left edge.
    QCOMPARE(window.lineSegments().size(), 1);
    QCOMPARE(window.lineSegments().first()->count(), 21);
    QCOMPARE(window.lineSegments().first()->at(0).x(), qreal(axis->min().toMSecsSinceEpoch()));
    QCOMPARE(window.series().size(), 31);

    // The right edge moves on to the next whole minute.
    window.addReading(readingAt(end.addSecs(20), QStringLiteral("-80")));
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
    window.monitor()->setInterval(FastIntervalMs);
    QTRY_VERIFY(window.series().size() >= 2);

    window.close();
    QVERIFY(!window.isVisible());
    QVERIFY(!window.monitor()->isRunning());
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
    QVERIFY(requireChild<QLabel>(&window, QStringLiteral("lblStatus"))->text().startsWith(QLatin1String("Export failed: ")));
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

QTEST_MAIN(TstSignalMonitor)
#include "tst_signalmonitor.moc"
