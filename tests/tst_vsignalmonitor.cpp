/*
 * Tests signal values from text to readings to a polled series. The first group feeds fixed
 * strings and INFO lines to the value classes and checks levels, bars, bands, statistics and CSV.
 * The second group runs a monitor against a channel, either one to a simulator (tcp or pty) or an
 * in-process TestChannel answered by a ScriptedModem, and watches its reading and stopped signals
 * through spies. Polls are driven by the event loop, so these tests wait with QTRY macros or
 * qWait, then wait some intervals more to show that nothing further happens. The minimum polling
 * interval is state shared by all monitors, so it is set again after every test.
 */
#include "workflow/vsignalmonitor.h"
#include "protocol/vsignalquality.h"
#include "protocol/vsignalseries.h"
#include "support/modemsim.h"
#include "support/scriptedmodem.h"
#include "support/signalreadings.h"
#include "support/testchannel.h"

#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// QtTest keeps column values as QVariant, so both enums must be known to the meta-type system
// before addColumn and QFETCH use them.
Q_DECLARE_METATYPE(VSignalQuality::Kind)
Q_DECLARE_METATYPE(VSignalQuality::Band)

// The signal readings, their series and the monitor's polling; the
// monitor's window is tst_signalmonitor's.
class TstVSignalMonitor : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before the first test and sets what the whole process shares: paths, locale and
    // the interval floor.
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
};

// Makes the run independent of the user's settings and locale, and lets monitors poll faster than
// normal use allows.
void TstVSignalMonitor::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    // Test mode does not redirect the runtime folder, which Qt takes from this variable.
    qputenv("XDG_RUNTIME_DIR", QDir::tempPath().toLocal8Bit());
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // Without the lowered floor, setInterval(FastIntervalMs) would be raised to 2000 ms and the
    // waits counted in fast intervals would see no poll.
    VSignalMonitor::setMinimumIntervalForTesting(FastIntervalMs);
}

// QtTest calls this after every test function and data row, also after a failed one. That matters
// for intervalHasAFloor(), which puts the normal floor back and may return early from a failed
// comparison.
void TstVSignalMonitor::cleanup()
{
    VSignalMonitor::setMinimumIntervalForTesting(FastIntervalMs);
}

// --- conversion ----------------------------------------------------------------

