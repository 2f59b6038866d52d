// The modem session's records in the fleet inventory: sessions against the
// simulator over TCP with an inventory recorder on an SQLite file, read back
// through the inventory's own questions.

#include "channels/vchannel.h"
#include "channels/vchanneldirectserial.h"
#include "channels/vchannelsocket.h"
#include "channels/vconnectionspec.h"
#include "inventory/vinventory.h"
#include "inventory/vinventoryspool.h"
#include "inventory/vinventorystatement.h"
#include "inventory/vsecretskey.h"
#include "support/pgserver.h"
#include "settings/vsettings.h"
#include "support/modemsim.h"
#include "workflow/vinventoryrecorder.h"
#include "workflow/vmodemsession.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <csignal>
#include <unistd.h>

#include <memory>
#include <vector>

namespace {

// Two roles: recordsASession has the simulator report it in INFO, and cases that build a modem by
// hand pass it directly. Either way it is the key the inventory is asked with afterwards, so
// recording and lookup must use the same text.
const QString Imei = QStringLiteral("356938035643809");

// The parse error is dropped, because the port comes from a simulator that has already started. A
// bad spec would only show later, as a failing session step.
VConnectionSpec tcpTo(quint16 port)
{
    QString error;
    return VConnectionSpec::parse(QStringLiteral("tcp:127.0.0.1:%1").arg(port), &error);
}

// The result of the parse is dropped too, so callers must pass a plain file path. A location that
// failed to parse would surface when the recorder or the inventory opens it.
VInventoryLocation fileLocation(const QString &fileName)
{
    VInventoryLocation location;
    QString error;
    VInventoryLocation::parse(fileName, &location, &error);
    return location;
}

// The steps every case runs, with their outcomes as "step:kind".
QStringList runSteps(VModemSession &session)
{
    // A failing step does not end the run: all four outcomes are collected, so two runs can be
    // compared as whole lists. That is how brokenInventoryWarnsOnce shows that a recorder changes
    // nothing for the session.
    QStringList outcomes;
    VSettings read;
    outcomes << QStringLiteral("read:") + VOutcome::kindName(session.readSettings(&read).kind());
    VModemInfo info;
    outcomes << QStringLiteral("info:") + VOutcome::kindName(session.info(&info).kind());
    VSettings wanted;
    // One key only, so that recordsASession can expect the second snapshot to differ from the
    // first in exactly LOG1.
    wanted.setValue(QStringLiteral("LOG1"), QStringLiteral("site-7"));
    // The true asks for a check after the write. In the inventory it shows as an operation of its
    // own, "verify:done" after "write:done", and as a snapshot with the reason "verified-write".
    outcomes << QStringLiteral("write:") + VOutcome::kindName(session.writeSettings(wanted, true).kind());
    // A password that recordsASession expects to be refused with the text "The new password cannot
    // be sent to the modem". It gives every run a last step that does not end as done.
    outcomes << QStringLiteral("password:") + VOutcome::kindName(session.changePassword(QStringLiteral("a;b")).kind());
    return outcomes;
}

} // namespace

// Checks what reaches the inventory when sessions or handmade records pass through a recorder.
// Recording is asynchronous: calls only hand records over, so a case flushes the recorder before
// it looks at counters or opens the inventory to read back. The cases fall into three groups: real
// sessions against the simulator, inventories that cannot be written, and databases that come back
// after records have waited in the spool. Qt Test's check macros return from the function on
// failure, so state that outlives a case has to be put back before the checks or by a destructor.
class TstInventoryRecorder : public QObject
{
    Q_OBJECT

private slots:
    void recordsASession();
    void refusedLoginIsRecordedAsSuch();
    void asksInfoOnceForTheIdentity();
    void brokenInventoryWarnsOnce_data();
    void brokenInventoryWarnsOnce();
    void manySessionsAtOnceAllLand();
    void readyMadeChannelIsNamedByItsConnection_data();
    void readyMadeChannelIsNamedByItsConnection();
    void outageOfTheServerLosesNothing();
    void lockedFileSpoolsWithinTheBound();
    void interruptEndsWhateverTheServerDoes();
    void walStaysShortAcrossPrograms();
    void spoolKeepsNoSecretInTheClear_data();
    void spoolKeepsNoSecretInTheClear();
};

