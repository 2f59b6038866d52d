// Roll-outs through the real brenox-cli against a simulated fleet: waves,
// the halt rule and going on after a halt.

#include "batch/vbatchreport.h"
#include "batch/vbatchrunrecord.h"
#include "support/batchfleet.h"
#include "support/clirun.h"
#include "support/modemsim.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

namespace {

// A roll-out over a fleet of hundreds with come-back waits takes its time.
constexpr int RunLimitMs = 180000;

} // namespace

// Runs brenox-cli against simulated modems and judges a roll-out by its exit code, its stderr
// messages, the report file and what the simulator logged or stored. In a typical test
// startFleet() fills m_fleetRows and m_faults, a helper such as fleetRows() or faultySecond() puts
// the rows in order, batch() runs the job list and readReport() reads the outcome. These steps
// share the directory m_work, so startFleet() has to come first. The exit codes compared are 0 for
// success, 2 refused, 6 modems failed, 9 halted, 10 paused, 11 window ended and 130 interrupted.
class TstRollout : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // The user environment lives in m_dir for the whole test program, while job lists, reports
        // and modem states live in m_work and are replaced for each test.
        m_environment = cliUserEnvironment(m_dir.path());
    }

    // Qt Test calls this before each test function and again before each data row, so the rows of
    // a data-driven test do not see one another's files or modems.
    void init()
    {
        // A report left in place would change what --resume does, so the fixed names r.csv and
        // jobs.csv can be reused only because the directory is new.
        m_work.reset(new QTemporaryDir);
        m_sim.reset(new ModemSim);
    }

    // A template every modem acknowledges but does not keep: the first
    // wave's modem fails its verify, and no other modem gets a PUT.
    void badTemplateHaltsAfterTheFirstWave()
    {
        // Here keep-old is an option for the whole fleet and not one of the --fleet-faults, so any
        // modem that got the template would fail its verify.
        QVERIFY(startFleet(20, {"--keep-old", "APN1"}));
        // With 20 modems the first wave is a single one. Four jobs are allowed on purpose: the
        // three spare ones must not reach into the next wave before the first has been judged.
        const CliRun run = batch(fleetRows(),
                                 {"--steps", "write,verify", "--waves", "1,10%,rest", "--jobs", "4", "--json"});
        // Exit code 9 tells a halt from 6, which stands for failed modems in a run that went
        // through to its end.
        QCOMPARE(run.exitCode, 9);
        QVERIFY2(run.err.contains("halted after wave 1: 1 of 1 changed modems failed, 100 % > 5 %"),
                 qPrintable(run.err));
        const QJsonObject rows = QJsonDocument::fromJson(run.out.toUtf8()).object().value("rows").toObject();
        // 1 failed and 19 not started make up the 20 rows, so a modem that was not reached is
        // still counted and not dropped from the summary.
        QCOMPARE(rows.value("failed").toInt(), 1);
        QCOMPARE(rows.value("notStarted").toInt(), 19);

        const QVector<VBatchResult> report = readReport();
        QCOMPARE(report.size(), 20);
        // The report keeps the order of the job list, which is why index 0 can be taken for the
        // modem of the first wave.
        QCOMPARE(report.at(0).name, QStringLiteral("m001"));
        QCOMPARE(report.at(0).status, VBatchResult::Status::Failed);
        for (int i = 1; i < report.size(); ++i) {
            QCOMPARE(report.at(i).status, VBatchResult::Status::NotStarted);
            // Rows that were not started carry the halt message as their own error, in the same
            // words as on stderr.
            QCOMPARE(report.at(i).error,
                     QStringLiteral("halted after wave 1: 1 of 1 changed modems failed, 100 % > 5 %"));
            QVERIFY2(puts(report.at(i).name) == 0, qPrintable(report.at(i).name));
        }
        // The counterpart to the zeros above: puts() also gives 0 for a count that is missing, so
        // one modem with a positive count shows that the states are really written and read.
        QVERIFY(puts("m001") > 0);
    }

    // Modems that refuse the login took nothing: they fail as always, but
    // do not halt the run.
    void refusedLoginsDoNotCount()
    {
        // badpass=3 makes three of the eight modems refuse the login; which ones they are is read
        // from m_faults, so the test does not depend on the wave they land in.
        QVERIFY(startFleet(8, {"--fleet-faults", "badpass=3"}));
        const CliRun run = batch(fleetRows(), {"--steps", "write,verify", "--waves", "1,2,rest", "--jobs", "2"});
        // Exit code 6 and not 9: there are failures, but the halt rule works on changed modems,
        // and a modem that refused the login was not changed.
        QCOMPARE(run.exitCode, 6);
        int failed = 0;
        for (const VBatchResult &row : readReport()) {
            QCOMPARE(row.status,
                     m_faults.contains(row.name) ? VBatchResult::Status::Failed : VBatchResult::Status::Done);
            failed += row.status == VBatchResult::Status::Failed ? 1 : 0;
        }
        QCOMPARE(failed, 3);
        // The waves hold 1, 2 and 8 - 1 - 2 = 5 modems. Seeing the third one announced shows that
        // neither earlier wave halted the run, wherever the refusing modems were.
        QVERIFY2(run.err.contains("wave 3 of 3: 5 modems"), qPrintable(run.err));
    }

    // Over the threshold only from the minimum number of failures on.
    void thresholdAndMinimum_data()
    {
        // The columns are read back by name with QFETCH, so a name or type changed here has to be
        // changed in the test function as well.
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<int>("notStarted");
        // One faulty modem of the first wave of two.
        QTest::newRow("default 5 %") << QStringList{"--waves", "2,rest"} << 9 << 4;
        // One failure of two changed modems is 50 %, and the comparison is strictly "more than":
        // the limit of 50 % is reached but not exceeded, so the last four modems run too.
        QTest::newRow("50 % is not above 50 %") << QStringList{"--waves", "2,rest", "--halt-at", "50%"} << 6 << 0;
        // 50 % is well over the default 5 %, but one failure is less than the minimum of two, and
        // both conditions must hold for a halt.
        QTest::newRow("minimum 2") << QStringList{"--waves", "2,rest", "--halt-min", "2"} << 6 << 0;
        // The rule works without waves as well. With one job the second modem's failure is known
        // before the third starts, which leaves 6 - 2 = 4 not started.
        QTest::newRow("no waves, halt-at") << QStringList{"--halt-at", "10"} << 9 << 4;
        // With neither --waves nor --halt-at there is no halt rule at all: the same failure ends
        // in exit code 6 with every modem tried.
        QTest::newRow("no waves, no halt") << QStringList{} << 6 << 0;
    }

    void thresholdAndMinimum()
    {
        QFETCH(QStringList, options);
        QFETCH(int, exitCode);
        QFETCH(int, notStarted);
        QVERIFY(startFleet(6, {"--fleet-faults", "keep-old=APN1:1"}));
        // One job keeps the order of the list, and faultySecond() puts the faulty modem at index
        // 1. Together they make the number of modems left over the same on each run.
        const CliRun run = batch(faultySecond(), QStringList{"--steps", "write,verify", "--jobs", "1"} + options);
        QCOMPARE(run.exitCode, exitCode);
        int count = 0;
        for (const VBatchResult &row : readReport())
            count += row.status == VBatchResult::Status::NotStarted ? 1 : 0;
        QCOMPARE(count, notStarted);
    }

    // A halted run goes on only with --continue, and never again on the
    // modems that were done.
    void haltedRunResumesOnlyWithContinue()
    {
        QVERIFY(startFleet(6, {"--fleet-faults", "keep-old=APN1:1"}));
        const QString jobs = faultySecond();
        const QStringList steps{"--steps", "write,verify", "--jobs", "1", "--waves", "2,rest"};
        QCOMPARE(batch(jobs, steps).exitCode, 9);
        // The modem at index 0 is the sound one of the first wave, so it is done by the time the
        // run halts; the rest of the test follows it by name.
        const QString first = readReport().at(0).name;

        // A plain --resume must not get round a halt: it is refused with the reason the halted run
        // left behind and with the options that would go on.
        const CliRun refused = batch(jobs, steps + QStringList{"--resume"});
        QCOMPARE(refused.exitCode, 2);
        QVERIFY2(refused.err.contains("halted after wave 1: 1 of 2 changed modems failed, 50 % > 5 %")
                     && refused.err.contains("--resume --continue"),
                 qPrintable(refused.err));
        QCOMPARE(readReport().size(), 6); // the report is as it was

        // Taken before the resume, so that an equal count afterwards shows that the finished modem
        // was not even asked anything, let alone written.
        const int firstCommands = m_sim->logged(first + " RX").size();
        // The faulty modem is still faulty and fails again in the resumed run. The minimum of two
        // failures keeps that single one from halting the run a second time.
        const CliRun resumed = batch(jobs, steps + QStringList{"--resume", "--continue", "--halt-min", "2"});
        QCOMPARE(resumed.exitCode, 6);
        QCOMPARE(m_sim->logged(first + " RX").size(), firstCommands);
        for (const VBatchResult &row : readReport()) {
            const bool faulty = m_faults.contains(row.name);
            // Three outcomes are told apart: the modem done before the halt is skipped, the faulty
            // one is tried again and fails, and the four that were not started are done now.
            QCOMPARE(row.status, row.name == first ? VBatchResult::Status::Skipped
                                 : faulty          ? VBatchResult::Status::Failed
                                                   : VBatchResult::Status::Done);
        }
        // --continue has a meaning only together with --resume; alone it is a usage error and not
        // a fresh run.
        QCOMPARE(batch(jobs, steps + QStringList{"--continue"}).exitCode, 2);
    }

    // A template with an APN the network does not know: the first modem
    // does not come back from its reset, the run halts after wave 1 and
    // the other 199 modems get no PUT.
    void unknownApnHaltsAfterTheFirstModem()
    {
        // The simulated network knows one APN. A modem is away for 500 ms after a reset, so the 5
        // s come-back time used below is ten times what a modem with the right APN needs.
        QVERIFY(startFleet(200, {"--reset-ms", "500", "--network-apn", "internet.rollout"}));
        BatchFleet::writeFile(path("bad.vcfg"), "[General]\nAPN1=internet.typo\n");
        // Calls the program directly because batch() would pass the good template t.vcfg; the
        // other paths are the ones batch() and the read helpers use.
        const CliRun run = runBrenoxCli({"batch", fleetRows(), "--template", path("bad.vcfg"), "--report",
                                         path("r.csv"), "--steps", "backup,write,verify,reset", "--backup-dir",
                                         path("b"), "--waves", "1,10%,rest", "--come-back", "5s", "--jobs", "32",
                                         "--json"},
                                        m_environment, m_work->path(), RunLimitMs);
        QCOMPARE(run.exitCode, 9);
        QVERIFY2(run.err.contains("halted after wave 1: 1 of 1 changed modems failed, 100 % > 5 %"),
                 qPrintable(run.err));
        const QVector<VBatchResult> report = readReport();
        QCOMPARE(report.size(), 200);
        QCOMPARE(report.at(0).status, VBatchResult::Status::Failed);
        // Write and verify passed, since the modem does hold the wrong APN as it was told to. The
        // fault shows only at the reset, so without that step and its come-back check nothing
        // would halt here.
        QCOMPARE(report.at(0).step, QStringLiteral("reset"));
        QCOMPARE(report.at(0).error, QStringLiteral("did not come back within 5 s after reset"));
        QCOMPARE(readState("m001").value("#away"), QStringLiteral("never"));
        int untouched = 0;
        for (int i = 1; i < report.size(); ++i) {
            QCOMPARE(report.at(i).status, VBatchResult::Status::NotStarted);
            // Compares the text "0" and not a number: a state without the count gives an empty
            // string and is not taken for an untouched modem.
            untouched += readState(report.at(i).name).value("#puts") == "0" ? 1 : 0;
        }
        QCOMPARE(untouched, 199);
    }

    // The same fleet with a good template: every wave done, every modem
    // back with what was written.
    void goodTemplateComesBackEverywhere()
    {
        // The same reset time and network as in the test with the wrong APN, so the template is
        // what makes the difference between the two results.
        QVERIFY(startFleet(200, {"--reset-ms", "500", "--network-apn", "internet.rollout"}));
        const CliRun run = batch(fleetRows(), {"--steps", "write,verify,reset", "--waves", "1,10%,rest", "--come-back",
                                               "5s", "--jobs", "64"});
        QVERIFY2(run.exitCode == 0, qPrintable(run.err + run.out));
        // 10 % is taken of the whole fleet and not of what is left after the first wave: 1 + 20
        // leaves 200 - 21 = 179 for the last wave.
        QVERIFY2(run.err.contains("wave 3 of 3: 179 modems"), qPrintable(run.err));
        for (const VBatchResult &row : readReport()) {
            QCOMPARE(row.status, VBatchResult::Status::Done);
            const QMap<QString, QString> state = readState(row.name);
            QCOMPARE(state.value("APN1"), QStringLiteral("internet.rollout"));
            // Exactly one reset per modem: waiting for a modem to come back must not send the
            // reset again.
            QCOMPARE(state.value("#resets"), QStringLiteral("1"));
            QCOMPARE(state.value("#away"), QStringLiteral("no"));
        }
        // Every modem was logged into again after its reset.
        for (const QString &name : m_sim->fleetPorts().keys()) {
            const QStringList commands = commandsOf(name);
            // Searching a string list with a QRegularExpression has to match the whole entry, and
            // a dot would stop at a line break, hence the class that takes any character after
            // "RST=".
            const int reset = commands.lastIndexOf(QRegularExpression("RST=[\\s\\S]*"));
            // From the reset to the end of the log there must be one GET, the check of the
            // returned modem. None would mean it was not looked at, two that it was asked more
            // than needed.
            QVERIFY2(reset >= 0 && commands.mid(reset).filter(QRegularExpression("^GET=")).size() == 1,
                     qPrintable(name));
        }
    }

    // A late modem within the time, a lost one after it; the new password
    // after passwd; one that came back with other values.
    void comeBackCases_data()
    {
        QTest::addColumn<QStringList>("simulator");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("error"); // of the faulty modem; empty: done
        // An empty error means that the faulty modem is expected to be done: a late return within
        // the 4 s is no failure.
        QTest::newRow("late") << QStringList{"--fleet-faults", "late-back=1"} << QStringList{"write,verify,reset"}
                              << QString();
        QTest::newRow("never") << QStringList{"--fleet-faults", "never-back=1"} << QStringList{"write,verify,reset"}
                               << "did not come back within 4 s after reset";
        // There is no faulty modem in this case. After passwd the old password is no longer valid,
        // so the login after the reset works only if the program has switched to the new one.
        QTest::newRow("new password") << QStringList{} << QStringList{"write,verify,passwd,reset"} << QString();
        // Nothing is written here, which shows that the come-back check hangs on the reset step
        // and not on a change of settings.
        QTest::newRow("reset only") << QStringList{"--fleet-faults", "never-back=1"} << QStringList{"info,reset"}
                                    << "did not come back within 4 s after reset";
    }

    void comeBackCases()
    {
        QFETCH(QStringList, simulator);
        QFETCH(QStringList, steps);
        QFETCH(QString, error);
        // This --reset-ms comes after the 1 ms that startFleet() passes, and a case's own
        // simulator options come last.
        QVERIFY(startFleet(3, QStringList{"--reset-ms", "600"} + simulator));
        QStringList rows;
        // The name is the first column, so modem m001 gets the password n3w-m001. A different one
        // for each modem would bring out a mix-up between rows.
        for (const QString &row : m_fleetRows.mid(1))
            rows << row + ",n3w-" + row.section(',', 0, 0);
        // The header is extended after the rows were copied and before writeJobs() runs, because
        // writeJobs() takes its first line from m_fleetRows. The column is there in every case,
        // also where passwd is not among the steps.
        m_fleetRows[0] += ",new-password";
        const CliRun run = batch(writeJobs(rows), {"--steps", steps.join(","), "--come-back", "4s", "--jobs", "3"});
        // One lost modem is enough for exit code 6 although the other two are done.
        QCOMPARE(run.exitCode, error.isEmpty() ? 0 : 6);
        for (const VBatchResult &row : readReport()) {
            const bool faulty = m_faults.contains(row.name);
            QCOMPARE(row.error, faulty ? error : QString());
            QCOMPARE(row.status,
                     faulty && !error.isEmpty() ? VBatchResult::Status::Failed : VBatchResult::Status::Done);
            // The steps of a case are one string with commas, so first() holds them all. The
            // stored password is compared only where passwd was among them.
            if (steps.first().contains("passwd"))
                QCOMPARE(readState(row.name).value("#password"), "n3w-" + row.name);
        }
    }

    // keep-old=APN1 on 2 % of the modems: their verify differs, their
    // backup goes back and verifies; the run halts or not as the
    // threshold says.
    void failedModemsAreRestored_data()
    {
        // Both cases restore the faulty modem, so the restore must not depend on the run going on;
        // only the fate of the other 49 modems differs.
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<int>("exitCode");
        QTest::newRow("no halt rule") << QStringList{} << 6;
        QTest::newRow("halted after the first wave") << QStringList{"--waves", "1,rest"} << 9;
    }

    void failedModemsAreRestored()
    {
        QFETCH(QStringList, options);
        QFETCH(int, exitCode);
        // 2 % of 50 modems is one, which the next check confirms before firstKey() is used on the
        // map.
        QVERIFY(startFleet(50, {"--fleet-faults", "keep-old=APN1:2%"}));
        QCOMPARE(m_faults.size(), 1);
        const QString faulty = m_faults.firstKey();
        // Has to be read before the run: afterwards the state holds what the restore left, and
        // there would be nothing to compare it with.
        const QMap<QString, QString> before = settingsOf(faulty);
        // With the faulty modem first, the wave of one consists of just that modem: 1 of 1 failed,
        // and the 49 others are not started. In file order it could fall into the second wave.
        const CliRun run = batch(faultyFirst(), QStringList{"--steps", "backup,write,verify", "--backup-dir", path("b"),
                                                            "--restore-on-failure", "--jobs", "8"}
                                                    + options);
        QCOMPARE(run.exitCode, exitCode);
        for (const VBatchResult &row : readReport()) {
            if (row.name == faulty) {
                // A successful restore does not turn the row into a success: it stays failed, and
                // the restore is told in a field of its own.
                QCOMPARE(row.status, VBatchResult::Status::Failed);
                QCOMPARE(row.restored, QStringLiteral("yes"));
                QCOMPARE(row.differences, QStringList{"APN1"});
                // The modem holds its backup again: every key, LOG1 included.
                QCOMPARE(settingsOf(faulty), before);
            } else {
                QCOMPARE(row.status, exitCode == 9 ? VBatchResult::Status::NotStarted : VBatchResult::Status::Done);
                // An empty value stands for a modem the run did not reach, while "no" stands for
                // one that was handled and not restored.
                QCOMPARE(row.restored, exitCode == 9 ? QString() : QStringLiteral("no"));
            }
        }
    }

    // A modem that never comes back cannot be restored: it is listed for
    // a visit with its connection and backup file.
    void modemNotBackIsForAVisit()
    {
        QVERIFY(startFleet(3, {"--reset-ms", "300", "--fleet-faults", "never-back=1"}));
        const QString lost = m_faults.firstKey();
        // batch() already passes --report with r.csv; the option given again here comes later and
        // is the one that counts, so the rows are read from r.json and not through readReport().
        const CliRun run = batch(fleetRows(), {"--steps", "backup,write,verify,reset", "--backup-dir", path("b"),
                                               "--restore-on-failure", "--come-back", "3s", "--jobs", "3", "--report",
                                               path("r.json")});
        QCOMPARE(run.exitCode, 6);
        QVector<VBatchResult> rows;
        QString error;
        QVERIFY2(VBatchReport::read(path("r.json"), &rows, &error), qPrintable(error));
        QString backup;
        for (const VBatchResult &row : rows) {
            // "no" holds for both kinds of row: the sound modems had nothing to restore, and the
            // lost one could not be reached. needsVisit is what tells them apart.
            QCOMPARE(row.restored, QStringLiteral("no"));
            QCOMPARE(row.needsVisit, row.name == lost);
            if (row.name == lost)
                backup = row.backupFile;
        }
        QVERIFY(QFile::exists(backup));
        // The message has to be enough to set out with: name, address with port, and the very
        // backup file named in the report row.
        QVERIFY2(run.err.contains(
                     QString("for a visit (did not come back after reset): %1 at tcp:127.0.0.1:%2, backup %3")
                         .arg(lost)
                         .arg(m_sim->fleetPorts().value(lost))
                         .arg(backup)),
                 qPrintable(run.err));
        QFile json(path("r.json"));
        QVERIFY(json.open(QIODevice::ReadOnly));
        // The JSON report repeats the visit list in its summary, so a reader of the file need not
        // search the rows for it.
        const QJsonArray visit =
            QJsonDocument::fromJson(json.readAll()).object().value("summary").toObject().value("visit").toArray();
        QCOMPARE(visit.size(), 1);
        QCOMPARE(visit.at(0).toObject().value("name").toString(), lost);
        QCOMPARE(visit.at(0).toObject().value("backup").toString(), backup);
    }

    // The inventory keeps what a run did as operations of the run (its id,
    // its wave): each come-back check, the restore and the halt; a resume
    // goes on under the same run; "inventory changes --run" lists what the
    // run changed, modem by modem, and nothing of another run.
    void runIsRecordedAsItsOperations()
    {
        // The single faulty modem keeps its old APN1, fails the verify and so does not get as far
        // as the reset. That is why no come-back check is expected for it further down.
        QVERIFY(startFleet(6, {"--reset-ms", "200", "--fleet-faults", "keep-old=APN1:1"}));
        const QString faulty = m_faults.firstKey();
        const QString inventory = path("inventory.sqlite");
        // The same options serve both invocations, since the resume has to see the same steps,
        // waves and inventory. The first wave of two gives 1 of 2 failed, 50 %, which is over the
        // default 5 %.
        const QStringList options{"--steps",
                                  "backup,write,verify,reset",
                                  "--backup-dir",
                                  path("b"),
                                  "--come-back",
                                  "10s",
                                  "--restore-on-failure",
                                  "--waves",
                                  "2,rest",
                                  "--jobs",
                                  "2",
                                  "--inventory",
                                  inventory};
        // Wave 1: a sound modem, then the faulty one: restored, the run halts.
        const CliRun halted = batch(faultySecond(), options);
        QCOMPARE(halted.exitCode, 9);
        QVector<VBatchResult> rows;
        VBatchRunRecord record;
        QString error;
        QVERIFY2(VBatchReport::read(path("r.csv"), &rows, &error, &record), qPrintable(error));
        // The run id is read from the report of the halted run, and everything after this is
        // compared with it, so an empty one would make those checks worthless.
        QVERIFY(!record.id.isEmpty());
        QVERIFY2(halted.err.contains("recorded in the inventory as run " + record.id), qPrintable(halted.err));
        // The faulty modem runs again (and is restored again), without a
        // second halt.
        const CliRun resumed = batch(path("jobs.csv"),
                                     options + QStringList{"--resume", "--continue", "--halt-min", "2"});
        QVERIFY2(resumed.exitCode == 6, qPrintable(resumed.err));
        // The resumed run names the id of the halted one: it goes on under that id and does not
        // begin a run of its own.
        QVERIFY2(resumed.err.contains("recorded in the inventory as run " + record.id), qPrintable(resumed.err));

        // Every operation of both invocations is the run's, in its wave.
        const CliRun audit = runBrenoxCli({"inventory", "audit", "--since", "2000-01-01", "--json", "--inventory",
                                           inventory},
                                          m_environment, m_work->path(), RunLimitMs);
        QVERIFY2(audit.exitCode == 0, qPrintable(audit.err));
        QMap<QString, QStringList> kindsOf; // by row name: "kind:outcome@wave"
        for (const QJsonValue &value :
             QJsonDocument::fromJson(audit.out.toUtf8()).object().value("operations").toArray()) {
            const QJsonObject operation = value.toObject();
            // Holds for the operations of both invocations, as the inventory was new and nothing
            // else has written to it.
            QCOMPARE(operation.value("run").toString(), record.id);
            // Builds entries such as "come-back:done@2" from kind, outcome and wave, so that one
            // contains() below checks all three at once.
            kindsOf[operation.value("name").toString()]
                << QStringLiteral("%1:%2@%3")
                       .arg(operation.value("kind").toString(), operation.value("outcomeKind").toString())
                       .arg(operation.value("wave").toInt());
            if (operation.value("kind").toString() == QLatin1String("halt"))
                QVERIFY2(operation.value("error").toString().contains("halted after wave 1"),
                         qPrintable(operation.value("error").toString()));
        }
        // Six names for six modems: the halt is filed under the modem that caused it and does not
        // add an entry of its own.
        QCOMPARE(kindsOf.size(), 6);
        QString firstSound;
        // Finds again the modem that faultySecond() put first: the first row in file order that is
        // not faulty. It is the only sound modem of wave 1.
        for (const QString &row : m_fleetRows.mid(1)) {
            if (firstSound.isEmpty() && !m_faults.contains(row.section(',', 0, 0)))
                firstSound = row.section(',', 0, 0);
        }
        for (auto it = kindsOf.cbegin(); it != kindsOf.cend(); ++it) {
            const QStringList &kinds = it.value();
            if (it.key() == faulty) {
                QVERIFY2(kinds.contains("restore:done@1") && kinds.contains("halt:refused@1")
                             && !kinds.contains("come-back:done@1"),
                         qPrintable(kinds.join(' ')));
            } else {
                // The four other sound modems ran in the resumed invocation but still belong to
                // wave 2, so the resume does not number its waves from 1 again.
                const int wave = it.key() == firstSound ? 1 : 2;
                QVERIFY2(kinds.contains(QStringLiteral("come-back:done@%1").arg(wave)),
                         qPrintable(it.key() + ": " + kinds.join(' ')));
                QVERIFY2(!kinds.contains("restore:done@1") && !kinds.contains("halt:refused@1"),
                         qPrintable(kinds.join(' ')));
            }
        }

        // What the run changed, modem by modem: each sound modem's APN1.
        const CliRun changes = runBrenoxCli({"inventory", "changes", "--run", record.id, "--key", "APN1", "--json",
                                             "--inventory", inventory},
                                            m_environment, m_work->path(), RunLimitMs);
        QVERIFY2(changes.exitCode == 0, qPrintable(changes.err));
        QStringList changed;
        for (const QJsonValue &value :
             QJsonDocument::fromJson(changes.out.toUtf8()).object().value("changes").toArray()) {
            const QJsonObject change = value.toObject();
            QCOMPARE(change.value("after").toString(), QStringLiteral("internet.rollout"));
            QCOMPARE(change.value("by").toObject().value("run").toString(), record.id);
            changed << change.value("name").toString();
        }
        // Six modems less the faulty one, whose APN1 was the same before and after. Together with
        // the set below it also shows that no modem is listed twice after the resume.
        QCOMPARE(changed.size(), 5);
        QVERIFY(!changed.contains(faulty));
        QCOMPARE(QSet<QString>(changed.begin(), changed.end()).size(), 5);

        // Another run's id: nothing; neither --since nor --run: refused.
        const CliRun other = runBrenoxCli({"inventory", "changes", "--run", "20000101-000000-0000", "--inventory",
                                           inventory},
                                          m_environment, m_work->path(), RunLimitMs);
        // An unknown run id is a valid question with an empty answer: exit code 0 and a count of
        // zero, not an error.
        QVERIFY2(other.exitCode == 0 && other.err.contains("0 change"), qPrintable(other.out + other.err));
        const CliRun neither = runBrenoxCli({"inventory", "changes", "--inventory", inventory}, m_environment,
                                            m_work->path(), RunLimitMs);
        QCOMPARE(neither.exitCode, 2);
        QVERIFY2(neither.err.contains("--since TIME or --run RUN"), qPrintable(neither.err));
    }

    // A pause after wave 1, then --resume --continue: every row done
    // once; a resume without --continue is refused with its reason.
    void pauseThenContinue()
    {
        QVERIFY(startFleet(12));
        const QString jobs = fleetRows();
        // 12 modems in waves of 2, 5 and the remaining 5; the pause after wave 1 therefore leaves
        // ten rows not started.
        const QStringList options{"--steps", "write,verify", "--waves", "2,5,rest", "--jobs", "4"};
        const CliRun paused = batch(jobs, options + QStringList{"--pause-after-wave", "1"});
        QCOMPARE(paused.exitCode, 10);
        QVERIFY2(paused.err.contains("paused after wave 1 for approval; go on with --resume --continue"),
                 qPrintable(paused.err));
        QVector<VBatchResult> rows = readReport();
        QCOMPARE(rows.size(), 12);
        for (int i = 0; i < rows.size(); ++i)
            QCOMPARE(rows.at(i).status, i < 2 ? VBatchResult::Status::Done : VBatchResult::Status::NotStarted);

        // A pause waits for approval, so like a halt it needs --continue; --resume alone is
        // refused.
        const CliRun refused = batch(jobs, options + QStringList{"--resume"});
        QCOMPARE(refused.exitCode, 2);
        QVERIFY2(refused.err.contains("(paused after wave 1 for approval)"), qPrintable(refused.err));

        const CliRun resumed = batch(jobs, options + QStringList{"--resume", "--continue"});
        QVERIFY2(resumed.exitCode == 0, qPrintable(resumed.err));
        rows = readReport();
        for (int i = 0; i < rows.size(); ++i) {
            QCOMPARE(rows.at(i).status, i < 2 ? VBatchResult::Status::Skipped : VBatchResult::Status::Done);
            // The simulator keeps running across the three invocations, so the count covers them
            // all: 1 means that the first two modems were not written again and the others were
            // written once.
            QCOMPARE(readState(rows.at(i).name).value("#puts"), QStringLiteral("1"));
        }
    }

    // Ctrl+C during a wave's write and during the wait for a modem to
    // come back: a cable modem that was sent STOP gets START, and the
    // report resumes.
    void interruptOnACable_data()
    {
        QTest::addColumn<QStringList>("simulator");
        QTest::addColumn<QString>("waitFor"); // in the simulator's log
        // The delay of 400 ms keeps the write going long enough for the signal to arrive in the
        // middle of it.
        QTest::newRow("during a wave") << QStringList{"--latency", "400"} << "RX PUT=";
        // A reset of 600000 ms is 10 minutes, as long as the --come-back time given below, so the
        // program is still waiting when the signal comes.
        QTest::newRow("during the come-back wait") << QStringList{"--reset-ms", "600000"} << "IGNORED WRX=";
    }

    void interruptOnACable()
    {
        QFETCH(QStringList, simulator);
        QFETCH(QString, waitFor);
        // A simulator of its own, started without --fleet: the modem is reached through a pseudo
        // terminal like one on a serial cable, and m_sim is not started.
        ModemSim cable;
        QVERIFY(cable.start(simulator));
        const QString jobs = path("cable.csv");
        QVERIFY(BatchFleet::writeFile(jobs, "name,connection,password\ncable,serial:" + cable.ptyPath() + ",1234\n"));
        // --resume is given from the start although there is no report yet; the run then begins
        // with the first row.
        const QStringList args{"batch",        jobs,          "--steps",     "backup,write,verify,reset",
                               "--backup-dir", path("b"),     "--template",  path("t.vcfg"),
                               "--waves",      "1,rest",      "--come-back", "10m",
                               "--report",     path("r.csv"), "--resume"};
        BatchFleet::writeFile(path("t.vcfg"), "[General]\nAPN1=internet.rollout\n");
        // The process is started here and not through batch(), which returns only when the program
        // has ended: the signal has to be sent while it runs.
        QProcess process;
        process.setProcessEnvironment(m_environment);
        process.setWorkingDirectory(m_work->path());
        process.start(BRENOXCLI_PATH, args);
        QVERIFY(process.waitForStarted());
        // Waits for the line in the simulator's log instead of a fixed time, so the signal hits
        // the intended phase on a slow machine too.
        QVERIFY2(cable.waitForLog(waitFor, 60000), qPrintable(cable.log().right(2000)));
        ::kill(pid_t(process.processId()), SIGINT);
        // One minute is far less than the 10 minutes of the come-back wait, so the program must
        // break off that wait and not sit it out.
        QVERIFY(process.waitForFinished(60000));
        // 130 is 128 + 2, the usual shell code for an end by SIGINT. It is the program's own exit
        // code, so it had the chance to start the modem again and write its report.
        QCOMPARE(process.exitCode(), 130);
        // The last thing the cable modem was sent is START, after the last STOP.
        QTRY_VERIFY2(cable.log().lastIndexOf("START=") > cable.log().lastIndexOf("STOP="),
                     qPrintable(cable.log().right(2000)));
        const QVector<VBatchResult> rows = readReport();
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.at(0).status, VBatchResult::Status::Cancelled);
    }

    // A window that opens 3 s after the start and closes 4 s later, with
    // --window-end stop: no modem before it opens, the rest not started
    // once it closed, and a plain --resume goes on with them.
    void windowOpensLaterAndEndStops()
    {
        // With 300 ms of delay and one job the modems run slowly one after another, so that six of
        // them do not fit into a window of 4 s.
        QVERIFY(startFleet(6, {"--latency", "300"}));
        const QString jobs = fleetRows();
        const QDateTime start = QDateTime::currentDateTime();
        const QTime open = start.time().addSecs(3);
        // The text drops the milliseconds, so the window can open up to a second early. A start at
        // 10:00:00.900 gives 10:00:03.900, written as 10:00:03, which is 2.1 s after the start.
        const QString window = open.toString("HH:mm:ss") + "-" + open.addSecs(4).toString("HH:mm:ss");
        const QStringList options{"--steps", "write,verify", "--jobs", "1"};
        const CliRun run = batch(jobs, options + QStringList{"--window", window, "--window-end", "stop"});
        QCOMPARE(run.exitCode, 11);
        QVERIFY2(run.err.contains("waiting for the maintenance window " + window), qPrintable(run.err));
        QVERIFY2(run.err.contains("the maintenance window " + window + " ended; go on with --resume"),
                 qPrintable(run.err));
        int done = 0, notStarted = 0;
        for (const VBatchResult &row : readReport()) {
            if (row.status == VBatchResult::Status::Done) {
                ++done;
                // The limit is 2000 ms and not 3000 because of the part of a second lost in the
                // window's text.
                QVERIFY2(start.msecsTo(row.started) >= 2000, qPrintable(row.started.toString(Qt::ISODateWithMs)));
            } else {
                QCOMPARE(row.status, VBatchResult::Status::NotStarted);
                QCOMPARE(row.error, "the maintenance window " + window + " ended");
                ++notStarted;
            }
        }
        // How many modems fit depends on the machine, so the test asks for at least one on each
        // side of the closing time and not for a fixed number.
        QVERIFY(done >= 1);
        QVERIFY(notStarted >= 1);

        // The window options are left out here, so the rest starts at once. No --continue is
        // needed: the end of a window is neither a halt nor a pause for approval.
        const CliRun resumed = batch(jobs, options + QStringList{"--resume"});
        QVERIFY2(resumed.exitCode == 0, qPrintable(resumed.err));
        int skipped = 0;
        for (const VBatchResult &row : readReport())
            skipped += row.status == VBatchResult::Status::Skipped ? 1 : 0;
        // The resumed run skips exactly the modems finished inside the window, and its exit code 0
        // says that the others are done.
        QCOMPARE(skipped, done);
    }

    // The nightly roll-out's systemd user units as shipped, with the
    // program where this build has it.
    void nightlyUnitsVerify()
    {
        const QString analyze = QStandardPaths::findExecutable("systemd-analyze");
        if (analyze.isEmpty())
            QSKIP("systemd-analyze is not installed");
        const QDir shipped(QStringLiteral(TESTS_SOURCE_DIR "/../packaging/systemd"));
        QStringList units;
        for (const QString &name : QStringList{"brenox-rollout.service", "brenox-rollout.timer"}) {
            QFile file(shipped.filePath(name));
            QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
            QByteArray text = file.readAll();
            // Checked before the replacement: if the unit named another path, replace() would
            // change nothing and the built program would not be the one verified. The timer has no
            // such line and is let through.
            QVERIFY(!name.endsWith(".service") || text.contains("ExecStart=/usr/bin/brenox-cli batch "));
            // systemd-analyze verify complains about a command that does not exist, and /usr/bin
            // need not hold the program on a build machine.
            text.replace("/usr/bin/brenox-cli", BRENOXCLI_PATH);
            QVERIFY(BatchFleet::writeFile(path(name), QString::fromUtf8(text)));
            units << path(name);
        }
        QProcess verify;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The --user mode wants a runtime directory, which a session without a login manager may
        // lack; the temporary one stands in for it.
        environment.insert("XDG_RUNTIME_DIR", m_dir.path());
        verify.setProcessEnvironment(environment);
        verify.start(analyze, QStringList{"--user", "verify"} + units);
        QVERIFY(verify.waitForFinished(60000));
        const QString said = QString::fromUtf8(verify.readAllStandardError() + verify.readAllStandardOutput());
        QVERIFY2(verify.exitCode() == 0, qPrintable(said));
        // A message can come with exit code 0, so the output is searched as well. Only lines that
        // name these units count, as the tool may also speak about other units of the machine.
        QVERIFY2(!said.contains("brenox-rollout"), qPrintable(said));
        // The options it gives are the program's own.
        const CliRun help = runBrenoxCli({"batch", "--help"}, m_environment, m_work->path());
        // Guards against an option being renamed in the program while the units still use the old
        // name; the help text is the list to compare with.
        for (const char *option : {"--waves", "--come-back", "--restore-on-failure", "--window", "--window-end"})
            QVERIFY2(help.out.contains(option), option);
    }

    void badOptions_data()
    {
        QTest::addColumn<QStringList>("options");
        // A piece of the expected message, long enough to show which option was refused and why,
        // so that a refusal for another reason does not pass.
        QTest::addColumn<QString>("what");
        QTest::newRow("rest not last") << QStringList{"--waves", "rest,1"} << "--waves: \"rest\" must be the last";
        QTest::newRow("zero") << QStringList{"--waves", "1,0"} << "--waves: \"0\" is not";
        QTest::newRow("share") << QStringList{"--waves", "150%"} << "--waves: \"150%\" is not";
        QTest::newRow("halt-at") << QStringList{"--halt-at", "x"} << "--halt-at: \"x\" is not a share";
        QTest::newRow("halt-min") << QStringList{"--waves", "1", "--halt-min", "0"} << "--halt-min";
        QTest::newRow("halt-min alone") << QStringList{"--halt-min", "2"} << "--halt-min needs";
        // Brings its own --steps after the "write" of the test function, because without the reset
        // step the program would refuse --come-back before looking at its value.
        QTest::newRow("come-back time") << QStringList{"--steps", "reset", "--come-back", "soon"}
                                        << "--come-back: \"soon\" is not a time";
        // Relies on the test function's "--steps write": neither reset nor backup is among the
        // steps, which is what this case and the restore case at the end need.
        QTest::newRow("come-back without reset")
            << QStringList{"--come-back", "5s"} << "--come-back needs the reset step";
        QTest::newRow("pause without waves")
            << QStringList{"--pause-after-wave", "1"} << "--pause-after-wave needs --waves";
        QTest::newRow("pause zero") << QStringList{"--waves", "1", "--pause-after-wave", "0"}
                                    << "--pause-after-wave: \"0\"";
        QTest::newRow("window") << QStringList{"--window", "25:00-05:00"}
                                << "--window: \"25:00-05:00\" is not a window";
        QTest::newRow("window zone") << QStringList{"--window", "01:00-05:00", "--window-tz", "Mars/Olympus"}
                                     << "is not a time zone";
        QTest::newRow("window end") << QStringList{"--window", "01:00-05:00", "--window-end", "later"}
                                    << "--window-end takes wait or stop";
        QTest::newRow("window end alone") << QStringList{"--window-end", "stop"} << "need --window";
        QTest::newRow("restore without backup")
            << QStringList{"--restore-on-failure"} << "--restore-on-failure needs the backup step";
    }

    void badOptions()
    {
        QFETCH(QStringList, options);
        QFETCH(QString, what);
        QVERIFY(startFleet(2));
        const CliRun run = batch(fleetRows(), QStringList{"--steps", "write"} + options);
        QCOMPARE(run.exitCode, 2);
        QVERIFY2(run.err.contains(what), qPrintable(run.err));
        // Options are checked before any modem is contacted: a run refused with exit code 2 has
        // not sent a single command to the fleet.
        for (const QString &name : m_sim->fleetPorts().keys())
            QVERIFY(m_sim->logged(name + " RX").isEmpty());
    }

