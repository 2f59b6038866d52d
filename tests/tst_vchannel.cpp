/*
 * Drives a channel over a fake device and pins down what the protocol code can rely on: when a
 * read ends, what a failure leaves in the error text, what reaches the log, and when the channel
 * closes. A test feeds bytes at once, after a delay, as a trickle or after the next write, calls
 * login, read or write with a budget in milliseconds, and then looks at the result, the error text
 * and the bytes written. Count and error text belong together, because a read that times out still
 * hands back the bytes it got. Where a whole operation runs, ScriptedModem answers its commands by
 * mnemonic.
 */
#include "channels/vcommlog.h"
#include "settings/vsecretkeys.h"
#include "vocabulary/vmodemerror.h"
#include "protocol/vpasswordchange.h"
#include "support/scriptedmodem.h"
#include "support/testchannel.h"
#include "support/testlogsink.h"
#include "support/testprogresssink.h"

#include <QLoggingCategory>
#include <QSignalSpy>
#include <QtTest>

namespace {
// The settings' list of secrets, as the window hands it to its log.
bool isSecretSetting(const QByteArray &key)
{
    return VSecretKeys::contains(key);
}
} // namespace

class TstVChannel : public QObject
{
    Q_OBJECT

private slots:
    // The whole answer line is read: a refusal leaves the modem's reason,
    // and the next line stays for the next read.
    void login_data()
    {
        // The two texts are kept apart: error is the channel's own failure, such as a time-out,
        // while refusal is the reason the modem gave. A refused login leaves the first empty, and
        // silence leaves the second empty. The last column holds the bytes that must still be
        // unread.
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<QByteArray>("left");
        QTest::newRow("OK") << QByteArray("OK\r\n") << true << QString() << QString() << QByteArray();
        // OK counts only with its full CR LF. This line is neither a success nor an error line, so
        // the login fails without a reason.
        QTest::newRow("bare LF") << QByteArray("OK\n") << false << QString() << QString() << QByteArray();
        QTest::newRow("wrong password") << QByteArray("ERROR: 0\r\n") << false << QString() << "Invalid password"
                                        << QByteArray();
        QTest::newRow("error, then more")
            << QByteArray("ERROR: 1\r\nOK\r\n") << false << QString() << "Flash write failed" << QByteArray("OK\r\n");
        QTest::newRow("unknown code") << QByteArray("ERROR: 7\r\n") << false << QString() << "Unknown error code: 7"
                                      << QByteArray();
        QTest::newRow("garbage") << QByteArray("#?GARBAGE?#\r\n") << false << QString() << QString() << QByteArray();
        QTest::newRow("silence") << QByteArray() << false << "Channel read timeout." << QString() << QByteArray();
    }

    void login()
    {
        QFETCH(QByteArray, answer);
        QFETCH(bool, ok);
        QFETCH(QString, error);
        QFETCH(QString, refusal);
        QFETCH(QByteArray, left);
        TestChannel channel;
        channel.timeoutMs = 50;
        channel.setPassword("p;1");
        // The answer is held back until WRX has gone out, because login drops whatever was waiting
        // before that.
        channel.fake->feedAfterWrite(answer);
        QCOMPARE(channel.login(), ok);
        // The semicolon in the password goes out as it is.
        QCOMPARE(channel.fake->written, QByteArray("WRX=p;1\r"));
        QCOMPARE(channel.errorText(), error);
        QCOMPARE(channel.loginRefusal(), refusal);
        QCOMPARE(channel.fake->readAll(), left);
    }