// Each command is a program of its own: it opens the inventory, records
// a reach, an operation and a snapshot, and closes without a checkpoint.
// The WAL it leaves must not grow without bound, or every later program
// reads all of it to open the file.
void TstInventoryRecorder::walStaysShortAcrossPrograms()
{
    QTemporaryDir folder;
    const QString file = folder.filePath("inventory.sqlite");
    constexpr int Programs = 60;
    qint64 largestWal = 0;
    for (int run = 0; run < Programs; ++run) {
        // Built and destroyed inside the loop: each pass stands for one program that opens the
        // file, writes and ends.
        VInventoryRecorder recorder(fileLocation(file));
        VSessionRecorder::Modem modem{Imei, "4A", "2.13", "tcp:127.0.0.1:4001"};
        // Moves each run at least a second past the one before, even when the loop is faster than
        // the clock. The history then has a definite order and its last entry belongs to run 59.
        const QDateTime now = QDateTime::currentDateTimeUtc().addSecs(run);
        recorder.modemReached(modem, now);
        VSessionRecorder::Operation operation;
        operation.step = VSessionRecorder::Step::Read;
        operation.started = now;
        operation.finished = now;
        operation.outcome = VOutcome::done();
        operation.origin = VOperationOrigin::local(VOperationOrigin::FrontEnd::CommandLine);
        recorder.operationFinished(modem, operation);
        // A content of its own each time, as a fleet's differing modems.
        recorder.settingsSnapshot(modem, {{"APN1", QStringLiteral("apn.%1").arg(run)}, {"PIN1", "1234"}},
                                  VSessionRecorder::SnapshotReason::Read, now);
        // Flush comes before close, so that the three records of this run are in the file before
        // its WAL is measured.
        QVERIFY(recorder.flush());
        recorder.close();
        QVERIFY2(recorder.warningText().isEmpty(), qPrintable(recorder.warningText()));
        // Measured after each close and kept as a maximum, since a later checkpoint may shrink the
        // file again. A WAL that does not exist counts as size 0.
        largestWal = qMax(largestWal, QFileInfo(file + "-wal").size());
    }
    // SQLite's own limit would let it grow to 1,000 pages (4 MB).
    QVERIFY2(largestWal <= 2 * VInventory::WalCheckpointBytes, qPrintable(QString::number(largestWal)));

    VInventory inventory;
    QString error;
    QVERIFY2(inventory.open(fileLocation(file), &error), qPrintable(error));
    QVector<VInventory::HistoryEntry> history;
    QVector<VInventory::Operation> since;
    QVERIFY2(inventory.history(Imei, &history, &since, &error), qPrintable(error));
    // Each run stored a different APN1, "apn.0" to "apn.59", so none of the snapshots may be
    // folded into another: 60 runs, 60 entries.
    QCOMPARE(history.size(), Programs);
    QCOMPARE(history.last().snapshot.values.value("APN1"), QStringLiteral("apn.%1").arg(Programs - 1));
}

void TstInventoryRecorder::recordsASession()
{
    QTemporaryDir folder;
    ModemSim sim;
    // Port 0 lets the system choose a free port, which is read back through sim.tcpPort(); test
    // programs running side by side do not collide. The three INFO values are the ones looked up
    // in the inventory below.
    QVERIFY2(sim.start({"--tcp", "0", "--info", "IMEI=" + Imei, "--info", "HARD=4A", "--info", "SOFT=2.13"}, false),
             qPrintable(sim.errorString()));
    const QString file = folder.filePath("inventory.sqlite");
    const VConnectionSpec spec = tcpTo(sim.tcpPort());
    {
        // Declared before the session, which keeps a pointer to it: locals are destroyed in
        // reverse order, so the session goes first. The block also ends the recorder before the
        // inventory is opened for reading.
        VInventoryRecorder recorder(fileLocation(file));
        VModemSession session(spec, "1234");
        // The three values come back from the inventory: the row number as jobRow 4, the last text
        // as the modem's name "substation-3", and the origin as "batch".
        session.setRecorder(&recorder, VOperationOrigin::batchRow("jobs.csv", 4, "substation-3"));
        QCOMPARE(runSteps(session), (QStringList{"read:done", "info:done", "write:done", "password:refused"}));
        QVERIFY(recorder.flush());
        QVERIFY2(recorder.warningText().isEmpty(), qPrintable(recorder.warningText()));
    }

    VInventory inventory;
    QString error;
    QVERIFY2(inventory.open(fileLocation(file), &error), qPrintable(error));
    VInventory::Modem modem;
    QVERIFY2(inventory.find(Imei, &modem, &error), qPrintable(error));
    QCOMPARE(modem.name, QStringLiteral("substation-3"));
    QCOMPARE(modem.hardware, QStringLiteral("4A"));
    QCOMPARE(modem.firmware, QStringLiteral("2.13"));
    QCOMPARE(modem.lastConnection, spec.text());
    QVERIFY(modem.lastReached.isValid());
    // The modem's row carries the outcome of its latest operation, here the refused password
    // change, and not that of the steps which succeeded before it.
    QCOMPARE(modem.lastOutcomeKind, QStringLiteral("refused"));
    // Nothing went under the connection text: INFO came before the first record.
    QVERIFY(!inventory.find(spec.text(), &modem, &error));

    QVector<VInventory::HistoryEntry> history;
    QVector<VInventory::Operation> since;
    QVERIFY2(inventory.history(Imei, &history, &since, &error), qPrintable(error));
    // Four steps but two snapshots: only the read and the verified write saw the modem's settings.
    // INFO and the refused password change leave an operation and no content.
    QCOMPARE(history.size(), 2);
    QCOMPARE(history.at(0).snapshot.why, QStringLiteral("read"));
    QCOMPARE(history.at(1).snapshot.why, QStringLiteral("verified-write"));
    QCOMPARE(history.at(1).snapshot.values.value("LOG1"), QStringLiteral("site-7"));
    QCOMPARE(history.at(1).changedKeys, QStringList{"LOG1"});
    QStringList kinds;
    QVector<VInventory::Operation> operations;
    // The operations come back in two places, inside the history entries and, after the last
    // snapshot, in since. Entries first and since last restores the order in which the session
    // ran, which the next comparison depends on.
    for (const VInventory::HistoryEntry &entry : qAsConst(history))
        operations += entry.operations;
    operations += since;
    for (const VInventory::Operation &operation : qAsConst(operations))
        kinds << operation.kind + ':' + operation.outcomeKind;
    // Five operations from four calls, because the verification of the write is recorded as its
    // own step.
    QCOMPARE(kinds, (QStringList{"read:done", "info:done", "write:done", "verify:done", "password:refused"}));
    const VInventory::Operation refused = operations.last();
    QCOMPARE(refused.origin, QStringLiteral("batch"));
    QCOMPARE(refused.jobRow, 4);
    // An empty user is accepted only where the environment has no USER, as in some containers. The
    // host name has no such exception.
    QVERIFY(!refused.user.isEmpty() || qEnvironmentVariableIsEmpty("USER"));
    QVERIFY(!refused.host.isEmpty());
    QCOMPARE(refused.error, QStringLiteral("The new password cannot be sent to the modem"));
}

