#include "channels/vchannelopto.h"
#include "settings/vpreferences.h"
#include "support/ptypeer.h"
#include "support/testprogresssink.h"

#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QtTest>

#include <dlfcn.h>
#include <map>
#include <termios.h>

// A pseudo-terminal forces 8N1. To see the line formats the channel asks
// for, the test stands in for the C library's termios calls: every request
// is recorded and read back as made, as a real serial port would hold it.
namespace {
// While this is off, both replacements just pass the call on to the C library.
bool lineFormatsRecorded = false;
// The last format asked for on each descriptor. Descriptor numbers are reused, so the map is
// cleared before and after a recording.
std::map<int, termios> heldFormats;
QStringList requestedFormats;

// Gives data bits, parity and rate, such as "7E 300". Other sizes show as 0 and other rates as -1,
// so an unexpected format still differs from the expected text.
QString describeFormat(const termios &tio)
{
    const int bits = (tio.c_cflag & CSIZE) == CS7 ? 7 : (tio.c_cflag & CSIZE) == CS8 ? 8 : 0;
    const char parity = !(tio.c_cflag & PARENB) ? 'N' : (tio.c_cflag & PARODD) ? 'O' : 'E';
    const speed_t speed = cfgetospeed(&tio);
    const int rate = speed == B300 ? 300 : speed == B9600 ? 9600 : -1;
    return QString("%1%2 %3").arg(bits).arg(parity).arg(rate);
}
} // namespace

// A definition in the program takes precedence over the one in the shared C library, so the serial
// port code calls this one.
extern "C" int tcsetattr(int fd, int action, const termios *tio)
{
    using Real = int (*)(int, int, const termios *);
    // RTLD_NEXT finds the next definition after this one, the C library's. Looking it up by the
    // default order would find this function again and recurse.
    static const auto real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "tcsetattr"));
    if (lineFormatsRecorded) {
        heldFormats[fd] = *tio;
        const QString format = describeFormat(*tio);
        // Requests that change nothing in the described format are left out, so the list shows
        // changes and not calls.
        if (requestedFormats.isEmpty() || requestedFormats.last() != format)
            requestedFormats.append(format);
    }
    return real(fd, action, tio);
}

extern "C" int tcgetattr(int fd, termios *tio)
{
    using Real = int (*)(int, termios *);
    static const auto real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "tcgetattr"));
    const auto held = heldFormats.find(fd);
    // The pseudo-terminal would report 8N1 here. Code that reads the format, changes one item and
    // writes it back would then lose the 7E it had set.
    if (lineFormatsRecorded && held != heldFormats.end()) {
        *tio = held->second;
        return 0;
    }
    return real(fd, tio);
}

namespace {
// A shorter time-out, so that the meter's silences are waited out quickly;
// the meter's budgets shrink with it.
class FastOpto : public VChannelOpto
{
public:
    int timeout() const override { return 300; }
};

// Appends the XOR of all bytes after the first; SOH is not counted. For the W1 message, 57 31 02
// 53 30 4E 28 30 41 35 30 29 03 in hex gives 3F.
QByteArray withBcc(QByteArray message)
{
    char bcc = 0;
    for (int i = 1; i < message.size(); ++i)
        bcc ^= message.at(i);
    return message + bcc;
}

const QByteArray Login = "WRX=1234\r";
const QByteArray Request = "/?!\r\n";
const QByteArray OptionSelect = QByteArray("\x06"
                                           "051\r\n");
const QByteArray P0 = withBcc(QByteArray("\x01P0\x02(00000000)\x03"));
const QByteArray P1 = withBcc(QByteArray("\x01P1\x02(87654321)\x03"));
const QByteArray W1 = QByteArray("\x01W1\x02S0N(0A50)\x03\x3F");
const QByteArray Dialogue = Request + OptionSelect + P1 + W1;
} // namespace

