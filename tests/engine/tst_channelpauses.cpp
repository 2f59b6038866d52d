#include "channels/progresssink.h"
#include "channels/vchannelcsd.h"
#include "channels/vchanneldirectserial.h"
#include "channels/vchannelopto.h"
#include "support/ptypeer.h"
#include "support/steppedclock.h"

#include <QtTest>

#include <memory>

// The fixed pauses of the channels (the cable's pauses around STOP and
// START, the meter's rate switch and settling, the settling of a call and
// the local modem's escape guard) run on the channel's clock and end at
// Cancel; a closing step's pause ends only when the closing is cancelled
// too. Each channel runs on a stepped clock over a pseudo-terminal peer:
// Cancel is pressed at the first step of the pause the row names, and the
// time the channel then still takes is read on that clock, so nothing here
// depends on how fast the machine is.
namespace {

// A progress sink whose Cancel and closing Cancel the test sets.
class CancelSink : public ProgressSink
{
public:
    void start() override { }
    void report(double, const QString &) override { }
    void stop() override { }
    bool isCancelled() const override { return cancelled; }
    bool isClosingCancelled() const override { return closingCancelled; }
    bool cancelled = false;
    bool closingCancelled = false;
};

enum class Press { Cancel, ClosingCancel };

const QByteArray Stop = "STOP=1234\r";
const QByteArray Start = "START=1234\r";
const QByteArray Login = "WRX=1234\r";
const QByteArray Request = "/?!\r\n";
const QByteArray OptionSelect = QByteArray("\x06"
                                           "051\r\n");
const QByteArray W1 = QByteArray("\x01W1\x02S0N(0A50)\x03\x3F");
const QByteArray MeterAnswer = QByteArray("\x06\x01\x02\x03\x04");
const QByteArray Dial = "ATD5551234\r";

std::unique_ptr<VChannel> makeChannel(const QString &medium, const QString &path)
{
    if (medium == "cable") {
        auto channel = std::make_unique<VChannelDirectSerial>();
        channel->setPortName(path);
        channel->setPassword("1234");
        return channel;
    }
    if (medium == "meter") {
        auto channel = std::make_unique<VChannelOpto>();
        channel->setPortName(path);
        channel->setPassword("1234");
        channel->setMeterPassword("87654321");
        return channel;
    }
    auto channel = std::make_unique<VChannelCSD>();
    channel->setPortName(path);
    channel->setBaudRate(19200);
    channel->setPassword("1234");
    channel->setPhoneNumber("555-1234");
    return channel;
}

} // namespace

Q_DECLARE_METATYPE(Press)

class TstChannelPauses : public QObject
{
    Q_OBJECT

private slots:
    // Each row: the medium and its peer's script (trigger/reply pairs);
    // whether the pause is the opening's or the closing's (the link is then
    // opened first, the press comes while it closes); the press; the bytes
    // the peer has received when the pause begins; what the opening says;
    // everything the peer got in the end; and how long the channel may
    // still take after the press on its clock (ending early) or must still
    // take at least (a closing pause that ignores a first Cancel).
    void cancelDuringAPause_data()
    {
        QTest::addColumn<QString>("medium");
        QTest::addColumn<QByteArrayList>("script");
        QTest::addColumn<bool>("whileClosing");
        QTest::addColumn<Press>("press");
        QTest::addColumn<QByteArray>("pauseAfter");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QByteArray>("sent");
        QTest::addColumn<bool>("endsEarly");
        QTest::addColumn<int>("afterPressMs");

        const QByteArrayList call = {"AT\r", "OK\r\n", Dial, "CONNECT 9600\r\n"};
        const QByteArrayList hangUp = {"+++", "OK\r\n", "ATH0\r", "OK\r\n"};
        const QString cableFailure = "Fail to communicate with the Modem";

        // After a Cancel in the pause after STOP the login is not sent;
        // START and its pause (500 ms) follow.
        QTest::newRow("cable: after STOP") << "cable" << QByteArrayList() << false << Press::Cancel << Stop
                                           << cableFailure << Stop + Start << true << 500 + 40;
        QTest::newRow("cable: after START, closing cancelled")
            << "cable" << QByteArrayList() << false << Press::ClosingCancel << Start << cableFailure
            << Stop + Login + Start << true << 40;
        QTest::newRow("cable: after START, a first Cancel")
            << "cable" << QByteArrayList() << false << Press::Cancel << Start << cableFailure << Stop + Login + Start
            << false << 500 - 20;
        // The meter hears nothing more once its rate switch was cancelled.
        QTest::newRow("meter: rate switch")
            << "meter" << QByteArrayList{Request, "/VLK5METER\r\n"} << false << Press::Cancel << OptionSelect
            << "Unable to activate transparent mode" << Login + Request + OptionSelect << true << 40;
        QTest::newRow("meter: transparent mode settling")
            << "meter" << QByteArrayList{W1, MeterAnswer} << false << Press::Cancel << W1
            << "Transparent mode is enabled but modem still not responding"
            << Login + Request + OptionSelect + VChannelOpto::passwordMessage("87654321", QString()) + W1 << true << 40;
        // The hang-up after it keeps its guard time (1000 ms).
        QTest::newRow("call: settling") << "call" << call + hangUp << false << Press::Cancel << Dial
                                        << "Remote modem is not responding"
                                        << "AT\r" + Dial + "+++ATH0\r" << true << 1000 + 40;
        QTest::newRow("call: escape guard, closing cancelled")
            << "call" << call + QByteArrayList{Login, "OK\r\n"} + hangUp << true << Press::ClosingCancel << Login
            << QString() << "AT\r" + Dial + Login << true << 40;
        QTest::newRow("call: escape guard, a first Cancel")
            << "call" << call + QByteArrayList{Login, "OK\r\n"} + hangUp << true << Press::Cancel << Login << QString()
            << "AT\r" + Dial + Login + "+++ATH0\r" << false << 1000 - 20;
    }

