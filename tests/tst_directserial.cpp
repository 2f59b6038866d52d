/*
 * Runs a direct serial channel, and the commands built on it, against a simulated modem, checking
 * both what the caller sees and the exact bytes the modem received. Except in the missing port
 * case, a test starts the simulator, points a channel at its port with setUp(), then runs an
 * operation or opens the channel itself. Opening sends STOP and the WRX login, the operation adds
 * its own command, and closing sends START. Cancel cases share one progress sink between the
 * channel, the helper that presses Cancel and, where there is one, the command. The simulator is
 * declared before the channel, so it outlives it and can still receive START.
 */
#include "channels/vchanneldirectserial.h"
#include "protocol/vcommand.h"
#include "protocol/vpasswordchange.h"
#include "support/modemsim.h"
#include "support/testprogresssink.h"

#include <QSerialPort>
#include <QSignalSpy>
#include <QtTest>

// Presses the progress dialog's Cancel button as soon as the simulated
// modem has received the given command (never for an empty one).
class CancelWhenReceived
{
public:
    // Keeps references to the simulator and the sink, so both must outlive this object; the tests
    // declare it after them. The command is compared as a whole entry, carriage return included:
    // "WRX=1234\r" matches, "WRX=" does not.
    CancelWhenReceived(const ModemSim &sim, TestProgressSink &progress, const QString &command)
    {
        // The lambda runs from the event loop, so it can fire only while the blocking call under
        // test processes events. The connection ends with m_poll, which is the sender, so no tick
        // can reach a destroyed object.
        QObject::connect(&m_poll, &QTimer::timeout, [this, &sim, &progress, command] {
            if (!command.isEmpty() && sim.receivedCommands().contains(command)) {
                progress.cancel();
                // Stopping after the first press keeps a later tick from cancelling again, since
                // the command stays in the received list.
                m_poll.stop();
            }
        });
        m_poll.start(10);
    }

private:
    QTimer m_poll;
};

class TstDirectSerial : public QObject
{
    Q_OBJECT

private:
    // Leaves the channel closed: it only stores the port, speed and password that the next open()
    // uses. The password must match the simulator's for the login to pass, and 1234 does.
    static void setUp(VChannelDirectSerial &channel, const ModemSim &sim, const QString &password = "1234")
    {
        channel.setPortName(sim.ptyPath());
        channel.setBaudRate(115200);
        channel.setPassword(password);
    }

private slots:
    void resetSendsTheWholeSequence()
    {
        ModemSim sim;
        QVERIFY2(sim.start(), qPrintable(sim.errorString()));
        VChannelDirectSerial channel;
        setUp(channel, sim);
        channel.setBaudRate(9600); // opened at 115200 all the same
        // Set up before the run, because the channel is opened and closed inside run() and both
        // signals would otherwise be missed.
        QSignalSpy connectedSpy(&channel, &VChannel::connected);

        // The %1 stands for the channel's password: with 1234 the modem receives "RST=1234\r".
        VCommand reset("RST=%1\r", "Resetting Modem...", &channel, nullptr);
        QVERIFY2(reset.run(), qPrintable(reset.errorText()));
        QCOMPARE(channel.baudRate(), 115200);
        // The simulator may report START a little after run() has returned, so the full list is
        // compared only once START is in it.
        QVERIFY(sim.waitForCommand("START="));
        QCOMPARE(sim.receivedCommands(), QStringList({"STOP=1234\r", "WRX=1234\r", "RST=1234\r", "START=1234\r"}));
        // One signal with true for the login and one with false for the close, in that order.
        QCOMPARE(connectedSpy.count(), 2);
        QCOMPARE(connectedSpy.at(0).at(0).toBool(), true);
        QCOMPARE(connectedSpy.at(1).at(0).toBool(), false);
        QVERIFY(!channel.isOpen());
    }

