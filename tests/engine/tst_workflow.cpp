/*
 * Runs modem steps against two kinds of modem and checks what the caller, the modem and a recorder
 * get to see of them. A scripted modem on a test channel gives each answer and fault by hand, so
 * each kind of failure can be brought about; a simulator on TCP or a pty lists the commands that
 * really arrived. A TCP link serves several steps until closeLink, while on the pty each step logs
 * in anew, so expected counts differ by medium. A recorder hears only of steps run after
 * setRecorder.
 */
#include "channels/progresssink.h"
#include "channels/vchannel.h"
#include "channels/vconnectionspec.h"
#include "settings/vsettings.h"
#include "settings/vsettingssendcheck.h"
#include "support/modemsim.h"
#include "support/scriptedmodem.h"
#include "support/testchannel.h"
#include "protocol/vcommand.h"
#include "protocol/vmodeminfo.h"
#include "protocol/vwritesettings.h"
#include "workflow/vmodemsession.h"
#include "workflow/vsessionrecorder.h"

#include <QtTest>

#include <memory>

// Lets the two enums travel through QVariant, which the columns of the data tables and QFETCH
// need.
Q_DECLARE_METATYPE(VOutcome::Kind)
Q_DECLARE_METATYPE(VFailure::Kind)

namespace {

// A progress sink whose Cancel the test sets.
class TestProgress : public ProgressSink
{
public:
    void start() override { }
    void report(double, const QString &) override { }
    void stop() override { }
    bool isCancelled() const override { return cancelled; }
    // Polled through isCancelled, so a test can set it in the middle of a step, from the scripted
    // modem's onCommand.
    bool cancelled = false;
};

// Keeps every call, as the fleet's records would get them.
class ListRecorder : public VSessionRecorder
{
public:
    void modemReached(const Modem &modem, const QDateTime &) override { reached << modem.key(); }
    void operationFinished(const Modem &modem, const Operation &operation) override
    {
        // Written as "read:done", step and outcome in one text, so that a whole session compares
        // as a list. origins and notes grow along with it: the same index in all three is the same
        // operation.
        operations << stepName(operation.step) + QLatin1Char(':') + VOutcome::kindName(operation.outcome.kind());
        origins << operation.origin.frontEnd;
        notes << operation.note;
        order << QStringLiteral("%1 %2").arg(stepName(operation.step), modem.key());
    }
    void settingsSnapshot(const Modem &modem, const QMap<QString, QString> &values, SnapshotReason why,
                          const QDateTime &) override
    {
        snapshots << reasonName(why);
        lastSnapshot = values;
        // APN1 is the mark by which the tests tell one modem's values from another's; values
        // without that key leave the end of the text empty.
        order << QStringLiteral("snapshot %1 %2").arg(modem.key(), values.value(QStringLiteral("APN1")));
    }
    void signalReading(const Modem &modem, const VSignalReading &reading) override
    {
        signals_ << modem.key() + QLatin1Char(':') + reading.raw;
    }

    QStringList reached;
    QStringList operations;
    QList<VOperationOrigin::FrontEnd> origins;
    QStringList snapshots;
    // Holds the values of the latest snapshot only; each new one replaces them.
    QMap<QString, QString> lastSnapshot;
    // The underscore is needed because Qt defines signals as a macro.
    QStringList signals_;
    QStringList notes;
    QStringList order; // every operation and snapshot as it came, with the modem's key
};

// A recorder that fails on every call: the steps must not notice.
class ThrowingRecorder : public VSessionRecorder
{
public:
    // Plain numbers, not std::exception, so only a handler that catches everything keeps them from
    // the step. Each call has its own number, which tells in a debugger who threw.
    void modemReached(const Modem &, const QDateTime &) override { throw 1; }
    void operationFinished(const Modem &, const Operation &) override { throw 2; }
    void settingsSnapshot(const Modem &, const QMap<QString, QString> &, SnapshotReason, const QDateTime &) override
    {
        throw 3;
    }
    void signalReading(const Modem &, const VSignalReading &) override { throw 4; }
};

// With a null parent the store belongs to the caller, and the tests below put it in a
// QScopedPointer; otherwise the parent deletes it.
VSettings *storeOf(const QMap<QString, QString> &values, QObject *parent)
{
    auto *store = new VSettings(parent);
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        store->setValue(it.key(), it.value());
    return store;
}

} // namespace

class TstWorkflow : public QObject
{
    Q_OBJECT

private:
    // A session on a simulator over TCP or its pty.
    VConnectionSpec connectionTo(const ModemSim &sim, const QString &medium)
    {
        // The simulator has to be started before, as its port and the path of its pty are known
        // only then. This makes only the address; the link is opened later by the session's first
        // step.
        QString error;
        const QString text = medium == QLatin1String("tcp") ? QStringLiteral("tcp:127.0.0.1:%1").arg(sim.tcpPort())
                                                            : QStringLiteral("serial:%1").arg(sim.ptyPath());
        const VConnectionSpec spec = VConnectionSpec::parse(text, &error);
        // The lambda takes the plain return of QVERIFY2, which this function with a result could
        // not. After a failure the caller still goes on, with a spec that is not valid.
        [&] { QVERIFY2(spec.isValid(), qPrintable(error)); }();
        return spec;
    }

