#include "channels/vchannelcsd.h"
#include "protocol/vcommand.h"
#include "support/ptypeer.h"
#include "support/testprogresssink.h"

#include <QPointer>
#include <QSignalSpy>
#include <QtTest>

namespace {
// Login through the call gives up quickly, so a silent remote modem costs
// little; the local modem's own budgets stay as they are.
class FastCSD : public VChannelCSD
{
public:
    int timeout() const override { return 300; }
};

const QByteArray At = "AT\r";
// The number is set as 555-1234 below; the dash is dropped before dialling.
const QByteArray Dial = "ATD5551234\r";
const QByteArray Login = "WRX=1234\r";
const QByteArray Reset = "RST=1234\r";
// The escape and the hang-up command as they arrive, back to back. The peer answers them
// separately, see answerHangUp().
const QByteArray HangUp = "+++ATH0\r";
} // namespace

class TstVChannelCSD : public QObject
{
    Q_OBJECT

    struct Call
    {
        // Declared before the channel, whose port is this peer's path. The peer also outlives the
        // channel, so a hang-up sent while the channel is deleted still arrives.
        PtyPeer modem;
        // Turns null when a test deletes the channel itself, which makes the delete in the
        // destructor harmless.
        QPointer<FastCSD> channel = new FastCSD;
        // Needs the channel, so it has to stay below it. It also outlives it, and so counts a
        // signal emitted during deletion.
        QSignalSpy spy{channel.data(), &VChannel::connected};

        Call()
        {
            channel->setPortName(modem.path());
            channel->setBaudRate(19200);
            channel->setPassword("1234");
            channel->setPhoneNumber("555-1234");
        }
        ~Call() { delete channel; }

        // Echo on, as most local modems come out of the box.
        void answerDial()
        {
            modem.answer(At, "AT\r\r\nOK\r\n");
            // The text after CONNECT is accepted: the answer is compared by its beginning.
            modem.answer(Dial, "ATD5551234\r\r\nCONNECT 9600/RLP\r\n");
            modem.answer(Login, "OK\r\n");
        }
        void answerHangUp()
        {
            modem.answer("+++", "OK\r\n");
            modem.answer("ATH0\r", "OK\r\n");
        }
        bool reset()
        {
            // %1 becomes the channel's password, which gives RST=1234. The command opens the
            // channel when needed, so the first reset of a test also dials.
            VCommand command("RST=%1\r", "Resetting Modem...", channel, nullptr);
            return command.run();
        }
    };

private slots:
    void oneCallServesTwoOperations()
    {
        Call call;
        call.answerDial();
        // One answer for each of the two resets.
        call.modem.answer(Reset, "OK\r\n");
        call.modem.answer(Reset, "OK\r\n");
        call.answerHangUp();

        QVERIFY(call.reset());
        QVERIFY(call.reset());
        // The second reset goes out on the same call, with no new dial or login.
        QCOMPARE(call.modem.received(), At + Dial + Login + Reset + Reset);
        QCOMPARE(call.modem.baudRate(), 19200);
        QVERIFY(call.channel->isConnected());
        QCOMPARE(call.spy.count(), 1);
    }

    void hangsUpOnCloseAndOnDelete_data()
    {
        QTest::addColumn<bool>("byDelete");
        QTest::newRow("close") << false;
        QTest::newRow("delete") << true;
    }

    void hangsUpOnCloseAndOnDelete()
    {
        QFETCH(bool, byDelete);
        Call call;
        call.answerDial();
        call.answerHangUp();
        QVERIFY(call.channel->open());
        if (byDelete)
            delete call.channel;
        else
            call.channel->close();
        QCOMPARE(call.modem.received(), At + Dial + Login + HangUp);
        // One signal for the connection and one for its end.
        QCOMPARE(call.spy.count(), 2);
        QCOMPARE(call.spy.at(1).at(0).toBool(), false);
        if (!byDelete) {
            QVERIFY(!call.channel->isOpen());
            // A second close sends nothing and emits nothing, unlike the base class's close, which
            // emits on a channel that was never open.
            call.channel->close();
            QCOMPARE(call.modem.received(), At + Dial + Login + HangUp);
            QCOMPARE(call.spy.count(), 2);
        }
    }

