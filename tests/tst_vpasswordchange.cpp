#include "protocol/vpasswordchange.h"
#include "support/scriptedmodem.h"
#include "support/testchannel.h"

#include <QtTest>

// The password change over the protocol; the dialog is tst_password's.
class TstVPasswordChange : public QObject
{
    Q_OBJECT

private slots:
    // An operation given a password that the command cannot carry does
    // not even open the channel (no login, no STOP/START on a serial line).
    void operationRefusesUnsendablePassword()
    {
        TestChannel channel;
        ScriptedModem modem(&channel);
        VPasswordChange change(&channel, nullptr);
        change.setNewPassword(QStringLiteral("x\r"));
        QVERIFY(!change.run());
        QCOMPARE(change.errorText(), QStringLiteral("The new password cannot be sent to the modem"));
        QVERIFY(channel.fake->written.isEmpty());
        QCOMPARE(channel.openCount, 0);
    }

    // Operations made after the change, on the same connection, use the new password.
    void nextOperationUsesNewPassword()
    {
        TestChannel channel;
        channel.keeps = true;
        channel.setPassword(QStringLiteral("old"));
        ScriptedModem modem(&channel);
        VPasswordChange change(&channel, nullptr);
        change.setNewPassword(QStringLiteral("new"));
        QVERIFY(change.run());

        VPasswordChange again(&channel, nullptr);
        again.setNewPassword(QStringLiteral("newer"));
        QVERIFY(again.run());
        QCOMPARE(modem.commands, (QStringList{"PSW=old;new", "PSW=new;newer"}));
    }
};

QTEST_MAIN(TstVPasswordChange)
#include "tst_vpasswordchange.moc"
