/*
 * Drives a real main window and a batch window by answering their modal dialogs from a
 * ModalDriver, and checks which folder a file dialog opens in, what a saved file ends up being
 * called, and how a batch run treats its job list and report. A test starts an action, the
 * driver's handler answers the dialog while it is open, and the recorded folder, dialog classes or
 * row states are compared afterwards. init() and cleanup() give each test its own main window,
 * while one temporary folder serves the whole run. The resume test also talks to simulated modems,
 * whose received commands show who was contacted.
 */
#include "app/batchwindow.h"
#include "app/lastfolder.h"
#include "app/mainwindow.h"
#include "app/vcommlogdialog.h"
#include "batch/vbatchmodel.h"
#include "batch/vbatchreport.h"
#include "batch/vbatchrunner.h"
#include "batch/vbatchstep.h"
#include "support/batchfleet.h"
#include "support/mainwindowfixture.h"
#include "support/modaldriver.h"
#include "support/testwidgets.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QtTest>

namespace {
// Makes the parent folder first, so tests can name nested paths that do not exist yet. An existing
// file is truncated. QVERIFY in a helper leaves the helper and not the test, so after a failed
// open the test is marked failed but runs on.
void writeFile(const QString &path, const QByteArray &text)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
}

// One row, so a loaded list has a row count of 1. The tests that use it load the list but do not
// let a run start, so nothing has to listen at that connection.
const QByteArray JobList = "name,connection,password\nm1,tcp:127.0.0.1:1,1234\n";

// The folder a file dialog shows, and then the file it is given (empty:
// cancelled), by the name typed into it.
struct FileAnswer
{
    QString shownFolder;
    QString caption;
    // Called from a ModalDriver handler while the dialog is open. The object must outlive the
    // driver, because the handlers capture it by reference.
    void answer(QWidget *dialog, const QString &typed)
    {
        auto *files = qobject_cast<QFileDialog *>(dialog);
        // Some other dialog is closed at once, so the test does not hang; shownFolder stays null
        // and the later folder comparison fails.
        if (!files) {
            ModalDriver::reject(dialog);
            return;
        }
        // Read before the dialog is answered, so this is the folder it opened in and not that of
        // the typed file.
        shownFolder = QDir(files->directory()).absolutePath();
        caption = files->windowTitle();
        if (typed.isEmpty()) {
            files->reject();
            return;
        }
        // This is the object name of the name field in Qt's own widget file dialog; a native
        // dialog has no such child.
        auto *name = files->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        name->setText(typed);
        // Return in the name field accepts the dialog the way a user would, so whatever is added
        // to a bare name is added here too.
        QTest::keyClick(name, Qt::Key_Return);
    }
};
} // namespace

// Where the window's file dialogs open and what they name the files.
class TstMainWindowFolders : public QObject, public MainWindowFixture
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void loadOpensInTheLastFolderUsed();
    void savedLogGetsItsExtension();
    void batchFoldersFollowTheirFiles();
    void startAsksBeforeReplacingAReport();
    void rowsWithFaultsStayInTheTable();
    void resumeRunsWhatTheReportHasNotDone();

private:
    // Shared by the tests of this class, which is why each one works in subfolders of its own,
    // such as "logs", "ask" or "resume". The folder is removed with the object.
    QTemporaryDir m_dir;
};

void TstMainWindowFolders::initTestCase()
{
    QVERIFY(setUpTestProgram());
    QVERIFY(m_dir.isValid());
}

void TstMainWindowFolders::init()
{
    openWindow();
}

void TstMainWindowFolders::cleanup()
{
    closeWindow();
}

