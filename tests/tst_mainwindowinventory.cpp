// The window records what it does with a modem into the fleet inventory,
// through its modem session: the default inventory file in the user's data
// folder (this test's own), the modem by its IMEI, its snapshots and its
// operations from the window; a broken inventory warns once and the
// operations go on.
#include "app/batchwindow.h"
#include "app/connect.h"
#include "app/info.h"
#include "app/inventorywindow.h"
#include "app/mainwindow.h"
#include "inventory/vinventory.h"
#include "inventory/vinventorylocation.h"
#include "settings/vpreferences.h"
#include "batch/vbatchrunner.h"
#include "batch/vbatchstep.h"
#include "support/batchfleet.h"
#include "support/mainwindowfixture.h"
#include "support/modaldriver.h"
#include "support/modemsim.h"
#include "support/testfolders.h"
#include "support/testwidgets.h"
#include "workflow/vinventoryrecorder.h"

#include <QAction>
#include <QGroupBox>
#include <QTemporaryDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QStatusBar>
#include <QtTest>

#include <memory>

namespace {

// Passed to the simulator as its IMEI and used again as the key for looking the modem up in the
// inventory.
const QString Imei = QStringLiteral("356938035643809");

// Looked up on each call and not kept in a constant, because a constant would be set before
// setUpTestProgram() has run.
QString inventoryFile()
{
    return VInventoryLocation::defaultLocation().fileName;
}

// The empty suffix is the database itself; the other two are the side files SQLite keeps next to
// it in write-ahead mode. They go together, so that nothing of an earlier database is left for the
// next one. Missing files are normal, so the results are ignored.
void removeInventory()
{
    for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
        QFile::remove(inventoryFile() + suffix);
}

} // namespace

// Each test triggers the window's actions against simulated modems, then flushes the recorder and
// reads the database through a VInventory of its own, so what is checked is what reached the disk.
class TstMainWindowInventory : public QObject, public MainWindowFixture
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void readWriteAndInfoAreRecorded();
    void brokenInventoryWarnsOnceAndOperationsGoOn();
    void recordingFollowsTheSettingsMenu();
    void anotherModemBehindTheSameAddress_data();
    void anotherModemBehindTheSameAddress();
    void batchRunsOfTheWindowAreRecorded();

private:
    // Read right after an action is triggered, as the operation's result: "Done" means that it
    // succeeded.
    QString status() const { return m_window->statusBar()->currentMessage(); }
    // Looks in the current m_window at each call, so it keeps working after a test has replaced
    // the window.
    QAction *action(const char *name) const { return requireChild<QAction>(m_window.get(), QLatin1String(name)); }
    // Connects to the simulator; any question gets its default button, the
    // information dialog shows what it read and is closed.
    ModalDriver::Handler connectTo(const ModemSim &sim);
    // The same over TCP ("Internet") to 127.0.0.1 and port.
    ModalDriver::Handler connectOverTcp(quint16 port);

    // Filled by the handler from connectTo() when the information dialog appears, and cleared by
    // init(), so text from an earlier test cannot satisfy a check.
    QString m_infoText;
};

void TstMainWindowInventory::initTestCase()
{
    QVERIFY(setUpTestProgram());
    // The default inventory is this test's own.
    QVERIFY2(inventoryFile().startsWith(TestFolders::root()), qPrintable(inventoryFile()));
}

// The old database is removed before the window is opened, because the window's recorder may open
// it.
void TstMainWindowInventory::init()
{
    removeInventory();
    m_infoText.clear();
    openWindow();
}

// The reverse order of init(): the window and its recorder go first, so that the files are no
// longer in use when they are removed.
void TstMainWindowInventory::cleanup()
{
    closeWindow();
    removeInventory();
}