class TstVChannelOpto : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        // A stored meter password would replace the default that the rows below count on.
        QSettings("Velkora", "Ostrelund").remove(VPreferences::MeterPasswordKey);
    }

    void passwordMessage_data()
    {
        QTest::addColumn<QString>("preference");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QByteArray>("digits");
        QTest::newRow("eight") << QString() << "87654321" << QByteArray("87654321");
        QTest::newRow("nine cut to eight") << QString() << "876543219" << QByteArray("87654321");
        QTest::newRow("short keeps default digits") << QString() << "99" << QByteArray("99572468");
        QTest::newRow("empty is the default") << QString() << QString() << QByteArray("13572468");
        QTest::newRow("site default") << "24681357"
                                      << "9" << QByteArray("94681357");
    }

    void passwordMessage()
    {
        QFETCH(QString, preference);
        QFETCH(QString, password);
        QFETCH(QByteArray, digits);
        QSettings settings("Velkora", "Ostrelund");
        // An empty preference stands for no entry at all, not for an entry with an empty value.
        if (preference.isEmpty())
            settings.remove(VPreferences::MeterPasswordKey);
        else
            settings.setValue(VPreferences::MeterPasswordKey, preference);
        settings.sync();

        const QByteArray message = VChannelOpto::passwordMessage(password, VPreferences::defaultMeterPassword());
        // Four bytes up to STX, two brackets, eight digits, ETX and the check character.
        QCOMPARE(message.size(), 16);
        QCOMPARE(message, withBcc("\x01P1\x02(" + digits + ")\x03"));
        settings.remove(VPreferences::MeterPasswordKey);
    }

    void passwordMessageBytes()
    {
        QSettings("Velkora", "Ostrelund").remove(VPreferences::MeterPasswordKey);
        // SOH "P1" STX "(13572468)" ETX and its block check character.
        QCOMPARE(VChannelOpto::passwordMessage("13572468", VPreferences::defaultMeterPassword()),
                 QByteArray::fromHex("015031022831333537323436382903") + char(0x69));
    }

    void transparentModeMessageIsFixed()
    {
        QCOMPARE(VChannelOpto::transparentModeMessage(), QByteArray::fromHex("0157310253304E283041353029033F"));
    }

    // Each row: the meter's and the modem's answers, as trigger/reply pairs.
    void opening_data()
    {
        QTest::addColumn<QByteArrayList>("script");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QByteArray>("sent");

        QTest::newRow("already transparent") << QByteArrayList{Login, "OK\r\n"} << true << QString() << Login;
        QTest::newRow("full opening")
            << QByteArrayList{Login, "",     Request, "/VLK5METER\r\n",       OptionSelect, P0,
                              P1,    "\x06", W1,      "\x06\x01\x02\x03\x04", Login,        "OK\r\n"}
            << true << QString() << Login + Dialogue + Login;
        // The meter's NAK to P1 is a refused password: no W1 after it.
        QTest::newRow("wrong meter password")
            << QByteArrayList{Login, "", Request, "/VLK5METER\r\n", OptionSelect, P0, P1, "\x15", W1, "\x15"} << false
            << "The meter refused the meter password" << Login + Request + OptionSelect + P1;
        QTest::newRow("no meter") << QByteArrayList{} << false << "Unable to activate transparent mode"
                                  << Login + Dialogue;
        QTest::newRow("modem silent behind the meter")
            << QByteArrayList{Login, "", W1, "\x06\x01\x02\x03\x04"} << false
            << "Transparent mode is enabled but modem still not responding" << Login + Dialogue + Login;
    }

    void opening()
    {
        QFETCH(QByteArrayList, script);
        QFETCH(bool, ok);
        QFETCH(QString, error);
        QFETCH(QByteArray, sent);

        PtyPeer meter;
        QVERIFY(meter.isValid());
        // The pairs are added in order, which matters where the same trigger occurs twice. An
        // empty script adds nothing.
        for (int i = 0; i + 1 < script.size(); i += 2)
            meter.answer(script.at(i), script.at(i + 1));
        FastOpto channel;
        channel.setPortName(meter.path());
        channel.setPassword("1234");
        channel.setMeterPassword("87654321");
        QSignalSpy spy(&channel, &VChannel::connected);

        QCOMPARE(channel.open(), ok);
        if (!ok)
            QCOMPARE(channel.errorText(), error);
        QCOMPARE(channel.isConnected(), ok);
        QCOMPARE(channel.isOpen(), ok);
        // A failed opening emits nothing, not even false.
        QCOMPARE(spy.count(), ok ? 1 : 0);
        QCOMPARE(meter.received(), sent);
        if (ok) {
            QCOMPARE(meter.baudRate(), 9600);
            // Each scripted answer was used, so no step was skipped.
            QCOMPARE(meter.pendingRules(), 0);
        }
        if (QByteArray(QTest::currentDataTag()) == "full opening") {
            // Sign-on at 300 baud, the rest at 9600.
            QCOMPARE(meter.ratesAtRules(), (QList<int>{9600, 300, 300, 9600, 9600, 9600}));
            // The meter hears nothing for 220 ms after the option select
            // message: it needs that long to change its rate.
            const QList<qint64> times = meter.timesAtRules();
            // Rule 2 is the option select message and rule 3 the password, counted from 0.
            QVERIFY2(times.at(3) - times.at(2) >= 220, qPrintable(QString::number(times.at(3) - times.at(2))));
        }
    }

    void lineFormats()
    {
        PtyPeer meter;
        // The shortest script that opens by way of the meter: a silent login, an accepted W1, then
        // OK.
        meter.answer(Login, "");
        meter.answer(W1, "\x06\x01\x02\x03\x04");
        meter.answer(Login, "OK\r\n");
        FastOpto channel;
        channel.setPortName(meter.path());
        channel.setPassword("1234");
        heldFormats.clear();
        requestedFormats.clear();
        lineFormatsRecorded = true;
        // Kept in a variable so that recording is off again before a check can leave the slot.
        const bool opened = channel.open();
        lineFormatsRecorded = false;
        heldFormats.clear();
        QVERIFY(opened);
        // Sign-on at 300 baud 7E1, the meter at 9600 7E1, the modem at
        // 9600 8N1; the steps between come from setting one item at a time.
        const int signOn = requestedFormats.indexOf("7E 300");
        // Above 0, not just found: the format of the first login has to come before it.
        QVERIFY2(signOn > 0, qPrintable(requestedFormats.join(", ")));
        QVERIFY(requestedFormats.mid(0, signOn).contains("8N 9600"));
        // The rate changes first, then the parity, then the data bits. The list must match to its
        // end, so it also fixes the format the channel is left in.
        QCOMPARE(requestedFormats.mid(signOn), (QStringList{"7E 300", "7E 9600", "7N 9600", "8N 9600"}));
    }

    void cancelEndsTheMeterDialogue()
    {
        PtyPeer meter;
        TestProgressSink progress;
        // The real channel: its meter budgets would take seconds.
        VChannelOpto channel;
        channel.setPortName(meter.path());
        channel.setPassword("1234");
        channel.setProgress(&progress);
        progress.cancelAfter(100);
        QElapsedTimer clock;
        clock.start();
        QVERIFY(!channel.open());
        QCOMPARE(channel.errorText(), QString("Unable to activate transparent mode"));
        QVERIFY(clock.elapsed() < 2000);
        QCOMPARE(meter.received(), Login);
        QVERIFY(!channel.isOpen());
    }

    void closeAlwaysEmitsAndSendsNothing()
    {
        PtyPeer meter;
        meter.answer(Login, "OK\r\n");
        FastOpto channel;
        channel.setPortName(meter.path());
        channel.setPassword("1234");
        QSignalSpy spy(&channel, &VChannel::connected);
        channel.close();
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).toBool(), false);

        QVERIFY(channel.open());
        channel.close();
        QVERIFY(!channel.isOpen());
        // Two closes and one successful open; the first close counts although nothing was open.
        QCOMPARE(spy.count(), 3);
        // Closing sends no bytes here, unlike a dialled call, which has to be hung up.
        QCOMPARE(meter.received(), Login);
    }

    void openWhenConnectedSendsNothing()
    {
        PtyPeer meter;
        meter.answer(Login, "OK\r\n");
        FastOpto channel;
        channel.setPortName(meter.path());
        channel.setPassword("1234");
        QVERIFY(channel.open());
        // Returns true without a second login, for which no answer is scripted.
        QVERIFY(channel.open());
        QCOMPARE(meter.received(), Login);
    }

    void missingPortFails()
    {
        FastOpto channel;
        channel.setPortName("/dev/brenox-no-such-port");
        QVERIFY(!channel.open());
        // The text depends on the system, so it must merely not be empty.
        QVERIFY(!channel.errorText().isEmpty());
        QVERIFY(!channel.isConnected());
    }
};

QTEST_MAIN(TstVChannelOpto)
#include "tst_vchannelopto.moc"