// Two windows are used: the first has no stored folder and must fall back to Documents, the second
// is opened with a stored one and must start there.
void TstMainWindowFolders::loadOpensInTheLastFolderUsed()
{
    const QString site = m_dir.filePath(QStringLiteral("site-14"));
    writeFile(site + QStringLiteral("/modem.vcfg"), "APN1=internet\n");
    // The folder has to exist for the dialog to be able to show it, and a test environment may not
    // have one.
    QDir().mkpath(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    FileAnswer first;
    {
        ModalDriver driver([&](QWidget *dialog) { first.answer(dialog, site + QStringLiteral("/modem.vcfg")); });
        // trigger() returns after the dialog has been answered, so the driver's record and the
        // current file can be compared right away.
        requireChild<QAction>(m_window.get(), QStringLiteral("actionLoadSettings"))->trigger();
        QCOMPARE(driver.seen, QStringList({"QFileDialog"}));
    }
    // Never the program's working folder.
    QCOMPARE(first.shownFolder,
             QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)).absolutePath());
    QCOMPARE(m_window->currentFile(), QFileInfo(site + QStringLiteral("/modem.vcfg")).absoluteFilePath());

    // In a new window as well: the folder is a preference.
    closeWindow();
    // The preference is handed to the new window here and not taken from the load above, so this
    // half checks that the stored folder is read.
    MainWindowFixture::openWindow({{LastFolder::preferenceKey(QStringLiteral("settings")), site}});
    FileAnswer second;
    // An empty name cancels the dialog: the folder it opened in is what matters, and no second
    // file is loaded.
    ModalDriver driver([&](QWidget *dialog) { second.answer(dialog, QString()); });
    requireChild<QAction>(m_window.get(), QStringLiteral("actionLoadSettings"))->trigger();
    QCOMPARE(second.shownFolder, QDir(site).absolutePath());
}

// The name is typed without an extension: "visit" must produce "visit.txt", and no file called
// plain "visit" may be left beside it.
void TstMainWindowFolders::savedLogGetsItsExtension()
{
    const QString logs = m_dir.filePath(QStringLiteral("logs"));
    QDir().mkpath(logs);
    FileAnswer saved;
    ModalDriver driver([&](QWidget *dialog) { saved.answer(dialog, logs + QStringLiteral("/visit")); });
    QMetaObject::invokeMethod(requireChild<QPushButton>(m_window->commLogDialog(), QStringLiteral("btnSave")), "click");
    QCOMPARE(driver.seen, QStringList({"QFileDialog"}));
    // On failure the folder's entries are printed, which shows the name the log was really saved
    // under.
    QVERIFY2(QFileInfo::exists(logs + QStringLiteral("/visit.txt")), qPrintable(QDir(logs).entryList().join(' ')));
    QVERIFY(!QFileInfo::exists(logs + QStringLiteral("/visit")));
}

void TstMainWindowFolders::batchFoldersFollowTheirFiles()
{
    const QString north = m_dir.filePath(QStringLiteral("north/jobs.csv"));
    const QString south = m_dir.filePath(QStringLiteral("south/jobs.csv"));
    writeFile(north, JobList);
    writeFile(south, JobList);
    BatchWindow batch;
    // The line edits are picked by their position among the window's children: the first is the
    // job list, the one at index 3 the backup folder. Adding a field before them shifts these
    // indexes. The read-only check below catches a first field that cannot be the job list.
    auto *jobList = batch.findChildren<QLineEdit *>().first();
    QVERIFY(!jobList->isReadOnly());
    QVERIFY(batch.loadJobList(north));
    auto *backupDir = batch.findChildren<QLineEdit *>().at(3);
    QCOMPARE(backupDir->text(), QFileInfo(north).absolutePath());
    // Typed into the field, the second list is opened, and the backup
    // folder follows it.
    jobList->setText(south);
    // setText() does not emit editingFinished, so the signal is raised by hand to stand for the
    // user leaving the field.
    QMetaObject::invokeMethod(jobList, "editingFinished");
    // Both lists hold the same single row, so the count shows that a list is loaded; the change of
    // backup folder shows that it is the second one.
    QCOMPARE(batch.model()->rowCount(), 1);
    QCOMPARE(backupDir->text(), QFileInfo(south).absolutePath());

    // Export Report starts in the reports' folder, not the job list's.
    const QString reports = m_dir.filePath(QStringLiteral("reports"));
    QDir().mkpath(reports);
    FileAnswer exported;
    ModalDriver driver([&](QWidget *dialog) { exported.answer(dialog, QString()); });
    // Stored after the batch window was built, so the test passes only if the folder is looked up
    // when the export dialog opens, not when the window is constructed.
    QSettings(QStringLiteral("Velkora"), QStringLiteral("Ostrelund"))
        .setValue(LastFolder::preferenceKey(QStringLiteral("reports")), reports);
    QMetaObject::invokeMethod(&batch, [&batch] {
        // Found by its text with the mnemonic sign removed. No run has made a report here, so the
        // button is enabled by hand first; click() on a disabled button does nothing.
        for (QPushButton *button : batch.findChildren<QPushButton *>()) {
            if (button->text().remove(QLatin1Char('&')).startsWith(QStringLiteral("Export")))
                button->setEnabled(true), button->click();
        }
    });
    QCOMPARE(driver.seen, QStringList({"QFileDialog"}));
    QCOMPARE(exported.shownFolder, QDir(reports).absolutePath());
}