    // Every way the login can fail ends in the channel's own message, with
    // the modem's reason when it refused, the port free again and no
    // connected signal. A Cancel pressed in the pause after STOP ends it,
    // and the login command is not sent.
    void failedLogin_data()
    {
        // The commands column is the complete expected traffic, so a row also proves what was not
        // sent: "cancel in the pause" has no WRX between STOP and START.
        QTest::addColumn<QStringList>("simArgs");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("cancelOn");
        QTest::addColumn<QStringList>("commands");
        QTest::addColumn<QString>("error");
        const QString failure = "Fail to communicate with the Modem";
        QTest::newRow("wrong password") << QStringList() << "9999" << QString()
                                        << QStringList({"STOP=9999\r", "WRX=9999\r", "START=9999\r"})
                                        << failure + ": Invalid password";
        QTest::newRow("cancel in the pause")
            << QStringList() << "1234"
            << "STOP=1234\r" << QStringList({"STOP=1234\r", "START=1234\r"}) << failure;
        // With WRX silenced the login has been sent but gets no answer, so Cancel has to interrupt
        // the wait for OK. START still follows.
        QTest::newRow("cancel while waiting for OK")
            << QStringList({"--silent", "WRX"}) << "1234"
            << "WRX=1234\r" << QStringList({"STOP=1234\r", "WRX=1234\r", "START=1234\r"}) << failure;
    }

    void failedLogin()
    {
        QFETCH(QStringList, simArgs);
        QFETCH(QString, password);
        QFETCH(QString, cancelOn);
        QFETCH(QStringList, commands);
        QFETCH(QString, error);

        ModemSim sim;
        QVERIFY2(sim.start(simArgs), qPrintable(sim.errorString()));
        TestProgressSink progress;
        VChannelDirectSerial channel;
        setUp(channel, sim, password);
        channel.setProgress(&progress);
        QSignalSpy connectedSpy(&channel, &VChannel::connected);
        // Created before open(), because open() blocks and the press has to come from a timer that
        // is already running. For the wrong password row the command is empty and nothing is
        // pressed.
        CancelWhenReceived cancel(sim, progress, cancelOn);

        QElapsedTimer clock;
        clock.start();
        QVERIFY(!channel.open());
        // A cancelled login gives the plain failure text; a reason is appended after a colon only
        // when the modem refused.
        QCOMPARE(channel.errorText(), error);
        // A cancel ends the wait early; START and its pause follow.
        QVERIFY(clock.elapsed() < 1500 + 500 + 500 + 1000);
        QCOMPARE(connectedSpy.count(), 0);
        QVERIFY(!channel.isOpen());
        // The press must not stay set in the sink after open() returns, or the next operation
        // using the same sink would start out cancelled.
        QVERIFY(!progress.isCancelled());
        QVERIFY(!progress.isRunning());
        // The port is free again for another program.
        QSerialPort other(sim.ptyPath());
        QVERIFY(other.open(QIODevice::ReadWrite));
        other.close();
        // Retried because the last command may still be on its way through the simulator when the
        // port has closed.
        QTRY_COMPARE(sim.receivedCommands(), commands);
    }

    // STOP takes the modem out of service: whatever ends an operation after
    // STOP went out, START follows before the port closes.
    void startFollowsStopWhateverEndsTheOperation_data()
    {
        QTest::addColumn<QStringList>("simArgs");
        QTest::addColumn<QString>("cancelOn");
        QTest::addColumn<QString>("error");
        // No cancel command here: the login ends by its own time-out.
        QTest::newRow("silent login") << QStringList({"--silent", "WRX"}) << QString()
                                      << "Fail to communicate with the Modem";
        QTest::newRow("refused login") << QStringList({"--error", "WRX:0"}) << QString()
                                       << "Fail to communicate with the Modem: Invalid password";
        QTest::newRow("cancel in the pause") << QStringList() << "STOP=1234\r"
                                             << "Fail to communicate with the Modem";
        // The login passes and the operation's own command is the one left unanswered, so the
        // error is the cancel text and not the login failure of the other rows.
        QTest::newRow("cancel during the exchange") << QStringList({"--silent", "RST"}) << "RST=1234\r"
                                                    << "Operation cancelled";
    }