// The handler keeps a copy of the port path, not a reference to the simulator. It does capture
// this, for m_infoText, so it must not outlive the test object.
ModalDriver::Handler TstMainWindowInventory::connectTo(const ModemSim &sim)
{
    const QString port = sim.ptyPath();
    return [this, port](QWidget *dialog) {
        if (auto *box = qobject_cast<QMessageBox *>(dialog)) {
            // The reset question is answered Yes explicitly, since the test needs the reset to
            // happen whatever the default is. Other boxes get their default button, or are
            // accepted when they have none.
            if (box->objectName() == QLatin1String("questionReset"))
                box->button(QMessageBox::Yes)->click();
            else
                box->defaultButton() ? box->defaultButton()->click() : box->accept();
            return;
        }
        if (qobject_cast<Connect *>(dialog)) {
            QVERIFY(acceptDirectSerial(dialog, port, QStringLiteral("1234")));
            return;
        }
        if (qobject_cast<Info *>(dialog)) {
            // The text is taken while the dialog still exists; closing it then lets the triggered
            // action return.
            m_infoText = dialog->findChild<QPlainTextEdit *>()->toPlainText();
            ModalDriver::reject(dialog);
            return;
        }
        // Closing an unknown dialog keeps the test from hanging; its class still shows up in the
        // driver's record.
        ModalDriver::reject(dialog);
    };
}

// Unlike connectTo(), this has no special answer for the reset question and does not keep the
// information text, so it suits tests that only read settings.
ModalDriver::Handler TstMainWindowInventory::connectOverTcp(quint16 port)
{
    return [port](QWidget *dialog) {
        if (auto *box = qobject_cast<QMessageBox *>(dialog)) {
            box->defaultButton() ? box->defaultButton()->click() : box->accept();
            return;
        }
        auto *connect = qobject_cast<Connect *>(dialog);
        if (!connect) {
            ModalDriver::reject(dialog);
            return;
        }
        // The slot is called by name because changing the check state from code does not emit
        // clicked(). A group that is already chosen is left alone.
        if (!requireChild<QGroupBox>(dialog, QStringLiteral("groupInternet"))->isChecked())
            QMetaObject::invokeMethod(connect, "on_groupInternet_clicked");
        requireChild<QLineEdit>(dialog, QStringLiteral("txtIP"))->setText(QStringLiteral("127.0.0.1"));
        requireChild<QLineEdit>(dialog, QStringLiteral("txtPort"))->setText(QString::number(port));
        requireChild<QLineEdit>(dialog, QStringLiteral("txtPassword"))->setText(QStringLiteral("1234"));
        requireChild<QPushButton>(dialog, QStringLiteral("btnOk"))->click();
        // Still visible means that OK did not accept the input. The dialog is closed, so the test
        // fails on the status text and does not wait.
        if (dialog->isVisible())
            ModalDriver::reject(dialog);
    };
}