// A modem that refuses the password is recorded with a refused login, not
// a plain refusal: the fleet's records tell a wrong password apart.
void TstInventoryRecorder::refusedLoginIsRecordedAsSuch()
{
    QTemporaryDir folder;
    ModemSim sim;
    // With this fault the simulator turns the login down, so the session learns neither IMEI nor
    // versions.
    QVERIFY2(sim.start({"--tcp", "0", "--fault", "badpass"}, false), qPrintable(sim.errorString()));
    const QString file = folder.filePath("inventory.sqlite");
    const VConnectionSpec spec = tcpTo(sim.tcpPort());
    {
        VInventoryRecorder recorder(fileLocation(file));
        VModemSession session(spec, "1234");
        session.setRecorder(&recorder, VOperationOrigin::local(VOperationOrigin::FrontEnd::CommandLine));
        VSettings read;
        QCOMPARE(session.readSettings(&read).kind(), VOutcome::Kind::LoginRefused);
        QVERIFY(recorder.flush());
        QVERIFY2(recorder.warningText().isEmpty(), qPrintable(recorder.warningText()));
    }
    VInventory inventory;
    QString error;
    QVERIFY2(inventory.open(fileLocation(file), &error), qPrintable(error));
    VInventory::Modem modem;
    // Without an IMEI the modem is filed under the text of its connection, so that text is the key
    // for both find and history.
    QVERIFY2(inventory.find(spec.text(), &modem, &error), qPrintable(error));
    QCOMPARE(modem.lastOutcomeKind, QStringLiteral("login refused"));
    QVector<VInventory::HistoryEntry> history;
    QVector<VInventory::Operation> since;
    QVERIFY2(inventory.history(spec.text(), &history, &since, &error), qPrintable(error));
    QVector<VInventory::Operation> operations = since;
    for (const VInventory::HistoryEntry &entry : qAsConst(history))
        operations += entry.operations;
    // The failed login leaves exactly one operation, the read that was asked for. Trying to learn
    // the modem's identity must not add a second one.
    QCOMPARE(operations.size(), 1);
    QCOMPARE(operations.first().kind, QStringLiteral("read"));
    QCOMPARE(operations.first().outcomeKind, QStringLiteral("login refused"));
    // Two fields with two spellings: outcomeKind holds the words with a space, outcome the form
    // with a hyphen. Code that reads the inventory has to compare with the right one.
    QCOMPARE(operations.first().outcome, QStringLiteral("login-refused"));
}

void TstInventoryRecorder::asksInfoOnceForTheIdentity()
{
    QTemporaryDir folder;
    ModemSim sim;
    QVERIFY2(sim.start({"--tcp", "0"}, false), qPrintable(sim.errorString()));
    // Counts over the whole life of the simulator and is never reset, so the expected values below
    // are running totals: 1, then 2, then still 2.
    const auto infoCount = [&sim] {
        int n = 0;
        for (const QString &command : sim.receivedCommands())
            n += command.contains("INFO") ? 1 : 0;
        return n;
    };
    // One recorder serves the recorded sessions, and it is declared outside their blocks so that
    // it outlives them.
    VInventoryRecorder recorder(fileLocation(folder.filePath("inventory.sqlite")));
    {
        VModemSession session(tcpTo(sim.tcpPort()), "1234");
        session.setRecorder(&recorder, VOperationOrigin::local(VOperationOrigin::FrontEnd::CommandLine));
        VSettings read;
        QVERIFY(session.readSettings(&read).isDone());
        // The second read in the same session must use the identity the first one obtained;
        // otherwise the total below would be 2.
        QVERIFY(session.readSettings(&read).isDone());
    }
    QCOMPARE(infoCount(), 1);
    {
        // INFO as the first step is not asked twice.
        VModemSession session(tcpTo(sim.tcpPort()), "1234");
        // A new session asks for the identity anew, even though the recorder has already seen this
        // modem. Its explicit INFO serves both purposes, so the total rises by one and not by two.
        session.setRecorder(&recorder, VOperationOrigin::local(VOperationOrigin::FrontEnd::CommandLine));
        QVERIFY(session.info().isDone());
    }
    QCOMPARE(infoCount(), 2);
    {
        // Without a recorder nothing more is asked than the step.
        VModemSession session(tcpTo(sim.tcpPort()), "1234");
        VSettings read;
        QVERIFY(session.readSettings(&read).isDone());
    }
    QCOMPARE(infoCount(), 2);
}

void TstInventoryRecorder::brokenInventoryWarnsOnce_data()
{
    QTest::addColumn<QString>("broken");
    QTest::newRow("not a database") << "garbage";
    QTest::newRow("read-only folder") << "readonly";
}