    void startFollowsStopWhateverEndsTheOperation()
    {
        QFETCH(QStringList, simArgs);
        QFETCH(QString, cancelOn);
        QFETCH(QString, error);

        ModemSim sim;
        QVERIFY2(sim.start(simArgs), qPrintable(sim.errorString()));
        TestProgressSink progress;
        VChannelDirectSerial channel;
        setUp(channel, sim);
        channel.setProgress(&progress);
        VCommand reset("RST=%1\r", "Resetting Modem...", &channel, &progress);
        CancelWhenReceived cancel(sim, progress, cancelOn);
        QVERIFY(!reset.run());
        QCOMPARE(reset.errorText(), error);
        QVERIFY(!channel.isOpen());
        QVERIFY(sim.waitForCommand("START="));
        // Only the ends of the list are fixed, because what lies between STOP and START differs by
        // row: nothing, WRX, or WRX and RST.
        QCOMPARE(sim.receivedCommands().first(), QString("STOP=1234\r"));
        QCOMPARE(sim.receivedCommands().last(), QString("START=1234\r"));
        QVERIFY(sim.log().contains("started"));
    }

    // The modem takes the new password but its answer is lost with the
    // link: the next login, refused, says what may have happened.
    void lostPasswordChangeAnswerIsMentionedAtTheNextLogin()
    {
        ModemSim sim;
        // STOP, WRX and PSW make 33 bytes; the link goes deaf after them.
        QVERIFY2(sim.start({"--drop-after", "33"}), qPrintable(sim.errorString()));
        VChannelDirectSerial channel;
        setUp(channel, sim);
        VPasswordChange change(&channel, nullptr);
        change.setNewPassword("abcd");
        QVERIFY(!change.run());
        QCOMPARE(change.errorText(), QString("Channel read timeout."));
        // Shows that the modem did take the new password, although run() reported a time-out.
        QTRY_COMPARE(sim.state().value("#password"), QString("abcd"));

        // Uses the same channel, which still logs in with 1234 while the modem now expects abcd.
        // The added sentence depends on what the channel remembers from the failed change.
        VCommand reset("RST=%1\r", "Resetting Modem...", &channel, nullptr);
        QVERIFY(!reset.run());
        QCOMPARE(reset.errorText(),
                 QString("Fail to communicate with the Modem: Invalid password. The password may have been changed "
                         "by the last password change, whose answer was lost."));
    }

    void missingPortGivesThePortsError()
    {
        VChannelDirectSerial channel;
        channel.setPortName("/dev/brenox-no-such-port");
        channel.setPassword("1234");
        VCommand reset("RST=%1\r", "x", &channel, nullptr);
        QVERIFY(!reset.run());
        // The expected text comes from Qt itself by opening the same missing port, so the test
        // does not depend on the platform's wording. The check below rules out a match of two
        // empty strings.
        QSerialPort probe("/dev/brenox-no-such-port");
        probe.open(QIODevice::ReadWrite);
        QCOMPARE(reset.errorText(), probe.errorString());
        QVERIFY(!reset.errorText().isEmpty());
    }

    void cancelledReadReportsCancel()
    {
        ModemSim sim;
        QVERIFY(sim.start({"--silent", "RST"}));
        TestProgressSink progress;
        VChannelDirectSerial channel;
        setUp(channel, sim);
        channel.setProgress(&progress);
        VCommand reset("RST=%1\r", "Resetting Modem...", &channel, &progress);
        // Press Cancel once the modem has the command and stays silent.
        CancelWhenReceived cancel(sim, progress, "RST=1234\r");
        QElapsedTimer clock;
        clock.start();
        QVERIFY(!reset.run());
        QCOMPARE(reset.errorText(), QString("Operation cancelled"));
        // 2500 ms in all, measured over the login as well as the cancelled read.
        QVERIFY(clock.elapsed() < 1500 + 1000); // well before the read time-out
        QVERIFY(!channel.isConnected());
        QVERIFY(!progress.isRunning());
    }