    // The rows for tests that run on both media. TCP has one link for many steps and the pty one
    // link per step, so such a test may have to expect different commands for each.
    static void addMedia()
    {
        QTest::addColumn<QString>("medium");
        QTest::newRow("tcp") << "tcp";
        QTest::newRow("pty") << "pty";
    }

private slots:
    // wrxAnswer answers the login and rstAnswer the reset itself. An empty answer is a modem that
    // stays silent, an empty text is not compared, and a code of -1 means that the modem gave
    // none.
    void outcomeOfAStep_data()
    {
        QTest::addColumn<QByteArray>("wrxAnswer");
        QTest::addColumn<QByteArray>("rstAnswer");
        QTest::addColumn<bool>("failOpen");
        QTest::addColumn<bool>("cancelBefore");
        QTest::addColumn<bool>("cancelDuring");
        QTest::addColumn<VOutcome::Kind>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("code");

        const QByteArray ok = "OK\r\n";
        using K = VOutcome::Kind;
        QTest::newRow("done") << ok << ok << false << false << false << K::Done << QString() << -1;
        QTest::newRow("modem refuses with a code")
            << ok << QByteArray("ERROR: 3\r\n") << false << false << false << K::Refused << "" << 3;
        // An answer that is neither OK nor an error line counts as a refusal without a code. The
        // link has carried an answer, so this is no link failure and the step is not offered for
        // another try.
        QTest::newRow("modem answers wrongly")
            << ok << QByteArray("WHAT\r\n") << false << false << false << K::Refused << "Invalid response format" << -1;
        QTest::newRow("no answer") << ok << QByteArray() << false << false << false << K::LinkFailed << "" << -1;
        // The code 0 is a real code from the modem, which is why "no code" has to be -1.
        QTest::newRow("login refused") << QByteArray("ERROR: 0\r\n") << ok << false << false << false << K::LoginRefused
                                       << "Invalid password" << 0;
        QTest::newRow("login unanswered") << QByteArray() << ok << false << false << false << K::LinkFailed << "" << -1;
        QTest::newRow("link cannot be opened")
            << ok << ok << true << false << false << K::LinkFailed << "open failed" << -1;
        QTest::newRow("cancelled before")
            << ok << ok << false << true << false << K::Cancelled << "Operation cancelled" << -1;
        // The modem stays silent on RST, so the step is waiting when Cancel is set. It has to
        // notice that during the wait; running into the time-out would give LinkFailed instead.
        QTest::newRow("cancelled during") << ok << QByteArray() << false << false << true << K::Cancelled << "" << -1;
    }

    // Runs one reset through a session and checks each thing a caller can ask of the outcome:
    // kind, text, code and whether to try again.
    void outcomeOfAStep()
    {
        QFETCH(QByteArray, wrxAnswer);
        QFETCH(QByteArray, rstAnswer);
        QFETCH(bool, failOpen);
        QFETCH(bool, cancelBefore);
        QFETCH(bool, cancelDuring);
        QFETCH(VOutcome::Kind, kind);
        QFETCH(QString, text);
        QFETCH(int, code);

        TestChannel channel;
        channel.loginOnOpen = true;
        channel.failOpen = failOpen;
        channel.setPassword("pw");
        ScriptedModem modem(&channel);
        modem.answers["WRX"] = wrxAnswer;
        modem.answers["RST"] = rstAnswer;
        TestProgress progress;
        progress.cancelled = cancelBefore;
        // Called as a command reaches the modem. Cancel is set only once RST has arrived, after
        // the login, which separates this case from the one cancelled before the step.
        modem.onCommand = [&](const QByteArray &mnemonic, int) {
            if (mnemonic == "RST" && cancelDuring)
                progress.cancelled = true;
        };
        VModemSession session(&channel);
        session.setProgress(&progress);

        const VOutcome outcome = session.reset();
        QCOMPARE(outcome.kind(), kind);
        QCOMPARE(outcome.isDone(), kind == VOutcome::Kind::Done);
        // Of all kinds only a failed link may be tried again: a refusal would be repeated, and a
        // cancel was asked for.
        QCOMPARE(outcome.mayRetry(), kind == VOutcome::Kind::LinkFailed);
        if (!text.isEmpty())
            QCOMPARE(outcome.modemText(), text);
        // Whatever went wrong, there are words for it, also where the table leaves the modem's
        // text open.
        if (kind != VOutcome::Kind::Done)
            QVERIFY(!outcome.text().isEmpty());
        QCOMPARE(outcome.modemCode(), code);
        // Nothing but the login goes out when the step cannot begin.
        QCOMPARE(modem.commands.contains("RST=pw"),
                 kind != VOutcome::Kind::LoginRefused && !failOpen && !cancelBefore && !(wrxAnswer.isEmpty()));
    }

    // The same answers as for outcomeOfAStep, but one layer down and with finer kinds: what a
    // session sums up as LinkFailed is split here into TimedOut, NotResponding, NoConnection and
    // Io. The column trouble names what goes wrong apart from the two answers.
    void operationRecordsTheKindOfItsFailure_data()
    {
        QTest::addColumn<QByteArray>("wrxAnswer");
        QTest::addColumn<QByteArray>("rstAnswer");
        QTest::addColumn<QString>("trouble"); // "", "open", "write", "cancel", "busy", "unsendable"
        QTest::addColumn<VFailure::Kind>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("code");

        const QByteArray ok = "OK\r\n";
        using K = VFailure::Kind;
        QTest::newRow("went through") << ok << ok << "" << K::None << "" << -1;
        QTest::newRow("the modem's error line") << ok << QByteArray("ERROR: 3\r\n") << "" << K::ModemError << "" << 3;
        QTest::newRow("a wrong answer") << ok << QByteArray("WHAT\r\n") << "" << K::BadAnswer
                                        << "Invalid response format" << -1;
        QTest::newRow("no answer") << ok << QByteArray() << "" << K::TimedOut << "Channel read timeout." << -1;
        QTest::newRow("login refused") << QByteArray("ERROR: 0\r\n") << ok << "" << K::LoginRefused
                                       << "Login failed: Invalid password" << 0;
        // A silent login and, in the next row, one answered with nonsense share the words "Login
        // failed". Only the kind tells them apart, TimedOut against NotResponding, so callers must
        // not judge by the text.
        QTest::newRow("login unanswered") << QByteArray() << ok << "" << K::TimedOut << "Login failed" << -1;
        QTest::newRow("login answered wrongly")
            << QByteArray("WHAT\r\n") << ok << "" << K::NotResponding << "Login failed" << -1;
        QTest::newRow("no link") << ok << ok << "open" << K::NoConnection << "open failed" << -1;
        // The login goes through and the write after it fails, so the fault belongs to the
        // operation's own command.
        QTest::newRow("the device refuses the write") << ok << ok << "write" << K::Io << "" << -1;
        QTest::newRow("cancelled") << ok << QByteArray() << "cancel" << K::Cancelled << "Operation cancelled" << -1;
        QTest::newRow("busy") << ok << ok << "busy" << K::Busy << "Another operation is still running" << -1;
        QTest::newRow("cannot be sent") << ok << ok << "unsendable" << K::NotSendable << "" << -1;
    }

