// The modem session's records in the fleet inventory: sessions against the
// simulator over TCP with an inventory recorder on an SQLite file, read back
// through the inventory's own questions.

#include "channels/vchannel.h"
#include "channels/vchanneldirectserial.h"
#include "channels/vchannelsocket.h"
#include "channels/vconnectionspec.h"
#include "inventory/vinventory.h"
#include "settings/vsettings.h"
#include "support/modemsim.h"
#include "workflow/vinventoryrecorder.h"
#include "workflow/vmodemsession.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <unistd.h>

#include <memory>
#include <vector>

namespace {

// Set as the simulator's IMEI answer and later used as the key to look the modem up, so the test
// can tell a modem filed by identity from one filed by connection text.
const QString Imei = QStringLiteral("356938035643809");

// Needs the simulator already started, since callers pass the port it reports. The parse error is
// dropped here, so a bad spec would show up only in the steps run on it.
VConnectionSpec tcpTo(quint16 port)
{
    QString error;
    return VConnectionSpec::parse(QStringLiteral("tcp:127.0.0.1:%1").arg(port), &error);
}

// Recorder and reading inventory both build their location here, so the same file name leads both
// to the same SQLite file.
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
    QStringList outcomes;
    VSettings read;
    outcomes << QStringLiteral("read:") + VOutcome::kindName(session.readSettings(&read).kind());
    VModemInfo info;
    outcomes << QStringLiteral("info:") + VOutcome::kindName(session.info(&info).kind());
    VSettings wanted;
    // Only this one key is written, which is why the snapshot after the write must list LOG1 as
    // its sole changed key.
    wanted.setValue(QStringLiteral("LOG1"), QStringLiteral("site-7"));
    outcomes << QStringLiteral("write:") + VOutcome::kindName(session.writeSettings(wanted, true).kind());
    // A password that is expected to be refused. Being the last step, it also decides the modem's
    // last outcome in the inventory.
    outcomes << QStringLiteral("password:") + VOutcome::kindName(session.changePassword(QStringLiteral("a;b")).kind());
    return outcomes;
}

} // namespace

// Each test starts its own simulator and keeps its inventory in a temporary folder, so no test
// sees another's records. The folder is declared first and therefore destroyed last, after the
// recorder and any open inventory that use files in it. Qt Test calls a slot ending in _data to
// supply the rows for the test of the same name.
class TstInventoryRecorder : public QObject
{
    Q_OBJECT

private slots:
    void recordsASession();
    void asksInfoOnceForTheIdentity();
    void brokenInventoryWarnsOnce_data();
    void brokenInventoryWarnsOnce();
    void manySessionsAtOnceAllLand();
    void readyMadeChannelIsNamedByItsConnection_data();
    void readyMadeChannelIsNamedByItsConnection();
};

