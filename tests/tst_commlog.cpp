/*
 * Feeds traffic into a communication log and checks what reaches the text view, the saved file and
 * the clipboard. Text logged through VCommLog gets to the view in batches, so a test logs, flushes
 * the view and then reads its lines; the last test leaves the flush out to see the batches arrive
 * unaided. Traffic in one direction gathers under one header line, and a change of direction
 * starts a new one, which is what the line counts and header positions below rest on. Most tests
 * use FilledLog, a dialog with four ready blocks, while others join a bare log and view.
 */
#include "channels/vcommlog.h"
#include "settings/vsecretkeys.h"
#include "channels/vcommlogsink.h"
#include "app/vcommlogview.h"
#include "channels/vcommlogfile.h"

#include <QBuffer>
#include <QRegularExpression>
#include "app/vcommlogdialog.h"

#include "support/modaldriver.h"
#include "support/testwidgets.h"

#include <QCheckBox>
#include <QClipboard>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextBrowser>
#include <QtTest>

#include <sys/stat.h>

namespace {
// The settings' list of secrets, as the window hands it to its log.
bool isSecretSetting(const QByteArray &key)
{
    return VSecretKeys::contains(key);
}
// Pending batches must be flushed first, or the text would lack the latest traffic.
QStringList shown(QTextBrowser &view, VCommLogView &log)
{
    log.flush();
    return view.toPlainText().split('\n');
}

// Anchored at the line start and holding two spaces, one inside the stamp and one closing it.
// timestampsToggle() counts on that number when it cuts the stamp off.
const QRegularExpression Stamp("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d{3} ");

// A log window after a login, its answer, a Clear, and one more answer:
// the last line goes on with a block whose header was cleared away.
struct FilledLog
{
    // The direction changes with each call, so each call gives a header and one dump line: eight
    // lines in all, with headers at 0, 2, 4 and 6.
    FilledLog()
    {
        dialog.commLog()->log("WRX=secret\r", true);
        dialog.commLog()->log("OK\r\n", false);
        dialog.commLog()->log("GET=secret\r", true);
        dialog.commLog()->log("MODE=1\r\n", false);
    }
    template<typename T>
    T *child(const char *name)
    {
        return requireChild<T>(&dialog, QLatin1String(name));
    }
    QStringList lines()
    {
        dialog.logView()->flush();
        return child<QTextBrowser>("textBrowser")->toPlainText().split('\n');
    }

    VCommLogDialog dialog;
};

// Works on its own copy, so the caller's list keeps its stamps. Lines that do not begin with a
// stamp come back unchanged.
QStringList withoutStamps(QStringList lines)
{
    for (QString &line : lines)
        line.remove(Stamp);
    return lines;
}
} // namespace

class TstCommLog : public QObject
{
    Q_OBJECT

private slots:
    // At the window's first size a line of sixteen bytes shows whole: no
    // sideways scrolling, the ASCII column in sight.
    void sixteenByteLinesFitTheFirstSize()
    {
#ifdef Q_OS_WIN
        if (QGuiApplication::platformName() == QLatin1String("offscreen"))
            QSKIP("the offscreen platform's fonts under Wine hold no fixed-pitch face; this case runs on the "
                  "Windows platform (tst_commlog_windowsplatform)");
#endif
        VCommLogDialog dialog;
        dialog.show();
        // Widths and scroll ranges are settled only once the window is laid out on screen.
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto *view = dialog.findChild<QTextBrowser *>("textBrowser");
        QVERIFY(view);
        dialog.commLog()->log("GET=1234;0123456789ABCDEF\r", true);
        // 48 bytes fill three dump lines of sixteen, the widest lines the dump produces.
        dialog.commLog()->log(QByteArray(48, 'M'), false);
        dialog.logView()->flush();
        QCoreApplication::processEvents();
        // A maximum of 0 means there is nothing to scroll to sideways. The text widths measured
        // below confirm it independently of the scroll bar.
        QCOMPARE(view->horizontalScrollBar()->maximum(), 0);
        const QStringList lines = shown(*view, *dialog.logView());
        QVERIFY(!lines.isEmpty());
        int widest = 0;
        for (const QString &line : lines)
            widest = qMax(widest, view->fontMetrics().horizontalAdvance(line));
        QVERIFY2(widest <= view->viewport()->width(), qPrintable(QString::number(widest)));
        QVERIFY(dialog.rect().contains(view->geometry()));
    }

    void clearKeepsDirection()
    {
        VCommLogDialog dialog;
        auto *view = dialog.findChild<QTextBrowser *>("textBrowser");
        auto *clear = dialog.findChild<QPushButton *>("pushButton");
        QVERIFY(view && clear);
        QCOMPARE(dialog.windowTitle(), QString("Communication Log"));
        // Both texts go the same way. Clear empties the view but not the remembered direction, so
        // "B" arrives without a new header and is the single line; a forgotten direction would
        // give two.
        dialog.commLog()->log("A", false);
        clear->click();
        dialog.commLog()->log("B", false);
        const QStringList lines = shown(*view, *dialog.logView());
        QCOMPARE(lines.size(), 1);
        QVERIFY(lines.at(0).endsWith("  B"));
        // The columns of the dump line up only in a fixed-pitch font.
        QVERIFY(view->font().fixedPitch());
    }