// One read, one edit and write, and one information request are made through the window, then
// looked for in the database as snapshots, changed keys and operations.
void TstMainWindowInventory::readWriteAndInfoAreRecorded()
{
    ModemSim sim;
    QVERIFY2(sim.start({"--set", "APN1=before.apn", "--info", "IMEI=" + Imei}), qPrintable(sim.errorString()));
    QVERIFY(action("actionRecordInInventory")->isChecked());
    VInventoryRecorder *recorder = m_window->inventoryRecorder();
    QVERIFY(recorder);
    QCOMPARE(recorder->location().fileName, inventoryFile());

    // One driver covers the three operations, so it has to live until the last of them has
    // returned.
    ModalDriver driver(connectTo(sim));
    action("actionReadSettings")->trigger();
    QCOMPARE(status(), QStringLiteral("Done"));
    // The simulator starts with "before.apn", so this edit is what should later appear as the
    // changed key APN1.
    requireChild<QLineEdit>(m_window.get(), QStringLiteral("txtAPN1"))->setText(QStringLiteral("after.apn"));
    // The later search for a "verified-write" snapshot and a "verify" operation depends on this
    // setting being on by default.
    QVERIFY(action("actionVerifyAfterWriting")->isChecked());
    action("actionWriteSettings")->trigger();
    QCOMPARE(status(), QStringLiteral("Done"));
    action("actionInfo")->trigger();
    QVERIFY2(m_infoText.contains(Imei), qPrintable(m_infoText));
    // Who the modem is was asked once per link (on a cable each operation
    // is a link of its own, and the cable may have moved), on the link's
    // first exchange; the information dialog took that answer instead of
    // asking again.
    const QStringList commands = sim.receivedCommands();
    // STOP= marks the end of a link, so the two counts must agree. If the information dialog had
    // asked for itself, there would be one INFO= more than STOP=.
    QCOMPARE(commands.filter(QRegularExpression(QStringLiteral("^INFO="))).size(),
             commands.filter(QRegularExpression(QStringLiteral("^STOP="))).size());

    // Records may still be waiting to be written; without the flush, the database opened below
    // could lack the last operations.
    QVERIFY(recorder->flush());
    QCOMPARE(recorder->warningText(), QString());
    QCOMPARE(m_window->inventoryWarning(), QString());

    VInventory inventory;
    QString error;
    QVERIFY2(inventory.open(VInventoryLocation::defaultLocation(), &error), qPrintable(error));
    VInventory::Modem modem;
    QVERIFY2(inventory.find(Imei, &modem, &error), qPrintable(error));
    QCOMPARE(modem.identity, Imei);
    QCOMPARE(modem.lastOutcomeKind, QStringLiteral("done"));

    QVector<VInventory::HistoryEntry> entries;
    QVector<VInventory::Operation> since;
    QVERIFY2(inventory.history(Imei, &entries, &since, &error), qPrintable(error));
    QStringList whys;
    // The history comes back in two parts: operations attached to a snapshot entry, and a separate
    // list. Both are joined here, because a kind may be found in either.
    QVector<VInventory::Operation> operations = since;
    for (const VInventory::HistoryEntry &entry : qAsConst(entries)) {
        whys << entry.snapshot.why;
        operations += entry.operations;
    }
    QVERIFY2(whys.contains(QStringLiteral("read")), qPrintable(whys.join(',')));
    QVERIFY2(whys.contains(QStringLiteral("verified-write")), qPrintable(whys.join(',')));
    // The last entry is the newest, so it must hold the written value, and its changed keys
    // compare it with the state read before.
    QCOMPARE(entries.last().snapshot.values.value(QStringLiteral("APN1")), QStringLiteral("after.apn"));
    QVERIFY(entries.last().changedKeys.contains(QStringLiteral("APN1")));

    QStringList kinds;
    for (const VInventory::Operation &operation : qAsConst(operations)) {
        kinds << operation.kind;
        QCOMPARE(operation.origin, QStringLiteral("window"));
        QCOMPARE(operation.outcomeKind, QStringLiteral("done"));
    }
    // Three actions give five kinds, because the write also brings a backup before it and a
    // verification.
    for (const char *kind : {"read", "backup", "write", "verify", "info"})
        QVERIFY2(kinds.contains(kind), qPrintable(kind + QStringLiteral(" in ") + kinds.join(',')));

    // Tools > Inventory shows the database the window records into.
    action("actionInventory")->trigger();
    // The inventory window is a child of the main window and does not block, so it can be looked
    // up as soon as the action returns. Selecting the modem proves that it shows the same
    // database.
    auto *window = m_window->findChild<InventoryWindow *>();
    QVERIFY(window);
    QVERIFY2(window->selectModem(Imei), qPrintable(window->statusText()));
}