void TstVSignalMonitor::conversion_data()
{
    // The dbm column counts only for the kinds Scale and Dbm; the 0 in the other rows is a filler
    // that conversion() does not compare.
    QTest::addColumn<QString>("value");
    QTest::addColumn<VSignalQuality::Kind>("kind");
    QTest::addColumn<int>("dbm");
    QTest::addColumn<int>("bars");
    QTest::addColumn<VSignalQuality::Band>("band");

    using K = VSignalQuality::Kind;
    using B = VSignalQuality::Band;
    // Scale steps are 2 dB apart starting at -113 dBm: 7 gives -113 + 14 = -99, and 31 gives -113
    // + 62 = -51.
    QTest::newRow("scale 0") << "0" << K::Scale << -113 << 0 << B::Poor;
    QTest::newRow("scale 7") << "7" << K::Scale << -99 << 2 << B::Fair;
    QTest::newRow("scale 15") << "15" << K::Scale << -83 << 3 << B::Good;
    QTest::newRow("scale 31") << "31" << K::Scale << -51 << 5 << B::Excellent;
    // What follows the comma is the bit error rate and leaves the level alone: 21 gives -113 + 42
    // = -71.
    QTest::newRow("scale with bit error rate") << "21,0" << K::Scale << -71 << 4 << B::Good;
    QTest::newRow("scale with blanks") << " 22 , 3 " << K::Scale << -69 << 5 << B::Excellent;
    // 99 is a valid answer meaning that the level is not known, so its kind is Unknown and not
    // Text.
    QTest::newRow("99 unknown") << "99" << K::Unknown << 0 << 0 << B::Unknown;
    QTest::newRow("99,99 unknown") << "99,99" << K::Unknown << 0 << 0 << B::Unknown;
    QTest::newRow("empty") << "" << K::Unknown << 0 << 0 << B::Unknown;
    QTest::newRow("dBm with blank") << "-71 dBm" << K::Dbm << -71 << 4 << B::Good;
    QTest::newRow("dBm without blank") << "-71dBm" << K::Dbm << -71 << 4 << B::Good;
    QTest::newRow("dBm any case") << "-70 DBM" << K::Dbm << -70 << 5 << B::Excellent;
    QTest::newRow("bare negative") << "-101" << K::Dbm << -101 << 1 << B::Poor;
    // U+2212 is accepted in place of the ASCII hyphen, so text with a typeset minus converts as
    // well.
    QTest::newRow("typographic minus") << QString::fromUtf8("\u221285 dBm") << K::Dbm << -85 << 3 << B::Good;
    QTest::newRow("lowest dBm") << "-150 dBm" << K::Dbm << -150 << 0 << B::Poor;
    // From here on the values are refused: they keep their text but get no level, no bars and the
    // band Unknown. 32 lies one step above the top of the scale.
    QTest::newRow("above the scale") << "32" << K::Text << 0 << 0 << B::Unknown;
    QTest::newRow("three digits") << "100" << K::Text << 0 << 0 << B::Unknown;
    QTest::newRow("positive dBm") << "5 dBm" << K::Text << 0 << 0 << B::Unknown;
    QTest::newRow("zero dBm") << "0 dBm" << K::Text << 0 << 0 << B::Unknown;
    // -150 dBm is still accepted above while -200 dBm is not, so the lower limit lies somewhere
    // between the two.
    QTest::newRow("below any receiver") << "-200 dBm" << K::Text << 0 << 0 << B::Unknown;
    QTest::newRow("decimal") << "-71.5 dBm" << K::Text << 0 << 0 << B::Unknown;
    QTest::newRow("words") << "no service" << K::Text << 0 << 0 << B::Unknown;
    QTest::newRow("other unit") << "-71 dB" << K::Text << 0 << 0 << B::Unknown;
}

// Checks one row of conversion_data() through fromText(), comparing all that a quality object
// reports.
void TstVSignalMonitor::conversion()
{
    QFETCH(QString, value);
    QFETCH(VSignalQuality::Kind, kind);
    QFETCH(int, dbm);
    QFETCH(int, bars);
    QFETCH(VSignalQuality::Band, band);

    const VSignalQuality quality = VSignalQuality::fromText(value);
    QCOMPARE(quality.kind(), kind);
    // Only the outer blanks go: " 22 , 3 " is kept as "22 , 3", although the level is read from
    // it.
    QCOMPARE(quality.text(), value.trimmed());
    // A level exists for exactly two kinds; Unknown and Text must both say that they have none.
    QCOMPARE(quality.hasDbm(), kind == VSignalQuality::Kind::Scale || kind == VSignalQuality::Kind::Dbm);
    if (quality.hasDbm())
        QCOMPARE(quality.dbm(), dbm);
    QCOMPARE(quality.bars(), bars);
    QCOMPARE(quality.band(), band);
}

// Each edge from both sides.
void TstVSignalMonitor::thresholds_data()
{
    QTest::addColumn<int>("dbm");
    QTest::addColumn<int>("bars");
    QTest::addColumn<VSignalQuality::Band>("band");

    using B = VSignalQuality::Band;
    // Bars change at -109, -100, -90, -80 and -70, bands at -100, -85 and -70. The two do not move
    // together: -86 and -85 both have 3 bars, but the first is Fair and the second Good.
    const struct
    {
        int dbm;
        int bars;
        B band;
    } rows[] = {{-120, 0, B::Poor},     {-110, 0, B::Poor},    {-109, 1, B::Poor}, {-101, 1, B::Poor},
                {-100, 2, B::Fair},     {-91, 2, B::Fair},     {-90, 3, B::Fair},  {-86, 3, B::Fair},
                {-85, 3, B::Good},      {-81, 3, B::Good},     {-80, 4, B::Good},  {-71, 4, B::Good},
                {-70, 5, B::Excellent}, {-40, 5, B::Excellent}};
    for (const auto &row : rows)
        QTest::addRow("%d dBm", row.dbm) << row.dbm << row.bars << row.band;
}

