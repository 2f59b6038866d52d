/*
 * Drives the protocol engine one step at a time and checks what it sends, how it reads answers and
 * where a run stops. The bytes a test feeds to the channel's fake end are the modem's answer, and
 * the bytes written there are compared with the expected command. A small probe operation reaches
 * the engine's protected primitives, while VCommand goes through the same run as a ready-made
 * operation. Further tables check the helpers that word error lines, spell commands and decide
 * which keys and values a command can carry. Channel settings such as the password come before the
 * operation is built, since it copies the password then.
 */
#include "protocol/vcommand.h"
#include "vocabulary/vmodemcommands.h"
#include "vocabulary/vmodemerror.h"
#include "support/testchannel.h"
#include "support/testprogresssink.h"

#include <QtTest>

// Sends the first line the test gives and reads its answer lines, so the
// engine's primitives can be driven one by one.
class ProbeOperation : public VProtocol
{
public:
    using VProtocol::VProtocol;
    // Single takes a bare OK as the one good answer. Lines sends the command and then collects
    // data lines until OK.
    enum Mode { Single, Lines } mode = Single;
    // The limit on data lines, with the closing OK not counted: at 1, one line and then OK is
    // still a good answer.
    int maxLines = 128;
    // Filled by readLines() and read by the test afterwards. Lines that came before a failure stay
    // in it.
    QStringList lines;
    bool refuseOwnData = false; // checkBeforeOpen() refuses, as a bad value would

protected:
    // run() calls this ahead of the opening, so a refusal here leaves the channel unopened and
    // nothing written.
    bool checkBeforeOpen() override
    {
        if (refuseOwnData)
            setErrorText(QStringLiteral("cannot be sent"));
        return !refuseOwnData;
    }
    // The exchange itself, reached once the link is up. Its result becomes the result of the run.
    bool execute() override
    {
        if (mode == Single)
            return sendCommand(QStringLiteral("RST=%1\r").arg(password()), 0);
        // The answer is not waited for if the command could not be sent.
        return send(QStringLiteral("INFO=%1\r").arg(password())) && readLines(lines, maxLines, 0);
    }
};

class TstVProtocol : public QObject
{
    Q_OBJECT

private slots:
    // The answer must be the exact bytes of OK with CR LF. A line that differs in case, blanks or
    // line end is a format error, and an error line gives the text for its code.
    void singleLineAnswers_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("error");