void TstInventoryRecorder::brokenInventoryWarnsOnce()
{
    QFETCH(QString, broken);
    QTemporaryDir folder;
    QString file;
    if (broken == "garbage") {
        file = folder.filePath("inventory.sqlite");
        QFile garbage(file);
        QVERIFY(garbage.open(QIODevice::WriteOnly));
        // An SQLite database starts with a fixed header text. A file of 4096 times 'x' lacks it,
        // so the file opens but cannot be used as a database.
        garbage.write(QByteArray(4096, 'x'));
    } else {
        if (::geteuid() == 0) {
            // root writes into any folder: one that cannot be made instead.
            QFile plainFile(folder.filePath("locked"));
            QVERIFY(plainFile.open(QIODevice::WriteOnly));
        } else {
            QVERIFY(QDir().mkpath(folder.filePath("locked")));
            // Read and execute without write: the folder can be entered and listed, but no file
            // can be created in it.
            QVERIFY(QFile::setPermissions(folder.filePath("locked"), QFile::ReadOwner | QFile::ExeOwner));
        }
        file = folder.filePath("locked/inventory.sqlite");
    }
    ModemSim sim;
    QVERIFY2(sim.start({"--tcp", "0"}, false), qPrintable(sim.errorString()));

    QStringList plain;
    {
        VModemSession session(tcpTo(sim.tcpPort()), "1234");
        // The baseline, taken without a recorder. The recorded sessions below must give the same
        // four outcomes, which shows that a broken inventory does not disturb work on the modem.
        plain = runSteps(session);
    }
    VInventoryRecorder recorder(fileLocation(file));
    QSignalSpy warnings(&recorder, &VInventoryRecorder::warning);
    // Two sessions on one recorder hand over many records that all fail. The single warning
    // expected below therefore holds for the life of the recorder, not per record or per session.
    for (int run = 0; run < 2; ++run) {
        VModemSession session(tcpTo(sim.tcpPort()), "1234");
        session.setRecorder(&recorder, VOperationOrigin::local(VOperationOrigin::FrontEnd::Window));
        QCOMPARE(runSteps(session), plain);
        QVERIFY(recorder.flush());
    }
    QCOMPARE(warnings.count(), 1);
    const QString text = warnings.at(0).at(0).toString();
    // filePath with an empty name gives the folder itself, so the warning has to tell the user
    // where the unusable inventory lies.
    QVERIFY2(text.contains(folder.filePath("")), qPrintable(text));
    QCOMPARE(recorder.warningText(), text);
    QCOMPARE(recorder.writtenCount(), 0);
    // Gives the folder its write permission back before the temporary directory is cleaned up. In
    // the "not a database" row no such folder exists; the call then fails and its result is not
    // needed.
    QFile::setPermissions(folder.filePath("locked"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

void TstInventoryRecorder::manySessionsAtOnceAllLand()
{
    constexpr int Modems = 32;
    QTemporaryDir folder;
    const QString jobs = folder.filePath("jobs.csv");
    ModemSim fleet;
    // The simulator writes the job list itself, so the connection of each modem is known only
    // after this call has returned.
    QVERIFY2(fleet.start({"--fleet", QString::number(Modems), "--fleet-csv", jobs}, false),
             qPrintable(fleet.errorString()));
    QFile list(jobs);
    QVERIFY(list.open(QIODevice::ReadOnly));
    QStringList rows = QString::fromUtf8(list.readAll()).split('\n', Qt::SkipEmptyParts);
    // The first line holds the column titles. With it gone, the count checked next is that of the
    // modems alone.
    rows.removeFirst();
    QCOMPARE(rows.size(), Modems);

    const QString file = folder.filePath("inventory.sqlite");
    VInventoryRecorder recorder(fileLocation(file));
    // What the sessions saw, to hold against what landed: on a loaded
    // machine a modem may time out, and that is recorded too.
    QAtomicInt reads;
    std::vector<std::unique_ptr<QThread>> threads;
    for (int i = 0; i < Modems; ++i) {
        // The columns used are 0 for the name, 1 for the connection and 2 for the password.
        // Trimming removes a carriage return that would otherwise stick to the last field.
        const QStringList fields = rows.at(i).trimmed().split(',');
        // fields and i are captured by value, because they change or vanish with the next pass
        // while the thread still runs. What is captured by reference, such as recorder, reads and
        // jobs, lives until the threads have been waited for. The session is created inside the
        // thread that uses it.
        threads.emplace_back(QThread::create([&, fields, i] {
            QString error;
            VModemSession session(VConnectionSpec::parse(fields.at(1), &error), fields.at(2));
            session.setRecorder(&recorder, VOperationOrigin::batchRow(jobs, i + 2, fields.at(0)));
            VSettings read;
            VModemInfo info;
            if (session.readSettings(&read).isDone())
                reads.fetchAndAddOrdered(1);
            // Asked whether or not the read succeeded, and its result is ignored. Each thread thus
            // leaves two operations, which is what the total of 2 * Modems counts on.
            session.info(&info);
        }));
        threads.back()->start();
    }
    for (auto &thread : threads)
        QVERIFY(thread->wait(120000));
    // Without this the comparison of snapshots with reads could hold as 0 equal to 0 and prove
    // nothing.
    QVERIFY(reads.loadAcquire() > 0);
    QVERIFY(recorder.flush());
    QVERIFY2(recorder.warningText().isEmpty(), qPrintable(recorder.warningText()));
    QCOMPARE(recorder.failedCount(), 0);

    VInventory inventory;
    QString error;
    QVERIFY2(inventory.open(fileLocation(file), &error), qPrintable(error));
    QVector<VInventory::Modem> modems;
    QVERIFY2(inventory.list(VInventory::Filter(), &modems, &error), qPrintable(error));
    QCOMPARE(modems.size(), Modems);
    int operations = 0;
    int snapshots = 0;
    for (const VInventory::Modem &modem : qAsConst(modems)) {
        QVERIFY2(modem.name.startsWith('m'), qPrintable(modem.identity));
        QVector<VInventory::HistoryEntry> history;
        QVector<VInventory::Operation> since;
        QVERIFY(inventory.history(modem.identity, &history, &since, &error));
        snapshots += history.size();
        operations += since.size();
        for (const VInventory::HistoryEntry &entry : qAsConst(history))
            operations += entry.operations.size();
    }
    // 32 modems with a read and an info each make 64 operations, failed ones included.
    QCOMPARE(operations, 2 * Modems);
    // Only a read that ended as done yields a snapshot, so the number is taken from the threads'
    // counter instead of being fixed at 32.
    QCOMPARE(snapshots, reads.loadAcquire());
}

// A session on a channel the window built, whose modem refuses the login
// before INFO could name it: recorded under the connection's text, as a
// job list would name it, without a warning.
void TstInventoryRecorder::readyMadeChannelIsNamedByItsConnection_data()
{
    QTest::addColumn<bool>("tcp");
    QTest::newRow("tcp") << true;
    QTest::newRow("serial") << false;
}

void TstInventoryRecorder::readyMadeChannelIsNamedByItsConnection()
{
    QFETCH(bool, tcp);
    QTemporaryDir folder;
    ModemSim sim;
    QStringList arguments{"--fault", "badpass"};
    if (tcp)
        arguments << "--tcp"
                  << "0";
    // The second argument asks for a pseudo-terminal, which the serial row needs for
    // sim.ptyPath(). The TCP row gets a port instead.
    QVERIFY2(sim.start(arguments, !tcp), qPrintable(sim.errorString()));
    const QString file = folder.filePath("inventory.sqlite");
    std::unique_ptr<VChannel> channel;
    QString expected;
    if (tcp) {
        auto *socket = new VChannelSocket;
        socket->setHost("127.0.0.1");
        socket->setPort(sim.tcpPort());
        channel.reset(socket);
        expected = QStringLiteral("tcp:127.0.0.1:%1").arg(sim.tcpPort());
    } else {
        auto *serial = new VChannelDirectSerial;
        serial->setPortName(sim.ptyPath());
        channel.reset(serial);
        expected = "serial:" + sim.ptyPath();
    }
    channel->setPassword("1234");
    {
        VInventoryRecorder recorder(fileLocation(file));
        // The session is given a bare pointer and the channel stays with the test. It is declared
        // outside this block so that it outlives the session.
        VModemSession session(channel.get());
        session.setRecorder(&recorder, VOperationOrigin::local(VOperationOrigin::FrontEnd::Window));
        VSettings read;
        QCOMPARE(session.readSettings(&read).kind(), VOutcome::Kind::LoginRefused);
        QVERIFY(recorder.flush());
        QVERIFY2(recorder.warningText().isEmpty(), qPrintable(recorder.warningText()));
    }
    VInventory inventory;
    QString error;
    QVERIFY2(inventory.open(fileLocation(file), &error), qPrintable(error));
    QVector<VInventory::Modem> modems;
    QVERIFY2(inventory.list(VInventory::Filter(), &modems, &error), qPrintable(error));
    // One modem, filed under the connection text: the session had no VConnectionSpec to take it
    // from, so it must come from the channel's own host and port or port name.
    QCOMPARE(modems.size(), 1);
    QCOMPARE(modems.first().identity, expected);
    QCOMPARE(modems.first().lastOutcomeKind, QStringLiteral("login refused"));
}

namespace {

// A modem's three records, as a session gives them.
void recordModem(VInventoryRecorder &recorder, int index)
{
    VSessionRecorder::Modem modem;
    // Eight fixed digits and the index padded to seven give the 15 digits of an IMEI: index 3
    // becomes 356938030000003. Each index is thus a modem of its own.
    modem.imei = QStringLiteral("35693803%1").arg(index, 7, 10, QLatin1Char('0'));
    modem.hardwareVersion = QStringLiteral("4A");
    modem.firmwareVersion = QStringLiteral("2.13");
    modem.connection = QStringLiteral("tcp:127.0.0.1:%1").arg(7000 + index);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    recorder.modemReached(modem, now);
    recorder.settingsSnapshot(modem, {{QStringLiteral("APN1"), QStringLiteral("apn.%1").arg(index)}},
                              VSessionRecorder::SnapshotReason::Backup, now);
    VSessionRecorder::Operation operation;
    operation.step = VSessionRecorder::Step::Backup;
    operation.started = now;
    operation.finished = now.addMSecs(5);
    operation.outcome = VOutcome::done();
    operation.origin = VOperationOrigin::local(VOperationOrigin::FrontEnd::Batch);
    recorder.operationFinished(modem, operation);
}

// Returns -1 on failure and leaves the reason in error. As no count can be -1, callers compare
// with the expected number directly and a failure cannot pass as an empty table.
int countIn(const VInventoryLocation &location, const QString &sql, QString *error)
{
    VInventory inventory;
    if (!inventory.open(location, error))
        return -1;
    QSqlDatabase db;
    if (!inventory.connection(&db, error))
        return -1;
    QSqlQuery query(db);
    if (!query.exec(sql) || !query.next()) {
        *error = query.lastError().text();
        return -1;
    }
    return query.value(0).toInt();
}

// The processes of a test server: its postmaster and every backend.
QVector<pid_t> serverProcesses(qint64 postmaster)
{
    QVector<pid_t> pids{static_cast<pid_t>(postmaster)};
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(entry));
        // Entries of /proc that are not processes, and processes that have ended since the
        // listing, have no stat file to open and are passed over.
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray text = stat.readAll();
        // The line reads "812 (postgres) S 800 ...". The name in brackets may itself hold spaces
        // or brackets, so the split starts two characters after the last ')': field 0 is the state
        // S and field 1 the parent, 800. A process belongs to the server when that parent is the
        // postmaster.
        const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 1 && fields.at(1).toLongLong() == postmaster)
            pids << static_cast<pid_t>(entry.toInt());
    }
    return pids;
}

} // namespace

