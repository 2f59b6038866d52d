// The window records what it does with a modem into the fleet inventory,
// through its modem session: the default inventory file in the user's data
// folder (this test's own), the modem by its IMEI, its snapshots and its
// operations from the window; a broken inventory warns once and the
// operations go on.
#include "app/connect.h"
#include "app/info.h"
#include "app/inventorywindow.h"
#include "app/mainwindow.h"
#include "inventory/vinventory.h"
#include "inventory/vinventorylocation.h"
#include "settings/vpreferences.h"
#include "support/mainwindowfixture.h"
#include "support/modaldriver.h"
#include "support/modemsim.h"
#include "support/testfolders.h"
#include "support/testwidgets.h"
#include "workflow/vinventoryrecorder.h"

#include <QAction>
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

const QString Imei = QStringLiteral("356938035643809");

QString inventoryFile()
{
    return VInventoryLocation::defaultLocation().fileName;
}

void removeInventory()
{
    for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
        QFile::remove(inventoryFile() + suffix);
}

} // namespace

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

private:
    QString status() const { return m_window->statusBar()->currentMessage(); }
    QAction *action(const char *name) const
    {
        return requireChild<QAction>(m_window.get(), QLatin1String(name));
    }
    // Connects to the simulator; any question gets its default button, the
    // information dialog shows what it read and is closed.
    ModalDriver::Handler connectTo(const ModemSim &sim);

    QString m_infoText;
};

void TstMainWindowInventory::initTestCase()
{
    QVERIFY(setUpTestProgram());
    // The default inventory is this test's own.
    QVERIFY2(inventoryFile().startsWith(TestFolders::root()), qPrintable(inventoryFile()));
}

void TstMainWindowInventory::init()
{
    removeInventory();
    m_infoText.clear();
    openWindow();
}

void TstMainWindowInventory::cleanup()
{
    closeWindow();
    removeInventory();
}

ModalDriver::Handler TstMainWindowInventory::connectTo(const ModemSim &sim)
{
    const QString port = sim.ptyPath();
    return [this, port](QWidget *dialog) {
        if (auto *box = qobject_cast<QMessageBox *>(dialog)) {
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
            m_infoText = dialog->findChild<QPlainTextEdit *>()->toPlainText();
            ModalDriver::reject(dialog);
            return;
        }
        ModalDriver::reject(dialog);
    };
}

void TstMainWindowInventory::readWriteAndInfoAreRecorded()
{
    ModemSim sim;
    QVERIFY2(sim.start({"--set", "APN1=before.apn", "--info", "IMEI=" + Imei}), qPrintable(sim.errorString()));
    QVERIFY(action("actionRecordInInventory")->isChecked());
    VInventoryRecorder *recorder = m_window->inventoryRecorder();
    QVERIFY(recorder);
    QCOMPARE(recorder->location().fileName, inventoryFile());

    ModalDriver driver(connectTo(sim));
    action("actionReadSettings")->trigger();
    QCOMPARE(status(), QStringLiteral("Done"));
    requireChild<QLineEdit>(m_window.get(), QStringLiteral("txtAPN1"))->setText(QStringLiteral("after.apn"));
    QVERIFY(action("actionVerifyAfterWriting")->isChecked());
    action("actionWriteSettings")->trigger();
    QCOMPARE(status(), QStringLiteral("Done"));
    action("actionInfo")->trigger();
    QVERIFY2(m_infoText.contains(Imei), qPrintable(m_infoText));
    // One session per channel: who the modem is was asked once, on the
    // first opening; the backup and the information dialog did not ask it
    // for the records again.
    const QStringList commands = sim.receivedCommands();
    QCOMPARE(commands.filter(QRegularExpression(QStringLiteral("^INFO="))).size(), 2);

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
    QVector<VInventory::Operation> operations = since;
    for (const VInventory::HistoryEntry &entry : qAsConst(entries)) {
        whys << entry.snapshot.why;
        operations += entry.operations;
    }
    QVERIFY2(whys.contains(QStringLiteral("read")), qPrintable(whys.join(',')));
    QVERIFY2(whys.contains(QStringLiteral("verified-write")), qPrintable(whys.join(',')));
    QCOMPARE(entries.last().snapshot.values.value(QStringLiteral("APN1")), QStringLiteral("after.apn"));
    QVERIFY(entries.last().changedKeys.contains(QStringLiteral("APN1")));

    QStringList kinds;
    for (const VInventory::Operation &operation : qAsConst(operations)) {
        kinds << operation.kind;
        QCOMPARE(operation.origin, QStringLiteral("window"));
        QCOMPARE(operation.outcomeKind, QStringLiteral("done"));
    }
    for (const char *kind : {"read", "backup", "write", "verify", "info"})
        QVERIFY2(kinds.contains(kind), qPrintable(kind + QStringLiteral(" in ") + kinds.join(',')));

    // Tools > Inventory shows the database the window records into.
    action("actionInventory")->trigger();
    auto *window = m_window->findChild<InventoryWindow *>();
    QVERIFY(window);
    QVERIFY2(window->selectModem(Imei), qPrintable(window->statusText()));
}