// The recorder meets a file it cannot use, while read, write and reset must still end with "Done".
// The warning may come once, without a dialog, and the file must not be altered.
void TstMainWindowInventory::brokenInventoryWarnsOnceAndOperationsGoOn()
{
    // A file that is no database where the inventory should be.
    m_window.reset();
    // The folder may not exist yet, because init() removed the database and the test writes the
    // file itself.
    QVERIFY(QDir().mkpath(QFileInfo(inventoryFile()).absolutePath()));
    const QByteArray garbage(4096, 'x');
    {
        QFile file(inventoryFile());
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(garbage), garbage.size());
    }
    // The window is created directly, after the garbage is in place, so its recorder finds the
    // broken file from the start.
    m_window.reset(new MainWindow);
    VInventoryRecorder *recorder = m_window->inventoryRecorder();
    QVERIFY(recorder);
    // Connected once the window exists, so the count below covers warnings raised from here on.
    QSignalSpy warnings(recorder, &VInventoryRecorder::warning);

    ModemSim sim;
    QVERIFY2(sim.start({"--info", "IMEI=" + Imei}), qPrintable(sim.errorString()));
    ModalDriver driver(connectTo(sim));
    action("actionReadSettings")->trigger();
    QCOMPARE(status(), QStringLiteral("Done"));
    // The warning may arrive later than the read's "Done", so it is waited for and not checked at
    // once.
    QTRY_VERIFY(!m_window->inventoryWarning().isEmpty());
    const QString warning = m_window->inventoryWarning();
    // The text has to name the file, so that the user can tell which one is broken.
    QVERIFY2(warning.contains(inventoryFile()), qPrintable(warning));

    action("actionWriteSettings")->trigger();
    QCOMPARE(status(), QStringLiteral("Done"));
    action("actionReset")->trigger();
    QCOMPARE(status(), QStringLiteral("Done"));
    // Outstanding records are worked off and queued signals delivered before counting; otherwise a
    // second warning could still be on its way. The flush result is not checked, since this
    // inventory cannot be written.
    recorder->flush();
    QCoreApplication::processEvents();
    QCOMPARE(warnings.count(), 1);
    QCOMPARE(m_window->inventoryWarning(), warning);
    // Connect appears for the first operation only, and the one message box is the reset question.
    // A dialog for the inventory warning would add a third entry.
    QCOMPARE(driver.seen, (QStringList{"Connect", "QMessageBox"}));

    // The file is left as it was.
    m_window.reset();
    // Read after the window is gone, so anything its recorder did while closing is covered too.
    QFile file(inventoryFile());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), garbage);
}

// Checks both effects of the menu item: the recorder appears or disappears at once, and the choice
// survives into a new window.
void TstMainWindowInventory::recordingFollowsTheSettingsMenu()
{
    QVERIFY(m_window->inventoryRecorder());
    action("actionRecordInInventory")->setChecked(false);
    QVERIFY(!m_window->inventoryRecorder());
    m_window.reset(new MainWindow);
    QVERIFY(!action("actionRecordInInventory")->isChecked());
    QVERIFY(!m_window->inventoryRecorder());
    // The first window was recording and may have created the file, so it is removed here;
    // otherwise the check that no inventory exists would prove nothing.
    removeInventory();

    // Off, nothing reaches the inventory.
    ModemSim sim;
    QVERIFY2(sim.start({"--info", "IMEI=" + Imei}), qPrintable(sim.errorString()));
    ModalDriver driver(connectTo(sim));
    action("actionReadSettings")->trigger();
    QCOMPARE(status(), QStringLiteral("Done"));
    // The identity question is the command INFO= with the password and a carriage return. With
    // recording off, a plain read has no need to send it.
    QVERIFY(!sim.receivedCommands().contains(QStringLiteral("INFO=1234\r")));
    QVERIFY(!QFile::exists(inventoryFile()));

    action("actionRecordInInventory")->setChecked(true);
    QVERIFY(m_window->inventoryRecorder());
    m_window.reset(new MainWindow);
    QVERIFY(action("actionRecordInInventory")->isChecked());
}

// Read a modem over TCP, put another one behind the same address, read
// again: the second link asks who answers, the second modem is recorded as
// itself (not as a change of the first), and the status bar says that
// another modem answered. The same when the bench cable moves to another
// modem.
void TstMainWindowInventory::anotherModemBehindTheSameAddress_data()
{
    // The same test body runs twice: false reaches the modems over TCP, true through a serial line
    // name that is moved from one to the other.
    QTest::addColumn<bool>("cable");
    QTest::newRow("tcp") << false;
    QTest::newRow("cable") << true;
}