    // The operation records what kind of failure ended it beside its
    // words: its own (the modem's error line, a wrong answer, data that
    // cannot go) or the channel's under it (a time-out, a refused or
    // silent login, the device, Cancel).
    void operationRecordsTheKindOfItsFailure()
    {
        QFETCH(QByteArray, wrxAnswer);
        QFETCH(QByteArray, rstAnswer);
        QFETCH(QString, trouble);
        QFETCH(VFailure::Kind, kind);
        QFETCH(QString, text);
        QFETCH(int, code);

        // This test builds channel and operation itself, without a session, because the failure's
        // kind is read from the operation.
        TestChannel channel;
        channel.loginOnOpen = true;
        channel.failOpen = trouble == "open";
        channel.setPassword("pw");
        ScriptedModem modem(&channel);
        modem.answers["WRX"] = wrxAnswer;
        modem.answers["RST"] = rstAnswer;
        // A write would be answered with OK, so the row with data that cannot be sent fails on the
        // data alone and not for want of an answer.
        modem.answers["PUT"] = "OK\r\n";
        TestProgress progress;
        modem.onCommand = [&](const QByteArray &mnemonic, int) {
            // Set when the login command has already arrived, so the next write is the first to
            // fail. Set before the run, it would stop the login instead.
            if (mnemonic == "WRX" && trouble == "write")
                channel.fake->failWrites = true;
            if (mnemonic == "RST" && trouble == "cancel")
                progress.cancelled = true;
        };
        // Puts the channel in the state it has while another operation runs on it, without
        // starting one.
        channel.setBusy(trouble == "busy");
        channel.setProgress(&progress);

        std::unique_ptr<VProtocol> operation;
        // A reset carries no data of its own that could be unfit to send, so this one row needs a
        // write; the others all use the reset.
        if (trouble == "unsendable") {
            auto write = std::make_unique<VWriteSettings>(&channel, &progress);
            // The store is gone at the end of this block, before run is called, so the operation
            // lives on what setSettings took from it.
            QScopedPointer<VSettings> values(storeOf({{"APN1", "a;b"}}, nullptr));
            write->setSettings(*values);
            operation = std::move(write);
        } else {
            operation = std::make_unique<VCommand>(VModemCommands::Command::Reset, QString(), &channel, &progress);
        }
        QCOMPARE(operation->run(), kind == VFailure::Kind::None);
        QCOMPARE(int(operation->failure().kind), int(kind));
        QCOMPARE(operation->failure().failed(), kind != VFailure::Kind::None);
        // The failure and the operation's error text are two ways to the same words and must not
        // drift apart.
        QCOMPARE(operation->failure().text, operation->errorText());
        if (!text.isEmpty())
            QVERIFY2(operation->errorText().startsWith(text), qPrintable(operation->errorText()));
        QCOMPARE(operation->failure().modemCode, code);
        // The failure's text says "Login failed: Invalid password", while modemText has the
        // modem's part alone, without the words put before it.
        if (kind == VFailure::Kind::LoginRefused)
            QCOMPARE(operation->failure().modemText, QStringLiteral("Invalid password"));
        // Nothing goes out for data that cannot be sent.
        if (kind == VFailure::Kind::NotSendable || kind == VFailure::Kind::Busy)
            QCOMPARE(modem.commands, QStringList());
    }

    // Each raw line of the modem's INFO answer is turned into a CODE=value item; the table shows
    // which forms of a line are accepted and how they come out.
    void infoParse_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QStringList>("items");