    void modemErrorText_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QString>("text");
        QTest::newRow("0") << QByteArray("ERROR: 0\r\n") << "Invalid password";
        QTest::newRow("1") << QByteArray("ERROR: 1\r\n") << "Flash write failed";
        QTest::newRow("42, no CR LF") << QByteArray("ERROR: 42") << "Unknown error code: 42";
        QTest::newRow("no code") << QByteArray("ERROR: \r\n") << "Invalid response format";
        QTest::newRow("signed") << QByteArray("ERROR: +1\r\n") << "Invalid response format";
        // All digits, but more than a 32-bit int can hold, so it must not come out as some wrapped
        // code.
        QTest::newRow("too big") << QByteArray("ERROR: 99999999999\r\n") << "Invalid response format";
        QTest::newRow("trailing text") << QByteArray("ERROR: 1 flash\r\n") << "Invalid response format";
        // Without the blank after the colon this is no error line at all, hence no text rather
        // than a complaint about the format.
        QTest::newRow("no blank") << QByteArray("ERROR:0\r\n") << QString();
        QTest::newRow("OK") << QByteArray("OK\r\n") << QString();
    }

    void modemErrorText()
    {
        QFETCH(QByteArray, line);
        QFETCH(QString, text);
        // Lines that are no error line carry no refusal.
        QCOMPARE(VModemError::isErrorLine(line) ? VModemError::text(line) : QString(), text);
    }

    // The read budgets were set when a wait counted less than the time it
    // took: a modem tuned to that must still be heard.
    void lateLoginAnswer_data()
    {
        QTest::addColumn<int>("delayMs");
        QTest::addColumn<bool>("ok");
        QTest::newRow("within the old allowance") << 1700 << true;
        QTest::newRow("past it") << 2300 << false;
    }

    void lateLoginAnswer()
    {
        QFETCH(int, delayMs);
        QFETCH(bool, ok);
        TestChannel channel;
        // With this budget an answer after 1700 ms, 200 ms over it, is still taken, while one
        // after 2300 ms comes too late.
        channel.timeoutMs = 1500;
        channel.fake->feedLater(delayMs, "OK\r\n");
        QCOMPARE(channel.login(), ok);
        if (!ok)
            QCOMPARE(channel.errorText(), QString("Channel read timeout."));
    }

    // After a password change whose answer never came, a refused login
    // says that the password may have changed, until a login succeeds.
    void loginAfterPasswordChange_data()
    {
        // Each row runs in two stages: the password change with its answer, the fate of the link
        // and the login that probes the new password, then a later login that is refused or not
        // answered.
        QTest::addColumn<QByteArray>("pswAnswer");
        QTest::addColumn<bool>("dropLink");
        QTest::addColumn<QString>("pswError");
        QTest::addColumn<QByteArray>("loginAnswer");
        QTest::addColumn<QString>("loginError");
        // What the modem answers the login with the new password that
        // follows a PSW whose answer was lost (on a link still up).
        QTest::addColumn<QByteArray>("probeAnswer");
        QTest::addColumn<QString>("passwordAfter");

        // Starts with a full stop, so that it can follow the bare words as well as a reason given
        // by the modem.
        const QString warning = ". The password may have been changed by the last password change, whose answer "
                                "was lost.";
        // The probing login goes unanswered too, so nothing settles the doubt and the old password
        // is kept along with the warning.
        QTest::newRow("answer timed out")
            << QByteArray() << false << "Channel read timeout." << QByteArray("ERROR: 0\r\n")
            << "Login failed: Invalid password" + warning << QByteArray() << "old";
        // The scripted probe would succeed, yet the password stays the old one: with the link gone
        // there is no login to probe with.
        QTest::newRow("link dropped") << QByteArray() << true << "Channel closed unexpectedly"
                                      << QByteArray("ERROR: 0\r\n") << "Login failed: Invalid password" + warning
                                      << QByteArray("OK\r\n") << "old";
        QTest::newRow("then a silent login") << QByteArray() << false << "Channel read timeout." << QByteArray()
                                             << "Login failed" + warning << QByteArray() << "old";
        // The modem did answer, so there is no doubt and no probe. A probe made here by mistake
        // would get OK and show up as a changed password.
        QTest::newRow("refused") << QByteArray("ERROR: 0\r\n") << false << "Invalid password"
                                 << QByteArray("ERROR: 0\r\n") << "Login failed: Invalid password"
                                 << QByteArray("OK\r\n") << "old";
        QTest::newRow("changed") << QByteArray("OK\r\n") << false << QString() << QByteArray("ERROR: 0\r\n")
                                 << "Login failed: Invalid password" << QByteArray("OK\r\n") << "new";
        // The login with the new password tells: taken, the change went
        // through; refused, the modem kept the old one. Either way no doubt.
        QTest::newRow("answer timed out, new password taken")
            << QByteArray() << false << "Channel read timeout." << QByteArray("ERROR: 0\r\n")
            << "Login failed: Invalid password" << QByteArray("OK\r\n") << "new";
        QTest::newRow("answer timed out, new password refused")
            << QByteArray() << false << "Channel read timeout." << QByteArray("ERROR: 0\r\n")
            << "Login failed: Invalid password" << QByteArray("ERROR: 0\r\n") << "old";
    }

    void loginAfterPasswordChange()
    {
        QFETCH(QByteArray, pswAnswer);
        QFETCH(bool, dropLink);
        QFETCH(QString, pswError);
        QFETCH(QByteArray, loginAnswer);
        QFETCH(QString, loginError);
        QFETCH(QByteArray, probeAnswer);
        QFETCH(QString, passwordAfter);

        TestChannel channel;
        // Makes open() log in, so the WRX of the password change's own opening and those of the
        // later open() calls all go to the script.
        channel.loginOnOpen = true;
        channel.timeoutMs = 50;
        channel.setPassword("old");
        ScriptedModem modem(&channel);
        modem.answers.insert("PSW", pswAnswer);
        // The login that precedes PSW has to get in, so the answer to WRX is switched only when
        // PSW arrives. From then on a WRX is the probe with the new password.
        modem.onCommand = [&channel, &modem, dropLink, probeAnswer](const QByteArray &mnemonic, int) {
            if (mnemonic != "PSW")
                return;
            modem.answers.insert("WRX", probeAnswer);
            if (dropLink)
                channel.fake->close();
        };

        VPasswordChange change(&channel, nullptr);
        change.setNewPassword("new");
        QCOMPARE(change.run(), pswError.isEmpty());
        QCOMPARE(change.errorText(), pswError);
        // Whatever the outcome, the operation leaves the channel closed, so the open() below
        // really logs in again.
        QVERIFY(!channel.isConnected());
        QCOMPARE(channel.password(), passwordAfter);
        // The handler is taken out so that it cannot change the answers any more, and the probe's
        // answer is removed before the row's own login answer goes in.
        modem.onCommand = nullptr;
        modem.answers.remove("WRX");

        modem.answers.insert("WRX", loginAnswer);
        QVERIFY(!channel.open());
        QCOMPARE(channel.errorText(), loginError);
        // A login that gets in clears the doubt.
        modem.answers.remove("WRX");
        // With no answer scripted for WRX the modem lets the login in.
        QVERIFY(channel.open());
        QVERIFY(!channel.passwordMayHaveChanged());
        channel.close();
        // The same failure once more, now without the warning: it is the successful login in
        // between that has cleared the doubt.
        modem.answers.insert("WRX", loginAnswer);
        QVERIFY(!channel.open());
        QVERIFY(!channel.errorText().contains("password may have"));
    }

    // Answers carry APN passwords and PINs: the debug trace of a read says
    // how many bytes came, never which.
    void readTraceCarriesNoContent()
    {
        // Filter and message handler are plain function pointers, so their lambdas cannot capture
        // anything and have to share static variables. The list is cleared because it would
        // outlive a single run.
        static QStringList traced;
        static QLoggingCategory::CategoryFilter previous = nullptr;
        traced.clear();
        // Qt applies a new filter to the registered categories before installFilter returns, so
        // previous can still be null on those first calls.
        previous = QLoggingCategory::installFilter([](QLoggingCategory *category) {
            if (previous)
                previous(category);
            if (qstrcmp(category->categoryName(), "brenox.channel") == 0)
                category->setEnabled(QtDebugMsg, true);
        });
        const QtMessageHandler handler = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext &context, const QString &message) {
                if (qstrcmp(context.category, "brenox.channel") == 0)
                    traced.append(message);
            });

        TestChannel channel;
        const QByteArray line("APN1PSW=s3cr3t\r\n");
        channel.fake->feed(line);
        char buf[64];
        const qint64 n = channel.read(buf, sizeof buf, 100);

        // Both hooks are put back before the first comparison: a failing one returns from the test
        // at once and would leave them installed for the tests that follow.
        qInstallMessageHandler(handler);
        QLoggingCategory::installFilter(previous);
        QCOMPARE(n, qint64(line.size()));
        // One read makes one trace line, although the bytes may be taken in several pieces.
        QCOMPARE(traced.size(), 1);
        QVERIFY2(traced.first().contains(QString::number(line.size())), qPrintable(traced.first()));
        QVERIFY2(!traced.first().contains("s3cr3t"), qPrintable(traced.first()));
        // Nor as byte values.
        for (const char c : QByteArray("s3cr3t"))
            QVERIFY2(!traced.first().contains(QString::number(int(c))), qPrintable(traced.first()));
    }

    // Two lines are waiting. The first read stops at the line feed with the second line untouched;
    // the next is limited to 2 bytes and gets the letters, leaving CR LF for the third. A size of
    // zero or less returns 0.
    void readStopsAtLineFeedAndMaxSize()
    {
        TestChannel channel;
        channel.fake->feed("OK\r\nOK\r\n");
        char buf[16];
        QCOMPARE(channel.read(buf, 4, 100), qint64(4));
        QCOMPARE(QByteArray(buf, 4), QByteArray("OK\r\n"));
        QCOMPARE(channel.read(buf, 2, 100), qint64(2));
        QCOMPARE(channel.read(buf, 16, 100), qint64(2));
        QCOMPARE(QByteArray(buf, 2), QByteArray("\r\n"));
        QCOMPARE(channel.read(buf, 0, 100), qint64(0));
        QCOMPARE(channel.read(buf, -1, 100), qint64(0));
    }

    void readWakesOnDataAtOnce()
    {
        TestChannel channel;
        channel.fake->feedLater(40, "OK\r\n");
        QElapsedTimer clock;
        clock.start();
        char buf[8];
        QCOMPARE(channel.read(buf, 8, 5000), qint64(4));
        // Woken by the data, not by a polling step after it.
        QVERIFY2(clock.elapsed() < 1000, qPrintable(QString::number(clock.elapsed())));
    }

    // Each byte that arrives starts the idle wait afresh, so a slow line may take longer as a
    // whole than the budget given. The test with the drip below shows where that ends.
    void trickleKeepsReadAlive()
    {
        TestChannel channel;
        const QByteArray line("ABCDEFGHIJ\r\n");
        channel.fake->trickle(line, 40); // 12 bytes over ~480 ms, budget 400 ms
        char buf[32];
        QCOMPARE(channel.read(buf, 32, 400), qint64(line.size()));
        QCOMPARE(QByteArray(buf, line.size()), line);
    }

    // Every password the tool knows leaves the modem's texts where it stands
    // on its own; a password of digits leaves an IMEI alone.
    void scrubbedModemText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        // The mask has eight asterisks whatever the length of the secret, four, three or eight
        // characters here, so it does not give the length away.
        QTest::newRow("echoed INFO") << "INFO=1234"
                                     << "INFO=********";
        QTest::newRow("echoed VER") << "VER=1234\r\n"
                                    << "VER=********\r\n";
        QTest::newRow("both passwords of PSW") << "PSW=1234;n3w"
                                               << "PSW=********;********";
        QTest::newRow("the meter's") << "(87654321)"
                                     << "(********)";
        // The digits 1234 do occur in this number, but with other digits on both sides, so they do
        // not stand on their own.
        QTest::newRow("inside an IMEI") << "IMEI=351234000"
                                        << "IMEI=351234000";
        QTest::newRow("inside a word") << "x1234y"
                                       << "x1234y";
        QTest::newRow("nothing known") << "SOFT=V2.17"
                                       << "SOFT=V2.17";
    }

    void scrubbedModemText()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        TestChannel channel;
        // The channel's own password is known without further ado; any other secret has to be
        // added by hand.
        channel.setPassword(QStringLiteral("1234"));
        channel.addKnownSecret(QStringLiteral("n3w"));
        channel.addKnownSecret(QStringLiteral("87654321"));
        QCOMPARE(channel.scrubbed(text), expected);
    }

    // A peer that sends a byte just before every idle time-out ran out
    // holds the read no longer than the answer's own deadline: twice the
    // idle allowance (and the line time, none on this device).
    void dripEndsAtTheAnswerDeadline()
    {
        TestChannel channel;
        const QByteArray line(40, 'X');
        channel.fake->trickle(line + "\r\n", 100); // 42 bytes over 4.2 s, idle budget 150 ms
        QElapsedTimer clock;
        clock.start();
        char buf[64];
        const qint64 n = channel.read(buf, sizeof buf, 150);
        // At one byte every 100 ms, about four of the forty arrive before the deadline. They are
        // returned although the read failed.
        QVERIFY2(n > 0 && n < line.size(), qPrintable(QString::number(n)));
        QVERIFY2(channel.errorText().startsWith("Channel read timeout: the answer did not arrive whole within"),
                 qPrintable(channel.errorText()));
        // Twice an idle allowance of 200 ms, so the budget of 150 ms is itself stretched a little
        // before it is doubled.
        QCOMPARE(channel.answerDeadlineMs(150, sizeof buf), qint64(400));
        QVERIFY2(clock.elapsed() < 3000, qPrintable(QString::number(clock.elapsed())));
    }

    // What came before WRX went out is no answer to it: an OK that the
    // modem sent in the pause after STOP must not log a wrong password in.
    void staleAnswerBeforeLoginIsDropped()
    {
        TestChannel channel;
        channel.timeoutMs = 200;
        channel.setPassword("wrong");
        // Already waiting when login starts, whereas the refusal below is released only by the
        // write of WRX.
        channel.fake->feed("OK\r\n");
        channel.fake->feedAfterWrite("ERROR: 0\r\n");
        QVERIFY(!channel.login());
        QCOMPARE(channel.loginRefusal(), QString("Invalid password"));
    }

    // An operation's overall limit ends its waits with its own words, and
    // spares the closing command that follows it.
    void operationDeadlineEndsWaits()
    {
        TestChannel channel;
        // Ten seconds of bytes without a line feed, so no read ends by itself at a line's end and
        // the peer never falls silent.
        channel.fake->trickle(QByteArray(200, 'Y'), 50);
        char buf[16];
        QElapsedTimer clock;
        clock.start();
        {
            // The limit holds for the life of this object, so the braces mark exactly what it
            // covers.
            const VChannel::OperationDeadline limit(&channel, 300);
            qint64 total = 0;
            // The reads go on until the channel itself reports that the limit has passed; the
            // count of 100 only keeps a failing test from looping for ever.
            for (int i = 0; i < 100 && !channel.operationDeadlinePassed(); ++i)
                total += channel.read(buf, sizeof buf, 150);
            QVERIFY(total > 0);
            QVERIFY2(channel.errorText().startsWith("The operation did not finish within its time limit"),
                     qPrintable(channel.errorText()));
            // START after STOP still goes out.
            QVERIFY(channel.writeClosing(QStringLiteral("START=pw\r"), 500));
            // An ordinary write is refused once the limit has passed, though the closing command
            // has just been let through.
            QVERIFY(!channel.write(QStringLiteral("GET=pw\r"), 500));
        }
        QVERIFY2(clock.elapsed() < 3000, qPrintable(QString::number(clock.elapsed())));
        // The limit ended with its object, and the same write works again.
        QVERIFY(channel.write(QStringLiteral("GET=pw\r"), 500));
    }

    // The gap of 400 ms exceeds the budget of 100 ms, so the read gives up in mid-line. It returns
    // the two bytes it has and sets the error as well, so a positive count does not mean a whole
    // line.
    void gapLongerThanBudgetTimesOut()
    {
        TestChannel channel;
        channel.fake->feed("AB");
        channel.fake->feedLater(400, "C\r\n");
        char buf[32];
        QCOMPARE(channel.read(buf, 32, 100), qint64(2));
        QCOMPARE(channel.errorText(), QString("Channel read timeout."));
    }

    void noCarrierClosesTheChannel()
    {
        TestChannel channel;
        QVERIFY(channel.open());
        // Set up after open(), so that the one signal counted is that of the closing.
        QSignalSpy spy(&channel, &VChannel::connected);
        channel.fake->feed("NO CARRIER\r\n");
        char buf[64];
        // The line is still handed to the caller, all 12 bytes with CR LF, although the channel
        // closes itself because of it.
        QCOMPARE(channel.read(buf, 64, 100), qint64(12));
        QCOMPARE(channel.closeCount, 1);
        QCOMPARE(spy.count(), 1);
        QVERIFY(!channel.isConnected());
    }

    // A cancel has to break off a wait long before its budget of 5000 ms, in a read and in a write
    // alike.
    void cancelDuringReadAndWrite()
    {
        TestProgressSink progress;
        TestChannel channel;
        channel.setProgress(&progress);
        progress.start();
        progress.cancelAfter(60);
        char buf[8];
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(channel.read(buf, 8, 5000), qint64(0));
        QCOMPARE(channel.errorText(), QString("Operation cancelled"));
        QVERIFY(clock.elapsed() < 2000);
        // The flag stays set: every further read or write fails at once.
        QVERIFY(!channel.write("X", 1, 1000));
        QCOMPARE(channel.errorText(), QString("Operation cancelled"));
        // A write refused because of the cancel must not have handed anything to the device.
        QCOMPARE(channel.fake->written, QByteArray());
        progress.stop();
        // Without confirmation the write keeps waiting, which gives the cancel something to
        // interrupt. The progress is stopped and started around this line to begin a new
        // operation.
        channel.fake->confirmWrites = false;
        progress.start();
        progress.cancelAfter(60);
        QVERIFY(!channel.write("Y", 1, 5000));
        QCOMPARE(channel.errorText(), QString("Operation cancelled"));
        progress.stop();
    }

    // The device takes the bytes but never reports them as written. The write fails, yet they have
    // gone out, so a failed write does not prove that the modem got nothing.
    void writeNeverConfirmedTimesOut()
    {
        TestChannel channel;
        channel.fake->confirmWrites = false;
        QElapsedTimer clock;
        clock.start();
        QVERIFY(!channel.write("RST=1\r", 6, 100));
        QCOMPARE(channel.errorText(), QString("Channel write timeout."));
        // Slightly below the budget, as a timer may fire a little early.
        QVERIFY(clock.elapsed() >= 90);
        QCOMPARE(channel.fake->written, QByteArray("RST=1\r"));
    }

    // A budget of zero still hands the bytes over but leaves no time for their confirmation, so
    // the result is a time-out. An empty write has nothing to confirm and succeeds.
    void writeWithoutBudgetHandsOverThenFails()
    {
        TestChannel channel;
        QVERIFY(!channel.write("AB", 2, 0));
        QCOMPARE(channel.fake->written, QByteArray("AB"));
        QCOMPARE(channel.errorText(), QString("Channel write timeout."));
        QVERIFY(channel.write("", 0, 0));
    }

    void writeInSeveralPassesLogsEachByteOnce()
    {
        VCommLog log;
        log.setSecretKeyTest(isSecretSetting);
        TestLogSink logView(&log);
        TestChannel channel;
        channel.setCommLog(&log);
        // Eight bytes at three a time need three passes, 3 + 3 + 2, but the log must show them as
        // one write.
        channel.fake->acceptPerWrite = 3;
        QVERIFY(channel.write("ABCDEFGH", 8, 1000));
        QCOMPARE(channel.fake->written, QByteArray("ABCDEFGH"));
        const QStringList lines = logView.lines;
        // The heading for the direction and a single dump line.
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines.at(1).right(8), QString("ABCDEFGH"));
    }

    // One dump line per read that got bytes, a failed one included; a read
    // that got nothing adds nothing.
    void everyReadWithBytesIsLoggedOnce()
    {
        VCommLog log;
        log.setSecretKeyTest(isSecretSetting);
        TestLogSink logView(&log);
        TestChannel channel;
        channel.setCommLog(&log);
        channel.fake->feed("OK\r\nA=1\r\nAB");
        char buf[16];
        QCOMPARE(channel.read(buf, 16, 50), qint64(4));
        QCOMPARE(channel.read(buf, 16, 50), qint64(5));
        // No line feed follows these two bytes, so this read ends in a time-out and is logged
        // nevertheless.
        QCOMPARE(channel.read(buf, 16, 50), qint64(2));
        QCOMPARE(channel.read(buf, 16, 50), qint64(0));
        const QStringList lines = logView.lines;
        // One heading serves all three dump lines, since the direction does not change in between.
        // CR and LF show as dots.
        QCOMPARE(lines.size(), 4);
        QCOMPARE(lines.at(0), QString("<IN>:"));
        QVERIFY(lines.at(1).endsWith("  OK.."));
        QVERIFY(lines.at(2).endsWith("  A=1.."));
        QVERIFY(lines.at(3).endsWith("  AB"));
    }

    void failedWriteIsLoggedOnceWithDeviceError()
    {
        VCommLog log;
        log.setSecretKeyTest(isSecretSetting);
        TestLogSink logView(&log);
        TestChannel channel;
        channel.setCommLog(&log);
        channel.fake->failWrites = true;
        QVERIFY(!channel.write("AB", 2, 1000));
        // The device's own words are passed on, not a general text of the channel.
        QCOMPARE(channel.errorText(), QString("Fake write failure"));
        // The heading and the bytes that were to be sent: the failed attempt is on record, and
        // just once.
        QCOMPARE(logView.lines.size(), 2);
    }

    void closedDeviceEndsReadAndWrite()
    {
        TestChannel channel;
        // The fake device is the timer's context object, so the call is dropped should the device
        // be gone by then.
        QTimer::singleShot(50, channel.fake, [&] { channel.fake->close(); });
        char buf[8];
        QCOMPARE(channel.read(buf, 8, 5000), qint64(0));
        QCOMPARE(channel.errorText(), QString("Channel closed unexpectedly"));
        // A device that is already closed makes a write fail with the same text as a closing in
        // mid-read.
        QVERIFY(!channel.write("A", 1, 100));
        QCOMPARE(channel.errorText(), QString("Channel closed unexpectedly"));
    }

    // One read that times out with nothing adds exactly one. The comparison is with a count taken
    // beforehand, so it does not depend on where counting starts.
    void failureCountGrowsWithEveryFailure()
    {
        TestChannel channel;
        const quint64 before = channel.failureCount();
        char buf[4];
        channel.read(buf, 4, 10);
        QCOMPARE(channel.failureCount(), before + 1);
    }

    // The time is 0 before opening, right after it and again after closing, so 0 alone does not
    // tell whether the channel is connected.
    void connectionTime()
    {
        TestChannel channel;
        QCOMPARE(channel.connectionTime(), 0);
        QVERIFY(channel.open());
        QCOMPARE(channel.connectionTime(), 0);
        QVERIFY(channel.connectTime().isValid());
        channel.close();
        QCOMPARE(channel.connectionTime(), 0);
    }

    // This channel was never opened, and close() still reports false. Whoever listens to the
    // signal must cope with a false that no true came before.
    void baseCloseAlwaysEmits()
    {
        TestChannel channel;
        QSignalSpy spy(&channel, &VChannel::connected);
        channel.close();
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).toBool(), false);
    }
};

QTEST_MAIN(TstVChannel)
#include "tst_vchannel.moc"