void TstMainWindowInventory::anotherModemBehindTheSameAddress()
{
    QFETCH(bool, cable);
    const QString first = QStringLiteral("356938035643801");
    const QString second = QStringLiteral("356938035643802");
    // Held by pointer because the first simulator is destroyed and a second one takes its place
    // halfway through the test.
    auto sim = std::make_unique<ModemSim>();
    // Port 0 lets the system pick a free port. The number is read back below and given to the
    // second simulator, so both answer at the same address.
    QVERIFY2(sim->start({"--tcp", "0", "--set", "APN1=apn.A", "--info", "IMEI=" + first}, cable),
             qPrintable(sim->errorString()));
    const quint16 port = sim->tcpPort();
    // The bench cable: a name that leads to one modem's line, then another's.
    QTemporaryDir bench;
    const QString line = bench.filePath(QStringLiteral("ttyBench"));
    // The link is what the window is told to open. Its name stays the same while its target
    // changes, as with a real cable.
    if (cable)
        QVERIFY(QFile::link(sim->ptyPath(), line));
    ModalDriver driver(cable ? ModalDriver::Handler([line](QWidget *dialog) {
        if (qobject_cast<Connect *>(dialog))
            QVERIFY(acceptDirectSerial(dialog, line, QStringLiteral("1234")));
        else if (auto *box = qobject_cast<QMessageBox *>(dialog))
            box->defaultButton() ? box->defaultButton()->click() : box->accept();
        else
            ModalDriver::reject(dialog);
    })
                             : connectOverTcp(port));
    action("actionReadSettings")->trigger();
    QCOMPARE(status(), QStringLiteral("Done"));
    // Nothing to report yet: no other modem has answered before this link.
    QCOMPARE(m_window->otherModemText(), QString());

    // The first simulator must stop before the second starts, because both use the same port
    // number.
    sim->stop();
    sim = std::make_unique<ModemSim>();
    QVERIFY2(sim->start({"--tcp", QString::number(port), "--set", "APN1=apn.B", "--info", "IMEI=" + second}, cable),
             qPrintable(sim->errorString()));
    if (cable) {
        // QFile::link() does not replace an existing name, so the old link is removed first.
        QFile::remove(line);
        QVERIFY(QFile::link(sim->ptyPath(), line));
    }
    // The old modem's connection is gone; the next read opens a new one
    // (a first try may still meet the closing link).
    QVERIFY(QTest::qWaitFor(
        [&] {
            // The condition itself triggers a read, so each check is a new attempt until one ends
            // with "Done" or 20 seconds have passed.
            action("actionReadSettings")->trigger();
            return status() == QLatin1String("Done");
        },
        20000));
    QCOMPARE(requireChild<QLineEdit>(m_window.get(), QStringLiteral("txtAPN1"))->text(), QStringLiteral("apn.B"));
    // At least one, not exactly one: a failed attempt before the successful read may also have
    // asked.
    QVERIFY(sim->receivedCommands().filter(QRegularExpression(QStringLiteral("^INFO="))).size() >= 1);
    const QString said = m_window->otherModemText();
    // Both numbers have to appear, so the user sees which modem was expected and which one
    // answered.
    QVERIFY2(said.contains(second) && said.contains(first), qPrintable(said));
    QVERIFY(m_window->statusBar()->isAncestorOf(requireChild<QLabel>(m_window.get(), QStringLiteral("lblOtherModem"))));

    QVERIFY(m_window->inventoryRecorder()->flush());
    VInventory inventory;
    QString error;
    QVERIFY2(inventory.open(VInventoryLocation::defaultLocation(), &error), qPrintable(error));
    // One entry per modem, each with its own APN. Had the second been taken for the first, the
    // first would show another entry with "apn.B" and the second would have no history.
    for (const auto &modem :
         {std::make_pair(first, QStringLiteral("apn.A")), std::make_pair(second, QStringLiteral("apn.B"))}) {
        QVector<VInventory::HistoryEntry> entries;
        QVector<VInventory::Operation> since;
        QVERIFY2(inventory.history(modem.first, &entries, &since, &error), qPrintable(error));
        QCOMPARE(entries.size(), 1);
        QCOMPARE(entries.first().snapshot.values.value(QStringLiteral("APN1")), modem.second);
    }
}