    // The local modem's answers use up to five lines per command; what
    // does not begin with the expected report only uses up a line.
    void answerLines_data()
    {
        QTest::addColumn<QByteArray>("atReply");
        QTest::addColumn<QByteArray>("dialReply");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QByteArray>("sent");

        const QByteArray connect = "CONNECT\r\n";
        QTest::newRow("OK on the fifth line")
            << QByteArray("AT\r\r\n\r\nRING\r\n\r\nOK\r\n") << connect << true << At + Dial + Login;
        QTest::newRow("no OK within five lines")
            << QByteArray("AT\r\r\n\r\nERROR\r\n\r\nERROR\r\nOK\r\n") << connect << false << At;
        QTest::newRow("OK without its CR") << QByteArray("OK\nOK\nOK\nOK\nOK\n") << connect << false << At;
        QTest::newRow("CONNECT on the fifth line")
            << QByteArray("OK\r\n") << QByteArray("ATD5551234\r\r\n\r\nRINGING\r\n\r\nCONNECT 9600\r\n") << true
            << At + Dial + Login;
        // An answer to ATD that is none of the known ones ends the dial
        // at once: waiting on would cost the whole dial time again.
        QTest::newRow("CONNEC is no connection")
            << QByteArray("OK\r\n") << QByteArray("CONNEC\r\n").repeated(5) << false << At + Dial;
    }

    void answerLines()
    {
        QFETCH(QByteArray, atReply);
        QFETCH(QByteArray, dialReply);
        QFETCH(bool, ok);
        QFETCH(QByteArray, sent);

        Call call;
        call.modem.answer(At, atReply);
        call.modem.answer(Dial, dialReply);
        call.modem.answer(Login, "OK\r\n");
        QCOMPARE(call.channel->open(), ok);
        QCOMPARE(call.modem.received(), sent);
        QCOMPARE(call.channel->isOpen(), ok);
        if (ok) {
            call.answerHangUp();
            call.channel->close();
            QCOMPARE(call.modem.received(), sent + HangUp);
        } else {
            const QString expected = sent.contains(Dial) ? QStringLiteral("Dial failed: unexpected answer \"CONNEC\"")
                                                         : QStringLiteral("No response from local modem: ");
            QVERIFY2(call.channel->errorText().startsWith(expected), qPrintable(call.channel->errorText()));
            QCOMPARE(call.spy.count(), 0);
        }
    }

    // A final result code of the local modem ends the dial at once, with
    // the code in the message; there is no call, so no hang-up either.
    void dialFailures_data()
    {
        QTest::addColumn<QByteArray>("dialReply");
        QTest::addColumn<QString>("error");
        const QByteArray echo = "ATD5551234\r\r\n";
        QTest::newRow("BUSY") << QByteArray("BUSY\r\n") << "Dial failed: BUSY";
        QTest::newRow("NO ANSWER, echoed") << echo + "NO ANSWER\r\n"
                                           << "Dial failed: NO ANSWER";
        QTest::newRow("NO DIALTONE") << QByteArray("\r\nNO DIALTONE\r\n") << "Dial failed: NO DIALTONE";
        QTest::newRow("NO DIAL TONE") << echo + "\r\nNO DIAL TONE\r\n"
                                      << "Dial failed: NO DIAL TONE";
        QTest::newRow("ERROR") << QByteArray("ERROR\r\n") << "Dial failed: ERROR";
        QTest::newRow("extended error") << QByteArray("+CME ERROR: 30\r\n") << "Dial failed: +CME ERROR: 30";
        // Answers it does not know end the dial at once, shown printable.
        QTest::newRow("extended error, not printable")
            << QByteArray("+CME ERROR: \x01\r\n").repeated(5) << "Dial failed: unexpected answer \"+CME ERROR: ?\"";
        QTest::newRow("busy inside a line")
            << QByteArray("LINE BUSY\r\n").repeated(5) << "Dial failed: unexpected answer \"LINE BUSY\"";
        QTest::newRow("garbage") << QByteArray("\x7f#?GARBAGE?#\r\n")
                                 << "Dial failed: unexpected answer \"?#?GARBAGE?#\"";
    }

