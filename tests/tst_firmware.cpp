/*
 * Drives the firmware dialog through its child widgets, found by object name, and checks what the
 * user sees and what the modem receives. One test writes an image into the shared temporary
 * directory, connects the dialog to a scripted modem and compares the final status and the exact
 * command sequence. The other answers the file chooser from a queued callback and checks the
 * resulting file name. Both are table-driven: a _data function supplies the rows and the test body
 * runs once for each.
 */
#include "app/firmwareupgrade.h"
#include "app/progress.h"
#include "support/firmwareimage.h"
#include "support/scriptedmodem.h"
#include "support/testchannel.h"
#include "support/windowsession.h"

#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

// The firmware dialog; the update itself is tst_vfirmwareupgrade's.
class TstFirmware : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;

private slots:
    void initTestCase()
    {
        // A failure here makes Qt Test skip the test functions, so none runs without a directory
        // for its image.
        QVERIFY(m_dir.isValid());
        qputenv("XDG_RUNTIME_DIR", QDir::tempPath().toLocal8Bit());
    }

    // The dialog: the chosen file, the "Reset settings" box and the status.
    void dialog_data()
    {
        QTest::addColumn<bool>("resetSettings");
        QTest::addColumn<QByteArray>("verAnswer");
        QTest::addColumn<QStringList>("commands");
        QTest::addColumn<QString>("status");

        // INFO first (its HARD is checked against VER), VER again after ENF.
        QTest::newRow("plain") << false << QByteArray("3C\r\nOK\r\n")
                               << QStringList{"INFO=pw",     "VER=pw",      "ERF=pw", "BLK=pw;000;",
                                              "BLK=pw;001;", "BLK=pw;002;", "ENF=pw", "VER=pw"}
                               << "Update Done";
        // The ticked box adds one command, ERS, between the erase and the first block; the rest
        // matches the plain row.
        QTest::newRow("reset settings") << true << QByteArray("3C\r\nOK\r\n")
                                        << QStringList{"INFO=pw",     "VER=pw",      "ERF=pw", "ERS=pw", "BLK=pw;000;",
                                                       "BLK=pw;001;", "BLK=pw;002;", "ENF=pw", "VER=pw"}
                                        << "Update Done";
        // The image is made for 3C but VER answers 41, so the run ends before ERF and nothing is
        // erased. The status names the modem's value first, then the image's.
        QTest::newRow("wrong hardware") << true << QByteArray("41\r\nOK\r\n") << QStringList{"INFO=pw", "VER=pw"}
                                        << "Error: Unexpected Modem hardware version 41 3C";
    }

    void dialog()
    {
        QFETCH(bool, resetSettings);
        QFETCH(QByteArray, verAnswer);
        QFETCH(QStringList, commands);
        QFETCH(QString, status);

        const QString path = writeImageFile(m_dir, QStringLiteral("dialog.vka"), firmwareImage(1281, 0x3C));
        TestChannel channel;
        channel.setPassword(QStringLiteral("pw"));
        ScriptedModem modem(&channel);
        modem.answers.insert("VER", verAnswer);
        Progress progress;
        WindowSession session(&channel, &progress);
        FirmwareUpgrade dialog(session);
        auto *status_ = dialog.findChild<QLabel *>(QStringLiteral("lblStatus"));
        // An empty label beforehand proves that the text compared later came from the click.
        QVERIFY(status_->text().isEmpty());

        dialog.setFileName(path);
        QCOMPARE(dialog.findChild<QLineEdit *>(QStringLiteral("txtFirmwareFile"))->text(), path);
        dialog.findChild<QCheckBox *>(QStringLiteral("chkResetSettings"))->setChecked(resetSettings);
        // The checks follow with no wait between, so the whole update has to finish inside
        // click().
        dialog.findChild<QPushButton *>(QStringLiteral("btnUpgrade"))->click();

        QCOMPARE(status_->text(), status);
        QCOMPARE(modem.commands, commands);
    }

    // "..." opens the file dialog; its answer, also an empty one, becomes the choice.
    void selectFileDialog_data()
    {
        QTest::addColumn<bool>("accept");
        QTest::newRow("file chosen") << true;
        QTest::newRow("cancelled") << false;
    }

    void selectFileDialog()
    {
        QFETCH(bool, accept);

        const QString path = writeImageFile(m_dir, QStringLiteral("picked.vka"), firmwareImage(1281, 0x3C));
        WindowSession session(nullptr);
        FirmwareUpgrade dialog(session);
        dialog.setFileName(QStringLiteral("previous.vka"));
        bool seen = false;
        // Queued before the click because the modal chooser blocks there; its own event loop then
        // runs this callback.
        QTimer::singleShot(0, this, [&] {
            auto *fileDialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            QVERIFY(fileDialog);
            seen = true;
            QCOMPARE(fileDialog->windowTitle(), QStringLiteral("Select Firmware file"));
            QCOMPARE(fileDialog->nameFilters(), QStringList{"Velkora firmware (*.vka)"});
            if (accept) {
                fileDialog->selectFile(path);
                // QFileDialog::accept() is protected, so it is invoked by name through the
                // meta-object.
                QMetaObject::invokeMethod(fileDialog, "accept");
            } else {
                fileDialog->reject();
            }
        });
        dialog.findChild<QPushButton *>(QStringLiteral("btnSelectFirmware"))->click();
        // A failed check in the callback returns only from the callback, so this flag shows the
        // chooser was really found.
        QVERIFY(seen);
        // Cancelling replaces previous.vka with an empty name instead of keeping it.
        const QString expected = accept ? path : QString();
        QCOMPARE(dialog.fileName(), expected);
        QCOMPARE(dialog.findChild<QLineEdit *>(QStringLiteral("txtFirmwareFile"))->text(), expected);
    }
};

QTEST_MAIN(TstFirmware)
#include "tst_firmware.moc"
