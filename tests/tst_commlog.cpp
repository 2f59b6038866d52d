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
QStringList shown(QTextBrowser &view, VCommLogView &log)
{
    log.flush();
    return view.toPlainText().split('\n');
}

const QRegularExpression Stamp("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d{3} ");

// A log window after a login, its answer, a Clear, and one more answer:
// the last line goes on with a block whose header was cleared away.
struct FilledLog
{
    FilledLog()
    {
        dialog.commLog()->log("WRX=secret\r", true);
        dialog.commLog()->log("OK\r\n", false);
        dialog.commLog()->log("GET=secret\r", true);
        dialog.commLog()->log("MODE=1\r\n", false);
    }
    template<typename T>
    T *child(const char *name) { return requireChild<T>(&dialog, QLatin1String(name)); }
    QStringList lines()
    {
        dialog.logView()->flush();
        return child<QTextBrowser>("textBrowser")->toPlainText().split('\n');
    }

    VCommLogDialog dialog;
};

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
    void dump_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<bool>("outgoing");
        QTest::addColumn<QStringList>("lines");

        const QString pad(36, ' ');
        QTest::newRow("OK in") << QByteArray("OK\r\n") << false
                               << QStringList{"<IN>:", "4F 4B 0D 0A " + pad + "  OK.."};
        QTest::newRow("16 bytes") << QByteArray("0123456789ABCDEF") << true
                                  << QStringList{"<OUT>:",
                                                 "30 31 32 33 34 35 36 37 38 39 41 42 43 44 45 46   0123456789ABCDEF"};
        QTest::newRow("17 bytes") << QByteArray("0123456789ABCDEFG") << false
                                  << QStringList{"<IN>:",
                                                 "30 31 32 33 34 35 36 37 38 39 41 42 43 44 45 46   0123456789ABCDEF",
                                                 "47" + QString(46, ' ') + "  G"};
        QTest::newRow("non-printable") << QByteArray("\x00\x1f\x7f\x80\xff ~", 7) << false
                                       << QStringList{"<IN>:", "00 1F 7F 80 FF 20 7E " + QString(27, ' ') + "  ..... ~"};
        QTest::newRow("modem password") << QByteArray("WRX=pw1\r") << true
                                        << QStringList{"<OUT>:", "57 52 58 3D ** ** ** 0D " + QString(24, ' ') + "  WRX=***."};
        QTest::newRow("password change") << QByteArray("PSW=ab;xyz\r") << true
                                         << QStringList{"<OUT>:", "50 53 57 3D ** ** ** ** ** ** 0D " + QString(15, ' ')
                                                                      + "  PSW=******."};
        QTest::newRow("block header") << QByteArray("BLK=p;007;\x01", 11) << true
                                      << QStringList{"<OUT>:", "42 4C 4B 3D ** 3B 30 30 37 3B 01 " + QString(15, ' ')
                                                                   + "  BLK=*;007;."};
        QTest::newRow("meter password") << QByteArray("\x01P1\x02(1357)\x03\x61") << true
                                        << QStringList{"<OUT>:", "01 50 31 02 28 ** ** ** ** 29 03 ** " + QString(12, ' ')
                                                                     + "  .P1.(****).*"};
        QTest::newRow("secret in an answer") << QByteArray("PSW1=x\r\n") << false
                                             << QStringList{"<IN>:", "50 53 57 31 3D ** 0D 0A " + QString(24, ' ')
                                                                         + "  PSW1=*.."};
        QTest::newRow("AT command") << QByteArray("ATD123\r") << true
                                    << QStringList{"<OUT>:", "41 54 44 31 32 33 0D " + QString(27, ' ') + "  ATD123."};
    }

    void dump()
    {
        QFETCH(QByteArray, data);
        QFETCH(bool, outgoing);
        QFETCH(QStringList, lines);
        QTextBrowser view;
        VCommLog log;
        log.setSecretKeyTest(isSecretSetting);
        VCommLogView logView(&view, &log);
        log.log(data, outgoing);
        QCOMPARE(shown(view, logView), lines);
    }

    // The secret settings (access point passwords, SIM PINs) are masked
    // in PUT packets and in GET answer lines; the others are shown. The
    // ASCII column of the dump, joined, tells which bytes are masked.
    void secretSettings_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<bool>("outgoing");
        QTest::addColumn<QString>("shown");

        QTest::newRow("PUT") << QByteArray("PUT=pw;APN1=net;PIN1=1234;PSW1=a=b;PSW2=;WMSI=x;#") << true
                             << "PUT=**;APN1=net;PIN1=****;PSW1=***;PSW2=;WMSI=x;#";
        QTest::newRow("PUT, more follow") << QByteArray("PUT=pw;PIN2=99;*") << true << "PUT=**;PIN2=**;*";
        QTest::newRow("PUT, key only in a value") << QByteArray("PUT=pw;WMSI=PIN1=5;#") << true
                                                  << "PUT=**;WMSI=PIN1=5;#";
        QTest::newRow("PUT, no password") << QByteArray("PUT=;PSW2=s;#") << true << "PUT=;PSW2=*;#";
        // Right after the password, a part without "=" cannot be told from
        // the password's own rest: it is masked with it.
        QTest::newRow("PUT, item without =") << QByteArray("PUT=pw;PSW1;PIN1=1;#") << true
                                             << "PUT=*******;PIN1=*;#";
        QTest::newRow("PUT, item without = later") << QByteArray("PUT=pw;MODE=1;PSW1;PIN1=1;#") << true
                                                   << "PUT=**;MODE=1;PSW1;PIN1=*;#";
        QTest::newRow("GET answer line") << QByteArray("PIN2=4321\r\n") << false << "PIN2=****..";
        QTest::newRow("value with =") << QByteArray("PSW2=a=b\r\n") << false << "PSW2=***..";
        QTest::newRow("empty value") << QByteArray("PSW2=\r\n") << false << "PSW2=..";
        QTest::newRow("bare line feed") << QByteArray("PSW2=ab\n") << false << "PSW2=**.";
        QTest::newRow("other keys") << QByteArray("APN1=internet\r\n") << false << "APN1=internet..";
        QTest::newRow("prefix of a key") << QByteArray("PSW12=x\r\nXPSW1=y\r\n") << false
                                         << "PSW12=x..XPSW1=y..";
        // Bytes dropped before an operation come as one block of lines.
        QTest::newRow("several lines") << QByteArray("MODE=1\r\nPSW1=abc\r\nPIN1=7\r\nOK\r\n") << false
                                       << "MODE=1..PSW1=***..PIN1=*..OK..";
    }

    // Every command that carries a password has all of it masked, whatever
    // the password holds: a ";" or a line break inside does not end it.
    void passwordsMaskedWhole_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QString>("shown");

        const QByteArray block = QByteArray(512, 'D') + QByteArray(1, '\x42');
        QTest::newRow("login with ;") << QByteArray("WRX=12;SECRETPART\r") << "WRX=*************.";
        QTest::newRow("login with CR inside") << QByteArray("WRX=12\rDEF=1234\r") << "WRX=***********.";
        QTest::newRow("login without CR") << QByteArray("WRX=12;S") << "WRX=****";
        QTest::newRow("STOP") << QByteArray("STOP=a;b\r") << "STOP=***.";
        QTest::newRow("START") << QByteArray("START=a;b\r") << "START=***.";
        QTest::newRow("GET") << QByteArray("GET=a;bc\r") << "GET=****.";
        QTest::newRow("RST") << QByteArray("RST=a;bc\r") << "RST=****.";
        QTest::newRow("DEF") << QByteArray("DEF=a;bc\r") << "DEF=****.";
        QTest::newRow("INFO") << QByteArray("INFO=a;bc\r") << "INFO=****.";
        QTest::newRow("VER") << QByteArray("VER=a;bc\r") << "VER=****.";
        QTest::newRow("ERF") << QByteArray("ERF=a;bc\r") << "ERF=****.";
        QTest::newRow("ENF") << QByteArray("ENF=a;bc\r") << "ENF=****.";
        QTest::newRow("password change, ; in both") << QByteArray("PSW=o;ld;n;ew\r") << "PSW=*********.";
        QTest::newRow("PUT, ; in the password") << QByteArray("PUT=ab;SECRET;MODE=1;#") << "PUT=*********;MODE=1;#";
        QTest::newRow("PUT, password only") << QByteArray("PUT=ab;SECRET;#") << "PUT=*********;#";
        QTest::newRow("PUT, ; in the password, more follow") << QByteArray("PUT=a;b;PIN1=12;*")
                                                             << "PUT=***;PIN1=**;*";
        QTest::newRow("BLK header, ; in the password") << QByteArray("BLK=a;b;12;009;") << "BLK=******;009;";
        QTest::newRow("BLK, ; in the password, with data")
            << QByteArray("BLK=a;1;b;001;") + block << "BLK=*****;001;" + QString(512, 'D') + "B";
        QTest::newRow("meter password with )") << QByteArray("\x01P1\x02(12)45678)\x03\x61") << ".P1.(********).*";
    }

    void passwordsMaskedWhole()
    {
        QFETCH(QByteArray, data);
        QFETCH(QString, shown);
        QString text;
        for (const QString &line : VCommLog::dumpLines(data, VCommLog::secretMask(data, isSecretSetting)))
            text += line.mid(50);
        QCOMPARE(text, shown);
    }

    void secretSettings()
    {
        QFETCH(QByteArray, data);
        QFETCH(bool, outgoing);
        QFETCH(QString, shown);
        const QByteArray mask = outgoing ? VCommLog::secretMask(data, isSecretSetting) : VCommLog::answerSecretMask({}, data, isSecretSetting);
        QString text;
        for (const QString &line : VCommLog::dumpLines(data, mask))
            text += line.mid(50);
        QCOMPARE(text, shown);
    }

    // A line may come in pieces (a read that gave up, then the rest with
    // the next read): the rest of a secret value stays masked.
    void secretValueAcrossReads_data()
    {
        QTest::addColumn<QByteArrayList>("pieces");
        QTest::addColumn<QStringList>("shown");

        QTest::newRow("value split") << QByteArrayList{"PSW1=ab", "cd\r\n", "MODE=1\r\n"}
                                     << QStringList{"PSW1=**", "**..", "MODE=1.."};
        QTest::newRow("key split") << QByteArrayList{"PI", "N2=12", "34\r\nOK\r\n"}
                                   << QStringList{"PI", "N2=**", "**..OK.."};
        QTest::newRow("other line split") << QByteArrayList{"APN1=ab", "cd\r\nPSW2=x", "y\r\n"}
                                          << QStringList{"APN1=ab", "cd..PSW2=*", "*.."};
        QTest::newRow("long line before") << QByteArrayList{QByteArray(100, 'x'), "=1\r\nPIN1=", "1\r\n"}
                                          << QStringList{QString(100, 'x'), "=1..PIN1=", "*.."};
    }

    void secretValueAcrossReads()
    {
        QFETCH(QByteArrayList, pieces);
        QFETCH(QStringList, shown);

        struct Sink : VCommLogSink {
            void beginBlock(bool, const QDateTime &, const QString &) override {}
            void appendLine(const QString &line) override { text += line.mid(50); }
            QString text;
        } sink;
        VCommLog log;
        log.setSecretKeyTest(isSecretSetting);
        log.addSink(&sink);
        QStringList seen;
        for (const QByteArray &piece : pieces) {
            sink.text.clear();
            log.log(piece, false);
            seen << sink.text;
        }
        QCOMPARE(seen, shown);
    }

    void headersOnlyOnDirectionChange()
    {
        QTextBrowser view;
        VCommLog log;
        log.setSecretKeyTest(isSecretSetting);
        VCommLogView logView(&view, &log);
        log.log("A", true);
        log.log("B", false);
        log.log("C", false);
        log.log(QByteArray(), false);
        log.log(QByteArray(), true);
        const QStringList lines = shown(view, logView);
        QCOMPARE(lines.size(), 6);
        QCOMPARE(lines.at(0), QString("<OUT>:"));
        QCOMPARE(lines.at(2), QString("<IN>:"));
        QVERIFY(lines.at(3).endsWith("  B"));
        QVERIFY(lines.at(4).endsWith("  C"));
        QCOMPARE(lines.at(5), QString("<OUT>:"));
    }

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
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto *view = dialog.findChild<QTextBrowser *>("textBrowser");
        QVERIFY(view);
        dialog.commLog()->log("GET=1234;0123456789ABCDEF\r", true);
        dialog.commLog()->log(QByteArray(48, 'M'), false);
        dialog.logView()->flush();
        QCoreApplication::processEvents();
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
        dialog.commLog()->log("A", false);
        clear->click();
        dialog.commLog()->log("B", false);
        const QStringList lines = shown(*view, *dialog.logView());
        QCOMPARE(lines.size(), 1);
        QVERIFY(lines.at(0).endsWith("  B"));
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
        for (int i = 0; i < 40; ++i)
            log.log(QByteArray(20, 'a'), i % 2);
        logView.flush();
        QScrollBar *scroll = view.verticalScrollBar();
        QVERIFY(scroll->maximum() > 0);
        QCOMPARE(scroll->value(), scroll->maximum());
        scroll->setValue(0);
        log.log("more", false);
        logView.flush();
        QCOMPARE(scroll->value(), 0);
        scroll->setValue(scroll->maximum());
        log.log("more", true);
        logView.flush();
        QCOMPARE(scroll->value(), scroll->maximum());
    }

    // A kept log: every block headed by the time with milliseconds, the
    // lines as the window shows them, secrets masked the same way.
    void fileSinkStampsEveryBlock()
    {
        QBuffer file;
        QVERIFY(file.open(QIODevice::WriteOnly));
        VCommLog log;
        log.setSecretKeyTest(isSecretSetting);
        VCommLogFile sink(&file);
        log.addSink(&sink);
        log.log("WRX=secret\r", true);
        log.log("OK\r\n", false);
        const QStringList lines = QString::fromUtf8(file.data()).split('\n');
        QCOMPARE(lines.size(), 5);
        const QRegularExpression stamp("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d{3} ");
        QVERIFY(stamp.match(lines.at(0)).hasMatch());
        QVERIFY(lines.at(0).endsWith(" <OUT>:"));
        QVERIFY(lines.at(1).endsWith("  WRX=******."));
        QVERIFY(!file.data().contains("secret"));
        QVERIFY(stamp.match(lines.at(2)).hasMatch());
        QVERIFY(lines.at(2).endsWith(" <IN>:"));
        QCOMPARE(lines.at(4), QString());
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
        for (int i : {0, 2, 4, 6}) {
            QVERIFY2(Stamp.match(stamped.at(i)).hasMatch(), qPrintable(stamped.at(i)));
            QCOMPARE(stamped.at(i).section(' ', 2), plain.at(i));
        }
        QCOMPARE(withoutStamps(stamped), plain);

        // New traffic comes stamped while the toggle is on.
        log.dialog.commLog()->log("PUT=secret\r", true);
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
        ModalDriver driver([&](QWidget *dialog) {
            auto *files = qobject_cast<QFileDialog *>(dialog);
            if (!files) {
                ModalDriver::reject(dialog);
                QFAIL("not a file dialog");
            }
            asked = true;
            QCOMPARE(files->windowTitle(), QString("Save Communication Log"));
            QCOMPARE(files->acceptMode(), QFileDialog::AcceptSave);
            files->findChild<QLineEdit *>("fileNameEdit")->setText(path);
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
        QCOMPARE(lines.takeLast(), QString());
        QCOMPARE(lines.size(), plain.size());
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
        const mode_t umaskBefore = ::umask(0);
        const bool saved = log.dialog.saveLog(path);
        ::umask(umaskBefore);
        QVERIFY(saved);
        QCOMPARE(QFile::permissions(path) & 0x7077, QFile::ReadOwner | QFile::WriteOwner);

        const QString link = dir.filePath("link.txt");
        QVERIFY(QFile::link(path, link));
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

    // The log learns from its owner which settings are secrets; one that was
    // told nothing masks the value of every setting rather than show one.
    void untoldLogMasksEverySetting()
    {
        struct : VCommLogSink {
            void beginBlock(bool, const QDateTime &, const QString &) override {}
            void appendLine(const QString &line) override { text += line.mid(50); }
            QString text;
        } sink;
        VCommLog log;
        log.addSink(&sink);
        log.log("PUT=pw;PPNG=1;APN=x;*", true);
        QCOMPARE(sink.text, QString("PUT=**;PPNG=*;AP") + "N=*;*");
        sink.text.clear();
        log.log("APN=x\r\n", false);
        QCOMPARE(sink.text, QString("APN=*.."));

        sink.text.clear();
        log.setSecretKeyTest(isSecretSetting);
        log.log("APN=x\r\n", false);
        QCOMPARE(sink.text, QString("APN=x.."));
    }

    void batchesReachTheViewWithoutFlush()
    {
        QTextBrowser view;
        VCommLog log;
        log.setSecretKeyTest(isSecretSetting);
        VCommLogView logView(&view, &log);
        log.log("A", false);
        QTRY_COMPARE(view.toPlainText().split('\n').size(), 2);
    }
};

QTEST_MAIN(TstCommLog)
#include "tst_commlog.moc"