// A report already exists at the chosen path. Answering No must leave the run unstarted and the
// report's bytes as they were.
void TstMainWindowFolders::startAsksBeforeReplacingAReport()
{
    const QString list = m_dir.filePath(QStringLiteral("ask/jobs.csv"));
    const QString report = m_dir.filePath(QStringLiteral("ask/report.csv"));
    writeFile(list, JobList);
    writeFile(report, "an earlier run\n");
    BatchWindow batch;
    QVERIFY(batch.loadJobList(list));
    batch.setReportFile(report);
    batch.setStepChecked(0, true);
    QString question;
    ModalDriver driver([&](QWidget *dialog) {
        if (auto *box = qobject_cast<QMessageBox *>(dialog)) {
            // The object name identifies the question independently of its wording or language.
            question = box->objectName();
            box->button(QMessageBox::No)->click();
            return;
        }
        ModalDriver::reject(dialog);
    });
    for (QPushButton *button : batch.findChildren<QPushButton *>()) {
        if (button->text().remove(QLatin1Char('&')) == QStringLiteral("Start"))
            button->click();
    }
    // Exactly one dialog: with a list, a report and a step set, nothing else may be asked before
    // the question.
    QCOMPARE(driver.seen, QStringList({"QMessageBox"}));
    QCOMPARE(question, QStringLiteral("questionReplaceReport"));
    QVERIFY(!batch.isRunning());
    QFile kept(report);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), QByteArray("an earlier run\n"));
}

// A list of four rows, two of them faulty, shows four rows: the faulty
// ones after the others with what is wrong, counted in the summary.
void TstMainWindowFolders::rowsWithFaultsStayInTheTable()
{
    const QString list = m_dir.filePath(QStringLiteral("faults/jobs.csv"));
    writeFile(list, "name,connection,password\n"
                    "m1,tcp:127.0.0.1:1,1234\n"
                    "m2,nowhere:1,1234\n"
                    "m3,tcp:127.0.0.1:2,1234\n"
                    "m4,tcp:127.0.0.1:3\n");
    BatchWindow batch;
    // The load reports failure although the rows are shown, so a false result does not mean an
    // empty table.
    QVERIFY(!batch.loadJobList(list));
    VBatchModel *model = batch.model();
    QCOMPARE(model->rowCount(), 4);
    QCOMPARE(model->state(0), VBatchModel::State::Waiting);
    QCOMPARE(model->state(2), VBatchModel::State::Faulty);
    QCOMPARE(model->state(3), VBatchModel::State::Faulty);
    // m2 is the second job but stands on the third line of the file; a faulty row is named by that
    // line, not by its name column.
    QCOMPARE(model->index(2, VBatchModel::NameColumn).data().toString(), QStringLiteral("line 3"));
    QVERIFY(!model->index(2, VBatchModel::ErrorColumn).data().toString().isEmpty());
    QCOMPARE(model->index(3, VBatchModel::StatusColumn).data().toString(), QStringLiteral("Fault"));
    QVERIFY2(batch.summaryText().contains(QStringLiteral("2 with faults")), qPrintable(batch.summaryText()));
    // Every cell's whole text is its tool tip, a cut one too.
    QCOMPARE(model->index(0, VBatchModel::ConnectionColumn).data(Qt::ToolTipRole).toString(),
             QStringLiteral("tcp:127.0.0.1:1"));
}

