/*
 * Drives batch runs at two levels: some tests hand a job list and a plan straight to VBatchRunner,
 * the others go through the command line's batch verb with runCommand(). A test starts its
 * simulators, writes a job list naming their ports into a temporary folder, runs to the end, and
 * then compares two accounts of the run: the report's rows and the commands the simulators
 * received. Tests that use the runner call plan.prepare() first and expect an empty list of
 * problems from it. The simulators are separate processes, so a test that must act in mid-run
 * polls their received commands from a timer.
 */
#include "cli/clibatchcommand.h"
#include "batch/vbatchreport.h"
#include "batch/vbatchrunner.h"
#include "batch/vjoblist.h"
#include "settings/vsettings.h"
#include "support/batchfleet.h"
#include "support/modemsim.h"

#include <QCommandLineParser>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTextStream>
#include <QtTest>

#include <unistd.h>

// Batch runs end to end against a small fleet of simulated modems, one
// simulator process per modem on its own loopback port.
namespace {

// Sorts a copy of the rows by job index, so that at(i) is job i in whatever order the parallel
// rows ended.
QVector<VBatchResult> byIndex(const VBatchReport &report)
{
    QVector<VBatchResult> rows = report.rows();
    std::sort(rows.begin(), rows.end(), [](const auto &a, const auto &b) { return a.index < b.index; });
    return rows;
}

// Returns the file name on success and an empty string on failure, so the result can go straight
// into plan.templateFile or be checked with isEmpty().
QString saveTemplate(const QString &fileName, const QMap<QString, QString> &values)
{
    VSettings store;
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        store.setValue(it.key(), it.value());
    return store.save(fileName) ? fileName : QString();
}

// What one call of runCommand() left behind. The status stays at -1 when the parser refuses the
// arguments, because the command is then not run at all.
struct CommandRun
{
    int status = -1;
    QString out;
    QString err;
};

// The command line's batch verb, in process.
CommandRun runCommand(const QStringList &args, CliBatchCommand **running = nullptr)
{
    QCommandLineParser parser;
    CliBatchCommand::addOptions(parser);
    CommandRun run;
    // QCommandLineParser takes the first entry for the program's name and skips it; without one
    // the job list's path would be lost.
    if (!parser.parse(QStringList{"brenox-cli"} + args)) {
        run.err = parser.errorText();
        return run;
    }
    // Makes a line sink that appends to the given string. The sink holds a reference, so run is
    // declared before the command that writes to it and outlives it.
    const auto append = [](QString &to) { return [&to](const QString &line) { to += line + '\n'; }; };
    CliBatchCommand command({append(run.out), append(run.err), append(run.err)});
    // run() returns only when the batch is over, so a caller that wants to interrupt it gets the
    // command's address beforehand and uses it from a timer. The address is cleared afterwards, as
    // the command is a local that dies with this call.
    if (running)
        *running = &command;
    run.status = int(command.run(parser, parser.positionalArguments()));
    if (running)
        *running = nullptr;
    return run;
}

} // namespace