void TstInventoryRecorder::outageOfTheServerLosesNothing()
{
    PgServer server;
    QString why;
    // A machine without a usable PostgreSQL skips the case with the reason instead of failing it.
    if (!server.start(&why))
        QSKIP(qPrintable(why));
    QVERIFY2(server.createDatabase(QStringLiteral("fleet"), &why), qPrintable(why));
    VInventoryLocation location;
    QVERIFY(VInventoryLocation::parse(server.url(QStringLiteral("fleet")), &location, &why));
    constexpr int Modems = 200;
    int written = 0;
    int spooled = 0;
    int lost = 0;
    {
        VInventoryRecorder recorder(location);
        QElapsedTimer clock;
        clock.start();
        // The two flags make the shutdown and the restart happen once each, and keep the outage
        // clock from being read before it has started.
        bool stopped = false;
        bool started = false;
        QElapsedTimer outage;
        // 200 modems over about 8 s; the server is down for 4 s in the middle.
        for (int i = 0; i < Modems; ++i) {
            recordModem(recorder, i);
            // By now 61 modems have been recorded, so records were written normally before the
            // outage. Recording goes on at the same pace while the server is down.
            if (i == 60) {
                QVERIFY2(server.shutDown(&why), qPrintable(why));
                outage.start();
                stopped = true;
            }
            if (stopped && !started && outage.elapsed() >= 4000) {
                QVERIFY2(server.startAgain(&why), qPrintable(why));
                started = true;
            }
            QThread::msleep(40);
        }
        if (!started) {
            // Reached when the loop ended before the 4 s were over: waits for the rest of them.
            // qMax keeps a negative remainder from turning into a huge unsigned sleep.
            QThread::msleep(qMax<qint64>(0, 4000 - outage.elapsed()));
            QVERIFY2(server.startAgain(&why), qPrintable(why));
        }
        QVERIFY(recorder.flush());
        // The same run writes what waits once the server is back.
        QTRY_COMPARE_WITH_TIMEOUT(recorder.waitingCount(), 0, 30000);
        // The counters belong to the recorder, so they are copied out before the block ends it;
        // the checks after the block need them.
        written = recorder.writtenCount();
        spooled = recorder.spooledCount();
        lost = recorder.lostCount();
        QVERIFY2(recorder.warningText().contains(QStringLiteral("spool")), qPrintable(recorder.warningText()));
    }
    qInfo("outage of 4 s: %d records, %d written at once, %d spooled and written later, %d lost", 3 * Modems, written,
          spooled, lost);
    QCOMPARE(lost, 0);
    QVERIFY(spooled > 0);
    // A record counts either as written at once or as spooled, not as both, so the two must add up
    // to 600. The tables below then show that what was spooled arrived, and arrived once: 200 rows
    // each, no duplicates.
    QCOMPARE(written + spooled, 3 * Modems);
    QCOMPARE(countIn(location, QStringLiteral("SELECT COUNT(*) FROM modems"), &why), Modems);
    QCOMPARE(countIn(location, QStringLiteral("SELECT COUNT(*) FROM snapshots"), &why), Modems);
    QCOMPARE(countIn(location, QStringLiteral("SELECT COUNT(*) FROM operations"), &why), Modems);
}