    void viewFollowsTheEndUnlessTheUserScrolledUp()
    {
        QTextBrowser view;
        view.resize(300, 100);
        view.show();
        VCommLog log;
        log.setSecretKeyTest(isSecretSetting);
        VCommLogView logView(&view, &log);
        // Alternating directions give every entry its own header, about eighty lines, far more
        // than a view 100 pixels high can show.
        for (int i = 0; i < 40; ++i)
            log.log(QByteArray(20, 'a'), i % 2);
        logView.flush();
        QScrollBar *scroll = view.verticalScrollBar();
        QVERIFY(scroll->maximum() > 0);
        QCOMPARE(scroll->value(), scroll->maximum());
        // Stands for a user reading old traffic: text added now must not move the view.
        scroll->setValue(0);
        log.log("more", false);
        logView.flush();
        QCOMPARE(scroll->value(), 0);
        // Back at the end, the view follows new text again.
        scroll->setValue(scroll->maximum());
        log.log("more", true);
        logView.flush();
        QCOMPARE(scroll->value(), scroll->maximum());
    }

    // The time each block began is kept and shown on request; the dump
    // lines stay as they were.
    void timestampsToggle()
    {
        FilledLog log;
        const QStringList plain = log.lines();
        QCOMPARE(plain.size(), 8);
        QCOMPARE(plain.at(0), QString("<OUT>:"));
        auto *stamps = log.child<QCheckBox>("chkTimestamps");
        QCOMPARE(stamps->text().remove(QLatin1Char('&')), QString("Timestamps"));
        QVERIFY(!stamps->isChecked());

        stamps->click();
        QStringList stamped = log.lines();
        QCOMPARE(stamped.size(), plain.size());
        // Even lines are the headers. Dropping the two space-separated fields of the stamp leaves
        // the plain header.
        for (int i : {0, 2, 4, 6}) {
            QVERIFY2(Stamp.match(stamped.at(i)).hasMatch(), qPrintable(stamped.at(i)));
            QCOMPARE(stamped.at(i).section(' ', 2), plain.at(i));
        }
        // Dump lines carry no stamp and pass through unchanged, so this covers them as well as the
        // headers.
        QCOMPARE(withoutStamps(stamped), plain);

        // New traffic comes stamped while the toggle is on.
        log.dialog.commLog()->log("PUT=secret\r", true);
        // The last block was incoming, so this outgoing text opens a new one, with its header at
        // index 8 right after the first eight lines.
        stamped = log.lines();
        QVERIFY(Stamp.match(stamped.at(8)).hasMatch());
        QVERIFY(stamped.at(8).endsWith(" <OUT>:"));
        QVERIFY(!log.child<QTextBrowser>("textBrowser")->toPlainText().contains("secret"));

        stamps->click();
        QCOMPARE(log.lines().mid(0, 8), plain);
        QCOMPARE(log.lines().at(8), QString("<OUT>:"));
    }

    // Save writes what the window holds, every block headed by its time, as
    // a kept log file does; after Clear, only what is shown.
    void saveWritesStampedBlocks()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath("traffic.txt");
        FilledLog log;
        const QStringList plain = log.lines();