// Calls the two static conversions directly, so an edge that is off shows here without any text
// parsing in between.
void TstVSignalMonitor::thresholds()
{
    QFETCH(int, dbm);
    QFETCH(int, bars);
    QFETCH(VSignalQuality::Band, band);
    QCOMPARE(VSignalQuality::barsForDbm(dbm), bars);
    QCOMPARE(VSignalQuality::bandForDbm(dbm), band);
}

// Builds readings from the KEY=value lines of an INFO answer, once with all fields and once with
// the network and level left out.
void TstVSignalMonitor::readingFromInfoAnswer()
{
    const QDateTime at = QDateTime::currentDateTime();
    // The lines come with their CR LF and OPER with blanks around the name, and neither may reach
    // the fields. HARD and BAND are there as lines that the checked fields do not use.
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
    // CELL without an equals sign counts as no value, so the technology stays empty just like the
    // operator, whose line is absent. QCOMPARE treats a null and an empty QString as equal.
    QCOMPARE(bare.raw, QString());
    QVERIFY(!bare.hasDbm());
    QCOMPARE(bare.quality.kind(), VSignalQuality::Kind::Unknown);
    QCOMPARE(bare.operatorName, QString());
    QCOMPARE(bare.technology, QString());
}

// Mixes readings with and without a level, so that the statistics must skip some that the CSV
// still lists.
void TstVSignalMonitor::statisticsAndCsv()
{
    // A fixed offset, so the text does not depend on the machine's zone.
    const QDateTime start(QDate(2026, 3, 14), QTime(9, 26, 53, 58), Qt::OffsetFromUTC, 3 * 3600);
    VSignalSeries series;
    QCOMPARE(series.levelCount(), 0);
    series.append(readingAt(start, QStringLiteral("-71 dBm")));
    series.append(readingAt(start.addMSecs(5000), QStringLiteral("99")));
    // The odd millisecond shows in the export: 53.058 s plus 10.001 s gives 09:27:03.059. The
    // comma and quotes force CSV quoting in both raw and operator.
    VSignalReading odd = readingAt(start.addMSecs(10001), QStringLiteral("weak, \"very\""));
    odd.operatorName = QStringLiteral("Velkora, \"Net\"");
    odd.technology.clear();
    series.append(odd);
    series.append(readingAt(start.addMSecs(15000), QStringLiteral("14,2")));

    QCOMPARE(series.size(), 4);
    // Only "-71 dBm" and "14,2" carry a level, the latter -113 + 28 = -85. The average is (-71 -
    // 85) / 2 = -78; counting the other two as 0 would give -39.
    QCOMPARE(series.levelCount(), 2);
    QCOMPARE(series.minimumDbm(), -85);
    QCOMPARE(series.maximumDbm(), -71);
    QCOMPARE(series.averageDbm(), -78.0);

    // Fields holding a comma or a quote are put in quotes and inner quotes doubled, so "14,2"
    // stays one column. A reading without a level leaves its dbm column empty and does not write
    // 0.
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
    // Opened without the Text flag, so the CR LF line ends are compared byte for byte.
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), series.toCsv());

    series.clear();
    QVERIFY(series.isEmpty());
    QCOMPARE(series.levelCount(), 0);
    // An empty series still exports its header line.
    QCOMPARE(series.toCsv(), QByteArray("timestamp,raw,dbm,operator,technology\r\n"));
}

// Saving does not create missing folders: it returns false, names the path in the error and leaves
// no file.
void TstVSignalMonitor::csvToAFolderThatIsNotThere()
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

void TstVSignalMonitor::pollsTheSimulator_data()
{
    QTest::addColumn<QString>("link");
    QTest::newRow("tcp") << "tcp";
    QTest::newRow("serial line") << "pty";
}