void TstInventoryRecorder::lockedFileSpoolsWithinTheBound()
{
    QTemporaryDir folder;
    const QString file = folder.filePath("inventory.sqlite");
    const VInventoryLocation location = fileLocation(file);
    {
        // Creates the database before the lock is taken, so that the write lock is the only thing
        // in the recorder's way.
        VInventory inventory;
        QString error;
        QVERIFY2(inventory.open(location, &error), qPrintable(error));
    }
    // Another program holds a write transaction for the whole run.
    QSqlDatabase holder = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("holder"));
    holder.setDatabaseName(file);
    QVERIFY(holder.open());
    QSqlQuery lock(holder);
    // BEGIN IMMEDIATE takes SQLite's write lock at once, without waiting for a first change.
    // Others can still open and read the file but cannot write to it.
    QVERIFY(lock.exec(QStringLiteral("BEGIN IMMEDIATE")));
    QElapsedTimer clock;
    clock.start();
    constexpr int Modems = 7;
    {
        VInventoryRecorder recorder(location);
        for (int i = 0; i < Modems; ++i) {
            recordModem(recorder, i);
            // As a batch row does: finished once its records are kept.
            const quint64 mark = recorder.mark();
            QTRY_VERIFY_WITH_TIMEOUT(recorder.passed(mark), 30000);
        }
        QVERIFY(recorder.flush());
        QCOMPARE(recorder.writtenCount(), 0);
        QCOMPARE(recorder.spooledCount(), 3 * Modems);
        QCOMPARE(recorder.lostCount(), 0);
        QCOMPARE(recorder.waitingCount(), 3 * Modems);
        QVERIFY2(recorder.warningText().contains(QStringLiteral("write lock")), qPrintable(recorder.warningText()));
        // 21 is 3 records for each of the 7 modems.
        QVERIFY2(recorder.spoolSummary().contains(QStringLiteral("21")), qPrintable(recorder.spoolSummary()));
    }
    const qint64 elapsed = clock.elapsed();
    // One busy wait (10 s), not one per record or per row.
    QVERIFY2(elapsed < VInventory::DefaultWaitLimitMs + 8000, qPrintable(QString::number(elapsed)));
    lock.exec(QStringLiteral("ROLLBACK"));
    // Qt wants no query or database object to use a connection when it is removed. Hence the
    // order: drop the query, close, drop the handle, then remove it by name.
    lock = QSqlQuery();
    holder.close();
    holder = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("holder"));
    // The next program to open the inventory writes the spool first.
    {
        VInventoryRecorder next(location);
        // An eighth modem with a new IMEI. Its records and the 21 waiting ones must all land,
        // which gives the Modems + 1 rows counted below.
        recordModem(next, Modems);
        QVERIFY(next.flush());
        QCOMPARE(next.waitingCount(), 0);
    }
    QString error;
    QCOMPARE(countIn(location, QStringLiteral("SELECT COUNT(*) FROM modems"), &error), Modems + 1);
    QCOMPARE(countIn(location, QStringLiteral("SELECT COUNT(*) FROM operations"), &error), Modems + 1);
    // A spool that has been written out completely is deleted, not left behind empty.
    QVERIFY(!QFile::exists(VInventorySpool(location).fileName()));
}