        bool asked = false;
        // The driver must exist before the click, which returns only after the file dialog has
        // been closed.
        ModalDriver driver([&](QWidget *dialog) {
            auto *files = qobject_cast<QFileDialog *>(dialog);
            if (!files) {
                // The dialog is closed before the failure is recorded, because QFAIL leaves this
                // lambda at once and an open modal dialog would block the test.
                ModalDriver::reject(dialog);
                QFAIL("not a file dialog");
            }
            asked = true;
            QCOMPARE(files->windowTitle(), QString("Save Communication Log"));
            QCOMPARE(files->acceptMode(), QFileDialog::AcceptSave);
            files->findChild<QLineEdit *>("fileNameEdit")->setText(path);
            // accept() is protected in QFileDialog, so it is called by name through the
            // meta-object.
            QMetaObject::invokeMethod(files, "accept");
        });
        log.child<QPushButton>("btnSave")->click();
        QVERIFY(asked);
        QCOMPARE(driver.seen, QStringList{"QFileDialog"});

        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Text));
        const QString content = QString::fromUtf8(file.readAll());
        file.close();
        QVERIFY(!content.contains("secret"));
        QStringList lines = content.split('\n');
        // The file ends with a newline, so the last piece of the split is empty and is dropped
        // before counting.
        QCOMPARE(lines.takeLast(), QString());
        QCOMPARE(lines.size(), plain.size());
        // The check box is off here; the saved file has stamps regardless.
        for (int i : {0, 2, 4, 6})
            QVERIFY2(Stamp.match(lines.at(i)).hasMatch(), qPrintable(lines.at(i)));
        QCOMPARE(withoutStamps(lines), plain);

        // The same text as the file sink writes while the traffic runs.
        QBuffer live;
        QVERIFY(live.open(QIODevice::WriteOnly));
        VCommLogFile sink(&live);
        log.dialog.logView()->replay(&sink);
        QCOMPARE(QString::fromUtf8(live.data()), content);

        log.child<QPushButton>("pushButton")->click();
        // The last block was incoming too, so after Clear this adds one dump line without a
        // header. With the closing newline that makes two pieces, and CR and LF each show as a
        // dot.
        log.dialog.commLog()->log("OK\r\n", false);
        QVERIFY(log.dialog.saveLog(path));
        QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Text));
        const QStringList afterClear = QString::fromUtf8(file.readAll()).split('\n');
        QCOMPARE(afterClear.size(), 2);
        QVERIFY(afterClear.at(0).endsWith("  OK.."));
    }

    // A saved log is the user's alone, whatever the umask, and never
    // written through a link.
    void savedLogIsPrivate()
    {
#ifdef Q_OS_WIN
        QSKIP("Unix modes and symbolic links: a Windows file takes its folder's access rights, and QFile::link "
              "makes a shortcut there");
#endif
        FilledLog log;
        QTemporaryDir dir;
        const QString path = dir.filePath("traffic.txt");
        // Without a umask the file's mode is wholly what saveLog() asks for. The old mask is put
        // back before a check can leave the function.
        const mode_t umaskBefore = ::umask(0);
        const bool saved = log.dialog.saveLog(path);
        ::umask(umaskBefore);
        QVERIFY(saved);
        // The mask keeps the owner, group and other bits and drops the user bits, which repeat the
        // current user's own rights. Only owner read and write may remain.
        QCOMPARE(QFile::permissions(path) & 0x7077, QFile::ReadOwner | QFile::WriteOwner);

        const QString link = dir.filePath("link.txt");
        QVERIFY(QFile::link(path, link));
        // The failure opens a message box, which has to be dismissed for saveLog() to return.
        ModalDriver driver([](QWidget *dialog) { ModalDriver::reject(dialog); });
        QVERIFY(!log.dialog.saveLog(link));
        QCOMPARE(driver.seen, QStringList{"QMessageBox"});
        QVERIFY(QFileInfo(link).isSymLink());
    }

    void saveFailureIsReported()
    {
        FilledLog log;
        const QString path = QDir::temp().filePath("no-such-folder-for-brenox/traffic.txt");
        QString message;
        ModalDriver driver([&](QWidget *dialog) {
            // The text is copied while the box is still open.
            if (auto *box = qobject_cast<QMessageBox *>(dialog))
                message = box->text();
            ModalDriver::reject(dialog);
        });
        QVERIFY(!log.dialog.saveLog(path));
        QCOMPARE(driver.seen, QStringList{"QMessageBox"});
        QVERIFY2(message.contains(QDir::toNativeSeparators(path)), qPrintable(message));
    }

    // Copy takes what the user marked, or else the whole log as shown.
    void copyTakesSelectionOrAll()
    {
        FilledLog log;
        auto *copy = log.child<QPushButton>("btnCopy");
        QCOMPARE(copy->text().remove(QLatin1Char('&')), QString("Copy"));
        QGuiApplication::clipboard()->clear();
        // Nothing is selected yet, so the whole text is taken.
        copy->click();
        QCOMPARE(QGuiApplication::clipboard()->text(), log.lines().join('\n'));

        log.child<QCheckBox>("chkTimestamps")->click();
        copy->click();
        const QStringList copied = QGuiApplication::clipboard()->text().split('\n');
        QVERIFY(Stamp.match(copied.at(0)).hasMatch());
        QCOMPARE(copied, log.lines());

        auto *view = log.child<QTextBrowser>("textBrowser");
        QTextCursor cursor(view->document()->findBlockByNumber(1));
        cursor.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor);
        cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        view->setTextCursor(cursor);
        copy->click();
        QCOMPARE(QGuiApplication::clipboard()->text(), log.lines().mid(1, 2).join('\n'));
        QVERIFY(!QGuiApplication::clipboard()->text().contains("secret"));
    }

    void batchesReachTheViewWithoutFlush()
    {
        QTextBrowser view;
        VCommLog log;
        log.setSecretKeyTest(isSecretSetting);
        VCommLogView logView(&view, &log);
        log.log("A", false);
        // No flush here: the event loop has to deliver the batch, a header and one dump line.
        QTRY_COMPARE(view.toPlainText().split('\n').size(), 2);
    }
};

QTEST_MAIN(TstCommLog)
#include "tst_commlog.moc"