    void dialFailures()
    {
        QFETCH(QByteArray, dialReply);
        QFETCH(QString, error);
        Call call;
        call.modem.answer(At, "OK\r\n");
        call.modem.answer(Dial, dialReply);
        QElapsedTimer clock;
        clock.start();
        QVERIFY(!call.channel->open());
        // The other rows expect the general text, of which the table holds the beginning.
        if (error.startsWith("Dial failed")) {
            QCOMPARE(call.channel->errorText(), error);
            QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed()))); // not 5 × 60 s
        } else {
            // Lines that are no final result code only use up lines.
            QVERIFY2(call.channel->errorText().startsWith(error), qPrintable(call.channel->errorText()));
        }
        QCOMPARE(call.modem.received(), At + Dial);
        QVERIFY(!call.channel->isOpen());
        QCOMPARE(call.spy.count(), 0);
    }

    void noCarrierAnsweringTheDial()
    {
        Call call;
        call.modem.answer(At, "OK\r\n");
        call.modem.answer(Dial, "NO CARRIER\r\n");
        QVERIFY(!call.channel->open());
        QCOMPARE(call.channel->errorText(), QString("No response from local modem: Channel closed unexpectedly"));
        QVERIFY(!call.channel->isOpen());
        QVERIFY(!call.channel->isConnected());
        QCOMPARE(call.spy.count(), 1);
        QCOMPARE(call.spy.at(0).at(0).toBool(), false);
        QCOMPARE(call.modem.received(), At + Dial);
    }

    void noCarrierDuringAnOperation()
    {
        Call call;
        call.answerDial();
        call.modem.answer(Reset, "NO CARRIER\r\n");
        VCommand command("RST=%1\r", "Resetting Modem...", call.channel, nullptr);
        QVERIFY(!command.run());
        QCOMPARE(command.errorText(), QString("Channel closed unexpectedly"));
        QVERIFY(!call.channel->isConnected());
        QVERIFY(!call.channel->isOpen());
        // One signal for the connection and one for the lost carrier.
        QCOMPARE(call.spy.count(), 2);
        // The call is gone: closing sends no hang-up.
        call.channel->close();
        QCOMPARE(call.modem.received(), At + Dial + Login + Reset);
    }

    void remoteModemSilent()
    {
        Call call;
        call.modem.answer(At, "OK\r\n");
        // The call is established but WRX gets no answer, so the login gives up after the 300 ms
        // of FastCSD.
        call.modem.answer(Dial, "CONNECT\r\n");
        call.answerHangUp();
        QVERIFY(!call.channel->open());
        QCOMPARE(call.channel->errorText(), QString("Remote modem is not responding"));
        // Connected on the line though not logged in: the call still has to be hung up.
        QCOMPARE(call.modem.received(), At + Dial + Login + HangUp);
        QVERIFY(!call.channel->isOpen());
        QCOMPARE(call.spy.count(), 0);
    }

    void cancelWhileDialling()
    {
        Call call;
        call.modem.answer(At, "OK\r\n");
        TestProgressSink progress;
        call.channel->setProgress(&progress);
        progress.cancelAfter(100);
        QElapsedTimer clock;
        clock.start();
        QVERIFY(!call.channel->open());
        QCOMPARE(call.channel->errorText(), QString("No response from local modem: Operation cancelled"));
        // Far from the sixty seconds a silent dial may take per line.
        QVERIFY(clock.elapsed() < 5000);
        QVERIFY(!call.channel->isOpen());
        QCOMPARE(call.modem.received(), At + Dial);
    }

    void dialString_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("dial");
        QTest::newRow("plain") << "5551234"
                               << "5551234";
        QTest::newRow("formatted") << "+7 (495) 123-45-67"
                                   << "+74951234567";
        QTest::newRow("modifiers") << "T9W,555*1#"
                                   << "T9W,555*1#";
        QTest::newRow("second command") << "555\rATZ"
                                        << "555AT";
        QTest::newRow("voice call") << "555;"
                                    << "555";
        QTest::newRow("empty") << ""
                               << "";
    }

    void dialString()
    {
        QFETCH(QString, number);
        QFETCH(QString, dial);
        QCOMPARE(VChannelCSD::dialString(number), dial);
    }
};

QTEST_MAIN(TstVChannelCSD)
#include "tst_vchannelcsd.moc"
