/*
 * Drives the password change dialog through its own widgets and compares three things after a
 * click: the status line, the bytes sent to the modem and the password the channel holds. The
 * first test talks to a simulated modem over a pseudo-terminal, to follow a new password through
 * the next login. The others use a test channel that records what was written, with a scripted
 * modem giving the answers. The widgets are looked up by object name and used unchecked, so those
 * names must match the ones in the dialog.
 */
#include "app/progress.h"
#include "channels/vchanneldirectserial.h"
#include "app/passwordchangedlg.h"
#include "protocol/vcommand.h"
#include "support/modemsim.h"
#include "support/windowsession.h"
#include "support/scriptedmodem.h"
#include "support/testchannel.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

class TstPassword : public QObject
{
    Q_OBJECT

private slots:
    // QtTest runs this once before the first test, so whatever the tests create later sees the
    // temporary directory as the runtime directory.
    void initTestCase() { qputenv("XDG_RUNTIME_DIR", QDir::tempPath().toLocal8Bit()); }

    // Over a serial line the channel closes after every operation, so the
    // next operation logs in again: with the new password.
    void nextOperationLogsInWithNewPassword()
    {
        ModemSim sim;
        QVERIFY2(sim.start(), qPrintable(sim.errorString()));
        VChannelDirectSerial channel;
        // The path is read from the simulator after start() has succeeded, so that step has to
        // come first.
        channel.setPortName(sim.ptyPath());
        channel.setPassword(QStringLiteral("1234"));
        Progress progress;
        channel.setProgress(&progress);

        WindowSession session(&channel, &progress);
        PasswordChangeDlg dialog(session);
        // The %2 is there on purpose: it looks like a QString::arg() marker. Commands are built
        // from templates such as RST=%1, so a password filled in and then scanned by another arg()
        // call would come out altered.
        dialog.findChild<QLineEdit *>(QStringLiteral("txtPassword"))->setText(QStringLiteral("Fresh%2"));
        dialog.findChild<QLineEdit *>(QStringLiteral("txtPassword2"))->setText(QStringLiteral("Fresh%2"));
        dialog.findChild<QPushButton *>(QStringLiteral("pushButton"))->click();
        QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("lblStatus"))->text(), QStringLiteral("Done"));
        // Asks the simulator itself, since the status line alone only shows what the dialog
        // believes.
        QCOMPARE(sim.state().value(QStringLiteral("#password")), QStringLiteral("Fresh%2"));

        // %1 stands for the channel's current password: with Fresh%2 held, the template goes out
        // as RST=Fresh%2, as the log below shows.
        VCommand reset(QStringLiteral("RST=%1\r"), QStringLiteral("Resetting Modem..."), &channel, &progress);
        QVERIFY2(reset.run(), qPrintable(reset.errorText()));
        QVERIFY(sim.waitForCommand(QStringLiteral("START=Fresh%2")));
        // Two sessions of four commands each. The first logs in with STOP and WRX under 1234,
        // changes the password with PSW=1234;Fresh%2 and already closes with START under the new
        // one. The second uses Fresh%2 from its first command to its last.
        QCOMPARE(sim.receivedCommands(),
                 (QStringList{"STOP=1234\r", "WRX=1234\r", "PSW=1234;Fresh%2\r", "START=Fresh%2\r", "STOP=Fresh%2\r",
                              "WRX=Fresh%2\r", "RST=Fresh%2\r", "START=Fresh%2\r"}));
    }

    // The dialog from typing to the status line: what goes to the modem
    // and which password the channel holds afterwards.
    void dialog_data()
    {
        // The values of each row must follow this column order. An empty "sent" means the dialog
        // has to refuse by itself, before anything is written; "answer" then plays no part.
        QTest::addColumn<QString>("oldPassword");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("confirmed");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QByteArray>("sent");
        QTest::addColumn<QString>("passwordAfter");

        const QByteArray ok("OK\r\n");
        QTest::newRow("changed") << "old"
                                 << "new"
                                 << "new" << ok << "Done" << QByteArray("PSW=old;new\r") << "new";
        // Both passwords hold markers. Filling them in one after the other would let the second
        // replace a marker inside the first, so this row fails unless both arrive exactly as
        // typed.
        QTest::newRow("markers in both") << "o%2ld%1"
                                         << "n%1"
                                         << "n%1" << ok << "Done" << QByteArray("PSW=o%2ld%1;n%1\r") << "n%1";
        // The accented letter goes out as the single Latin-1 byte E9, not as the two bytes UTF-8
        // would need.
        QTest::newRow("Latin-1 letter") << "old" << QStringLiteral("caf\u00e9") << QStringLiteral("caf\u00e9") << ok
                                        << "Done" << QByteArray("PSW=old;caf\xe9\r") << QStringLiteral("caf\u00e9");
        QTest::newRow("not equal") << "old"
                                   << "new"
                                   << "nev" << ok << "Passwords are not equal" << QByteArray() << "old";
        QTest::newRow("case differs") << "old"
                                      << "new"
                                      << "NEW" << ok << "Passwords are not equal" << QByteArray() << "old";
        QTest::newRow("both empty") << "old"
                                    << ""
                                    << "" << ok << "The password must not be empty" << QByteArray() << "old";
        // PSW puts a semicolon between the old password and the new, so one inside the password
        // would make the command ambiguous.
        QTest::newRow("separator") << "old"
                                   << "a;b"
                                   << "a;b" << ok << "The password cannot contain \";\"" << QByteArray() << "old";
        // A carriage return ends a command: sent as it is, this password would cut PSW short after
        // the "a".
        QTest::newRow("carriage return") << "old"
                                         << "a\rb"
                                         << "a\rb" << ok << "The password cannot contain a line break" << QByteArray()
                                         << "old";
        QTest::newRow("line feed") << "old"
                                   << "a\nb"
                                   << "a\nb" << ok << "The password cannot contain a line break" << QByteArray()
                                   << "old";
        QTest::newRow("outside Latin-1") << "old" << QStringLiteral("\u043f\u0430\u0440")
                                         << QStringLiteral("\u043f\u0430\u0440") << ok
                                         << "The password can only use Latin-1 characters" << QByteArray() << "old";
        // The literal is split because a hex escape takes in every hex digit that follows: "\x01b"
        // would be the one character 1B, not 01 and then "b".
        QTest::newRow("control character")
            << "old"
            << "a\x01"
               "b"
            << "a\x01"
               "b"
            << ok << "The password cannot contain control characters" << QByteArray() << "old";
        // One character over the limit; the next row has exactly 128 and must pass, so the two
        // rows pin the limit from both sides.
        QTest::newRow("too long") << "old" << QString(129, 'p') << QString(129, 'p') << ok
                                  << "The password can have at most 128 characters" << QByteArray() << "old";
        QTest::newRow("longest") << "old" << QString(128, 'p') << QString(128, 'p') << ok << "Done"
                                 << "PSW=old;" + QByteArray(128, 'p') + "\r" << QString(128, 'p');
        // Here the command does go out, but the modem turns it down, so the channel must keep the
        // old password for its next login.
        QTest::newRow("modem refuses") << "old"
                                       << "new"
                                       << "new" << QByteArray("ERROR: 0\r\n") << "Error: Invalid password"
                                       << QByteArray("PSW=old;new\r") << "old";
        // A line ahead of the OK makes the answer invalid even though it ends in OK, and the old
        // password stays.
        QTest::newRow("data line") << "old"
                                   << "new"
                                   << "new" << QByteArray("PSW\r\nOK\r\n") << "Error: Invalid response format"
                                   << QByteArray("PSW=old;new\r") << "old";
        // The answer to PSW was lost: a login with the new password tells
        // whether the modem took it (this one takes any password).
        QTest::newRow("no answer") << "old"
                                   << "new"
                                   << "new" << QByteArray() << "Error: Channel read timeout."
                                   << QByteArray("PSW=old;new\rWRX=new\r") << "new";
    }

    void dialog()
    {
        QFETCH(QString, oldPassword);
        QFETCH(QString, typed);
        QFETCH(QString, confirmed);
        QFETCH(QByteArray, answer);
        QFETCH(QString, status);
        QFETCH(QByteArray, sent);
        QFETCH(QString, passwordAfter);

        TestChannel channel;
        // Kept short for the row without an answer, which has to run into the read timeout.
        channel.timeoutMs = 20;
        channel.setPassword(oldPassword);
        ScriptedModem modem(&channel);
        modem.answers.insert("PSW", answer);
        Progress progress;
        WindowSession session(&channel, &progress);
        PasswordChangeDlg dialog(session);
        auto *lblStatus = dialog.findChild<QLabel *>(QStringLiteral("lblStatus"));
        // Empty before the click, so the text compared further down must come from the click.
        QVERIFY(lblStatus->text().isEmpty());

        dialog.findChild<QLineEdit *>(QStringLiteral("txtPassword"))->setText(typed);
        dialog.findChild<QLineEdit *>(QStringLiteral("txtPassword2"))->setText(confirmed);
        dialog.findChild<QPushButton *>(QStringLiteral("pushButton"))->click();

        QCOMPARE(lblStatus->text(), status);
        // Everything written is compared as one run of bytes, so the row without an answer expects
        // PSW and WRX back to back. They share one opening of the channel, which is why the count
        // below is 1 for that row too.
        QCOMPARE(channel.fake->written, sent);
        // A refused password never even opens the channel.
        QCOMPARE(channel.openCount, sent.isEmpty() ? 0 : 1);
        QCOMPARE(channel.password(), passwordAfter);
    }

    // Typed keys reach the command as typed.
    void typedInTheFields()
    {
        TestChannel channel;
        channel.setPassword(QStringLiteral("old"));
        // No answer is scripted for PSW here; the modem's default one has to be enough for "Done".
        ScriptedModem modem(&channel);
        WindowSession session(&channel);
        PasswordChangeDlg dialog(session);
        // Unlike setText() in the other tests, key events also pass through a field's validator,
        // so a character it turned away would be missing from the command.
        QTest::keyClicks(dialog.findChild<QLineEdit *>(QStringLiteral("txtPassword")), QStringLiteral("Se7en!"));
        QTest::keyClicks(dialog.findChild<QLineEdit *>(QStringLiteral("txtPassword2")), QStringLiteral("Se7en!"));
        QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("pushButton")), Qt::LeftButton);
        QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("lblStatus"))->text(), QStringLiteral("Done"));
        QCOMPARE(channel.fake->written, QByteArray("PSW=old;Se7en!\r"));
    }
};

// Supplies main() with the application object that widgets need. The moc file is included below
// because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(TstPassword)
#include "tst_password.moc"