// Polls a simulator over a real link, checks every reading, then checks that stop() ends the
// traffic.
void TstVSignalMonitor::pollsTheSimulator()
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
    // At least three, because more may arrive before the condition is looked at again; the exact
    // number is taken after stop().
    QTRY_VERIFY_WITH_TIMEOUT(readings.count() >= 3, 15000);
    monitor.stop();
    QCOMPARE(stops.count(), 1);
    // An empty reason marks a stop that was asked for; a lost link or a failed poll gives a text.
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
    // Each reading carries the time of its own poll, not that of start().
    QVERIFY(first.timestamp < last.timestamp);

    // One INFO per reading; a slow poll (a serial line opens and closes
    // around each) swallows the ticks that come while it runs.
    const int readingCount = readings.count();
    QTest::qWait(3 * FastIntervalMs);
    // Equal counts after three more intervals show two things: no poll ran without giving a
    // reading, and none was sent after stop().
    QCOMPARE(infoCommands(sim.receivedCommands()), readingCount);
    QCOMPARE(readings.count(), readingCount);
    QVERIFY(!channel->isBusy());
}

// Checks the default of 5000 ms and the floor of 2000 ms: 500 is raised to 2000, while 7000 is
// kept.
void TstVSignalMonitor::intervalHasAFloor()
{
    // 0 switches the test override off and brings the normal floor back; cleanup() sets the fast
    // one again.
    VSignalMonitor::setMinimumIntervalForTesting(0);
    // The monitor is never started here, so it needs no channel.
    VSignalMonitor monitor(nullptr);
    QCOMPARE(monitor.interval(), 5000);
    monitor.setInterval(500);
    QCOMPARE(monitor.interval(), 2000);
    monitor.setInterval(7000);
    QCOMPARE(monitor.interval(), 7000);
}

void TstVSignalMonitor::stopsWhenTheLinkIsLost_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<QStringList>("simArgs");
    QTest::addColumn<bool>("killAfterFirstReading");
    QTest::addColumn<QString>("reason");

    // Between polls: the link that stays up goes down.
    QTest::newRow("tcp, simulator gone") << "tcp" << QStringList() << true << "The connection to the modem was closed";
    // Login (9 bytes) and two INFO commands (10 each): the second poll loses the link.
    QTest::newRow("tcp, dropped during a poll")
        << "tcp" << QStringList{"--drop-after", "29"} << false << "Channel closed unexpectedly";
    // The serial line is opened for every poll: the next opening fails.
    QTest::newRow("serial line, simulator gone") << "pty" << QStringList() << true << QString();
}

// In every row exactly one reading arrives before the link is lost. The monitor must then stop by
// itself, once and with a reason.
void TstVSignalMonitor::stopsWhenTheLinkIsLost()
{
    QFETCH(QString, link);
    QFETCH(QStringList, simArgs);
    QFETCH(bool, killAfterFirstReading);
    QFETCH(QString, reason);

    ModemSim sim;
    QVERIFY2(startSimulator(sim, link, simArgs), qPrintable(sim.errorString()));
    const auto channel = simulatorChannel(sim, link);
    VSignalMonitor monitor(channel.get());
    // On tcp the longer interval leaves time for the closed connection to be noticed between two
    // polls, which is the case the first row is about.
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
    // The serial row has an empty reason column because its text is not fixed here; it must still
    // say something.
    QVERIFY(!stoppedFor.isEmpty());
    if (!reason.isEmpty())
        QCOMPARE(stoppedFor, reason);

    // No further poll, and the channel is free for the next operation.
    QTest::qWait(3 * FastIntervalMs);
    QCOMPARE(readings.count(), 1);
    QCOMPARE(stops.count(), 1);
    QVERIFY(!channel->isBusy());
}