void TstInventoryRecorder::recordsASession()
{
    QTemporaryDir folder;
    ModemSim sim;
    QVERIFY2(sim.start({"--tcp", "0", "--info", "IMEI=" + Imei, "--info", "HARD=4A", "--info", "SOFT=2.13"}, false),
             qPrintable(sim.errorString()));
    const QString file = folder.filePath("inventory.sqlite");
    const VConnectionSpec spec = tcpTo(sim.tcpPort());
    {
        // The inner scope ends the session and then the recorder before the file is opened for
        // reading. The session is declared second, so it goes first and never outlives the
        // recorder it points to.
        VInventoryRecorder recorder(fileLocation(file));
        VModemSession session(spec, "1234");
        // The row number and the name must come back from the inventory: 4 as the operation's job
        // row, "substation-3" as the modem's name.
        session.setRecorder(&recorder, VOperationOrigin::batchRow("jobs.csv", 4, "substation-3"));
        QCOMPARE(runSteps(session), (QStringList{"read:done", "info:done", "write:done", "password:refused"}));
        // Flush comes before the look at the warning text, so that the check covers the records of
        // all four steps.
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
    QCOMPARE(modem.lastOutcomeKind, QStringLiteral("refused"));
    // Nothing went under the connection text: INFO came before the first record.
    QVERIFY(!inventory.find(spec.text(), &modem, &error));

    // The history comes in two parts: snapshots, each with its own operations, and the operations
    // since the last snapshot. Appending the second part to the first gives one list in the order
    // the steps ran.
    QVector<VInventory::HistoryEntry> history;
    QVector<VInventory::Operation> since;
    QVERIFY2(inventory.history(Imei, &history, &since, &error), qPrintable(error));
    // Four steps leave two snapshots, one from the read and one from the verified write. INFO and
    // the refused password add operations only.
    QCOMPARE(history.size(), 2);
    QCOMPARE(history.at(0).snapshot.why, QStringLiteral("read"));
    QCOMPARE(history.at(1).snapshot.why, QStringLiteral("verified-write"));
    QCOMPARE(history.at(1).snapshot.values.value("LOG1"), QStringLiteral("site-7"));
    QCOMPARE(history.at(1).changedKeys, QStringList{"LOG1"});
    QStringList kinds;
    QVector<VInventory::Operation> operations;
    for (const VInventory::HistoryEntry &entry : qAsConst(history))
        operations += entry.operations;
    operations += since;
    for (const VInventory::Operation &operation : qAsConst(operations))
        kinds << operation.kind + ':' + operation.outcomeKind;
    // Five operations for four steps: the write was asked to verify, and the verification is
    // recorded as an operation of its own.
    QCOMPARE(kinds, (QStringList{"read:done", "info:done", "write:done", "verify:done", "password:refused"}));
    const VInventory::Operation refused = operations.last();
    QCOMPARE(refused.origin, QStringLiteral("batch"));
    QCOMPARE(refused.jobRow, 4);
    // An empty user is accepted only where the environment has no USER either, as can happen on a
    // build machine.
    QVERIFY(!refused.user.isEmpty() || qEnvironmentVariableIsEmpty("USER"));
    QVERIFY(!refused.host.isEmpty());
    QCOMPARE(refused.error, QStringLiteral("The new password cannot be sent to the modem"));
}

void TstInventoryRecorder::asksInfoOnceForTheIdentity()
{
    QTemporaryDir folder;
    ModemSim sim;
    QVERIFY2(sim.start({"--tcp", "0"}, false), qPrintable(sim.errorString()));
    // Counts over the simulator's whole life, so the numbers expected below add up from session to
    // session.
    const auto infoCount = [&sim] {
        int n = 0;
        for (const QString &command : sim.receivedCommands())
            n += command.contains("INFO") ? 1 : 0;
        return n;
    };
    VInventoryRecorder recorder(fileLocation(folder.filePath("inventory.sqlite")));
    {
        VModemSession session(tcpTo(sim.tcpPort()), "1234");
        session.setRecorder(&recorder, VOperationOrigin::local(VOperationOrigin::FrontEnd::CommandLine));
        VSettings read;
        QVERIFY(session.readSettings(&read).isDone());
        // The second read in the same session must not cause another INFO, although neither read
        // asks for it as a step.
        QVERIFY(session.readSettings(&read).isDone());
    }
    QCOMPARE(infoCount(), 1);
    {
        // INFO as the first step is not asked twice.
        VModemSession session(tcpTo(sim.tcpPort()), "1234");
        session.setRecorder(&recorder, VOperationOrigin::local(VOperationOrigin::FrontEnd::CommandLine));
        QVERIFY(session.info().isDone());
    }
    // One from the first session plus one from this step. Asking again for the identity would make
    // it 3.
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

// An inventory that cannot be used must not change what the steps return. The same steps run once
// without a recorder as the measure, then twice with one, and all the trouble may raise a single
// warning.
void TstInventoryRecorder::brokenInventoryWarnsOnce()
{
    QFETCH(QString, broken);
    QTemporaryDir folder;
    QString file;
    if (broken == "garbage") {
        file = folder.filePath("inventory.sqlite");
        QFile garbage(file);
        QVERIFY(garbage.open(QIODevice::WriteOnly));
        // An SQLite file starts with a fixed header, which 4096 bytes of 'x' do not have.
        garbage.write(QByteArray(4096, 'x'));
    } else {
        if (::geteuid() == 0) {
            // root writes into any folder: one that cannot be made instead.
            QFile plainFile(folder.filePath("locked"));
            QVERIFY(plainFile.open(QIODevice::WriteOnly));
        } else {
            QVERIFY(QDir().mkpath(folder.filePath("locked")));
            // Without the write permission the folder can be entered and listed, but no database
            // file can be created in it.
            QVERIFY(QFile::setPermissions(folder.filePath("locked"), QFile::ReadOwner | QFile::ExeOwner));
        }
        file = folder.filePath("locked/inventory.sqlite");
    }
    ModemSim sim;
    QVERIFY2(sim.start({"--tcp", "0"}, false), qPrintable(sim.errorString()));

    QStringList plain;
    {
        VModemSession session(tcpTo(sim.tcpPort()), "1234");
        plain = runSteps(session);
    }
    VInventoryRecorder recorder(fileLocation(file));
    // The spy must be in place before the first session, since it sees only signals emitted after
    // it is connected.
    QSignalSpy warnings(&recorder, &VInventoryRecorder::warning);
    // Two sessions of four steps share the recorder, so the single warning has to hold across
    // sessions and not just within one.
    for (int run = 0; run < 2; ++run) {
        VModemSession session(tcpTo(sim.tcpPort()), "1234");
        session.setRecorder(&recorder, VOperationOrigin::local(VOperationOrigin::FrontEnd::Window));
        QCOMPARE(runSteps(session), plain);
        QVERIFY(recorder.flush());
    }
    QCOMPARE(warnings.count(), 1);
    const QString text = warnings.at(0).at(0).toString();
    // The text must contain the temporary folder's path, so that the reader learns which inventory
    // is meant.
    QVERIFY2(text.contains(folder.filePath("")), qPrintable(text));
    QCOMPARE(recorder.warningText(), text);
    QCOMPARE(recorder.writtenCount(), 0);
    // Gives the folder its write permission back. In the garbage row nothing is called "locked",
    // and the call then just returns false.
    QFile::setPermissions(folder.filePath("locked"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

void TstInventoryRecorder::manySessionsAtOnceAllLand()
{
    constexpr int Modems = 32;
    QTemporaryDir folder;
    const QString jobs = folder.filePath("jobs.csv");
    ModemSim fleet;
    QVERIFY2(fleet.start({"--fleet", QString::number(Modems), "--fleet-csv", jobs}, false),
             qPrintable(fleet.errorString()));
    QFile list(jobs);
    QVERIFY(list.open(QIODevice::ReadOnly));
    QStringList rows = QString::fromUtf8(list.readAll()).split('\n', Qt::SkipEmptyParts);
    // The first line holds the column headings. With it gone the row count must equal the number
    // of modems.
    rows.removeFirst();
    QCOMPARE(rows.size(), Modems);

    const QString file = folder.filePath("inventory.sqlite");
    VInventoryRecorder recorder(fileLocation(file));
    // What the sessions saw, to hold against what landed: on a loaded
    // machine a modem may time out, and that is recorded too.
    QAtomicInt reads;
    std::vector<std::unique_ptr<QThread>> threads;
    for (int i = 0; i < Modems; ++i) {
        const QStringList fields = rows.at(i).trimmed().split(',');
        // The row's fields and index are captured by value because they change with each pass of
        // the loop while the thread runs. The recorder and the counter are shared by reference and
        // outlive the threads, being declared before them.
        threads.emplace_back(QThread::create([&, fields, i] {
            QString error;
            VModemSession session(VConnectionSpec::parse(fields.at(1), &error), fields.at(2));
            session.setRecorder(&recorder, VOperationOrigin::batchRow(jobs, i + 2, fields.at(0)));
            VSettings read;
            VModemInfo info;
            if (session.readSettings(&read).isDone())
                reads.fetchAndAddOrdered(1);
            session.info(&info);
        }));
        threads.back()->start();
    }
    // Every thread must have ended before the counter and the recorder are judged. The limit is
    // two minutes for each wait.
    for (auto &thread : threads)
        QVERIFY(thread->wait(120000));
    // Without this, a run in which every read failed would still match at the end, with 0
    // snapshots against 0 reads.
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
    // Each session records its read and its INFO whether or not they succeed: 2 * 32 = 64
    // operations.
    QCOMPARE(operations, 2 * Modems);
    // Only a successful read leaves a snapshot, so this number follows what the threads counted
    // and not the number of modems.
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
        arguments << "--tcp" << "0";
    // The second argument is true only for the serial row, which then takes its port name from the
    // simulator's pty path.
    QVERIFY2(sim.start(arguments, !tcp), qPrintable(sim.errorString()));
    const QString file = folder.filePath("inventory.sqlite");
    std::unique_ptr<VChannel> channel;
    QString expected;
    if (tcp) {
        // Host and port are set through the concrete type before the pointer passes to the
        // channel, which owns it from then on.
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
    // This session is built from a channel alone, so the password has to be set on the channel.
    channel->setPassword("1234");
    {
        VInventoryRecorder recorder(fileLocation(file));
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
    // One modem and no more: the refused login must not leave a second entry under some other
    // identity.
    QCOMPARE(modems.size(), 1);
    QCOMPARE(modems.first().identity, expected);
    QCOMPARE(modems.first().lastOutcomeKind, QStringLiteral("refused"));
}

// The tests show no windows, so a main without a GUI application is enough and no display is
// needed.
QTEST_GUILESS_MAIN(TstInventoryRecorder)
#include "tst_inventoryrecorder.moc"