void TstInventoryRecorder::interruptEndsWhateverTheServerDoes()
{
    PgServer server;
    QString why;
    if (!server.start(&why))
        QSKIP(qPrintable(why));
    QVERIFY2(server.createDatabase(QStringLiteral("fleet"), &why), qPrintable(why));
    VInventoryLocation location;
    QVERIFY(VInventoryLocation::parse(server.url(QStringLiteral("fleet")), &location, &why));
    // Held by a pointer so that its destruction can be placed inside the measured time.
    auto recorder = std::make_unique<VInventoryRecorder>(location);
    recordModem(*recorder, 0);
    QVERIFY(recorder->flush());
    // The first modem goes through normally, which proves that the connection works before the
    // server is made to hang.
    QCOMPARE(recorder->writtenCount(), 3);
    // The server hangs: every process of it stops.
    const QVector<pid_t> pids = serverProcesses(server.postmasterPid());
    QVERIFY(pids.size() > 1);
    // SIGSTOP cannot be caught or ignored. The sockets stay open while nobody answers, so the
    // writer gets no error as it would from a server that is down; it simply waits.
    for (pid_t pid : pids)
        ::kill(pid, SIGSTOP);
    for (int i = 1; i < 20; ++i)
        recordModem(*recorder, i);
    QThread::msleep(300); // the writer is in its statement now
    QElapsedTimer clock;
    clock.start();
    // The order of an interrupted program: break off the running statement, flush within a fixed
    // limit, close. The result of flush is ignored, as the spool and the counters decide whether
    // anything was lost.
    recorder->interrupt();
    recorder->flush(VInventoryRecorder::EndFlushMs);
    recorder->close();
    const int spooled = recorder->spooledCount();
    const int lost = recorder->lostCount();
    // Destroyed before the clock is read, since a destructor that waited for the server would hold
    // up the end of a program just as much.
    recorder.reset();
    const qint64 elapsed = clock.elapsed();
    // The server is woken before the checks: a failing check leaves the function, and the
    // processes would stay stopped.
    for (pid_t pid : pids)
        ::kill(pid, SIGCONT);
    // A static call that acts on the whole program and not on one recorder, so it too comes before
    // the checks, for the sake of the cases that follow.
    VInventoryStatement::resumeAll();
    QVERIFY2(elapsed < 5000, qPrintable(QString::number(elapsed)));
    QCOMPARE(lost, 0);
    // Modems 1 to 19 were recorded during the hang, three records each: 57. The count in the spool
    // file must agree with the recorder's own.
    QCOMPARE(spooled, 3 * 19);
    QCOMPARE(VInventorySpool(location).count(), 3 * 19);
    QVERIFY(!VInventoryRecorder::abandoned());
}

namespace {

// A snapshot with secrets: what a read of a modem gives.
const QMap<QString, QString> SecretSnapshot{{QStringLiteral("APN1"), QStringLiteral("apn.plain-7")},
                                            {QStringLiteral("PIN1"), QStringLiteral("pin-8812")},
                                            {QStringLiteral("PSW1"), QStringLiteral("apn-pw-4711")},
                                            {QStringLiteral("PSW2"), QStringLiteral("apn-pw-0815")},
                                            // The login name is no secret: kept as the inventory keeps it.
                                            {QStringLiteral("LOG1"), QStringLiteral("login-3390")}};

// Leaves two records, the reach and the snapshot. The time is passed in so that the run through
// the spool and the direct run record the same moment.
void recordSecrets(VInventoryRecorder &recorder, const QDateTime &when)
{
    const VSessionRecorder::Modem modem{Imei, "4A", "2.13", "tcp:127.0.0.1:4001"};
    recorder.modemReached(modem, when);
    recorder.settingsSnapshot(modem, SecretSnapshot, VSessionRecorder::SnapshotReason::Read, when);
}

} // namespace

// A snapshot that waits in the spool keeps its secrets sealed as the
// inventory seals them (with the chosen key, the user's default key of an
// SQLite file, or marked not kept on a server without a key): the file's
// bytes hold no secret value while the database cannot be reached, and
// once it can, the drained snapshot is the one a recording without the
// spool stores (the same content, byte for byte: the same hash).
void TstInventoryRecorder::spoolKeepsNoSecretInTheClear_data()
{
    QTest::addColumn<bool>("server");
    QTest::addColumn<bool>("chosenKey");
    // False only for a server without a key, where the secret values are given up and cannot be
    // read back later.
    QTest::addColumn<bool>("valuesKept");
    QTest::newRow("SQLite, the user's default key") << false << false << true;
    QTest::newRow("SQLite, a chosen key") << false << true << true;
    QTest::newRow("PostgreSQL, a chosen key") << true << true << true;
    QTest::newRow("PostgreSQL, no key") << true << false << false;
}