// Tools > Batch records its runs as brenox-cli batch does (origin batch,
// the job list and row); an info step's radio status is a signal reading;
// a verify-only check that finds the template's values differ is no
// refusal.
void TstMainWindowInventory::batchRunsOfTheWindowAreRecorded()
{
    BatchFleet fleet;
    // The template asks for "apn.T". The first modem holds "apn.A" and differs, the second
    // matches, so one run covers both outcomes of the verify step.
    QVERIFY2(fleet.start({{"--info", "IMEI=356938035643811", "--set", "APN1=apn.A"},
                          {"--info", "IMEI=356938035643812", "--set", "APN1=apn.T"}}),
             qPrintable(fleet.error()));
    QTemporaryDir dir;
    const QString jobs = dir.filePath(QStringLiteral("jobs.csv"));
    QVERIFY(BatchFleet::writeFile(jobs, QStringLiteral("name,connection,password\nm1,%1,1234\nm2,%2,1234\n")
                                            .arg(fleet.connection(0), fleet.connection(1))));
    const QString templateFile = dir.filePath(QStringLiteral("template.vcfg"));
    QVERIFY(BatchFleet::writeFile(templateFile, QStringLiteral("[General]\nAPN1=apn.T\n")));

    // The batch window is opened through the main window's menu, so it is found as its child and
    // records as it would for a user.
    action("actionBatch")->trigger();
    auto *batch = m_window->findChild<BatchWindow *>();
    QVERIFY(batch);
    QVERIFY(batch->loadJobList(jobs));
    batch->setTemplateFile(templateFile);
    batch->setStepChecked(VBatchStep::Info, true);
    batch->setStepChecked(VBatchStep::Verify, true);
    // The spy is connected before start(), so the end of the run cannot be missed.
    QSignalSpy finished(batch->runner(), &VBatchRunner::finished);
    QVERIFY2(batch->start(), qPrintable(batch->problemsText()));
    QVERIFY(finished.wait(60000));
    QVERIFY(batch->inventoryRecorder());
    // The batch window's own recorder is flushed, since the run's records go through that one.
    QVERIFY(batch->inventoryRecorder()->flush());
    QCOMPARE(batch->inventoryRecorder()->warningText(), QString());

    VInventory inventory;
    QString error;
    QVERIFY2(inventory.open(VInventoryLocation::defaultLocation(), &error), qPrintable(error));
    for (const QString &imei : {QStringLiteral("356938035643811"), QStringLiteral("356938035643812")}) {
        VInventory::Modem modem;
        QVERIFY2(inventory.find(imei, &modem, &error), qPrintable(error));
        QCOMPARE(modem.lastOutcomeKind, QStringLiteral("done"));
        QVector<VInventory::HistoryEntry> entries;
        QVector<VInventory::Operation> operations;
        QVERIFY(inventory.history(imei, &entries, &operations, &error));
        // As in the first test, operations attached to snapshots are added to those listed
        // separately, so the checks below see both.
        for (const VInventory::HistoryEntry &entry : qAsConst(entries))
            operations += entry.operations;
        QStringList kinds;
        for (const VInventory::Operation &operation : qAsConst(operations)) {
            // Joining kind and outcome, as in "verify:done", checks them as a pair; a verify that
            // failed beside some other operation that was done would not match.
            kinds << operation.kind + QLatin1Char(':') + operation.outcomeKind;
            QCOMPARE(operation.origin, QStringLiteral("batch"));
            QCOMPARE(operation.jobList, jobs);
        }
        QVERIFY2(kinds.contains(QStringLiteral("info:done")) && kinds.contains(QStringLiteral("verify:done")),
                 qPrintable(kinds.join(',')));
        QVector<VInventory::SignalReading> readings;
        QVERIFY(inventory.signalReadings(imei, QDateTime(), &readings, &error));
        // The run had one info step per modem, so one reading is expected for each; a second would
        // mean that the same status was stored twice.
        QCOMPARE(readings.size(), 1);
    }
    // Asks for modems whose last operation failed. The list must be empty even though the first
    // modem differs from the template.
    VInventory::Filter failed;
    failed.lastFailed = true;
    QVector<VInventory::Modem> modems;
    QVERIFY(inventory.list(failed, &modems, &error));
    QVERIFY(modems.isEmpty());
}

QTEST_MAIN(TstMainWindowInventory)
#include "tst_mainwindowinventory.moc"