        QTest::newRow("OK") << QByteArray("OK\r\n") << true << QString();
        QTest::newRow("OK bare LF") << QByteArray("OK\n") << false << "Invalid response format";
        QTest::newRow("lower case") << QByteArray("ok\r\n") << false << "Invalid response format";
        QTest::newRow("OK blank") << QByteArray("OK \r\n") << false << "Invalid response format";
        QTest::newRow("data line") << QByteArray("3C V2\r\n") << false << "Invalid response format";
        QTest::newRow("code 0") << QByteArray("ERROR: 0\r\n") << false << "Invalid password";
        QTest::newRow("code 1") << QByteArray("ERROR: 1\r\n") << false << "Flash write failed";
        QTest::newRow("code 7") << QByteArray("ERROR: 7\r\n") << false << "Unknown error code: 7";
        QTest::newRow("no digits") << QByteArray("ERROR: \r\n") << false << "Invalid response format";
        QTest::newRow("letters") << QByteArray("ERROR: abc\r\n") << false << "Invalid response format";
        QTest::newRow("negative") << QByteArray("ERROR: -5\r\n") << false << "Invalid response format";
        QTest::newRow("no blank") << QByteArray("ERROR:5\r\n") << false << "Invalid response format";
        QTest::newRow("huge code") << QByteArray("ERROR: 99999999999\r\n") << false << "Invalid response format";
        // The length is given because the text holds a zero byte, where QByteArray would otherwise
        // stop. The zero between CR and LF spoils the line end.
        QTest::newRow("zero byte") << QByteArray("OK\r\0\n", 5) << false << "Invalid response format";
        // 1021 bytes and CR LF make 1023, which is still read as a line and fails by its content.
        // The next row reaches 1024 bytes without a line end and fails by its length.
        QTest::newRow("1023 bytes") << QByteArray(1021, 'x') + "\r\n" << false << "Invalid response format";
        QTest::newRow("1024 bytes") << QByteArray(1024, 'x') << false << "Too long modem response";
    }

    void singleLineAnswers()
    {
        QFETCH(QByteArray, answer);
        QFETCH(bool, ok);
        QFETCH(QString, error);

        TestChannel channel;
        channel.setPassword("pw");
        // Fed before the run opens the channel, and still there to be read afterwards. On a link
        // that is already up, run() drops such bytes, so the tests that keep the link use
        // feedLater() for good answers.
        channel.fake->feed(answer);
        ProbeOperation op(&channel, nullptr);
        QCOMPARE(op.run(), ok);
        QCOMPARE(op.errorText(), error);
        // One command and no repeat, whatever the answer was.
        QCOMPARE(channel.fake->written, QByteArray("RST=pw\r"));
    }

    // Two questions with separate answers: the start "ERROR: ", blank included, makes it an error
    // line, while the text also needs plain digits that fit an int, followed by CR LF or nothing.
    void errorLineText_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<bool>("isError");
        QTest::addColumn<QString>("text");

        const QString invalid = QStringLiteral("Invalid response format");
        QTest::newRow("code 0") << QByteArray("ERROR: 0\r\n") << true << "Invalid password";
        QTest::newRow("code 1") << QByteArray("ERROR: 1\r\n") << true << "Flash write failed";
        QTest::newRow("code 2") << QByteArray("ERROR: 2\r\n") << true << "Unknown error code: 2";
        QTest::newRow("without CR LF") << QByteArray("ERROR: 1") << true << "Flash write failed";
        // The code is shown as a number, so 007 comes out as 7.
        QTest::newRow("leading zeros") << QByteArray("ERROR: 007\r\n") << true << "Unknown error code: 7";
        QTest::newRow("largest int") << QByteArray("ERROR: 2147483647\r\n") << true << "Unknown error code: 2147483647";
        // 2147483647 is the largest 32-bit int. One more does not fit, and the code must not wrap
        // round to a negative number.
        QTest::newRow("one past int") << QByteArray("ERROR: 2147483648\r\n") << true << invalid;
        QTest::newRow("huge") << QByteArray("ERROR: 99999999999\r\n") << true << invalid;
        QTest::newRow("nothing") << QByteArray("ERROR: \r\n") << true << invalid;
        QTest::newRow("nothing, no CR LF") << QByteArray("ERROR: ") << true << invalid;
        QTest::newRow("letters") << QByteArray("ERROR: abc\r\n") << true << invalid;
        QTest::newRow("digits then letters") << QByteArray("ERROR: 1abc\r\n") << true << invalid;
        // An integer conversion alone would take -5, so the characters after the blank have to be
        // digits and nothing else.
        QTest::newRow("negative") << QByteArray("ERROR: -5\r\n") << true << invalid;
        QTest::newRow("plus sign") << QByteArray("ERROR: +5\r\n") << true << invalid;
        QTest::newRow("second blank") << QByteArray("ERROR:  5\r\n") << true << invalid;
        QTest::newRow("trailing blank") << QByteArray("ERROR: 5 \r\n") << true << invalid;
        // A lone LF is not taken off as a line end, so it counts as a character that is not a
        // digit.
        QTest::newRow("bare LF") << QByteArray("ERROR: 1\n") << true << invalid;
        QTest::newRow("no blank") << QByteArray("ERROR:5\r\n") << false << invalid;
        QTest::newRow("lower case") << QByteArray("error: 1\r\n") << false << invalid;
        QTest::newRow("OK") << QByteArray("OK\r\n") << false << invalid;
    }

    void errorLineText()
    {
        QFETCH(QByteArray, line);
        QFETCH(bool, isError);
        QFETCH(QString, text);
        QCOMPARE(VModemError::isErrorLine(line), isError);
        // Asking for the text of a line that is not an error line is allowed and gives the format
        // message.
        QCOMPARE(VModemError::text(line), text);
    }

    // Reading ends at the exact OK line or at an error line. Whatever comes before is data and is
    // kept with its line end.
    void multiLineAnswers_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<int>("maxLines");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("error");

        QTest::newRow("lines then OK") << QByteArray("IMEI=1\r\nCSQ=2\r\nOK\r\n") << 128 << true
                                       << QStringList{"IMEI=1\r\n", "CSQ=2\r\n"} << QString();
        QTest::newRow("only OK") << QByteArray("OK\r\n") << 128 << true << QStringList() << QString();
        // Near misses of OK and of an error line pass as data here, though the single-line answer
        // refuses them. An empty line counts as data too.
        QTest::newRow("odd OKs are data") << QByteArray("ok\r\nOK\n\nERROR:1\r\nOK\r\n") << 128 << true
                                          << QStringList{"ok\r\n", "OK\n", "\n", "ERROR:1\r\n"} << QString();
        QTest::newRow("error line") << QByteArray("A=1\r\nERROR: 1\r\n") << 128 << false << QStringList{"A=1\r\n"}
                                    << "Flash write failed";
        QTest::newRow("one allowed") << QByteArray("3C\r\nOK\r\n") << 1 << true << QStringList{"3C\r\n"} << QString();
        // The second data line is one over the limit of 1, so the run fails there and the line is
        // not added to the list.
        QTest::newRow("too many") << QByteArray("3C\r\n3D\r\nOK\r\n") << 1 << false << QStringList{"3C\r\n"}
                                  << "Loo many lines in modem response.";
        // The engine's own text for an answer that breaks off. VCommand shows the channel's
        // timeout text for the same answer.
        QTest::newRow("no OK") << QByteArray("A=1\r\n") << 128 << false << QStringList{"A=1\r\n"}
                               << "No OK from modem. Response truncated.";
        QTest::newRow("too long") << QByteArray(1024, 'y') << 128 << false << QStringList()
                                  << "Too long modem response";
    }

    void multiLineAnswers()
    {
        QFETCH(QByteArray, answer);
        QFETCH(int, maxLines);
        QFETCH(bool, ok);
        QFETCH(QStringList, lines);
        QFETCH(QString, error);

        TestChannel channel;
        // The row without OK waits out the whole timeout, so it is kept short.
        channel.timeoutMs = 50;
        channel.fake->feed(answer);
        ProbeOperation op(&channel, nullptr);
        op.mode = ProbeOperation::Lines;
        op.maxLines = maxLines;
        QCOMPARE(op.run(), ok);
        QCOMPARE(op.lines, lines);
        QCOMPARE(op.errorText(), error);
    }

    // A missing channel is reported as an error of the run, and the progress sink must not be left
    // running.
    void nullChannel()
    {
        TestProgressSink progress;
        ProbeOperation op(nullptr, &progress);
        QVERIFY(!op.run());
        QCOMPARE(op.errorText(), QString("Communication Channel is not provided"));
        QVERIFY(!progress.isRunning());
    }

    // run() alone checks, marks busy, opens and closes; where it stopped
    // tells the caller what kind of end it was.
    void whereARunStopped_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<int>("failedAt"); // VProtocol::FailedAt
        QTest::addColumn<QByteArray>("written");
        // Counts attempts, so a failed opening gives 1, while a refusal by the check or the busy
        // mark gives 0.
        QTest::addColumn<int>("openings");
        using F = VProtocol::FailedAt;
        QTest::newRow("done") << "ok" << int(F::Nothing) << QByteArray("RST=\r") << 1;
        QTest::newRow("own data") << "refuse" << int(F::Check) << QByteArray() << 0;
        QTest::newRow("busy") << "busy" << int(F::Busy) << QByteArray() << 0;
        QTest::newRow("opening") << "failopen" << int(F::Opening) << QByteArray() << 1;
        QTest::newRow("exchange") << "error" << int(F::Exchange) << QByteArray("RST=\r") << 1;
    }

    void whereARunStopped()
    {
        QFETCH(QString, setup);
        QFETCH(int, failedAt);
        QFETCH(QByteArray, written);
        QFETCH(int, openings);
        TestChannel channel;
        channel.failOpen = setup == "failopen";
        // Set before the run, as if another operation held the channel.
        channel.setBusy(setup == "busy");
        channel.fake->feed(setup == "error" ? "ERROR: 1\r\n" : "OK\r\n");
        ProbeOperation op(&channel, nullptr);
        op.refuseOwnData = setup == "refuse";
        QCOMPARE(op.run(), setup == "ok");
        // The enum is compared as an int, the type its table column has.
        QCOMPARE(int(op.failedAt()), failedAt);
        QCOMPARE(channel.fake->written, written);
        QCOMPARE(channel.openCount, openings);
        // The busy mark is the run's own: cleared after it, another's kept.
        QCOMPARE(channel.isBusy(), setup == "busy");
        // A cable's link is closed after the run, whatever its end.
        QVERIFY(!channel.isConnected());
    }

    // On the link that is up, within an opening: no second opening, no busy
    // check and no closing, even on a medium that closes after every run.
    void runOnOpenLink()
    {
        // Without a link runOnOpenLink() fails as an opening would, but it must not try to open
        // the channel itself.
        TestChannel channel;
        ProbeOperation notUp(&channel, nullptr);
        QVERIFY(!notUp.runOnOpenLink());
        QCOMPARE(int(notUp.failedAt()), int(VProtocol::FailedAt::Opening));
        QCOMPARE(channel.openCount, 0);
        QVERIFY(channel.fake->written.isEmpty());

        QVERIFY(channel.open());
        channel.setBusy(true); // the opening under way holds the channel
        channel.fake->feed("ERROR: 1\r\n");
        ProbeOperation op(&channel, nullptr);
        QVERIFY(!op.runOnOpenLink());
        QCOMPARE(int(op.failedAt()), int(VProtocol::FailedAt::Exchange));
        QCOMPARE(channel.fake->written, QByteArray("RST=\r"));
        QVERIFY(channel.isConnected());
        // The one opening is the test's own call above. The failed exchange must leave the link up
        // for whoever opened it.
        QCOMPARE(channel.openCount, 1);
        QCOMPARE(channel.closeCount, 0);
    }

    void openFailureTakesChannelText()
    {
        TestChannel channel;
        channel.failOpen = true;
        ProbeOperation op(&channel, nullptr);
        QVERIFY(!op.run());
        QCOMPARE(op.errorText(), QString("open failed"));
        // A link that did not come up is not closed either.
        QCOMPARE(channel.closeCount, 0);
    }

    // The medium alone decides whether the link stays up; a good answer and an error line must
    // give the same end.
    void closesOnlyChannelsThatDoNotKeepTheLink_data()
    {
        QTest::addColumn<bool>("keeps");
        QTest::addColumn<QByteArray>("answer");
        QTest::newRow("serial ok") << false << QByteArray("OK\r\n");
        QTest::newRow("serial error") << false << QByteArray("ERROR: 0\r\n");
        QTest::newRow("tcp ok") << true << QByteArray("OK\r\n");
        QTest::newRow("tcp error") << true << QByteArray("ERROR: 0\r\n");
    }

    void closesOnlyChannelsThatDoNotKeepTheLink()
    {
        QFETCH(bool, keeps);
        QFETCH(QByteArray, answer);
        TestChannel channel;
        channel.keeps = keeps;
        channel.fake->feed(answer);
        ProbeOperation op(&channel, nullptr);
        // The result is left aside on purpose, since half of the rows fail and the link is what
        // counts.
        op.run();
        QCOMPARE(channel.isConnected(), keeps);
    }

    // A command answered with an error line keeps the engine's text, even
    // when the channel failed in an earlier operation; a channel failure in
    // this run shows in the channel's words.
    void commandErrorText_data()
    {
        QTest::addColumn<bool>("multi");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("error");
        QTest::newRow("error line") << false << QByteArray("ERROR: 1\r\n") << "Flash write failed";
        QTest::newRow("wrong line") << false << QByteArray("what\r\n") << "Invalid response format";
        QTest::newRow("unknown code") << false << QByteArray("ERROR: 9\r\n") << "Unknown error code: 9";
        QTest::newRow("silence") << false << QByteArray() << "Channel read timeout.";
        QTest::newRow("multi error") << true << QByteArray("ERROR: 0\r\n") << "Invalid password";
        // Every group of four bytes becomes a, CR, LF, a. The 129 groups give 129 complete lines,
        // "a" and then "aa" 128 times, with one loose byte at the end and no OK.
        QTest::newRow("multi too many") << true << QByteArray(129 * 4, 'a').replace("aaaa", "a\r\na")
                                        << "Loo many lines in modem response.";
        // The line that did arrive is no answer without its OK. The wait for more ends in the
        // channel's timeout, and that text is shown.
        QTest::newRow("multi truncated") << true << QByteArray("A=1\r\n") << "Channel read timeout.";
    }

    void commandErrorText()
    {
        QFETCH(bool, multi);
        QFETCH(QByteArray, answer);
        QFETCH(QString, error);

        TestChannel channel;
        channel.timeoutMs = 30;
        // Stands for what an earlier failure left in the channel. It must not show up in any of
        // the rows.
        channel.setErrorText("stale text from an earlier failure");
        channel.fake->feed(answer);
        VCommand command("RST=%1\r", "Resetting Modem...", &channel, nullptr);
        // Chooses between the bare OK and the list of lines, so it has to be set before the run.
        command.multiLine = multi;
        QVERIFY(!command.run());
        QCOMPARE(command.errorText(), error);
    }

    void commandSendsTemplateWithPassword()
    {
        TestChannel channel;
        channel.setPassword("secret");
        channel.fake->feed("IMEI=1\r\nOK\r\n");
        VCommand info("INFO=%1\r", "Info", &channel, nullptr);
        info.multiLine = true;
        QVERIFY(info.run());
        QCOMPARE(channel.fake->written, QByteArray("INFO=secret\r"));
        // The closing OK ends the list and is not part of it.
        QCOMPARE(info.lines, QStringList{"IMEI=1\r\n"});
    }

    // The window stays responsive during a run, so a second operation may be
    // started from it; it must not interleave its commands with the first.
    void secondOperationWhileOneRunsIsRefused()
    {
        TestChannel channel;
        channel.keeps = true;
        VCommand first("RST=%1\r", "x", &channel, nullptr);
        VCommand second("DEF=%1\r", "x", &channel, nullptr);
        // Starts as true, so the test also fails if the timer never fires during the first run.
        bool secondResult = true;
        // The first run processes events while it waits. At 20 ms the timer starts the second
        // operation inside that wait, and at 80 ms the answer lets the first one finish. The order
        // of the two times matters: an answer before 20 ms would end the first run too early.
        QTimer::singleShot(20, [&] { secondResult = second.run(); });
        channel.fake->feedLater(80, "OK\r\n");
        QVERIFY(first.run());
        QVERIFY(!secondResult);
        QCOMPARE(second.errorText(), QString("Another operation is still running"));
        QCOMPARE(channel.fake->written, QByteArray("RST=\r"));
        // The refusal does not last: the same object runs once the channel is free. The answer is
        // fed during the run, as bytes waiting beforehand would be dropped as a late answer.
        channel.fake->feedLater(20, "OK\r\n");
        QVERIFY(second.run());
    }

    // On a link that stays up, a late answer to an earlier command that gave
    // up must not be taken for the answer of the next operation.
    void lateAnswerOfAnEarlierCommandIsNotTakenAsTheNextAnswer()
    {
        // The link is kept, so the late OK is waiting when the second run begins. It has to be
        // discarded before DEF is sent; otherwise DEF would seem to be done although the modem has
        // not answered it.
        TestChannel channel;
        channel.keeps = true;
        channel.timeoutMs = 30;
        VCommand first("RST=%1\r", "x", &channel, nullptr);
        QVERIFY(!first.run());
        QCOMPARE(first.errorText(), QString("Channel read timeout."));
        channel.fake->feed("OK\r\n"); // the modem answers RST late
        VCommand second("DEF=%1\r", "x", &channel, nullptr);
        QVERIFY(!second.run()); // DEF itself stays unanswered
        QCOMPARE(second.errorText(), QString("Channel read timeout."));
    }

    // The one rule for keys and the one for values, for every operation.
    void whatACommandCanCarry_data()
    {
        // The same text is tried as a key and as a value. The accepted keys consist of ASCII
        // letters, digits and underscores and are not empty; a value is refused for a separator, a
        // line break or a character outside Latin-1.
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("key");
        QTest::addColumn<int>("valueProblem");

        using P = VModemCommands::ValueProblem;
        QTest::newRow("four letters") << "APN1" << true << int(P::None);
        QTest::newRow("lower case, underscore") << "ab_9" << true << int(P::None);
        QTest::newRow("empty") << "" << false << int(P::None);
        QTest::newRow("packet end *") << "*Z" << false << int(P::None);
        QTest::newRow("packet end #") << "#Z" << false << int(P::None);
        QTest::newRow("equals") << "K=X" << false << int(P::None);
        QTest::newRow("blank") << "A B" << false << int(P::None);
        QTest::newRow("slash") << "Extra/MODE" << false << int(P::None);
        QTest::newRow("percent") << "%2AZ" << false << int(P::None);
        // Fits a value, where Latin-1 is enough, but not a key.
        QTest::newRow("Latin-1 letter") << QStringLiteral("\u00e9A") << false << int(P::None);
        // A semicolon ends an item in PUT, so inside a value it would cut the value short.
        QTest::newRow("semicolon") << "A;B" << false << int(P::Separator);
        // Commands end with a carriage return, so the rest of the value would reach the modem as a
        // command of its own.
        QTest::newRow("carriage return") << "C\rDEF" << false << int(P::LineBreak);
        QTest::newRow("line feed") << "A\nB" << false << int(P::LineBreak);
        QTest::newRow("outside Latin-1") << QStringLiteral("\u0416") << false << int(P::NotLatin1);
        QTest::newRow("control character") << "A\x01" << false << int(P::None);
    }

    void whatACommandCanCarry()
    {
        QFETCH(QString, text);
        QFETCH(bool, key);
        QFETCH(int, valueProblem);
        QCOMPARE(VModemCommands::canCarryKey(text), key);
        QCOMPARE(int(VModemCommands::valueProblem(text)), valueProblem);
        QCOMPARE(VModemCommands::canCarryValue(text), valueProblem == int(VModemCommands::ValueProblem::None));
    }

    void commandSpelling_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("expected");

        using C = VModemCommands::Command;
        // The password holds a marker that must come out unchanged in every command, as must the
        // markers in the key, the value and the new password further down.
        const QString pw = QStringLiteral("p%2w");
        QTest::newRow("WRX") << VModemCommands::command(C::Login, pw) << "WRX=p%2w\r";
        QTest::newRow("STOP") << VModemCommands::command(C::Stop, pw) << "STOP=p%2w\r";
        QTest::newRow("START") << VModemCommands::command(C::Start, pw) << "START=p%2w\r";
        QTest::newRow("GET") << VModemCommands::command(C::GetSettings, pw) << "GET=p%2w\r";
        QTest::newRow("RST") << VModemCommands::command(C::Reset, pw) << "RST=p%2w\r";
        QTest::newRow("DEF") << VModemCommands::command(C::FactoryDefaults, pw) << "DEF=p%2w\r";
        QTest::newRow("INFO") << VModemCommands::command(C::Info, pw) << "INFO=p%2w\r";
        QTest::newRow("VER") << VModemCommands::command(C::Version, pw) << "VER=p%2w\r";
        QTest::newRow("ERF") << VModemCommands::command(C::EraseFirmware, pw) << "ERF=p%2w\r";
        QTest::newRow("ERS") << VModemCommands::command(C::EraseSettings, pw) << "ERS=p%2w\r";
        QTest::newRow("ENF") << VModemCommands::command(C::EndFirmware, pw) << "ENF=p%2w\r";
        // The start of PUT and its items end with a semicolon and no carriage return, because more
        // items follow on the same line.
        QTest::newRow("PUT start") << VModemCommands::putStart(pw) << "PUT=p%2w;";
        QTest::newRow("PUT item") << VModemCommands::putItem("A%2", "v%1") << "A%2=v%1;";
        QTest::newRow("PSW") << VModemCommands::passwordChange(pw, "n%1") << "PSW=p%2w;n%1\r";
        // The header is made as bytes, since block data follows it. The number has at least three
        // digits, so 7 becomes 007 and 1000 keeps its four.
        QTest::newRow("BLK 7") << QString::fromLatin1(VModemCommands::blockHeader(pw, 7)) << "BLK=p%2w;007;";
        QTest::newRow("BLK 1000") << QString::fromLatin1(VModemCommands::blockHeader(pw, 1000)) << "BLK=p%2w;1000;";
    }

    void commandSpelling()
    {
        QFETCH(QString, command);
        QFETCH(QString, expected);
        QCOMPARE(command, expected);
    }

    void passwordIsCopiedAtConstruction()
    {
        TestChannel channel;
        channel.setPassword("old");
        // The password is taken here, so the change on the next line reaches later operations but
        // not this one.
        VCommand command("DEF=%1\r", "x", &channel, nullptr);
        channel.setPassword("new");
        channel.fake->feed("OK\r\n");
        QVERIFY(command.run());
        QCOMPARE(channel.fake->written, QByteArray("DEF=old\r"));
    }
};

// Supplies main(). The moc output for the test class is included after it, as the class is defined
// in this source file.
QTEST_MAIN(TstVProtocol)
#include "tst_vprotocol.moc"