void TstInventoryRecorder::spoolKeepsNoSecretInTheClear()
{
    QFETCH(bool, server);
    QFETCH(bool, chosenKey);
    QFETCH(bool, valuesKept);
    QTemporaryDir folder;
    QString why;
    const QString keyFile = folder.filePath("team.key");
    if (chosenKey)
        QVERIFY2(VSecretsKey::make(keyFile, &why), qPrintable(why));
    // None of the user's own yet (an SQLite file's first secret makes it).
    QFile::remove(VSecretsKey::defaultFile());
    VSecretsKey::setExplicitFile(chosenKey ? keyFile : QString());
    // Puts the program-wide key choice back on every way out, including the early returns of
    // failed checks and of QSKIP, so that no later case runs with a key file from a deleted
    // folder.
    struct ExplicitKeyReset
    {
        ~ExplicitKeyReset() { VSecretsKey::setExplicitFile(QString()); }
    } reset;

    PgServer pg;
    VInventoryLocation location;
    VInventoryLocation reference;
    // The file's folder is a plain file while the records come: the
    // inventory cannot be made, as a server that is down cannot be reached.
    const QString blocked = folder.filePath("blocked");
    if (server) {
        if (!pg.start(&why))
            QSKIP(qPrintable(why));
        QVERIFY2(pg.createDatabase(QStringLiteral("fleet"), &why), qPrintable(why));
        QVERIFY2(pg.createDatabase(QStringLiteral("reference"), &why), qPrintable(why));
        QVERIFY(VInventoryLocation::parse(pg.url(QStringLiteral("fleet")), &location, &why));
        QVERIFY(VInventoryLocation::parse(pg.url(QStringLiteral("reference")), &reference, &why));
        {
            // Opens the inventory once while the server is up. The block closes it again before
            // the shutdown.
            VInventory made;
            QVERIFY2(made.open(location, &why), qPrintable(why));
        }
        QVERIFY2(pg.shutDown(&why), qPrintable(why));
    } else {
        location = fileLocation(blocked + "/inventory.sqlite");
        reference = fileLocation(folder.filePath("reference.sqlite"));
        // Opening for writing creates the plain file. As long as it stands where the path needs a
        // folder, the inventory below it cannot be created.
        QFile plain(blocked);
        QVERIFY(plain.open(QIODevice::WriteOnly));
    }
    const QDateTime when = QDateTime::currentDateTimeUtc();
    const QString spoolFile = VInventorySpool(location).fileName();
    {
        VInventoryRecorder recorder(location);
        recordSecrets(recorder, when);
        QVERIFY(recorder.flush());
        recorder.close();
        QCOMPARE(recorder.spooledCount(), 2);
        QCOMPARE(recorder.lostCount(), 0);
    }
    QFile spool(spoolFile);
    QVERIFY(spool.open(QIODevice::ReadOnly));
    const QByteArray bytes = spool.readAll();
    spool.close();
    // The plain values must be readable in the file. This shows that the snapshot is there and
    // that the search for secrets below looks at the right bytes.
    QVERIFY2(bytes.contains("apn.plain-7") && bytes.contains("login-3390"), bytes.constData());
    for (const char *secret : {"pin-8812", "apn-pw-4711", "apn-pw-0815"})
        QVERIFY2(!bytes.contains(secret), bytes.constData());
    // The key names are not hidden, only their values, so the file still tells which settings the
    // snapshot had.
    QVERIFY2(bytes.contains("PSW1"), bytes.constData());

    if (server) {
        QVERIFY2(pg.startAgain(&why), qPrintable(why));
    } else {
        // Clears the way for the folder of the same name, which does not exist yet; the open that
        // follows has to make it.
        QVERIFY(QFile::remove(blocked));
    }
    {
        VInventory inventory;
        QVERIFY2(inventory.open(location, &why), qPrintable(why));
        int written = 0;
        int left = 0;
        // Opening the inventory directly does not empty the spool; it is drained explicitly here,
        // so that the two records can be counted as written with none left.
        QVERIFY2(VInventorySpool(location).drain(inventory, &written, &left, &why), qPrintable(why));
        QCOMPARE(written, 2);
        QCOMPARE(left, 0);
    }
    QVERIFY(!QFile::exists(spoolFile));
    // The same records without the spool.
    {
        VInventoryRecorder recorder(reference);
        recordSecrets(recorder, when);
        QVERIFY(recorder.flush());
        QCOMPARE(recorder.writtenCount(), 2);
    }
    VInventory::Snapshot drained;
    VInventory::Snapshot direct;
    {
        VInventory inventory;
        QVERIFY2(inventory.open(location, &why), qPrintable(why));
        // No moment is given with the invalid QDateTime. Each of the two inventories holds a
        // single snapshot of this modem, so there is no doubt which one is meant.
        QVERIFY2(inventory.snapshot(Imei, QDateTime(), &drained, &why), qPrintable(why));
    }
    {
        VInventory inventory;
        QVERIFY2(inventory.open(reference, &why), qPrintable(why));
        QVERIFY2(inventory.snapshot(Imei, QDateTime(), &direct, &why), qPrintable(why));
    }
    // Compared field by field between the drained and the direct snapshot, in all four rows of the
    // data, before the content itself is checked.
    QCOMPARE(drained.hash, direct.hash);
    QCOMPARE(drained.values, direct.values);
    QCOMPARE(drained.sealed, direct.sealed);
    QCOMPARE(drained.why, direct.why);
    if (valuesKept) {
        QCOMPARE(drained.values, SecretSnapshot);
    } else {
        // Without a key, only the settings that are no secret have values. The three secrets are
        // still listed by name in sealed, so a reader can tell "not kept" from "not set".
        QCOMPARE(drained.values, (QMap<QString, QString>{{QStringLiteral("APN1"), QStringLiteral("apn.plain-7")},
                                                         {QStringLiteral("LOG1"), QStringLiteral("login-3390")}}));
        QCOMPARE(drained.sealed.keys(),
                 (QStringList{QStringLiteral("PIN1"), QStringLiteral("PSW1"), QStringLiteral("PSW2")}));
    }
}

// Runs on a QCoreApplication, so no display is needed. The include after it is required because
// the class with Q_OBJECT is declared in this source file and not in a header.
QTEST_GUILESS_MAIN(TstInventoryRecorder)
#include "tst_inventoryrecorder.moc"