void TstMainWindowInventory::brokenInventoryWarnsOnceAndOperationsGoOn()
{
    // A file that is no database where the inventory should be.
    m_window.reset();
    QVERIFY(QDir().mkpath(QFileInfo(inventoryFile()).absolutePath()));
    const QByteArray garbage(4096, 'x');
    {
        QFile file(inventoryFile());
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(garbage), garbage.size());
    }
    m_window.reset(new MainWindow);
    VInventoryRecorder *recorder = m_window->inventoryRecorder();
    QVERIFY(recorder);
    QSignalSpy warnings(recorder, &VInventoryRecorder::warning);

    ModemSim sim;
    QVERIFY2(sim.start({"--info", "IMEI=" + Imei}), qPrintable(sim.errorString()));
    ModalDriver driver(connectTo(sim));
    action("actionReadSettings")->trigger();
    QCOMPARE(status(), QStringLiteral("Done"));
    QTRY_VERIFY(!m_window->inventoryWarning().isEmpty());
    const QString warning = m_window->inventoryWarning();
    QVERIFY2(warning.contains(inventoryFile()), qPrintable(warning));

    action("actionWriteSettings")->trigger();
    QCOMPARE(status(), QStringLiteral("Done"));
    action("actionReset")->trigger();
    QCOMPARE(status(), QStringLiteral("Done"));
    recorder->flush();
    QCoreApplication::processEvents();
    QCOMPARE(warnings.count(), 1);
    QCOMPARE(m_window->inventoryWarning(), warning);
    QCOMPARE(driver.seen, (QStringList{"Connect", "QMessageBox"}));

    // The file is left as it was.
    m_window.reset();
    QFile file(inventoryFile());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), garbage);
}

void TstMainWindowInventory::recordingFollowsTheSettingsMenu()
{
    QVERIFY(m_window->inventoryRecorder());
    action("actionRecordInInventory")->setChecked(false);
    QVERIFY(!m_window->inventoryRecorder());
    m_window.reset(new MainWindow);
    QVERIFY(!action("actionRecordInInventory")->isChecked());
    QVERIFY(!m_window->inventoryRecorder());
    removeInventory();

    // Off, nothing reaches the inventory.
    ModemSim sim;
    QVERIFY2(sim.start({"--info", "IMEI=" + Imei}), qPrintable(sim.errorString()));
    ModalDriver driver(connectTo(sim));
    action("actionReadSettings")->trigger();
    QCOMPARE(status(), QStringLiteral("Done"));
    QVERIFY(!sim.receivedCommands().contains(QStringLiteral("INFO=1234\r")));
    QVERIFY(!QFile::exists(inventoryFile()));

    action("actionRecordInInventory")->setChecked(true);
    QVERIFY(m_window->inventoryRecorder());
    m_window.reset(new MainWindow);
    QVERIFY(action("actionRecordInInventory")->isChecked());
}

QTEST_MAIN(TstMainWindowInventory)
#include "tst_mainwindowinventory.moc"