// One refused poll ends the monitoring; it is not retried at the next tick.
void TstVSignalMonitor::stopsAtTheFirstFailedPoll()
{
    TestChannel channel;
    ScriptedModem modem(&channel);
    int polls = 0;
    // The hook runs before the answer goes out, so the third INFO itself already gets the error.
    // Other commands do not raise the count, as && stops at the mnemonic.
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
    // Two good polls and the refused one; a fourth would mean that the timer went on after the
    // stop.
    QCOMPARE(infoCommands(modem.commands), 3);
}

// A busy channel makes the monitor pass over its ticks without sending, failing or stopping; it
// polls again once the channel is free.
void TstVSignalMonitor::skipsTicksWhileTheChannelIsBusy()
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
    // Scale value 17 gives -113 + 34 = -79 dBm.
    QCOMPARE(readings.first().first().value<VSignalReading>().dbm(), -79);
}

// The poll runs in the channel's wait, inside the event loop: the test acts
// from there, as a button pressed meanwhile would.
void TstVSignalMonitor::stopCancelsThePollInFlight()
{
    TestChannel channel;
    channel.timeoutMs = 10000; // with INFO's extra second: 11 s of silence
    ScriptedModem modem(&channel);
    modem.infoAnswer = QByteArray(); // silence
    VSignalMonitor monitor(&channel);
    bool pollingWhenStopped = false;
    modem.onCommand = [&](const QByteArray &, int) {
        // The command has just been sent and no answer will come, so 50 ms later the poll is still
        // waiting and the timer fires inside that wait.
        QTimer::singleShot(50, &monitor, [&] {
            // Noted before stop(), to prove that the stop really came during a poll and not
            // between two.
            pollingWhenStopped = monitor.isPolling();
            monitor.stop();
        });
    };
    QSignalSpy readings(&monitor, &VSignalMonitor::reading);
    QSignalSpy stops(&monitor, &VSignalMonitor::stopped);

    QElapsedTimer elapsed;
    elapsed.start();
    monitor.start();
    // Both conditions are needed: stopped may be emitted while the cancelled poll is still on its
    // way out of the channel's wait.
    QTRY_VERIFY(stops.count() == 1 && !monitor.isPolling());
    QVERIFY(pollingWhenStopped);
    // Cancelled at the read's next look, not after its time-out.
    QVERIFY2(elapsed.elapsed() < 5000, qPrintable(QString::number(elapsed.elapsed())));
    QCOMPARE(stops.first().first().toString(), QString());
    QVERIFY(!channel.isBusy());
    // The channel must not keep the progress object of a poll that has ended.
    QCOMPARE(channel.progress(), nullptr);
    QTest::qWait(100);
    // The cancelled poll gives no late reading, no second stopped signal and no further command.
    QCOMPARE(readings.count(), 0);
    QCOMPARE(stops.count(), 1);
    QCOMPARE(modem.commands, QStringList{"INFO="});
}

// Deletes the monitor from inside its own poll, while calls on it are still on the stack. The
// channel outlives it and must end up free, with no progress object left behind.
void TstVSignalMonitor::deletedDuringAPoll()
{
    TestChannel channel;
    channel.timeoutMs = 10000;
    ScriptedModem modem(&channel);
    modem.infoAnswer = QByteArray();
    auto *monitor = new VSignalMonitor(&channel);
    // Turns null when the monitor is destroyed, so the test can see the deletion without touching
    // the dead object.
    QPointer<VSignalMonitor> watched(monitor);
    // The inner lambda copies the pointer because it runs after the hook has returned.
    modem.onCommand = [&](const QByteArray &, int) { QTimer::singleShot(50, [monitor] { delete monitor; }); };
    QElapsedTimer elapsed;
    elapsed.start();
    monitor->start();
    QTRY_VERIFY(!watched && !channel.isBusy());
    QVERIFY2(elapsed.elapsed() < 5000, qPrintable(QString::number(elapsed.elapsed())));
    QCOMPARE(channel.progress(), nullptr);
}

QTEST_MAIN(TstVSignalMonitor)
#include "tst_vsignalmonitor.moc"