        QTest::newRow("four-letter codes")
            << QStringList{"IMEI=356938035643809\r\n", "HARD=3C\r\n"} << QStringList{"IMEI=356938035643809", "HARD=3C"};
        // A code need not have four letters: two or seven are read as well, which rules out
        // cutting the line at a set column.
        QTest::newRow("short code") << QStringList{"XY=short\r\n"} << QStringList{"XY=short"};
        QTest::newRow("long code") << QStringList{"NETWORK=LTE\r\n"} << QStringList{"NETWORK=LTE"};
        // Only the first "=" separates. Any later one belongs to the value, so "OPER=a=b" is OPER
        // with the value "a=b".
        QTest::newRow("= in the value") << QStringList{"OPER=a=b\r\n"} << QStringList{"OPER=a=b"};
        // Blanks go on both sides of the code and of the value, so " SYGN = 17,99 " is found under
        // SYGN.
        QTest::newRow("blanks trimmed") << QStringList{" SYGN = 17,99 \r\n"} << QStringList{"SYGN=17,99"};
        QTest::newRow("empty value") << QStringList{"CCID=\r\n"} << QStringList{"CCID="};
        // A line without "=" is kept as a code with an empty value. It comes out just like the
        // empty CCID above, so the items no longer tell which of the two the modem sent.
        QTest::newRow("no =") << QStringList{"BARE\r\n"} << QStringList{"BARE="};
        QTest::newRow("blank line left out") << QStringList{"\r\n", "TYPE=V1\r\n"} << QStringList{"TYPE=V1"};
    }

    void infoParse()
    {
        QFETCH(QStringList, lines);
        QFETCH(QStringList, items);
        const VModemInfo info = VModemInfo::parse(lines);
        QCOMPARE(info.codeValueLines(), items);
    }

    void infoAccessorsAndLabels()
    {
        // The lines come in a mixed order on purpose: the accessors find their code wherever it
        // stands, while the labelled text below keeps the modem's order.
        const VModemInfo info = VModemInfo::parse({"HARD=3C\r\n", "SOFT=2.13\r\n", "CELL=GSM\r\n",
                                                   "IMEI=356938035643809\r\n", "OPER=Beeline\r\n", "SYGN=17,99\r\n",
                                                   "XY=short\r\n"});
        QCOMPARE(info.imei(), QStringLiteral("356938035643809"));
        QCOMPARE(info.hardwareVersion(), QStringLiteral("3C"));
        QCOMPARE(info.firmwareVersion(), QStringLiteral("2.13"));
        QCOMPARE(info.cell(), QStringLiteral("GSM"));
        QCOMPARE(info.operatorName(), QStringLiteral("Beeline"));
        QCOMPARE(info.signal(), QStringLiteral("17,99"));
        QVERIFY(info.signalReading(QDateTime::currentDateTime()).hasDbm());
        QCOMPARE(VModemInfo::label("IMEI"), QStringLiteral("IMEI"));
        QCOMPARE(VModemInfo::label("SYGN"), QStringLiteral("Signal Quality"));
        // A code without a label of its own is shown as it is, so something unknown to the table
        // of labels still reaches the reader.
        QCOMPARE(VModemInfo::label("XY"), QStringLiteral("XY"));
        const QStringList text = info.labelledText().split('\n', Qt::SkipEmptyParts);
        // The label is padded to LabelWidth so that the values stand in one column. HARD was sent
        // first and XY last, and so they stand in the text.
        QCOMPARE(text.first(), QString("Hardware ID").leftJustified(VModemInfo::LabelWidth) + "3C");
        QCOMPARE(text.last(), QString("XY").leftJustified(VModemInfo::LabelWidth) + "short");
    }

    void readAndWriteWithVerify_data() { addMedia(); }

    // Shows why a write is read back: the modem's OK covers the packet, not each value in it. The
    // first write meets a key the modem silently keeps, the second one does not.
    void readAndWriteWithVerify()
    {
        QFETCH(QString, medium);
        // The modem takes APN1 in its packet but keeps its old value.
        ModemSim sim;
        // Port 0 lets the system pick a free port, which tcpPort then tells, so tests can run side
        // by side. The pty is there whether or not TCP is asked for.
        QVERIFY2(sim.start({"--tcp", "0", "--keep-old", "APN1"}), qPrintable(sim.errorString()));
        VModemSession session(connectionTo(sim, medium), "1234");
        TestProgress progress;
        session.setProgress(&progress);

        VSettings read;
        VOutcome outcome = session.readSettings(&read);
        QVERIFY2(outcome.isDone(), qPrintable(outcome.text()));
        QCOMPARE(read.value("APN1").toString(), sim.state().value("APN1"));

        QScopedPointer<VSettings> wanted(storeOf({{"APN1", "new.apn"}, {"LOG1", "someone"}}, nullptr));
        VModemSession::WriteReport report;
        // The true asks for the read-back; the report then tells how far the write got, beside the
        // outcome.
        outcome = session.writeSettings(*wanted, true, &report);
        QCOMPARE(outcome.kind(), VOutcome::Kind::Mismatch);
        QVERIFY(report.written);
        QVERIFY(report.readBack);
        // Both keys count as accepted although APN1 did not change: the number speaks of what the
        // modem took, and only the differences show what it kept.
        QCOMPARE(report.keysAccepted, 2);
        QCOMPARE(report.differingKeys(), QStringList{"APN1"});
        // The right side of a difference is the value that was wanted, not the one the modem still
        // has.
        QCOMPARE(report.differences.first().right, QStringLiteral("new.apn"));
        QCOMPARE(outcome.text(), QStringLiteral("Read back differs from what was written in APN1"));
        // A mismatch undoes nothing: LOG1 from the same packet has its new value.
        QCOMPARE(sim.state().value("LOG1"), QStringLiteral("someone"));

        // Without the kept key the read-back matches.
        QScopedPointer<VSettings> matching(storeOf({{"LOG1", "other"}}, nullptr));
        // The report of the write before is handed in again, so the empty differences below also
        // show that a new write does not leave old ones standing.
        outcome = session.writeSettings(*matching, true, &report);
        QVERIFY2(outcome.isDone(), qPrintable(outcome.text()));
        QVERIFY(report.differences.isEmpty());
        session.finish();
        // finish gives the channel up altogether, so whoever asks for it afterwards gets null.
        QVERIFY(session.channel() == nullptr);
    }

    void unsendableWriteNeverOpensTheLink()
    {
        // The simulator is started only so that its empty list of commands can prove that nothing
        // went out, not even a login.
        ModemSim sim;
        QVERIFY2(sim.start({"--tcp", "0"}), qPrintable(sim.errorString()));
        VModemSession session(connectionTo(sim, "tcp"), "1234");
        QScopedPointer<VSettings> bad(storeOf({{"APN1", "a;b"}}, nullptr));
        const VOutcome outcome = session.writeSettings(*bad, true);
        // The same kind as a refusal by the modem, though the modem was never asked; for the
        // caller both mean that a further try is useless.
        QCOMPARE(outcome.kind(), VOutcome::Kind::Refused);
        QCOMPARE(outcome.text(), QStringLiteral("The value of APN1 cannot be sent to the modem: it contains \";\", "
                                                "a line break or a character outside Latin-1"));
        QVERIFY(sim.receivedCommands().isEmpty());
    }

    // An empty problem marks a pair that can be sent; otherwise the column holds how the message
    // has to begin.
    void sendCheck_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("problem");
        QTest::newRow("fine") << "APN1"
                              << "internet" << QString();
        QTest::newRow("separator") << "APN1"
                                   << "a;b"
                                   << "The value of APN1 cannot be sent";
        // A carriage return ends a command on this line, as in "RST=n3w\r", so a value that holds
        // one would cut its own packet short.
        QTest::newRow("line break") << "APN1"
                                    << "a\rb"
                                    << "The value of APN1 cannot be sent";
        // A Cyrillic letter has no place in Latin-1, the character set a value has to fit into.
        QTest::newRow("outside Latin-1") << "APN1" << QString::fromUtf8("ж") << "The value of APN1 cannot be sent";
        QTest::newRow("bad key") << "AP*N"
                                 << "x"
                                 << "The key \"AP*N\" cannot be sent";
    }

    void sendCheck()
    {
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(QString, problem);
        const QMap<QString, QVariant> values{{key, value}};
        const QString found = VSettingsSendCheck::firstProblem(values);
        // The text starts with an empty problem in any case, so for a good pair it is this
        // comparison that does the work.
        QCOMPARE(found.isEmpty(), problem.isEmpty());
        QVERIFY2(found.startsWith(problem), qPrintable(found));
        // The message and the two lists of keys are separate ways into the same rules. They have
        // to agree on whether there is a problem at all.
        QCOMPARE(VSettingsSendCheck::unsendableKeys(values).isEmpty()
                     && VSettingsSendCheck::unsendableValues(values).isEmpty(),
                 problem.isEmpty());
    }

    void backupNaming()
    {
        QTemporaryDir dir;
        // A set moment instead of the clock, so that the name is known to the second and the
        // second call collides with the first.
        const QDateTime taken(QDate(2024, 3, 5), QTime(14, 7, 9));
        const QString first = VModemSession::backupPath(dir.path(), "m1", taken);
        QCOMPARE(QFileInfo(first).fileName(), QStringLiteral("m1-20240305-140709.vcfg"));
        // The first call only returned a path. The file has to exist before the second call has a
        // reason to add "-2"; that it is empty does not matter.
        QFile(first).open(QIODevice::WriteOnly);
        const QString second = VModemSession::backupPath(dir.path(), "m1", taken);
        QCOMPARE(QFileInfo(second).fileName(), QStringLiteral("m1-20240305-140709-2.vcfg"));
        // The dash, the blank and the slash are dropped and the digits close up. In the last case
        // below "../" leaves nothing, which falls back to "modem" as an empty name does, so it
        // adds no path to the folder.
        QCOMPARE(VModemSession::backupName("35-69 38/0"), QStringLiteral("3569380"));
        QCOMPARE(VModemSession::backupName(QString()), QStringLiteral("modem"));
        QCOMPARE(VModemSession::backupName("../"), QStringLiteral("modem"));
    }

    void backupToFolderNamedByImei_data() { addMedia(); }

    // An empty name makes the session name the file after the IMEI, which it has to learn from the
    // modem with INFO before the file can be written.
    void backupToFolderNamedByImei()
    {
        QFETCH(QString, medium);
        ModemSim sim;
        QVERIFY2(sim.start({"--tcp", "0", "--info", "IMEI=356938035643809"}), qPrintable(sim.errorString()));
        QTemporaryDir dir;
        // Only the folder above it exists; the backup has to make this one itself.
        const QString folder = dir.filePath("backups");
        VModemSession session(connectionTo(sim, medium), "1234");
        QString first;
        QString second;
        QVERIFY(session.backupToFolder(folder, QString(), &first).isDone());
        QVERIFY(session.backupToFolder(folder, QString(), &second).isDone());
        QVERIFY2(QFileInfo(first).fileName().startsWith("356938035643809-"), qPrintable(first));
        // Both backups may well fall into the same second. The names must still differ, or the
        // second would overwrite the first.
        QVERIFY(first != second);
        QVERIFY(QFileInfo::exists(first) && QFileInfo::exists(second));
        // INFO is asked once per link, on the read's own: a TCP connection
        // stays up, on a cable each backup is a link of its own (and may
        // reach another modem than the one before).
        QCOMPARE(sim.receivedCommands().filter(QRegularExpression("^INFO=")).size(),
                 sim.receivedCommands().filter(QRegularExpression("^WRX=")).size());
        VSettings saved;
        QVERIFY(saved.load(second));
        QCOMPARE(saved.value("APN1").toString(), sim.state().value("APN1"));

        QString named;
        // A name given by the caller goes before the IMEI.
        QVERIFY(session.backupToFolder(folder, "row7", &named).isDone());
        QVERIFY(QFileInfo(named).fileName().startsWith("row7-"));
    }

    void passwordChangeWhoseAnswerWasLost()
    {
        // The link drops right after the modem took PSW: the answer never
        // comes. The next try finds the old password refused and the new
        // one taken: the change went through.
        const QString psw = "PSW=1234;n3w\r";
        ModemSim sim;
        // The link is cut after an exact number of bytes: 9 for "WRX=1234\r" and 13 for the PSW
        // command, 22 together. One byte less and the modem would not have the whole command; a
        // later cut could let its answer through. Another password in this test has to go into
        // both texts.
        QVERIFY2(sim.start(
                     {"--tcp", "0", "--drop-after", QString::number(QByteArray("WRX=1234\r").size() + psw.size())}),
                 qPrintable(sim.errorString()));
        VModemSession session(connectionTo(sim, "tcp"), "1234");
        VOutcome outcome = session.changePassword("n3w");
        QCOMPARE(outcome.kind(), VOutcome::Kind::LinkFailed);
        // The session can only say that the link failed, but the channel remembers the doubt, and
        // the next login needs that to know that two passwords are possible.
        QVERIFY(session.channel()->passwordMayHaveChanged());
        // Drops what is left of the old link, so that the next try has to log in anew and can find
        // out which password holds.
        session.closeLink();
        outcome = session.changePassword("n3w");
        QVERIFY2(outcome.isDone(), qPrintable(outcome.text()));
        QCOMPARE(sim.state().value("#password"), QStringLiteral("n3w"));
        // The second try sends no PSW of its own: the login with the new password is proof enough.
        QCOMPARE(sim.receivedCommands().count(psw), 1);
        // The new password is now the session's own: later commands carry it without the caller
        // having to set it.
        QVERIFY(session.reset().isDone());
        QCOMPARE(sim.receivedCommands().last(), QStringLiteral("RST=n3w\r"));
    }

    void passwordChangeRefusedBeforeLogin()
    {
        ModemSim sim;
        QVERIFY2(sim.start({"--tcp", "0"}), qPrintable(sim.errorString()));
        VModemSession session(connectionTo(sim, "tcp"), "1234");
        // In "PSW=old;new" the semicolon parts the two passwords, so a new password that holds one
        // could not be told from the separator. It is refused before the link is opened.
        const VOutcome outcome = session.changePassword("a;b");
        QCOMPARE(outcome.kind(), VOutcome::Kind::Refused);
        QCOMPARE(outcome.text(), QStringLiteral("The new password cannot be sent to the modem"));
        QVERIFY(sim.receivedCommands().isEmpty());
    }

    // Follows one TCP session through six steps and then compares the recorder's lists as a whole,
    // so a step that is told twice or not at all shows up just like a wrong one.
    void recorderHearsEveryStepOnce()
    {
        ModemSim sim;
        QVERIFY2(sim.start({"--tcp", "0", "--info", "IMEI=356938035643809"}), qPrintable(sim.errorString()));
        const VConnectionSpec spec = connectionTo(sim, "tcp");
        VModemSession session(spec, "1234");
        ListRecorder recorder;
        session.setRecorder(&recorder, VOperationOrigin::local(VOperationOrigin::FrontEnd::CommandLine));

        VSettings read;
        QVERIFY(session.readSettings(&read).isDone());
        // With a recorder the session asked INFO when the link came up: the
        // records know the modem by its IMEI from the first one on.
        QCOMPARE(recorder.reached, QStringList{"356938035643809"});
        VModemInfo info;
        QVERIFY(session.info(&info).isDone());
        QCOMPARE(info.imei(), QStringLiteral("356938035643809"));
        QCOMPARE(recorder.reached, QStringList{"356938035643809"});
        // The info step on the same link took the INFO asked for the
        // records: the modem was asked once, not twice.
        QCOMPARE(sim.receivedCommands().filter(QRegularExpression("^INFO=")).size(), 1);
        VSignalReading reading;
        QVERIFY(session.signalReading(&reading).isDone());
        QScopedPointer<VSettings> wanted(storeOf({{"LOG1", "x"}}, nullptr));
        // One call of the caller but two entries in the records, write and verify, since the
        // read-back is a step with an outcome of its own.
        QVERIFY(session.writeSettings(*wanted, true).isDone());
        // This step sends nothing and is still recorded: the list below has "password:refused"
        // between verify and reset.
        QCOMPARE(session.changePassword("a;b").kind(), VOutcome::Kind::Refused);
        QVERIFY(session.reset().isDone());

        QCOMPARE(recorder.operations, (QStringList{"read:done", "info:done", "signal:done", "write:done", "verify:done",
                                                   "password:refused", "reset:done"}));
        // Only the read and the read-back after the write saw the modem's full values, and only
        // these leave a snapshot; the second has its own reason because it confirms a write.
        QCOMPARE(recorder.snapshots, (QStringList{"read", "verified-write"}));
        QCOMPARE(recorder.lastSnapshot.value("LOG1"), QStringLiteral("x"));
        // The info step's INFO carries the radio status too: a reading of
        // its own, then the signal step's.
        QCOMPARE(recorder.signals_.size(), 2);
        QCOMPARE(recorder.signals_.last(), "356938035643809:" + reading.raw);
        QCOMPARE(recorder.reached.size(), 1); // the identity did not change again
        for (VOperationOrigin::FrontEnd origin : qAsConst(recorder.origins))
            QCOMPARE(origin, VOperationOrigin::FrontEnd::CommandLine);
    }

    // On a cable every operation is a link of its own (STOP ... START): the
    // INFO that tells the records who the modem is shares the first step's.
    void identityAskedOnTheFirstStepsLink()
    {
        // Started without TCP, as this test uses the pty alone.
        ModemSim sim;
        QVERIFY2(sim.start({"--info", "IMEI=356938035643809"}), qPrintable(sim.errorString()));
        VModemSession session(connectionTo(sim, "pty"), "1234");
        ListRecorder recorder;
        session.setRecorder(&recorder, VOperationOrigin::local(VOperationOrigin::FrontEnd::CommandLine));

        VSettings read;
        QVERIFY(session.readSettings(&read).isDone());
        // START goes out as the link is let go and may reach the simulator a moment after the read
        // has returned, so the list of commands is taken only when it is there.
        QVERIFY(sim.waitForCommand("START="));
        QCOMPARE(recorder.reached, QStringList{"356938035643809"});
        const QStringList commands = sim.receivedCommands();
        QCOMPARE(commands.first(), QStringLiteral("STOP=1234\r"));
        QCOMPARE(commands.last(), QStringLiteral("START=1234\r"));
        // One STOP and one START in all: had INFO been given a link of its own, there would be two
        // pairs.
        QCOMPARE(commands.filter(QRegularExpression("^(STOP|START)=")).size(), 2);
        // indexOf wants the whole command to match.
        const int info = commands.indexOf(QRegularExpression("INFO=.*"));
        // INFO comes after STOP, which is at 0, and before the first GET: the modem is known
        // before any of its values are read.
        QVERIFY(info > 0);
        QVERIFY(info < commands.indexOf(QRegularExpression("GET=.*")));

        // The next step is a link of its own, as before.
        QVERIFY(session.info().isDone());
        // Waited for rather than compared at once, for the same reason as above: the second START
        // may still be on its way.
        QVERIFY(QTest::qWaitFor([&] { return sim.receivedCommands().filter("START=").size() == 2; }, 5000));
        QCOMPARE(sim.receivedCommands().filter(QRegularExpression("^STOP=")).size(), 2);
    }

    // Who the modem is is asked once per link, as the link comes up and
    // before the step's own command: a TCP link stays up for several steps,
    // a reconnect is a new link, and on a cable every step is a link. A link
    // that was up before the recorder was set is asked at the next step.
    void identityAskedOncePerLink_data() { addMedia(); }

    // The steps are: a read without a recorder, then with one a refused write, a read, a write
    // with its verify, a reset and a last read after closeLink. On TCP this makes two links, on
    // the pty six, as the refused write opens none.
    void identityAskedOncePerLink()
    {
        QFETCH(QString, medium);
        ModemSim sim;
        QStringList arguments{"--info", "IMEI=356938035643809"};
        if (medium == "tcp")
            arguments << "--tcp"
                      << "0";
        QVERIFY2(sim.start(arguments), qPrintable(sim.errorString()));
        VModemSession session(connectionTo(sim, medium), "1234");
        VSettings read;
        // Without a recorder nothing is asked.
        QVERIFY(session.readSettings(&read).isDone());
        ListRecorder recorder;
        session.setRecorder(&recorder, VOperationOrigin::local(VOperationOrigin::FrontEnd::CommandLine));
        // A write refused on its own data sends nothing, not even the INFO
        // the link still owes the records.
        const int before = sim.receivedCommands().size();
        QScopedPointer<VSettings> bad(storeOf({{"APN1", "a;b"}}, nullptr));
        // Refused before opening is narrower than refused: it tells the caller that no link was
        // used at all.
        QVERIFY(session.writeSettings(*bad, false).isRefusedBeforeOpening());
        QCOMPARE(sim.receivedCommands().size(), before);
        QVERIFY(session.readSettings(&read).isDone());
        QScopedPointer<VSettings> wanted(storeOf({{"LOG1", "x"}}, nullptr));
        QVERIFY(session.writeSettings(*wanted, true).isDone());
        QVERIFY(session.reset().isDone());
        session.closeLink(); // a TCP reconnect: a new link
        QVERIFY(session.readSettings(&read).isDone());
        // Six steps, six links, and each ends with a START that may arrive late. TCP has none to
        // wait for.
        if (medium == "pty")
            QVERIFY(QTest::qWaitFor([&] { return sim.receivedCommands().filter("START=").size() == 6; }, 5000));

        const QStringList commands = sim.receivedCommands();
        QStringList after; // what each link asked first after its login
        // The loop stops one short of the end because it looks at the command after each login.
        // Only the part before "=" is kept, so the password does not matter.
        for (int i = 0; i + 1 < commands.size(); ++i) {
            if (commands.at(i).startsWith("WRX="))
                after << commands.at(i + 1).section('=', 0, 0);
        }
        // The first link had no recorder; on a cable write, verify and
        // reset are a link each.
        const QStringList expected = medium == "tcp" ? QStringList{"GET", "INFO"}
                                                     : QStringList{"GET", "INFO", "INFO", "INFO", "INFO", "INFO"};
        QCOMPARE(after, expected);
        // On TCP the link that was already up is asked late and the new one at once, which makes
        // 2. On the pty it is six links less the first, which had no recorder.
        const int links = medium == "tcp" ? 2 : 5; // with a recorder
        QCOMPARE(commands.filter(QRegularExpression("^INFO=")).size(), links);
        // The login is at 0. The first GET is the read without a recorder; the INFO still owed
        // follows just before the GET of the next read, on the same link.
        if (medium == "tcp") // the link that was up: asked before the next step's command
            QCOMPARE(commands.mid(1, 3), (QStringList{"GET=1234\r", "INFO=1234\r", "GET=1234\r"}));
        // Each link's modem is told reached once, as who INFO said it is.
        QCOMPARE(recorder.reached, QStringList(QVector<QString>(links, "356938035643809").toList()));
        // The list starts with the refused write: the read before setRecorder is not made up for
        // later, although its link is the one then asked for the identity.
        QCOMPARE(recorder.operations,
                 (QStringList{"write:refused", "read:done", "write:done", "verify:done", "reset:done", "read:done"}));
    }

    // A batch run's steps in their order (backup, then info) on one link:
    // the INFO asked for the records when the link came up is the info
    // step's, so recording sends the modem no second INFO.
    void infoStepTakesTheInfoAskedForTheRecords()
    {
        // Two reads stand before the info step, so the kept INFO has to last for the whole link
        // and not just for the next step.
        ModemSim sim;
        QVERIFY2(sim.start({"--tcp", "0", "--info", "IMEI=356938035643809"}), qPrintable(sim.errorString()));
        VModemSession session(connectionTo(sim, "tcp"), "1234");
        ListRecorder recorder;
        session.setRecorder(&recorder, VOperationOrigin::batchRow("jobs.csv", 0, "m1"));
        VSettings read;
        QVERIFY(session.readSettings(&read).isDone());
        QVERIFY(session.readSettings(&read).isDone());
        VModemInfo info;
        QVERIFY(session.info(&info).isDone());
        QCOMPARE(info.imei(), QStringLiteral("356938035643809"));
        // Three steps are recorded, yet one INFO went out: what the link was asked for the records
        // is used again by info.
        QCOMPARE(sim.receivedCommands().filter(QRegularExpression("^INFO=")).size(), 1);
        QCOMPARE(recorder.operations, (QStringList{"read:done", "read:done", "info:done"}));
        // On a new link the modem is asked again.
        session.closeLink();
        QVERIFY(session.info(&info).isDone());
        QCOMPARE(sim.receivedCommands().filter(QRegularExpression("^INFO=")).size(), 2);
    }

    // Another modem behind the same address, or at the end of the same
    // cable, on the next link: asked who it is before anything of the link
    // is recorded, its records are its own, and the session says so.
    void anotherModemOnTheSameConnection_data() { addMedia(); }

    // Two simulators follow each other at one address. The test holds that snapshots, operations
    // and the key they are filed under change over together, with nothing of the second modem
    // under the first one's name.
    void anotherModemOnTheSameConnection()
    {
        QFETCH(QString, medium);
        const QString first = QStringLiteral("356938035643801");
        const QString second = QStringLiteral("356938035643802");
        QTemporaryDir dir;
        // A symbolic link plays the cable. Each simulator has a pty path of its own, and the link
        // lets the session keep one unchanged address while what lies behind it is exchanged.
        const QString cable = dir.filePath(QStringLiteral("bench-cable"));
        auto sim = std::make_unique<ModemSim>();
        QVERIFY2(sim->start({"--tcp", "0", "--info", "IMEI=" + first, "--set", "APN1=apn.A"}),
                 qPrintable(sim->errorString()));
        // Kept because the second simulator has to listen on the very same port.
        const quint16 port = sim->tcpPort();
        QVERIFY(QFile::link(sim->ptyPath(), cable));
        QString error;
        const VConnectionSpec spec = VConnectionSpec::parse(medium == QLatin1String("tcp")
                                                                ? QStringLiteral("tcp:127.0.0.1:%1").arg(port)
                                                                : QStringLiteral("serial:") + cable,
                                                            &error);
        QVERIFY2(spec.isValid(), qPrintable(error));
        VModemSession session(spec, "1234");
        ListRecorder recorder;
        session.setRecorder(&recorder, VOperationOrigin::local(VOperationOrigin::FrontEnd::Window));
        // Has to be in place before the swap, as it only counts signals sent after it was made.
        QSignalSpy other(&session, &VModemSession::otherModem);
        VSettings read;
        QVERIFY(session.readSettings(&read).isDone());

        // The modem is swapped: the old one goes, another answers at the
        // same address (the same port) or on the same cable.
        sim->stop();
        sim = std::make_unique<ModemSim>();
        QVERIFY2(sim->start({"--tcp", QString::number(port), "--info", "IMEI=" + second, "--set", "APN1=apn.B"}),
                 qPrintable(sim->errorString()));
        // Removed first, since QFile::link does not replace a link that is already there.
        QFile::remove(cable);
        QVERIFY(QFile::link(sim->ptyPath(), cable));
        // The new simulator may not be ready, or the port not yet free, at the first try, so the
        // read is repeated for up to 20 s. Tries that fail are recorded too, which is why only
        // filtered parts of the order are compared below.
        QVERIFY(QTest::qWaitFor(
            [&] {
                session.closeLink(); // a TCP link the old modem left is seen as closed
                return session.readSettings(&read).isDone();
            },
            20000));
        QCOMPARE(read.value("APN1").toString(), QStringLiteral("apn.B"));

        // Exactly two snapshots, however many tries it took: a read that failed leaves none.
        QCOMPARE(recorder.order.filter(QStringLiteral("snapshot ")),
                 (QStringList{"snapshot " + first + " apn.A", "snapshot " + second + " apn.B"}));
        QCOMPARE(recorder.order.filter(QStringLiteral("read ")).first(), "read " + first);
        QCOMPARE(recorder.order.filter(QStringLiteral("read ")).last(), "read " + second);
        QCOMPARE(recorder.reached.last(), second);
        // Told once for the swap, with the old IMEI first and the new one second; neither the
        // first modem of the session nor the repeated tries count as a change.
        QCOMPARE(other.count(), 1);
        QCOMPARE(other.first().at(0).toString(), first);
        QCOMPARE(other.first().at(1).toString(), second);
        // The step's operation is told before the snapshot it took.
        QCOMPARE(recorder.order.mid(0, 2), (QStringList{"read " + first, "snapshot " + first + " apn.A"}));
    }

    // A modem swapped for one that refuses the login: the refused link is
    // recorded under the connection, not as the old modem's.
    void refusedLinkIsNotTheModemBefore()
    {
        // With a refused login INFO cannot be asked, so nothing tells who the modem is. Carrying
        // on with the last IMEI would put the failure into the wrong modem's records.
        const QString first = QStringLiteral("356938035643801");
        auto sim = std::make_unique<ModemSim>();
        QVERIFY2(sim->start({"--tcp", "0", "--info", "IMEI=" + first}), qPrintable(sim->errorString()));
        const quint16 port = sim->tcpPort();
        const VConnectionSpec spec = connectionTo(*sim, "tcp");
        VModemSession session(spec, "1234");
        ListRecorder recorder;
        session.setRecorder(&recorder, VOperationOrigin::local(VOperationOrigin::FrontEnd::Window));
        VSettings read;
        QVERIFY(session.readSettings(&read).isDone());
        sim->stop();
        sim = std::make_unique<ModemSim>();
        // The session still logs in with 1234, which this modem does not accept.
        QVERIFY2(sim->start({"--tcp", QString::number(port), "--password", "9999"}), qPrintable(sim->errorString()));
        VOutcome outcome;
        // Waits for the refusal itself. Tries made before the new simulator listens may end as
        // link failures, which say nothing about the login.
        QVERIFY(QTest::qWaitFor(
            [&] {
                session.closeLink();
                outcome = session.readSettings(&read);
                return outcome.kind() == VOutcome::Kind::LoginRefused;
            },
            20000));
        QCOMPARE(recorder.order.first(), "read " + first);
        // Without an IMEI the modem's key is the text of the connection.
        QCOMPARE(recorder.order.last(), "read " + spec.text());
    }

    // A check against a template (no write before it) that finds other
    // values did its work: recorded as done with what differs, not as a
    // refusal; the caller still hears that the modem differs.
    void templateCheckIsNoRefusal()
    {
        // The same comparison is made twice with the same result for the caller. Only the last
        // argument of verifySettings changes, whether a write went before, and with it how the
        // records judge the step.
        ModemSim sim;
        QVERIFY2(sim.start({"--tcp", "0", "--set", "APN1=apn.A"}), qPrintable(sim.errorString()));
        VModemSession session(connectionTo(sim, "tcp"), "1234");
        ListRecorder recorder;
        session.setRecorder(&recorder, VOperationOrigin::local(VOperationOrigin::FrontEnd::Window));
        QScopedPointer<VSettings> wanted(storeOf({{"APN1", "apn.T"}}, nullptr));
        QVector<VSettingsDiff::Entry> differences;
        // False means that no write went before: the values are a template to compare with, and a
        // difference is a finding, not a failure.
        const VOutcome outcome = session.verifySettings(*wanted, &differences, false);
        QCOMPARE(outcome.kind(), VOutcome::Kind::Mismatch);
        QCOMPARE(differences.size(), 1);
        QCOMPARE(recorder.operations, QStringList{"verify:done"});
        // As the entry says "done", the note is the only place where the records tell which key
        // differs.
        QVERIFY2(recorder.notes.first().contains(QStringLiteral("APN1")), qPrintable(recorder.notes.first()));
        // Checking means reading all values, and they are kept as an ordinary read, not as a
        // confirmed write.
        QCOMPARE(recorder.snapshots, QStringList{"read"});
        // After a write the same difference is a refusal.
        QCOMPARE(session.verifySettings(*wanted, &differences, true).kind(), VOutcome::Kind::Mismatch);
        QCOMPARE(recorder.operations.last(), QStringLiteral("verify:refused"));
    }

    // A read and a signal step together reach all four calls of the recorder, the first also with
    // a snapshot, and each of them throws. Both steps still have to end as done and hand over
    // their results.
    void failingRecorderChangesNothing()
    {
        ModemSim sim;
        QVERIFY2(sim.start({"--tcp", "0"}), qPrintable(sim.errorString()));
        VModemSession session(connectionTo(sim, "tcp"), "1234");
        ThrowingRecorder recorder;
        session.setRecorder(&recorder, VOperationOrigin::batchRow("jobs.csv", 3));
        VSettings read;
        QVERIFY(session.readSettings(&read).isDone());
        VSignalReading reading;
        QVERIFY(session.signalReading(&reading).isDone());
        // The values are there as well, not just a good outcome: the throw came while the step
        // still had them to deliver.
        QVERIFY(!read.map().isEmpty());
    }

    void unreachableHostIsALinkFailure()
    {
        QString error;
        // Names under ".invalid" are reserved and never resolve, so this fails the same way on any
        // network. The text is still a valid spec: parsing looks at its form and does not look up
        // the host.
        const VConnectionSpec spec = VConnectionSpec::parse("tcp:no-such-host.invalid:5000", &error);
        QVERIFY(spec.isValid());
        VModemSession session(spec, "1234");
        const VOutcome outcome = session.reset();
        QCOMPARE(outcome.kind(), VOutcome::Kind::LinkFailed);
        // The message names the host, so that a mistyped address can be seen from the failure
        // alone.
        QVERIFY2(outcome.text().contains("no-such-host.invalid"), qPrintable(outcome.text()));
    }
};

QTEST_GUILESS_MAIN(TstWorkflow)
#include "tst_workflow.moc"