    void infoReadsEveryLine()
    {
        ModemSim sim;
        QVERIFY(sim.start({"--info", "IMEI=356938035643809"}));
        VChannelDirectSerial channel;
        setUp(channel, sim);
        VCommand info("INFO=%1\r", "Info", &channel, nullptr);
        // Must be set before run(): it makes the command collect the lines of the answer in
        // info.lines, which keep their "\r\n".
        info.multiLine = true;
        QVERIFY2(info.run(), qPrintable(info.errorText()));
        QVERIFY(info.lines.size() >= 12);
        QVERIFY(info.lines.contains("IMEI=356938035643809\r\n"));
        for (const QString &line : info.lines)
            QVERIFY(line.endsWith("\r\n"));
    }

    void modemErrorLineKeepsTheEngineText()
    {
        ModemSim sim;
        // The number after the colon picks the error the simulator answers with: 1 gives "Flash
        // write failed" here, and 0 gives "Invalid password" in the refused login row.
        QVERIFY(sim.start({"--error", "DEF:1"}));
        VChannelDirectSerial channel;
        setUp(channel, sim);
        VCommand defaults("DEF=%1\r", "x", &channel, nullptr);
        QVERIFY(!defaults.run());
        QCOMPARE(defaults.errorText(), QString("Flash write failed"));
    }

    void openAndCloseAreIdempotent()
    {
        ModemSim sim;
        QVERIFY(sim.start());
        VChannelDirectSerial channel;
        setUp(channel, sim);
        QSignalSpy spy(&channel, &VChannel::connected);
        channel.close(); // not connected: nothing sent, nothing emitted
        QCOMPARE(spy.count(), 0);
        QVERIFY(channel.open());
        QCOMPARE(channel.baudRate(), 115200);
        QVERIFY(channel.open()); // already connected: nothing sent
        channel.close();
        QVERIFY(sim.waitForCommand("START="));
        QCOMPARE(sim.receivedCommands(), QStringList({"STOP=1234\r", "WRX=1234\r", "START=1234\r"}));
        // One true and one false: the early close() and the second open() add no signal.
        QCOMPARE(spy.count(), 2);
    }

    void deletingAConnectedChannelSendsStart()
    {
        ModemSim sim;
        QVERIFY(sim.start());
        // On the heap so that it can be destroyed while connected, with the simulator still there
        // to receive what the destructor sends.
        auto *channel = new VChannelDirectSerial;
        setUp(*channel, sim);
        QVERIFY(channel->open());
        delete channel;
        QVERIFY(sim.waitForCommand("START="));
    }

    void twoOperationsOpenTwice()
    {
        ModemSim sim;
        QVERIFY(sim.start());
        VChannelDirectSerial channel;
        setUp(channel, sim);
        VCommand first("RST=%1\r", "x", &channel, nullptr);
        VCommand second("DEF=%1\r", "x", &channel, nullptr);
        QVERIFY(first.run());
        QVERIFY(second.run());
        QVERIFY(sim.waitForCommand("DEF="));
        // Four commands per operation, STOP, WRX, the command and START, so two runs give 8. DEF
        // is the seventh, which is why the wait for it alone is not enough.
        QTRY_COMPARE(sim.receivedCommands().size(), 8);
        // Skips the first run's four entries; the second run must log in again from the start and
        // not reuse the earlier login.
        QCOMPARE(sim.receivedCommands().mid(4),
                 QStringList({"STOP=1234\r", "WRX=1234\r", "DEF=1234\r", "START=1234\r"}));
    }
};

// The class with Q_OBJECT is defined in this .cpp, so its generated moc code has to be included
// after it.
QTEST_MAIN(TstDirectSerial)
#include "tst_directserial.moc"