private:
    // Valid for the current test only, since init() replaces the directory behind it.
    QString path(const QString &name) const { return m_work->filePath(name); }

    // Returns false instead of using QVERIFY, which leaves a function without a value and so does
    // not fit here; the caller wraps the call in QVERIFY.
    bool startFleet(int size, const QStringList &extra = {})
    {
        // Made before the simulator starts, which is told to keep the modem states there.
        QDir().mkpath(path("state"));
        m_sim->setReadyTimeout(30000);
        // The defaults come first and the test's extra options after them, so that a test can give
        // a --reset-ms of its own.
        if (!m_sim->start(QStringList{"--fleet", QString::number(size), "--fleet-csv", path("fleet.csv"),
                                      "--fleet-state-dir", path("state"), "--reset-ms", "1"}
                          + extra)) {
            qWarning() << m_sim->errorString();
            return false;
        }
        if (!BatchFleet::readFleetList(path("fleet.csv"), &m_fleetRows, &m_faults))
            return false;
        BatchFleet::writeFile(path("t.vcfg"), "[General]\nAPN1=internet.rollout\nLOG1=rollout\n");
        // One line more than modems, because the first row is the header. A shorter list would
        // mean that part of the fleet is missing.
        return m_fleetRows.size() == size + 1;
    }

    // Puts the header in front of the given rows and returns the file's path, or a null string if
    // it could not be written. It overwrites the job list of an earlier call in the same test.
    QString writeJobs(const QStringList &rows)
    {
        const QString file = path("jobs.csv");
        return BatchFleet::writeFile(file, m_fleetRows.first() + "\n" + rows.join("\n") + "\n") ? file : QString();
    }
    QString fleetRows() { return writeJobs(m_fleetRows.mid(1)); }
    QString faultyFirst()
    {
        QStringList sound, faulty;
        for (const QString &row : m_fleetRows.mid(1))
            (m_faults.contains(row.section(',', 0, 0)) ? faulty : sound) << row;
        return writeJobs(faulty + sound);
    }
    // The one faulty modem second in the list, after a sound one.
    QString faultySecond()
    {
        QStringList sound, faulty;
        for (const QString &row : m_fleetRows.mid(1))
            (m_faults.contains(row.section(',', 0, 0)) ? faulty : sound) << row;
        // With faults {m004} the order becomes m001, m004, m002, m003 and so on. value(0) and
        // mid(1) together take each sound row once.
        return writeJobs(QStringList{sound.value(0)} + faulty + sound.mid(1));
    }

    // Passes the test's options last, after the template and the report path that the read helpers
    // rely on. A test that needs another report can thus name it again.
    CliRun batch(const QString &jobs, const QStringList &options)
    {
        return runBrenoxCli(QStringList{"batch", jobs, "--template", path("t.vcfg"), "--report", path("r.csv")}
                                + options,
                            m_environment, m_work->path(), RunLimitMs);
    }

    QVector<VBatchResult> readReport() const
    {
        QVector<VBatchResult> rows;
        QString error;
        // A report that cannot be read gives a warning and not a failure at this place, so a test
        // sees it by the number or content of the rows it compares.
        if (!VBatchReport::read(path("r.csv"), &rows, &error))
            qWarning() << error;
        return rows;
    }

    QMap<QString, QString> readState(const QString &name) const
    {
        // The simulator's own record of the modem, read from disk. It shows what the modem holds,
        // independent of what the program reports.
        return ModemSim::readStateFile(path("state/" + name + ".state"));
    }

    // What a modem holds: its settings and password, without the counts.
    QMap<QString, QString> settingsOf(const QString &name) const
    {
        QMap<QString, QString> state = readState(name);
        // A write followed by a restore raises the PUT count, so equal settings would compare as
        // different with the counts left in. The password stays in the comparison.
        for (const char *count : {"#puts", "#resets", "#away"})
            state.remove(count);
        return state;
    }

    // The commands a modem received, in order.
    QStringList commandsOf(const QString &name) const
    {
        QStringList commands;
        for (const QByteArray &line : m_sim->logged(name + " RX"))
            commands << QString::fromLatin1(line);
        return commands;
    }

    // PUT packets a modem stored, from its state.
    int puts(const QString &name) const
    {
        return ModemSim::readStateFile(path("state/" + name + ".state")).value("#puts").toInt();
    }

    QTemporaryDir m_dir;
    QProcessEnvironment m_environment;
    QScopedPointer<QTemporaryDir> m_work;
    QScopedPointer<ModemSim> m_sim;
    // The fleet list as the simulator wrote it, header first; that is why the helpers start at
    // mid(1).
    QStringList m_fleetRows;
    // Keyed by modem name and filled by startFleet(). Tests look at the names and their number,
    // not at the values.
    QMap<QString, QString> m_faults;
};

// Runs on a QCoreApplication, so no display is needed. The moc include below belongs to it,
// because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_GUILESS_MAIN(TstRollout)
#include "tst_rollout.moc"