    void cancelDuringAPause()
    {
        QFETCH(QString, medium);
        QFETCH(QByteArrayList, script);
        QFETCH(bool, whileClosing);
        QFETCH(Press, press);
        QFETCH(QByteArray, pauseAfter);
        QFETCH(QString, error);
        QFETCH(QByteArray, sent);
        QFETCH(bool, endsEarly);
        QFETCH(int, afterPressMs);

        PtyPeer peer;
        QVERIFY(peer.isValid());
        for (int i = 0; i + 1 < script.size(); i += 2)
            peer.answer(script.at(i), script.at(i + 1));
        SteppedClock clock;
        CancelSink sink;
        const std::unique_ptr<VChannel> channel = makeChannel(medium, peer.path());
        channel->setClock(&clock);
        channel->setProgress(&sink);

        // The first step of the clock once the pause's trigger has gone out
        // lies inside the pause: the replies before it come within events.
        bool armed = !whileClosing;
        qint64 pressedAt = -1;
        clock.setOnAdvance([&](qint64, qint64 to) {
            if (!armed || pressedAt >= 0 || !peer.received().contains(pauseAfter))
                return;
            pressedAt = to;
            sink.cancelled = true;
            sink.closingCancelled = press == Press::ClosingCancel;
        });

        const bool opened = channel->open();
        if (whileClosing) {
            QVERIFY2(opened, qPrintable(channel->errorText()));
            armed = true;
            channel->close();
        } else {
            QVERIFY(!opened);
            QCOMPARE(channel->errorText(), error);
        }
        QVERIFY2(pressedAt >= 0, "the pause never came");
        const qint64 afterPress = clock.nowMs() - pressedAt;
        if (endsEarly)
            QVERIFY2(afterPress <= afterPressMs, qPrintable(QString::number(afterPress)));
        else
            QVERIFY2(afterPress >= afterPressMs, qPrintable(QString::number(afterPress)));
        QCOMPARE(peer.received(), sent);
        QVERIFY(!channel->isOpen());
    }

    // On a stepped clock the pauses last as long as on the wall clock (the
    // meter hears nothing for 220 ms after the option select message, and
    // the modem behind it for a second after the meter's W1 answer), and
    // cost no real time.
    void pausesKeepTheirLengthOnASteppedClock()
    {
        PtyPeer meter;
        SteppedClock clock;
        meter.setClock(&clock);
        meter.answer(Login, "");
        meter.answer(Request, "/VLK5METER\r\n");
        meter.answer(OptionSelect, "");
        meter.answer(VChannelOpto::passwordMessage("87654321", QString()), "\x06");
        meter.answer(W1, MeterAnswer);
        meter.answer(Login, "OK\r\n");
        VChannelOpto channel;
        channel.setClock(&clock);
        channel.setPortName(meter.path());
        channel.setPassword("1234");
        channel.setMeterPassword("87654321");
        QVERIFY2(channel.open(), qPrintable(channel.errorText()));
        const QList<qint64> times = meter.timesAtRules();
        QCOMPARE(times.size(), 6);
        QVERIFY2(times.at(3) - times.at(2) >= 220, qPrintable(QString::number(times.at(3) - times.at(2))));
        QVERIFY2(times.at(5) - times.at(4) >= 1000, qPrintable(QString::number(times.at(5) - times.at(4))));
    }
};

QTEST_GUILESS_MAIN(TstChannelPauses)
#include "tst_channelpauses.moc"
