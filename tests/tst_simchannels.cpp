/*
 * Runs the modem's reset command through an optical, a dial-up and a TCP channel, and checks both
 * what the channel reports and what the simulated modem logged. Each test starts its own simulator
 * with arguments that shape its behaviour, points a channel at its pty or TCP port, sets the
 * password and calls the shared reset helper. No test opens the channel itself: the command does
 * that, which is why a WRX login shows up ahead of the RST. The received commands thus tell how
 * long a connection lives: dial-up and TCP log in once for two resets, the optical port once for
 * each.
 */
#include "channels/vchannelcsd.h"
#include "channels/vchannelopto.h"
#include "channels/vchannelsocket.h"
#include "protocol/vcommand.h"
#include "support/modemsim.h"

#include <QPointer>
#include <QSignalSpy>
#include <QtTest>

// The optical, dial-up and TCP channels end to end against the simulated
// modem, with its meter and local AT modem in front where the medium has one.
namespace {
// The login gives up sooner, so the meter's opening starts without a long
// wait; the meter's answer budgets shrink with it and still leave the
// simulated meter plenty of time.
class QuickOpto : public VChannelOpto
{
public:
    int timeout() const override { return 600; }
};

// The shorter time-out keeps the tests with an unanswered login or a dropped link quick.
class QuickSocket : public VChannelSocket
{
public:
    int timeout() const override { return 300; }
};

// Runs one RST operation. The password takes the place of %1, so with 1234 the simulator receives
// RST=1234 and a carriage return. The error text is copied after success as well, so the caller's
// string is overwritten either way.
bool reset(VChannel *channel, QString *error = nullptr)
{
    VCommand command("RST=%1\r", "Resetting Modem...", channel, nullptr);
    const bool ok = command.run();
    if (error)
        *error = command.errorText();
    return ok;
}

// Appends the check byte of a meter message, the XOR of all bytes but the first: the leading 0x01
// stays out, the closing 0x03 counts. For 01 50 31 03 that is 50 ^ 31 = 61, then 61 ^ 03 = 62.
QByteArray withBcc(QByteArray message)
{
    char bcc = 0;
    for (int i = 1; i < message.size(); ++i)
        bcc ^= message.at(i);
    return message + bcc;
}
} // namespace

class TstSimChannels : public QObject
{
    Q_OBJECT

private slots:
    // The opening column says whether the meter must have been spoken to; ok and error are the
    // outcome of the reset.
    void opticalPort_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("error");
        QTest::addColumn<bool>("opening");