// Each test builds its own fleet or simulator and its own temporary folder, so no modem state or
// report passes from one to the next and they can run singly or in any order. The slots ending in
// _data fill the table for the test of the same name.
class TstBatch : public QObject
{
    Q_OBJECT

private slots:
    // A filled cell in the job list beats the template for that row alone, and an empty cell falls
    // back to the template. Row m0 brings its own APN1, row m2 its own LOG1, and row m1 leaves
    // both to the template.
    void overridesReachOnlyTheirModem()
    {
        BatchFleet fleet;
        QVERIFY2(fleet.start({{}, {}, {}}), qPrintable(fleet.error()));
        QTemporaryDir dir;
        const QString jobs = dir.filePath("jobs.csv");
        QVERIFY(BatchFleet::writeFile(jobs, QString("name,connection,password,APN1,LOG1\n"
                                                    "m0,%1,1234,north.apn,\n"
                                                    "m1,%2,1234,,\n"
                                                    "m2,%3,1234,,user-two\n")
                                                .arg(fleet.connection(0), fleet.connection(1), fleet.connection(2))));
        VJobList list;
        QVERIFY(list.load(jobs));
        VBatchPlan plan;
        plan.steps = {VBatchStep::Backup, VBatchStep::Write, VBatchStep::Verify};
        plan.templateFile = saveTemplate(dir.filePath("t.vcfg"), {{"APN1", "tmpl.apn"}, {"LOG1", "tmpl.user"}});
        plan.backupDir = dir.filePath("backups");
        plan.logDir = dir.filePath("logs");
        plan.jobs = 3;
        // prepare() returns the problems it finds in the plan and the list; an empty list means
        // the run may start.
        QCOMPARE(plan.prepare(list), QStringList());

        VBatchRunner runner;
        QVERIFY(BatchFleet::runToEnd(runner, list.jobs(), plan, dir.filePath("report.csv")));

        // Expected values by row: m0 ends with north.apn and tmpl.user, m1 with both template
        // values, m2 with tmpl.apn and user-two. A value that leaked from one row to another would
        // show up here.
        const QStringList apn{"north.apn", "tmpl.apn", "tmpl.apn"};
        const QStringList login{"tmpl.user", "tmpl.user", "user-two"};
        const auto rows = byIndex(runner.report());
        QCOMPARE(rows.size(), 3);
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(fleet.sim(i).state().value("APN1"), apn.at(i));
            QCOMPARE(fleet.sim(i).state().value("LOG1"), login.at(i));
            QCOMPARE(rows.at(i).status, VBatchResult::Status::Done);
            // Both settings are written on each modem, whether the value came from the row or from
            // the template.
            QCOMPARE(rows.at(i).keysWritten, 2);
            QCOMPARE(rows.at(i).step, QStringLiteral("verify"));
            // The backup holds what the modem had before the write.
            VSettings backup;
            QVERIFY2(backup.load(rows.at(i).backupFile), qPrintable(rows.at(i).backupFile));
            // The simulators were started with no APN1 set, while the write gives each of them
            // one. An empty value in the backup therefore shows that it was taken before the
            // write.
            QCOMPARE(backup.value("APN1").toString(), QString());
            QVERIFY(QFileInfo(rows.at(i).backupFile).fileName().startsWith(QString("m%1-").arg(i)));
        }
        // Each modem's traffic in a log of its own, the password masked.
        for (int i = 0; i < 3; ++i) {
            QFile log(dir.filePath(QString("logs/m%1.log").arg(i)));
            QVERIFY(log.open(QIODevice::ReadOnly));
            const QByteArray text = log.readAll();
            QVERIFY(text.contains("<OUT>:"));
            QVERIFY(text.contains("WRX=****"));
            // The password must be missing from the whole log and not just from the login: later
            // commands carry it too.
            QVERIFY(!text.contains("1234"));
        }
        // The file says the same as the runner.
        QVector<VBatchResult> onDisk;
        QString error;
        QVERIFY2(VBatchReport::read(dir.filePath("report.csv"), &onDisk, &error), qPrintable(error));
        QCOMPARE(onDisk.size(), 3);
    }

    // Four rows run side by side, two of them bound to fail in different ways: m1 for its
    // password, m2 for its link. The other two must finish as if alone, and only the link failure
    // is worth another try.
    void faultyModemFailsAlone()
    {
        BatchFleet fleet;
        // The second simulator expects 9999 while its row in the job list says 1234, so its login
        // is refused.
        QVERIFY2(fleet.start({{}, {"--password", "9999"}, {}, {}}), qPrintable(fleet.error()));
        QTemporaryDir dir;
        const QString jobs = dir.filePath("jobs.csv");
        // The third modem is gone. Its port is held bound and never
        // listening, so that it refuses every connection: a port merely
        // left free may be taken by another test's simulator meanwhile.
        QTcpSocket gone;
        // Port 0 lets the system choose a free port; localPort() then gives the number that goes
        // into the job list.
        QVERIFY(gone.bind(QHostAddress(QHostAddress::LocalHost), quint16(0)));
        QString text = "name,connection,password,APN1\n";
        // Row 2 gets the held port in place of its simulator's. That simulator is stopped below,
        // as nothing in the list leads to it.
        for (int i = 0; i < 4; ++i)
            text += QString("m%1,%2,1234,apn-%1\n")
                        .arg(i)
                        .arg(i == 2 ? QStringLiteral("tcp:127.0.0.1:%1").arg(gone.localPort()) : fleet.connection(i));
        QVERIFY(BatchFleet::writeFile(jobs, text));
        fleet.sim(2).stop();

        VJobList list;
        QVERIFY(list.load(jobs));
        VBatchPlan plan;
        plan.steps = {VBatchStep::Write, VBatchStep::Verify};
        plan.jobs = 4;
        // Retries come on top of the first attempt, so a row that keeps failing is tried 1 + 2 = 3
        // times. The short pause between them keeps the test quick.
        plan.retries = 2;
        plan.retryPauseMs = 50;
        QCOMPARE(plan.prepare(list), QStringList());
        VBatchRunner runner;
        QSignalSpy retrying(&runner, &VBatchRunner::rowRetrying);
        QVERIFY(BatchFleet::runToEnd(runner, list.jobs(), plan, dir.filePath("report.json")));

        const auto rows = byIndex(runner.report());
        QCOMPARE(rows.size(), 4);
        QCOMPARE(rows.at(0).status, VBatchResult::Status::Done);
        QCOMPARE(rows.at(3).status, VBatchResult::Status::Done);
        QCOMPARE(fleet.sim(0).state().value("APN1"), QStringLiteral("apn-0"));
        QCOMPARE(fleet.sim(3).state().value("APN1"), QStringLiteral("apn-3"));

        // A refused password is not tried again: it would stay wrong.
        QCOMPARE(rows.at(1).status, VBatchResult::Status::Failed);
        QCOMPARE(rows.at(1).error, QStringLiteral("Invalid password"));
        QCOMPARE(rows.at(1).attempts, 1);
        QCOMPARE(BatchFleet::commandsAfterLogin(fleet.sim(1)), QStringList());
        // The login was the one command this modem saw: nothing followed the refusal, and no
        // second login was made.
        QCOMPARE(fleet.sim(1).receivedCommands().size(), 1);

        // A link that cannot be had is tried again, then given up.
        QCOMPARE(rows.at(2).status, VBatchResult::Status::Failed);
        // The row never got past opening its link, and the failure is booked on the first step
        // that needed the link.
        QCOMPARE(rows.at(2).step, QStringLiteral("write"));
        QCOMPARE(rows.at(2).attempts, 3);
        QVERIFY2(rows.at(2).error.contains("refused", Qt::CaseInsensitive), qPrintable(rows.at(2).error));
        // Three attempts make two retries. Row m1 had a single attempt and the others succeeded,
        // so both signals belong to the unreachable modem.
        QCOMPARE(retrying.size(), 2);
        QCOMPARE(retrying.at(0).at(0).toInt(), 2);
    }

    // Three spellings of one loopback endpoint. Comparing the connection texts would catch only
    // the first; the other two need the addresses behind the names to be compared.
    void rowsOnOneEndpointTakeTurns_data()
    {
        QTest::addColumn<QString>("second"); // how the second row names the first row's modem (%1: its port)
        QTest::newRow("the same text") << "tcp:127.0.0.1:%1";
        QTest::newRow("by host name") << "tcp:localhost:%1";
        QTest::newRow("by IPv4-mapped address") << "tcp:[::ffff:127.0.0.1]:%1";
    }

    void rowsOnOneEndpointTakeTurns()
    {
        QFETCH(QString, second);
        // Two rows name the same modem: they run one after the other even
        // with room for both, while a third on another modem runs beside.
        BatchFleet fleet;
        // The shared modem sends its answers slowly, so that row a is still busy when the runner
        // looks for more work.
        QVERIFY2(fleet.start({{"--trickle-ms", "1"}, {}}), qPrintable(fleet.error()));
        QTemporaryDir dir;
        const QString jobs = dir.filePath("jobs.csv");
        // The inner arg() puts the port into the second row's text before that text enters the
        // list. The outer call fills %1 first, and the two-argument arg() then fills %2 and %3 in
        // one pass.
        QVERIFY(BatchFleet::writeFile(
            jobs, QString("name,connection,password\na,tcp:127.0.0.1:%1,1234\nb,%2,1234\nc,%3,1234\n")
                      .arg(fleet.sim(0).tcpPort())
                      .arg(second.arg(fleet.sim(0).tcpPort()), fleet.connection(1))));
        VJobList list;
        QVERIFY(list.load(jobs));
        VBatchPlan plan;
        plan.steps = {VBatchStep::Info, VBatchStep::Backup};
        plan.backupDir = dir.path();
        // Room for all three rows at once, so if row b waits, it waits for the modem and not for a
        // free place.
        plan.jobs = 3;
        QCOMPARE(plan.prepare(list), QStringList());
        VBatchRunner runner;
        QStringList events;
        connect(&runner, &VBatchRunner::rowStarted, this,
                [&events](int index) { events << QString("start %1").arg(index); });
        connect(&runner, &VBatchRunner::rowFinished, this,
                [&events](int index) { events << QString("end %1").arg(index); });
        QVERIFY(BatchFleet::runToEnd(runner, list.jobs(), plan, QString()));
        // Row 2 overtakes row 1: while row 0 holds the shared modem, the runner passes over row 1
        // and starts the next row whose modem is free.
        QCOMPARE(events.mid(0, 2), QStringList({"start 0", "start 2"}));
        QVERIFY(events.indexOf("end 0") < events.indexOf("start 1"));
        for (const VBatchResult &row : runner.report().rows())
            QCOMPARE(row.status, VBatchResult::Status::Done);
    }

    // The modem starts with LOG1 equal to the template's value and its MODE matches too, so APN1
    // is the one key left to name.
    void verifyNamesTheKeysThatDiffer()
    {
        BatchFleet fleet;
        QVERIFY2(fleet.start({{"--set", "LOG1=other"}}), qPrintable(fleet.error()));
        QTemporaryDir dir;
        const QString jobs = dir.filePath("jobs.csv");
        QVERIFY(BatchFleet::writeFile(jobs, "name,connection,password\nm0," + fleet.connection(0) + ",1234\n"));
        VJobList list;
        QVERIFY(list.load(jobs));
        VBatchPlan plan;
        plan.steps = {VBatchStep::Verify};
        plan.templateFile = saveTemplate(dir.filePath("t.vcfg"), {{"APN1", "x.apn"}, {"LOG1", "other"}, {"MODE", "0"}});
        plan.retryPauseMs = 50;
        QCOMPARE(plan.prepare(list), QStringList());
        VBatchRunner runner;
        QVERIFY(BatchFleet::runToEnd(runner, list.jobs(), plan, QString()));
        const VBatchResult row = runner.report().rows().value(0);
        QCOMPARE(row.status, VBatchResult::Status::Failed);
        QCOMPARE(row.differences, QStringList{"APN1"});
        // Nothing was written: the modem differs from the template.
        QCOMPARE(row.error, QStringLiteral("Differs from the template in APN1"));
        // A difference is a finding about the modem, not a failure of the link, so it is not tried
        // again. The plan leaves its retries at the default, which does allow one: the test of the
        // lost password answer depends on it.
        QCOMPARE(row.attempts, 1);
        // Verify alone reads; it never writes.
        for (const QString &command : fleet.sim(0).receivedCommands())
            QVERIFY2(!command.startsWith("PUT="), qPrintable(command));
    }

    // The plan names its steps in the reverse of the order they must run in. Firmware has to come
    // first, the password change after it, and the restart last, and the modems' command logs show
    // whether the runner sorted them so.
    void firmwarePasswordAndReset()
    {
        BatchFleet fleet;
        QVERIFY2(fleet.start({{}, {}}), qPrintable(fleet.error()));
        QTemporaryDir dir;
        const QString image = dir.filePath("fw.vka");
        QVERIFY(ModemSim::makeImage(image, 0x3C, 3000));
        const QString jobs = dir.filePath("jobs.csv");
        // Each row brings its own new password, so a mix-up between the two parallel rows would
        // show in the simulators' state.
        QVERIFY(BatchFleet::writeFile(jobs, QString("name,connection,password,new-password\n"
                                                    "m0,%1,1234,n3w-0\nm1,%2,1234,n3w-1\n")
                                                .arg(fleet.connection(0), fleet.connection(1))));
        VJobList list;
        QVERIFY(list.load(jobs, VJobList::Options{true}));
        VBatchPlan plan;
        plan.steps = {VBatchStep::Reset, VBatchStep::Passwd, VBatchStep::Firmware};
        plan.firmwareFile = image;
        plan.jobs = 2;
        QCOMPARE(plan.prepare(list), QStringList());
        VBatchRunner runner;
        QVERIFY(BatchFleet::runToEnd(runner, list.jobs(), plan, QString()));
        QFile file(image);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        for (int i = 0; i < 2; ++i) {
            QCOMPARE(runner.report().rows().value(i).status, VBatchResult::Status::Done);
            // Only as many bytes as the file holds are compared, because the modem's image may be
            // longer than the file.
            QCOMPARE(fleet.sim(i).image().left(bytes.size()), bytes);
            QCOMPARE(fleet.sim(i).state().value("#password"), QString("n3w-%1").arg(i));
            // Firmware, then the password, then the restart with the new one.
            const QStringList commands = BatchFleet::commandsAfterLogin(fleet.sim(i));
            // (indexOf with a pattern wants the whole command to match.)
            const int erase = commands.indexOf(QRegularExpression("ERF=1234\r"));
            // indexOf() gives -1 for a missing command, which would pass the comparison below, so
            // the erase must be found first. It still carries the old password 1234, a second sign
            // that the password had not changed yet.
            QVERIFY(erase >= 0);
            QVERIFY(erase < commands.indexOf(QRegularExpression("PSW=.*")));
            // The filter keeps the order of the commands. For modem 0 it must leave PSW=1234;n3w-0
            // and then RST=n3w-0: the change names the old and the new password, and the restart
            // already uses the new one.
            QCOMPARE(commands.filter(QRegularExpression("^(PSW|RST)=")),
                     QStringList({QString("PSW=1234;n3w-%1\r").arg(i), QString("RST=n3w-%1\r").arg(i)}));
            // The restart ends the exchange, so no command may follow it.
            QCOMPARE(commands.last(), QString("RST=n3w-%1\r").arg(i));
        }
    }

    void passwordChangeWhoseAnswerWasLost()
    {
        // The link drops right after the modem took PSW: the answer never
        // comes. The retry finds the old password refused and the new one
        // taken, so the change went through.
        const QString psw = "PSW=1234;n3w\r";
        BatchFleet fleet;
        // The limit is the length of the login plus that of the change: 9 bytes for WRX=1234 and
        // 13 for PSW=1234;n3w, each with its carriage return, 22 in all. One byte less and the
        // modem would not have the whole PSW command when the link drops.
        QVERIFY2(fleet.start({{"--drop-after", QString::number(QByteArray("WRX=1234\r").size() + psw.size())}}),
                 qPrintable(fleet.error()));
        QTemporaryDir dir;
        const QString jobs = dir.filePath("jobs.csv");
        QVERIFY(BatchFleet::writeFile(jobs, "name,connection,password,new-password\nm0," + fleet.connection(0)
                                                + ",1234,n3w\n"));
        VJobList list;
        QVERIFY(list.load(jobs, VJobList::Options{true}));
        VBatchPlan plan;
        plan.steps = {VBatchStep::Passwd, VBatchStep::Reset};
        // The retries stay at their default here; the test needs at least one, since the row can
        // only recover on a second link.
        plan.retryPauseMs = 50;
        QCOMPARE(plan.prepare(list), QStringList());
        VBatchRunner runner;
        QVERIFY(BatchFleet::runToEnd(runner, list.jobs(), plan, QString()));
        const VBatchResult row = runner.report().rows().value(0);
        QVERIFY2(row.status == VBatchResult::Status::Done, qPrintable(row.error));
        QCOMPARE(fleet.sim(0).state().value("#password"), QStringLiteral("n3w"));
        const QStringList commands = fleet.sim(0).receivedCommands();
        // The change went out once. Sending it again on the second link would fail, as the old
        // password it names is no longer valid.
        QCOMPARE(commands.count(psw), 1);
        QCOMPARE(commands.count("WRX=1234\r"), 2); // the first link, then refused
        QVERIFY(commands.contains("WRX=n3w\r"));
        // The row goes on to its remaining step with the password that was found to work.
        QCOMPARE(commands.last(), QStringLiteral("RST=n3w\r"));
    }

    // The rows end a cable run at different points: at a login left unanswered, at a login
    // answered with an error, right after STOP, and while the modem keeps an INFO request waiting.
    // The two failures come about by themselves, so their cancelOn is empty.
    void cableModemIsStartedAfterAFailure_data()
    {
        QTest::addColumn<QStringList>("simArgs");
        QTest::addColumn<QString>("cancelOn"); // the run is cancelled once the modem has this command
        QTest::addColumn<int>("status");
        QTest::newRow("silent login") << QStringList{"--silent", "WRX"} << QString()
                                      << int(VBatchResult::Status::Failed);
        QTest::newRow("refused login") << QStringList{"--error", "WRX:0"} << QString()
                                       << int(VBatchResult::Status::Failed);
        QTest::newRow("cancel in the pause after STOP")
            << QStringList() << "STOP=1234\r" << int(VBatchResult::Status::Cancelled);
        // The modem does not answer INFO, which keeps the exchange open long enough for the cancel
        // to arrive inside it.
        QTest::newRow("cancel during the exchange")
            << QStringList{"--silent", "INFO"} << "INFO=1234\r" << int(VBatchResult::Status::Cancelled);
    }

    // A row over a cable: whatever ends it after STOP, START follows before
    // the port closes.
    void cableModemIsStartedAfterAFailure()
    {
        QFETCH(QStringList, simArgs);
        QFETCH(QString, cancelOn);
        QFETCH(int, status);

        ModemSim sim;
        QVERIFY2(sim.start(simArgs), qPrintable(sim.errorString()));
        QTemporaryDir dir;
        const QString jobs = dir.filePath("jobs.csv");
        // The row names the simulator's pseudo-terminal as a serial port instead of its TCP port;
        // a cable is where STOP and START frame the exchange.
        QVERIFY(BatchFleet::writeFile(jobs,
                                      QString("name,connection,password\ncable,serial:%1,1234\n").arg(sim.ptyPath())));
        VJobList list;
        QVERIFY(list.load(jobs));
        VBatchPlan plan;
        plan.steps = {VBatchStep::Info};
        // With no retries there is a single pass over the cable, so the first and the last command
        // checked below belong to the same attempt.
        plan.retries = 0;
        QCOMPARE(plan.prepare(list), QStringList());
        VBatchRunner runner;
        QTimer poll;
        // Runs inside the event loop that carries the batch. It cancels once, as soon as the
        // simulator has logged the awaited command, and then stops itself.
        connect(&poll, &QTimer::timeout, this, [&] {
            if (!cancelOn.isEmpty() && sim.receivedCommands().contains(cancelOn)) {
                runner.cancel();
                poll.stop();
            }
        });
        poll.start(10);
        QVERIFY(BatchFleet::runToEnd(runner, list.jobs(), plan, QString()));
        QCOMPARE(runner.report().rows().size(), 1);
        QCOMPARE(int(runner.report().rows().first().status), status);
        // The simulator is another process and may log START a moment after the run has ended
        // here, so wait for it before reading the last command.
        QVERIFY(sim.waitForCommand("START="));
        QCOMPARE(sim.receivedCommands().first(), QStringLiteral("STOP=1234\r"));
        QCOMPARE(sim.receivedCommands().last(), QStringLiteral("START=1234\r"));
        QVERIFY(sim.log().contains("# started"));
    }

    void cancelReportsExactlyTheFinishedRows()
    {
        // m1 answers slowly, so it is still running when m0 has finished
        // and the run is stopped; m2 and m3 never start.
        BatchFleet fleet;
        QVERIFY2(fleet.start({{}, {"--trickle-ms", "5"}, {}, {}}), qPrintable(fleet.error()));
        QTemporaryDir dir;
        const QString jobs = dir.filePath("jobs.csv");
        QString text = "name,connection,password\n";
        for (int i = 0; i < 4; ++i)
            text += QString("m%1,%2,1234\n").arg(i).arg(fleet.connection(i));
        QVERIFY(BatchFleet::writeFile(jobs, text));
        VJobList list;
        QVERIFY(list.load(jobs));
        VBatchPlan plan;
        plan.steps = {VBatchStep::Backup};
        plan.backupDir = dir.path();
        // Two places for four rows: m0 and m1 fill them, and m2 could start only in the place m0
        // leaves.
        plan.jobs = 2;
        QCOMPARE(plan.prepare(list), QStringList());

        VBatchRunner runner;
        // The first row to finish cancels the run, and m0 is that row because m1 is slowed down.
        // The place it frees must not be handed to m2.
        connect(&runner, &VBatchRunner::rowFinished, &runner, &VBatchRunner::cancel);
        const QString reportFile = dir.filePath("report.csv");
        QVERIFY(BatchFleet::runToEnd(runner, list.jobs(), plan, reportFile));

        // The rows are read back from the file, so this also shows that a cancelled run still
        // leaves a complete report.
        QVector<VBatchResult> rows;
        QString error;
        QVERIFY2(VBatchReport::read(reportFile, &rows, &error), qPrintable(error));
        // A row that was started and then cancelled is reported; rows that were not started are
        // left out, so a later resume can still find them undone.
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows.at(0).name, QStringLiteral("m0"));
        QCOMPARE(rows.at(0).status, VBatchResult::Status::Done);
        QCOMPARE(rows.at(1).name, QStringLiteral("m1"));
        QCOMPARE(rows.at(1).status, VBatchResult::Status::Cancelled);
        // The backup was cut short, so the row must not point to a file as if it were a usable
        // backup.
        QVERIFY(rows.at(1).backupFile.isEmpty());
        QVERIFY(fleet.sim(2).receivedCommands().isEmpty());
        QVERIFY(fleet.sim(3).receivedCommands().isEmpty());
    }

    // Each entry breaks one thing in the second row, the steps or the template, and gives the text
    // the error must contain. The first row of the list stays valid, so a run that started before
    // checking everything would reach modem 0.
    void commandRefusesAFaultyListAndSendsNothing_data()
    {
        QTest::addColumn<QString>("row"); // the second row; %1 is its connection
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("what");
        const QStringList write{"--steps", "write,verify"};
        QTest::newRow("bad value") << "m1,%1,1234,5000" << write << "jobs.csv:3:";
        QTest::newRow("duplicate name") << "m0,%1,1234," << write << "already used on line 2";
        QTest::newRow("bad connection") << "m1,tcp:127.0.0.1,1234," << write << "bad connection";
        // This row lacks the final comma the others have. An empty last cell would count as a
        // fourth field; without the comma there are just three.
        QTest::newRow("field count") << "m1,%1,1234" << write << "3 fields, the header 4";
        QTest::newRow("passwd without new password")
            << "m1,%1,1234," << QStringList{"--steps", "passwd"} << "new-password";
        QTest::newRow("firmware file missing")
            << "m1,%1,1234," << QStringList{"--steps", "firmware", "--firmware", "/nonexistent.vka"}
            << "/nonexistent.vka";
        QTest::newRow("unknown step") << "m1,%1,1234," << QStringList{"--steps", "backup,flash"} << "\"flash\"";
        QTest::newRow("template naming no setting")
            << "m1,%1,1234," << QStringList{"--steps", "write", "--template", "{dir}/env.vcfg"}
            << "env.vcfg is not a settings file: it names no setting of the modem";
        QTest::newRow("template with a server address that is none")
            << "m1,%1,1234," << QStringList{"--steps", "write", "--template", "{dir}/server512.vcfg"}
            << "server512.vcfg:3: IPC2: \"512\" is not an IP address or a host name";
    }

    void commandRefusesAFaultyListAndSendsNothing()
    {
        QFETCH(QString, row);
        QFETCH(QStringList, args);
        QFETCH(QString, what);
        BatchFleet fleet;
        QVERIFY2(fleet.start({{}, {}}), qPrintable(fleet.error()));
        QTemporaryDir dir;
        const QString jobs = dir.filePath("jobs.csv");
        // replace() works on a copy and leaves a row without %1 as it is, where arg() would print
        // a warning. The bad connection entry is such a row.
        QVERIFY(BatchFleet::writeFile(jobs, "name,connection,password,MPSZ\nm0," + fleet.connection(0) + ",1234,512\n"
                                                + QString(row).replace("%1", fleet.connection(1)) + "\n"));
        // Another program's settings: keys, but none of the modem's.
        QVERIFY(BatchFleet::writeFile(dir.filePath("env.vcfg"), "PATH=/usr/bin\nHOME=/root\n"));
        QVERIFY(BatchFleet::writeFile(dir.filePath("server512.vcfg"), "[General]\nIPC1=10.0.0.1\nIPC2=512\n"));
        // The data table is built before the temporary folder exists, so its paths carry {dir},
        // which is filled in here.
        for (QString &arg : args)
            arg.replace("{dir}", dir.path());
        const CommandRun run = runCommand(QStringList{jobs, "--report", dir.filePath("r.csv")} + args);
        QCOMPARE(run.status, int(CliExitStatus::Usage));
        QVERIFY2(run.err.contains(what), qPrintable(run.err));
        // A refused run must not leave a report either, since a later resume would look for one
        // there.
        QVERIFY(!QFileInfo::exists(dir.filePath("r.csv")));
        // Not even a connection: the simulators saw no login.
        QCOMPARE(fleet.sim(0).receivedCommands(), QStringList());
        QCOMPARE(fleet.sim(1).receivedCommands(), QStringList());
    }

    // A report or a traffic log over a file the run reads is refused before
    // any modem is touched, however the path reaches that file.
    void commandRefusesToWriteOverItsInputs_data()
    {
        // The entries reach an input by its own path, by a detour, through a symbolic link and
        // through hard links, and once by way of a traffic log. The last column names the input
        // that the message has to blame.
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("what");
        const QStringList info{"--steps", "info"};
        QTest::newRow("report is the job list") << info + QStringList{"--report", "{dir}/jobs.csv"} << "the job list";
        // The detour through logs works only if that folder exists, so the test creates it.
        QTest::newRow("report is the job list by another path")
            << info + QStringList{"--report", "{dir}/logs/../jobs.csv"} << "the job list";
        QTest::newRow("report is a symbolic link to the job list")
            << info + QStringList{"--report", "{dir}/link.csv"} << "the job list";
        QTest::newRow("report is a hard link to the job list")
            << info + QStringList{"--report", "{dir}/hard.json"} << "the job list";
        QTest::newRow("report is a password file")
            << info + QStringList{"--report", "{dir}/secret.csv"} << "the password file";
        QTest::newRow("report is the template")
            << QStringList{"--steps", "write", "--template", "{dir}/t.vcfg", "--report", "{dir}/template.csv"}
            << "the template";
        QTest::newRow("report is the firmware file")
            << QStringList{"--steps", "firmware", "--firmware", "{dir}/fw.vka", "--report", "{dir}/firmware.json"}
            << "the firmware file";
        // A traffic log takes its row's name, so row m0 would write logs/m0.log, and that name is
        // a link to the job list.
        QTest::newRow("traffic log is the job list")
            << info + QStringList{"--report", "{dir}/r.csv", "--log-dir", "{dir}/logs"} << "the job list";
    }

    void commandRefusesToWriteOverItsInputs()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, what);
        BatchFleet fleet;
        QVERIFY2(fleet.start({{}}), qPrintable(fleet.error()));
        QTemporaryDir dir;
        const QString jobs = dir.filePath("jobs.csv");
        // The password file is given by a relative name and lies beside the job list. The check
        // has to resolve it from there to see that the report's full path is the same file.
        const QString list = "name,connection,password-file\nm0," + fleet.connection(0) + ",secret.csv\n";
        QVERIFY(BatchFleet::writeFile(jobs, list));
        QVERIFY(BatchFleet::writeFile(dir.filePath("secret.csv"), "1234\n"));
        // A password file the run accepts: the user's own and private.
        QVERIFY(QFile::setPermissions(dir.filePath("secret.csv"), QFile::ReadOwner | QFile::WriteOwner));
        QVERIFY(!saveTemplate(dir.filePath("t.vcfg"), {{"MODE", "1"}}).isEmpty());
        QVERIFY(ModemSim::makeImage(dir.filePath("fw.vka"), 0x3C, 2048));
        QVERIFY(QDir(dir.path()).mkdir("logs"));
        QVERIFY(QFile::link(jobs, dir.filePath("link.csv")));
        QVERIFY(QFile::link(jobs, dir.filePath("logs/m0.log")));
        // QFile::link() makes a symbolic link on Unix, so the hard links need the system call,
        // which returns 0 on success. A hard link has no target to follow: only the file's
        // identity on the disk shows that both names are one file.
        QCOMPARE(::link(QFile::encodeName(jobs).constData(), QFile::encodeName(dir.filePath("hard.json")).constData()),
                 0);
        QCOMPARE(::link(QFile::encodeName(dir.filePath("t.vcfg")).constData(),
                        QFile::encodeName(dir.filePath("template.csv")).constData()),
                 0);
        QCOMPARE(::link(QFile::encodeName(dir.filePath("fw.vka")).constData(),
                        QFile::encodeName(dir.filePath("firmware.json")).constData()),
                 0);
        for (QString &arg : args)
            arg.replace("{dir}", dir.path());

        const CommandRun run = runCommand(QStringList{jobs} + args);
        QCOMPARE(run.status, int(CliExitStatus::Usage));
        QVERIFY2(run.err.contains(what) && run.err.contains("no modem was touched"), qPrintable(run.err));
        QFile kept(jobs);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        // The whole text is compared, so a report that truncated, replaced or extended the list
        // would be noticed.
        QCOMPARE(QString::fromUtf8(kept.readAll()), list);
        QCOMPARE(fleet.sim(0).receivedCommands(), QStringList());
    }

    // --resume skips rows as done only for the run that did them.
    void commandResumeTakesOnlyItsOwnRunsReport_data()
    {
        // Each entry makes a report with the first arguments, may change an input, and then
        // resumes with the second. Both report formats appear, because each has to carry the
        // record of its run.
        QTest::addColumn<QString>("report");
        QTest::addColumn<QStringList>("first");
        QTest::addColumn<QString>("change"); // "template", "jobs" or nothing
        QTest::addColumn<QStringList>("second");
        QTest::addColumn<QString>("what");
        const QStringList info{"--steps", "info"};
        const QStringList write{"--steps", "write,verify", "--template", "{dir}/t.vcfg"};
        // The message has to show both sets of steps, those of the report and those asked for now,
        // so the user can see which run the file belongs to.
        QTest::newRow("other steps, CSV")
            << "r.csv" << info << QString() << write << "the steps (info then, write, verify now)";
        QTest::newRow("other steps, JSON")
            << "r.json" << info << QString() << write << "the steps (info then, write, verify now)";
        QTest::newRow("template changed since") << "r.csv" << write << "template" << write << "the template";
        QTest::newRow("job list changed since") << "r.json" << info << "jobs" << info << "the job list";
    }

    void commandResumeTakesOnlyItsOwnRunsReport()
    {
        QFETCH(QString, report);
        QFETCH(QStringList, first);
        QFETCH(QString, change);
        QFETCH(QStringList, second);
        QFETCH(QString, what);
        BatchFleet fleet;
        QVERIFY2(fleet.start({{}, {}}), qPrintable(fleet.error()));
        QTemporaryDir dir;
        const QString jobs = dir.filePath("jobs.csv");
        const QString list =
            QString("name,connection,password\nm0,%1,1234\nm1,%2,1234\n").arg(fleet.connection(0), fleet.connection(1));
        QVERIFY(BatchFleet::writeFile(jobs, list));
        QVERIFY(!saveTemplate(dir.filePath("t.vcfg"), {{"MODE", "1"}}).isEmpty());
        // Loops over pointers so that the two fetched lists are changed in place; looping over the
        // lists by value would fill in copies.
        for (QStringList *args : {&first, &second}) {
            for (QString &arg : *args)
                arg.replace("{dir}", dir.path());
        }
        const QString reportFile = dir.filePath(report);
        const CommandRun earlier = runCommand(QStringList{jobs, "--report", reportFile} + first);
        // The first run must succeed in full. Its report then marks both rows as done, and a
        // resume that accepted it would skip them and exit with success.
        QCOMPARE(earlier.status, int(CliExitStatus::Done));
        // The template keeps its path and gets other contents, MODE 2 for 1, so comparing file
        // names would not reveal the change. The job list gains a row that borrows m1's port, as
        // the fleet has two modems.
        if (change == "template")
            QVERIFY(!saveTemplate(dir.filePath("t.vcfg"), {{"MODE", "2"}}).isEmpty());
        else if (change == "jobs")
            QVERIFY(BatchFleet::writeFile(jobs, list + "m2," + fleet.connection(1) + ",1234\n"));
        // The earlier run has already sent commands, so the test looks for an unchanged count and
        // not for an empty list.
        const int commandsBefore = fleet.sim(0).receivedCommands().size();

        const CommandRun resumed = runCommand(QStringList{jobs, "--report", reportFile, "--resume"} + second);
        QCOMPARE(resumed.status, int(CliExitStatus::Usage));
        QVERIFY2(resumed.err.contains("is the report of another run") && resumed.err.contains(what),
                 qPrintable(resumed.err));
        QCOMPARE(fleet.sim(0).receivedCommands().size(), commandsBefore);
    }

    // A report that does not say which run wrote it cannot say what is done.
    void commandResumeRefusesAReportWithoutItsRun()
    {
        BatchFleet fleet;
        QVERIFY2(fleet.start({{}}), qPrintable(fleet.error()));
        QTemporaryDir dir;
        const QString jobs = dir.filePath("jobs.csv");
        QVERIFY(BatchFleet::writeFile(jobs, "name,connection,password\nm0," + fleet.connection(0) + ",1234\n"));
        const QString reportFile = dir.filePath("r.csv");
        // A report written by hand whose row matches the job list and the step and is marked done.
        // Nothing but the missing record of the run speaks against it.
        QVERIFY(BatchFleet::writeFile(reportFile, "name,connection,status,step,error,keys_written,differences,backup,"
                                                  "info,started,duration_ms,attempts\n"
                                                  "m0,"
                                                      + fleet.connection(0) + ",done,info,,0,,,,,5,1\n"));
        const CommandRun run = runCommand({jobs, "--steps", "info", "--report", reportFile, "--resume"});
        QCOMPARE(run.status, int(CliExitStatus::Usage));
        QVERIFY2(run.err.contains("does not record which run wrote it"), qPrintable(run.err));
        QCOMPARE(fleet.sim(0).receivedCommands(), QStringList());
    }

    // The password change went through and the reset after it failed: the
    // report says so, and the resumed row logs in with the new password.
    void commandResumeAfterPasswordChangeUsesTheNewPassword()
    {
        QTemporaryDir dir;
        // Both simulators are reached through this path, each linking its own pseudo-terminal to
        // it. The connection in the job list stays the same, as it must for the second run to
        // count as a resume of the first.
        const QString port = dir.filePath("modem");
        const QString jobs = dir.filePath("jobs.csv");
        QVERIFY(
            BatchFleet::writeFile(jobs, "name,connection,password,new-password\nm0,serial:" + port + ",1234,n3w\n"));
        const QString reportFile = dir.filePath("r.csv");
        // With no retries the failed reset ends the row at once and leaves it to the resumed run.
        const QStringList args{jobs, "--steps", "passwd,reset", "--report", reportFile, "--retries", "0"};
        {
            // This simulator lives in a block of its own, so it is gone and the link's path is
            // free before the next one starts.
            ModemSim sim;
            QVERIFY2(sim.start({"--link", port, "--error", "RST:1"}), qPrintable(sim.errorString()));
            const CommandRun run = runCommand(args);
            QCOMPARE(run.status, int(CliExitStatus::SomeFailed));
            // The state comes from another process and may lag behind the end of the run, so the
            // comparison is repeated until it holds or times out.
            QTRY_COMPARE(sim.state().value("#password"), QStringLiteral("n3w"));
        }
        QVector<VBatchResult> rows;
        QString error;
        QVERIFY2(VBatchReport::read(reportFile, &rows, &error), qPrintable(error));
        QCOMPARE(rows.size(), 1);
        // The failed step is the reset, which means the password step had passed. The report keeps
        // that in passwordChanged, the one hint the next run has that the list's password is
        // outdated.
        QCOMPARE(rows.first().step, QStringLiteral("reset"));
        QVERIFY(rows.first().passwordChanged);

        // The same modem, its password changed, its flash mended.
        ModemSim sim;
        // A new process knows nothing of the earlier change, so it is started with the new
        // password. The job list still says 1234.
        QVERIFY2(sim.start({"--link", port, "--password", "n3w"}), qPrintable(sim.errorString()));
        const CommandRun resumed = runCommand(args + QStringList{"--resume"});
        QVERIFY2(resumed.status == int(CliExitStatus::Done), qPrintable(resumed.err + resumed.out));
        const QStringList commands = sim.receivedCommands();
        // Both passwords were tried at the login: the list's is refused, the new one is taken, and
        // the restart then uses the new one.
        QVERIFY2(commands.contains("WRX=1234\r") && commands.contains("WRX=n3w\r") && commands.contains("RST=n3w\r"),
                 qPrintable(commands.join(' ')));
        // The change is already made, so the resumed row must not send it again; with the old
        // password in it the modem would refuse it.
        QVERIFY(commands.filter("PSW=").isEmpty());
        QVERIFY2(VBatchReport::read(reportFile, &rows, &error), qPrintable(error));
        QCOMPARE(rows.first().status, VBatchResult::Status::Done);
        // The mark has to survive into the new report, or one more resume would no longer know
        // about the change.
        QVERIFY(rows.first().passwordChanged);
    }

    // A write cancelled after the modem took its first packet counts the
    // settings of that packet.
    void cancelledWriteCountsWhatTheModemTook()
    {
        // The slow answers leave time for the cancel to arrive between the second packet and its
        // acknowledgement.
        BatchFleet fleet;
        QVERIFY2(fleet.start({{"--trickle-ms", "100"}}), qPrintable(fleet.error()));
        QTemporaryDir dir;
        const QString jobs = dir.filePath("jobs.csv");
        QVERIFY(BatchFleet::writeFile(jobs, "name,connection,password\nm0," + fleet.connection(0) + ",1234\n"));
        // Two values fill the first packet; the third goes in a second one.
        const QString t = saveTemplate(dir.filePath("t.vcfg"), {{"APN1", QString(400, 'a')},
                                                                {"APN2", QString(400, 'b')},
                                                                {"LOG1", QString(400, 'c')}});
        QVERIFY(!t.isEmpty());
        VJobList list;
        QVERIFY(list.load(jobs));
        VBatchPlan plan;
        plan.steps = {VBatchStep::Write};
        plan.templateFile = t;
        plan.retries = 0;
        QCOMPARE(plan.prepare(list), QStringList());
        VBatchRunner runner;
        QTimer poll;
        connect(&poll, &QTimer::timeout, this, [&] {
            // A second PUT is sent only after the first was answered, so seeing two means that the
            // first packet was taken and the second is still open.
            if (fleet.sim(0).receivedCommands().filter(QRegularExpression("^PUT=")).size() >= 2) {
                runner.cancel();
                poll.stop();
            }
        });
        poll.start(10);
        QVERIFY(BatchFleet::runToEnd(runner, list.jobs(), plan, QString()));
        const VBatchResult row = runner.report().rows().first();
        QCOMPARE(row.status, VBatchResult::Status::Cancelled);
        // APN1 and APN2 travelled in the first packet and count. LOG1 was in the second, whose
        // answer did not arrive before the cancel, so it does not.
        QCOMPARE(row.keysWritten, 2);
        QCOMPARE(fleet.sim(0).state().value("APN1"), QString(400, 'a'));
    }

    // Three runs over one report: the first leaves m1 failed, the second completes it alone, and
    // the third finds nothing to do.
    void commandResumesWhereItStopped()
    {
        BatchFleet fleet;
        QVERIFY2(fleet.start({{}, {"--password", "9999"}, {}}), qPrintable(fleet.error()));
        QTemporaryDir dir;
        const QString jobs = dir.filePath("jobs.csv");
        const QString report = dir.filePath("report.json");
        auto writeJobs = [&](const QString &secondPassword) {
            // The four-argument arg() fills the markers by number and not by position, so %4, the
            // password of m1, can stand between %2 and %3.
            return BatchFleet::writeFile(jobs, QString("name,connection,password,APN1\n"
                                                       "m0,%1,1234,a0\nm1,%2,%4,a1\nm2,%3,1234,a2\n")
                                                   .arg(fleet.connection(0), fleet.connection(1), fleet.connection(2),
                                                        secondPassword));
        };
        // The same arguments serve all three runs. On the first there is no report yet, and
        // --resume must then simply start from the beginning.
        const QStringList args{jobs, "--steps", "write,verify", "--report", report, "--jobs", "2", "--resume"};
        QVERIFY(writeJobs("1234"));
        CommandRun run = runCommand(args);
        QCOMPARE(run.status, int(CliExitStatus::SomeFailed));
        QVERIFY2(run.out.contains("m1: failed at write: Invalid password"), qPrintable(run.out));

        // The password is put right; the second run touches m1 alone.
        QVERIFY(writeJobs("9999"));
        const int seen0 = fleet.sim(0).receivedCommands().size();
        const int seen2 = fleet.sim(2).receivedCommands().size();
        run = runCommand(args);
        QCOMPARE(run.status, int(CliExitStatus::Done));
        QCOMPARE(fleet.sim(0).receivedCommands().size(), seen0);
        QCOMPARE(fleet.sim(2).receivedCommands().size(), seen2);
        QCOMPARE(fleet.sim(1).state().value("APN1"), QStringLiteral("a1"));

        QVector<VBatchResult> rows;
        QString error;
        QVERIFY2(VBatchReport::read(report, &rows, &error), qPrintable(error));
        QCOMPARE(rows.size(), 3);
        // Rows done by the earlier run stay in the new report as skipped, so the file still covers
        // the whole list.
        QCOMPARE(rows.at(0).status, VBatchResult::Status::Skipped);
        QCOMPARE(rows.at(1).status, VBatchResult::Status::Done);
        QCOMPARE(rows.at(2).status, VBatchResult::Status::Skipped);
        // Done earlier still counts as done for the run after.
        const int seen1 = fleet.sim(1).receivedCommands().size();
        // The report now holds m0 and m2 as skipped and m1 as done. Both must count as finished,
        // or this run would contact modems again.
        run = runCommand(args);
        QCOMPARE(run.status, int(CliExitStatus::Done));
        QCOMPARE(fleet.sim(1).receivedCommands().size(), seen1);
    }

    void commandInterruptedWritesTheReport()
    {
        BatchFleet fleet;
        QVERIFY2(fleet.start({{"--trickle-ms", "5"}, {}, {}}), qPrintable(fleet.error()));
        QTemporaryDir dir;
        const QString jobs = dir.filePath("jobs.csv");
        QString text = "name,connection,password\n";
        for (int i = 0; i < 3; ++i)
            text += QString("m%1,%2,1234\n").arg(i).arg(fleet.connection(i));
        QVERIFY(BatchFleet::writeFile(jobs, text));
        // The interrupt comes while m0 sends its settings, slowly.
        CliBatchCommand *command = nullptr;
        QTimer poll;
        connect(&poll, &QTimer::timeout, this, [&] {
            // The pointer is null until runCommand() has built the command and again after it has
            // finished, so the timer must test it first. The zero timeout makes waitForCommand() a
            // mere look, which keeps the event loop of the batch running.
            if (command && fleet.sim(0).waitForCommand("GET=", 0)) {
                command->interrupt();
                poll.stop();
            }
        });
        poll.start(20);
        const QString report = dir.filePath("r.csv");
        const CommandRun run = runCommand({jobs, "--steps", "backup", "--backup-dir", dir.path(), "--report", report},
                                          &command);
        QCOMPARE(run.status, int(CliExitStatus::Interrupted));
        QVector<VBatchResult> rows;
        QString error;
        QVERIFY2(VBatchReport::read(report, &rows, &error), qPrintable(error));
        // Without --jobs the rows run one at a time, so m0 is the only one started when the
        // interrupt comes, and the only one reported.
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.at(0).status, VBatchResult::Status::Cancelled);
        QVERIFY(fleet.sim(1).receivedCommands().isEmpty());
        QVERIFY(fleet.sim(2).receivedCommands().isEmpty());
    }

    // Shards count from 0: shard 1/2 takes the rows whose index leaves 1 when divided by 2, here
    // m1 and m3. Modems 0 and 2 must see no command.
    void commandTakesItsShard()
    {
        BatchFleet fleet;
        QVERIFY2(fleet.start({{}, {}, {}, {}}), qPrintable(fleet.error()));
        QTemporaryDir dir;
        const QString jobs = dir.filePath("jobs.csv");
        QString text = "name,connection,password\n";
        for (int i = 0; i < 4; ++i)
            text += QString("m%1,%2,1234\n").arg(i).arg(fleet.connection(i));
        QVERIFY(BatchFleet::writeFile(jobs, text));
        const CommandRun run = runCommand(
            {jobs, "--steps", "info", "--report", dir.filePath("r.csv"), "--shard", "1/2", "--jobs", "4"});
        QCOMPARE(run.status, int(CliExitStatus::Done));
        for (int i = 0; i < 4; ++i)
            QCOMPARE(fleet.sim(i).receivedCommands().isEmpty(), i % 2 == 0);
        QVector<VBatchResult> rows;
        QString error;
        QVERIFY(VBatchReport::read(dir.filePath("r.csv"), &rows, &error));
        QCOMPARE(rows.size(), 2);
        // The info step keeps the modem's answer as a list of fields, and HARD is one of them.
        QVERIFY2(rows.at(0).info.join(';').contains("HARD="), qPrintable(rows.at(0).info.join(';')));
    }
};

// Runs the tests under a QCoreApplication: timers, sockets and processes get their event loop, and
// no display is needed.
QTEST_GUILESS_MAIN(TstBatch)
#include "tst_batch.moc"