// A run where one modem refused the login, its password mended in the
// list, then Resume: only that modem is worked on, the others are kept in
// the report as skipped; a report of other steps is refused.
void TstMainWindowFolders::resumeRunsWhatTheReportHasNotDone()
{
    BatchFleet fleet;
    QVERIFY2(fleet.start({{}, {}, {}}), qPrintable(fleet.error()));
    const QString list = m_dir.filePath(QStringLiteral("resume/jobs.csv"));
    const QString report = m_dir.filePath(QStringLiteral("resume/report.csv"));
    // Writes one row per simulated modem. Only the password of modem 1 varies, so the same helper
    // makes both the faulty and the mended list.
    auto writeList = [&](const QString &secondPassword) {
        QString text = QStringLiteral("name,connection,password\n");
        for (int i = 0; i < fleet.size(); ++i)
            text += QStringLiteral("m%1,%2,%3\n").arg(i).arg(fleet.connection(i), i == 1 ? secondPassword : "1234");
        return BatchFleet::writeFile(list, text);
    };
    QDir().mkpath(QFileInfo(list).path());
    QVERIFY(writeList(QStringLiteral("9999")));
    BatchWindow batch;
    QVERIFY(batch.loadJobList(list));
    batch.setStepChecked(VBatchStep::Info, true);
    batch.setReportFile(report);
    // One spy serves both runs. wait() needs a signal that arrives after it is called, so it
    // follows start() and resume() directly.
    QSignalSpy finished(batch.runner(), &VBatchRunner::finished);
    QVERIFY(batch.start());
    QVERIFY(finished.wait(30000));
    QCOMPARE(batch.model()->state(1), VBatchModel::State::Failed);
    // The command counts after the first run are the baseline that later shows which modems were
    // contacted again.
    QVector<int> before;
    for (int i = 0; i < fleet.size(); ++i)
        before << fleet.sim(i).receivedCommands().size();

    // Other steps: another run, refused before anything is sent.
    batch.setStepChecked(VBatchStep::Backup, true);
    QVERIFY(!batch.resume());
    QVERIFY2(batch.problemsText().contains(QStringLiteral("another run")), qPrintable(batch.problemsText()));
    // Puts the steps back to those of the report; with Backup still checked the next resume would
    // be refused as well.
    batch.setStepChecked(VBatchStep::Backup, false);

    // Only the file on disk is changed and the list is not loaded again by the test, so resume()
    // has to pick up the new password from the file itself.
    QVERIFY(writeList(QStringLiteral("1234")));
    QVERIFY(batch.resume());
    QVERIFY(finished.wait(30000));
    QCOMPARE(batch.model()->state(0), VBatchModel::State::Skipped);
    QCOMPARE(batch.model()->state(1), VBatchModel::State::Done);
    QCOMPARE(batch.model()->state(2), VBatchModel::State::Skipped);
    // Unchanged counts prove that the skipped modems were sent nothing at all, which their state
    // alone would not show.
    QCOMPARE(fleet.sim(0).receivedCommands().size(), before.at(0));
    QCOMPARE(fleet.sim(2).receivedCommands().size(), before.at(2));
    QVERIFY(fleet.sim(1).receivedCommands().size() > before.at(1));
    QVector<VBatchResult> rows;
    QString error;
    QVERIFY2(VBatchReport::read(report, &rows, &error), qPrintable(error));
    // Three rows and not one: the report still covers the whole list after a resume that worked on
    // a single modem.
    QCOMPARE(rows.size(), 3);
}

// The test class is declared in this source file, so its generated moc code has to be included
// here as well.
QTEST_MAIN(TstMainWindowFolders)
#include "tst_mainwindowfolders.moc"