        QTest::newRow("already transparent")
            << QStringList{"--meter", "87654321", "--meter-transparent"} << true << QString() << false;
        QTest::newRow("full opening") << QStringList{"--meter", "87654321"} << true << QString() << true;
        // The simulated meter expects 11112222 here, while the test body gives the channel
        // 87654321 in every row.
        QTest::newRow("wrong meter password")
            << QStringList{"--meter", "11112222"} << false << "The meter refused the meter password" << true;
        QTest::newRow("meter stays a meter") << QStringList{"--meter", "87654321", "--meter-never-transparent"} << false
                                             << "Transparent mode is enabled but modem still not responding" << true;
        // The modem answers through the meter: the meter is transparent, and
        // its opening would only hide the modem's reason.
        QTest::newRow("transparent, modem refuses")
            << QStringList{"--meter", "87654321", "--meter-transparent", "--password", "9999"} << false
            << "Transparent mode is enabled but modem still not responding: "
               "Invalid password"
            << false;
        // With no meter in the arguments, the body checks only the error, the signal count and the
        // closed port for this row.
        QTest::newRow("no meter, modem silent")
            << QStringList{"--silent", "WRX"} << false << "Unable to activate transparent mode" << true;
    }

    void opticalPort()
    {
        QFETCH(QStringList, args);
        QFETCH(bool, ok);
        QFETCH(QString, error);
        QFETCH(bool, opening);

        // Declared before the channel, so that the channel is destroyed first, while its simulator
        // still exists.
        ModemSim sim;
        QVERIFY2(sim.start(args), qPrintable(sim.errorString()));
        QuickOpto channel;
        channel.setPortName(sim.ptyPath());
        channel.setPassword("1234");
        channel.setMeterPassword("87654321");
        QSignalSpy spy(&channel, &VChannel::connected);

        QString operationError;
        QCOMPARE(reset(&channel, &operationError), ok);
        if (!ok)
            QCOMPARE(operationError, error);
        // Connected only while the operation ran.
        QCOMPARE(spy.count(), ok ? 2 : 0);
        QVERIFY(!channel.isOpen());

        const QList<QByteArray> meter = sim.logged("METER RX");
        if (!opening) {
            QVERIFY(meter.isEmpty());
            // A refused login ends the operation before RST is sent, so the failing row leaves a
            // single WRX.
            QCOMPARE(sim.receivedCommands(),
                     ok ? QStringList({"WRX=1234\r", "RST=1234\r"}) : QStringList({"WRX=1234\r"}));
            return;
        }
        if (args.contains("--meter")) {
            QVERIFY(meter.contains(withBcc("\x01P1\x02(87654321)\x03")));
            // After a refused password the meter is not asked to switch.
            QCOMPARE(meter.contains(QByteArray::fromHex("0157310253304E283041353029033F")),
                     QByteArray(QTest::currentDataTag()) != "wrong meter password");
        }
        // The login tried ahead of the opening ended at the meter, so the modem itself has seen
        // one WRX and not two.
        if (ok)
            QCOMPARE(sim.receivedCommands(), QStringList({"WRX=1234\r", "RST=1234\r"}));
    }

    // The port is closed after each reset, so the modem sees two logins, yet the frame that
    // switches the meter may go out once only.
    void opticalPortOpensOnceMorePerOperation()
    {
        ModemSim sim;
        QVERIFY(sim.start({"--meter", "87654321"}));
        QuickOpto channel;
        channel.setPortName(sim.ptyPath());
        channel.setPassword("1234");
        channel.setMeterPassword("87654321");
        QVERIFY(reset(&channel));
        // Still transparent: the second operation logs in directly.
        QVERIFY(reset(&channel));
        QCOMPARE(sim.logged("METER RX").count(QByteArray::fromHex("0157310253304E283041353029033F")), 1);
        QCOMPARE(sim.receivedCommands(), QStringList({"WRX=1234\r", "RST=1234\r", "WRX=1234\r", "RST=1234\r"}));
    }

    void dialUpCallServesTwoOperations()
    {
        ModemSim sim;
        QVERIFY(sim.start({"--atmodem", "--at-echo", "--at-connect", "CONNECT 9600/V110"}));
        // On the heap, so that the test can destroy the channel in mid-call and look at the spy
        // and the simulator's log afterwards.
        QPointer<VChannelCSD> channel = new VChannelCSD;
        channel->setPortName(sim.ptyPath());
        channel->setBaudRate(9600);
        channel->setPassword("1234");
        channel->setPhoneNumber("+7 900 555-12-34");
        QSignalSpy spy(channel.data(), &VChannel::connected);

        QVERIFY(reset(channel));
        QVERIFY(reset(channel));
        QVERIFY(channel->isConnected());
        QCOMPARE(sim.receivedCommands(), QStringList({"WRX=1234\r", "RST=1234\r", "RST=1234\r"}));
        // Blanks and hyphens are dropped from the number and the plus stays. One ATD for two
        // resets shows that the call was kept.
        QCOMPARE(sim.logged("AT RX").count("ATD+79005551234\r"), 1);

        // Replacing the channel hangs up first.
        delete channel;
        QCOMPARE(spy.count(), 2);
        const QList<QByteArray> at = sim.logged("AT RX");
        // The escape has to come first: in data mode a modem would pass ATH0 on as data instead of
        // hanging up.
        QCOMPARE(at.mid(at.size() - 2), (QList<QByteArray>{"+++", "ATH0\r"}));
    }

    // Reading NO CARRIER closes the channel, so the reason given is that of a lost channel and not
    // a failed dial, as it is for BUSY.
    void dialUpNoCarrier()
    {
        ModemSim sim;
        QVERIFY(sim.start({"--atmodem", "--at-dial", "nocarrier"}));
        VChannelCSD channel;
        channel.setPortName(sim.ptyPath());
        channel.setPassword("1234");
        channel.setPhoneNumber("5551234");
        QString error;
        QVERIFY(!reset(&channel, &error));
        QCOMPARE(error, QString("No response from local modem: Channel closed unexpectedly"));
        QVERIFY(!channel.isOpen());
        QVERIFY(sim.receivedCommands().isEmpty());
    }

    // The local modem echoes here, and the echoed ATD must not get into the reason.
    void dialUpBusy()
    {
        ModemSim sim;
        QVERIFY(sim.start({"--atmodem", "--at-echo", "--at-dial", "busy"}));
        VChannelCSD channel;
        channel.setPortName(sim.ptyPath());
        channel.setPassword("1234");
        channel.setPhoneNumber("5551234");
        QString error;
        QVERIFY(!reset(&channel, &error));
        QCOMPARE(error, QString("Dial failed: BUSY"));
        QVERIFY(!channel.isOpen());
        QVERIFY(sim.receivedCommands().isEmpty());
        // No call, so no hang-up.
        QCOMPARE(sim.logged("AT RX"), (QList<QByteArray>{"AT\r", "ATD5551234\r"}));
    }

    void tcpConnectionServesTwoOperations()
    {
        ModemSim sim;
        // Port 0 lets the system pick a free port, which tcpPort() then reports.
        QVERIFY(sim.start({"--tcp", "0"}, false));
        VChannelSocket channel;
        channel.setHost("127.0.0.1");
        channel.setPort(sim.tcpPort());
        channel.setPassword("1234");
        QVERIFY(reset(&channel));
        QVERIFY(reset(&channel));
        QCOMPARE(sim.receivedCommands(), QStringList({"WRX=1234\r", "RST=1234\r", "RST=1234\r"}));
        channel.close();
        QVERIFY(!channel.isConnected());
    }

    void tcpLoginUnanswered()
    {
        ModemSim sim;
        QVERIFY(sim.start({"--tcp", "0", "--silent", "WRX"}, false));
        QuickSocket channel;
        channel.setHost("127.0.0.1");
        channel.setPort(sim.tcpPort());
        channel.setPassword("1234");
        QString error;
        QVERIFY(!reset(&channel, &error));
        QCOMPARE(error, QString("Modem is not responding"));
    }

    void tcpModemDropsTheConnection()
    {
        // The link drops once the login and the first command are in.
        ModemSim sim;
        // WRX=1234 and RST=1234 take nine bytes each with their carriage return, so byte 18 ends
        // the first RST and the link drops while its answer is awaited.
        QVERIFY(sim.start({"--tcp", "0", "--drop-after", "18"}, false));
        QuickSocket channel;
        channel.setHost("127.0.0.1");
        channel.setPort(sim.tcpPort());
        channel.setPassword("1234");
        QSignalSpy spy(&channel, &VChannel::connected);
        QString error;
        QVERIFY(!reset(&channel, &error));
        QCOMPARE(error, QString("Channel closed unexpectedly"));
        // Polled, because the drop may reach the channel only after the reset has returned.
        QTRY_VERIFY(!channel.isConnected());
        // One signal for the connection coming up and one for its loss.
        QCOMPARE(spy.count(), 2);
        // The next operation connects and logs in again.
        QVERIFY(reset(&channel, &error));
        QCOMPARE(sim.receivedCommands(), QStringList({"WRX=1234\r", "RST=1234\r", "WRX=1234\r", "RST=1234\r"}));
    }
};

QTEST_MAIN(TstSimChannels)
#include "tst_simchannels.moc"
