/*
 * Checks how settings travel between a store and the modem: parsing the answer to GET, packing a
 * store into PUT packets, and the texts reported on failure. Most tests queue the modem's answers
 * in a fake channel, run one operation and compare the bytes written; the last one works through a
 * simulated modem on a serial link. A packet is "PUT=<password>;" followed by "KEY=value;" items
 * and one closing character, "*" when more packets follow and "#" on the last. The whole is at
 * most 1024 bytes, and many of the lengths below are chosen around that limit.
 */
#include "channels/vchanneldirectserial.h"
#include "protocol/vreadsettings.h"
#include "protocol/vwritesettings.h"
#include "settings/vdefaultsettings.h"
#include "support/modemsim.h"
#include "support/scriptedmodem.h"
#include "support/testchannel.h"
#include "support/testprogresssink.h"

#include <QtTest>

namespace {

VSettings *storeOf(const QVariantMap &values, QObject *parent)
{
    // The parent owns the store, here the test object, so stores from all rows live until that
    // object is destroyed. Callers may dereference the result without deleting it.
    auto *store = new VSettings(parent);
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        store->setValue(it.key(), it.value());
    return store;
}

// "PUT=pw;" and one item "Knnn=<length times x>;" come to 13 + length.
QString filler(int length)
{
    // Each "x" is one byte in Latin-1, so lengths in characters are also lengths in the packet.
    return QString(length, QLatin1Char('x'));
}

} // namespace

class TstSettingsExchange : public QObject
{
    Q_OBJECT

private slots:
    // Set before any test opens a channel or starts the simulator. A child process inherits it
    // unless it is given an environment of its own.
    void initTestCase() { qputenv("XDG_RUNTIME_DIR", QDir::tempPath().toLocal8Bit()); }

    void readParsesAnswerLines_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("ok");
        // Compared only when ok is true; the failing rows leave it empty.
        QTest::addColumn<QVariantMap>("values");
        QTest::addColumn<QString>("error");

        QTest::newRow("lines then OK") << QByteArray("APN1=internet\r\nMODE=2\r\nOK\r\n") << true
                                       << QVariantMap{{"APN1", "internet"}, {"MODE", "2"}} << QString();
        // Only the first "=" separates key and value. "WMSI=a=b=c" gives "a=b=c", and "PSW1==x"
        // gives "=x".
        QTest::newRow("value with =") << QByteArray("WMSI=a=b=c\r\nPSW1==x\r\nOK\r\n") << true
                                      << QVariantMap{{"WMSI", "a=b=c"}, {"PSW1", "=x"}} << QString();
        // A key without a value is kept with empty text, not left out.
        QTest::newRow("empty value") << QByteArray("PSW2=\r\nOK\r\n") << true << QVariantMap{{"PSW2", ""}} << QString();
        QTest::newRow("unknown key kept")
            << QByteArray("ZZ9Z=1\r\nOK\r\n") << true << QVariantMap{{"ZZ9Z", "1"}} << QString();
        QTest::newRow("only OK") << QByteArray("OK\r\n") << true << QVariantMap() << QString();
        // Lines end in CR LF. A line feed alone does not separate APN1 from OK, and the answer is
        // refused instead of being guessed at.
        QTest::newRow("bare line feed") << QByteArray("APN1=x\nOK\r\n") << false << QVariantMap()
                                        << "Invalid settings format";
        // One line without "=" fails the whole read, even though the line before it was good.
        QTest::newRow("no =") << QByteArray("MODE=1\r\nrubbish\r\nOK\r\n") << false << QVariantMap()
                              << "Invalid settings format";
        // The error line decides the result although a valid setting came first. Its number
        // selects the text, and a number without a text of its own is named in the message, as in
        // the next row.
        QTest::newRow("error line") << QByteArray("MODE=1\r\nERROR: 0\r\n") << false << QVariantMap()
                                    << "Invalid password";
        QTest::newRow("unknown error") << QByteArray("ERROR: 4\r\n") << false << QVariantMap()
                                       << "Unknown error code: 4";
        // A key that a PUT packet could not carry back unchanged.
        QTest::newRow("empty key") << QByteArray("MODE=1\r\n=x\r\nOK\r\n") << false << QVariantMap()
                                   << "Invalid settings format";
        // "*" closes a PUT packet when more are to follow, so a key starting with it would cut the
        // packet short on the way back.
        QTest::newRow("key ending a packet")
            << QByteArray("*Z=1\r\nOK\r\n") << false << QVariantMap() << "Invalid settings format";
        QTest::newRow("key with a blank")
            << QByteArray("AP N=1\r\nOK\r\n") << false << QVariantMap() << "Invalid settings format";
        QTest::newRow("key with a CR") << QByteArray("C\rDEF=1\r\nOK\r\n") << false << QVariantMap()
                                       << "Invalid settings format";
        // Byte C9 is a letter in Latin-1 but not in ASCII, and keys are held to ASCII. The escape
        // ends before the T only because T is not a hexadecimal digit.
        QTest::newRow("key outside ASCII")
            << QByteArray("\xC9T=1\r\nOK\r\n") << false << QVariantMap() << "Invalid settings format";
    }

    void readParsesAnswerLines()
    {
        QFETCH(QByteArray, answer);
        QFETCH(bool, ok);
        QFETCH(QVariantMap, values);
        QFETCH(QString, error);

        TestChannel channel;
        channel.timeoutMs = 20;
        channel.setPassword("pw");
        // A failure of an earlier operation must not stand in for this one.
        channel.setErrorText("stale text from an earlier failure");
        // Queued before run(), so the whole answer is already waiting when the command goes out.
        channel.fake->feed(answer);
        VReadSettings read(&channel, nullptr);
        QCOMPARE(read.run(), ok);
        QCOMPARE(read.errorText(), error);
        // Checked for failing rows too. The command carries the password and ends in a carriage
        // return alone, unlike the answers.
        QCOMPARE(channel.fake->written, QByteArray("GET=pw\r"));
        if (!ok)
            return;
        // Both maps give their keys in sorted order, so comparing the lists compares the sets.
        QCOMPARE(read.settings.map().keys(), values.keys());
        for (auto it = values.cbegin(); it != values.cend(); ++it) {
            const QVariant value = read.settings.value(it.key());
            // Checked apart from the value, because toString() makes the number 2 and the text "2"
            // look alike. Everything read from the modem is text.
            QCOMPARE(value.userType(), int(QMetaType::QString));
            QCOMPARE(value.toString(), it.value().toString());
        }
    }

    // An answer that stops short fails in the channel's words. Cancelling
    // stands in for the read time-out, which GET stretches by two seconds.
    void readStoppedShortTakesChannelText()
    {
        TestChannel channel;
        // A complete line, but no OK after it, so the read keeps waiting for more.
        channel.fake->feed("MODE=1\r\n");
        TestProgressSink progress;
        // The channel needs the sink as well as the operation, since the error text expected below
        // is the channel's own.
        channel.setProgress(&progress);
        // Arranged before run(), which does not return until the read has ended.
        progress.cancelAfter(50);
        VReadSettings read(&channel, &progress);
        QVERIFY(!read.run());
        QCOMPARE(read.errorText(), QString("Operation cancelled"));
    }

    void writePacksIntoPackets_data()
    {
        QTest::addColumn<QVariantMap>("values");
        QTest::addColumn<QByteArrayList>("packets");

        // With nothing to send the write succeeds without a single packet.
        QTest::newRow("empty store") << QVariantMap() << QByteArrayList();
        // Items go out in key order whatever the order of entry. The number 2 becomes "2", an "="
        // inside a value passes unchanged, and "é" becomes the single Latin-1 byte E9.
        QTest::newRow("one packet, key order, values as text")
            << QVariantMap{{"MODE", 2}, {"APN1", "inter=net"}, {"NTPZ", "+12"}, {"SCH1", "é:80"}}
            << QByteArrayList{"PUT=pw;APN1=inter=net;MODE=2;NTPZ=+12;SCH1=\xE9:80;#"};
        // 7 + (6 + 500) + (6 + 504) = 1023: the item still fits, and the
        // terminator brings the packet to 1024.
        QTest::newRow("1023 before the terminator")
            << QVariantMap{{"K001", filler(500)}, {"K002", filler(504)}}
            << QByteArrayList{"PUT=pw;K001=" + filler(500).toLatin1() + ";K002=" + filler(504).toLatin1() + ";#"};
        // One character more and the packet goes out first.
        QTest::newRow("1024 sends first") << QVariantMap{{"K001", filler(500)}, {"K002", filler(505)}}
                                          << QByteArrayList{"PUT=pw;K001=" + filler(500).toLatin1() + ";*",
                                                            "PUT=pw;K002=" + filler(505).toLatin1() + ";#"};
        // A 600 character item takes 606 bytes, so the first packet stands at 7 + 606 = 613 and
        // K002 would bring it to 1219. The second has room for the 7 bytes of "K003=a;" and
        // reaches 620, but K004 would bring it to 1226.
        QTest::newRow("three packets") << QVariantMap{{"K001", filler(600)},
                                                      {"K002", filler(600)},
                                                      {"K003", "a"},
                                                      {"K004", filler(600)}}
                                       << QByteArrayList{"PUT=pw;K001=" + filler(600).toLatin1() + ";*",
                                                         "PUT=pw;K002=" + filler(600).toLatin1() + ";K003=a;*",
                                                         "PUT=pw;K004=" + filler(600).toLatin1() + ";#"};
        // The longest item a packet holds beside "PUT=pw;" and "#".
        QTest::newRow("item filling a packet")
            << QVariantMap{{"K001", filler(1010)}, {"K002", "b"}}
            << QByteArrayList{"PUT=pw;K001=" + filler(1010).toLatin1() + ";*", "PUT=pw;K002=b;#"};
    }

    void writePacksIntoPackets()
    {
        QFETCH(QVariantMap, values);
        QFETCH(QByteArrayList, packets);

        TestChannel channel;
        channel.setPassword("pw");
        // One OK for each expected packet. A packet too many would find no answer, and run() would
        // fail.
        for (int i = 0; i < packets.size(); ++i)
            channel.fake->feed("OK\r\n");
        VWriteSettings write(&channel, nullptr);
        write.setSettings(*storeOf(values, this));
        QVERIFY2(write.run(), qPrintable(write.errorText()));
        // Comparing the joined bytes still checks where packets break, because each ends in its
        // own "*" or "#".
        QCOMPARE(channel.fake->written, packets.join());
        for (const QByteArray &packet : packets)
            QVERIFY(packet.size() <= 1024 || packet.count(';') == 2);
    }

    void writeStopsAtRefusedPacket()
    {
        TestChannel channel;
        channel.setPassword("pw");
        channel.setErrorText("stale text from an earlier failure");
        // The second answer refuses. The third OK is there so that a write which wrongly went on
        // would be answered, and would show in the bytes written.
        channel.fake->feed("OK\r\nERROR: 1\r\nOK\r\n");
        VWriteSettings write(&channel, nullptr);
        write.setSettings(*storeOf({{"K001", filler(600)}, {"K002", filler(600)}, {"K003", filler(600)}}, this));
        QVERIFY(!write.run());
        // The refusal's text comes first. The warning follows because K001 had already been
        // acknowledged when K002 was refused.
        QCOMPARE(write.errorText(),
                 QString("Flash write failed The modem may now hold a mix of old and new settings."));
        // Two items of 606 bytes do not fit together, so each has its own packet. The second also
        // ends in "*", since K003 was still to come.
        QCOMPARE(channel.fake->written,
                 "PUT=pw;K001=" + filler(600).toLatin1() + ";*" + "PUT=pw;K002=" + filler(600).toLatin1() + ";*");
        QVERIFY(!channel.isConnected());
    }

    // A failed packet: the channel's words when the channel gave up, the
    // modem's when it refused; and a warning when the modem may now hold
    // some of the new settings and not the rest.
    void writeFailureText_data()
    {
        QTest::addColumn<int>("packets");
        // Counted from 0, so 1 means the second packet.
        QTest::addColumn<int>("failAt");
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("error");
        // Whether the warning about mixed settings is expected after the error text.
        QTest::addColumn<bool>("mixed");

        // A single packet carries the whole store, so a lost answer leaves no part of it behind in
        // an earlier packet and there is no warning.
        QTest::newRow("only packet, silence") << 1 << 0 << "silence"
                                              << "Channel read timeout." << false;
        QTest::newRow("only packet, link dropped") << 1 << 0 << "drop"
                                                   << "Channel closed unexpectedly" << false;
        QTest::newRow("only packet, Cancel") << 1 << 0 << "cancel"
                                             << "Operation cancelled" << false;
        QTest::newRow("only packet, refused") << 1 << 0 << "refuse"
                                              << "Flash write failed" << false;
        QTest::newRow("only packet, garbled") << 1 << 0 << "garble"
                                              << "Invalid response format" << false;
        // The modem said no to the very first packet, so none of the new settings went in.
        QTest::newRow("first of three, refused") << 3 << 0 << "refuse"
                                                 << "Flash write failed" << false;
        // Without an answer nobody knows whether the first packet was stored, and two more were to
        // follow, so the warning is due. A garbled answer, below, leaves the same doubt.
        QTest::newRow("first of three, silence") << 3 << 0 << "silence"
                                                 << "Channel read timeout." << true;
        QTest::newRow("first of three, garbled") << 3 << 0 << "garble"
                                                 << "Invalid response format" << true;
        QTest::newRow("second of three, silence") << 3 << 1 << "silence"
                                                  << "Channel read timeout." << true;
        QTest::newRow("second of three, link dropped") << 3 << 1 << "drop"
                                                       << "Channel closed unexpectedly" << true;
        // A plain refusal, but the packet before it had been accepted, which is enough for a mix.
        QTest::newRow("second of three, refused") << 3 << 1 << "refuse"
                                                  << "Flash write failed" << true;
        QTest::newRow("last of three, Cancel") << 3 << 2 << "cancel"
                                               << "Operation cancelled" << true;
    }

    void writeFailureText()
    {
        QFETCH(int, packets);
        QFETCH(int, failAt);
        QFETCH(QString, failure);
        QFETCH(QString, error);
        QFETCH(bool, mixed);

        TestChannel channel;
        // Kept short because the silent rows have to wait it out.
        channel.timeoutMs = 20;
        channel.setErrorText("stale text from an earlier failure");
        TestProgressSink progress;
        channel.setProgress(&progress);
        ScriptedModem modem(&channel);
        // An empty scripted answer keeps the modem itself quiet, so that the callback below alone
        // decides what comes back.
        modem.answers.insert("PUT", QByteArray()); // answered below
        int packet = 0;
        // Called for each command. Packets before failAt get OK, and the one at failAt fails in
        // the way the row names. "silence" has no branch: nothing is fed, and the channel's
        // time-out ends the wait.
        modem.onCommand = [&](const QByteArray &, int) {
            if (packet++ != failAt)
                channel.fake->feed("OK\r\n");
            else if (failure == "drop")
                channel.fake->close();
            else if (failure == "cancel")
                progress.cancel();
            else if (failure == "refuse")
                channel.fake->feed("ERROR: 1\r\n");
            else if (failure == "garble")
                channel.fake->feed("PUT\r\n");
        };
        QVariantMap values;
        // Gives K000, K001 and so on, padded to three digits. Two values of 600 characters are
        // already too long for one packet, so the number of values is also the number of packets.
        for (int i = 0; i < packets; ++i)
            values.insert(QStringLiteral("K%1").arg(i, 3, 10, QLatin1Char('0')), filler(600));
        VWriteSettings write(&channel, &progress);
        write.setSettings(*storeOf(values, this));

        QVERIFY(!write.run());
        // Starts with a blank because it is joined straight onto the error text.
        const QString mix = QStringLiteral(" The modem may now hold a mix of old and new settings.");
        QCOMPARE(write.errorText(), error + (mixed ? mix : QString()));
        // Nothing may be sent after the failing packet: with failAt 1 of three packets, exactly
        // two commands go out.
        QCOMPARE(modem.commands.size(), failAt + 1);
    }

    void writeMovesProgressOnAcknowledgedPackets()
    {
        TestChannel channel;
        TestProgressSink progress;
        channel.fake->feed("OK\r\nOK\r\nOK\r\n");
        VWriteSettings write(&channel, &progress);
        // Packets of 1, 2 and 1 items out of 4.
        write.setSettings(
            *storeOf({{"K001", filler(600)}, {"K002", filler(600)}, {"K003", "a"}, {"K004", filler(600)}}, this));
        QVERIFY(write.run());
        QList<int> shown = progress.percents();
        // Zeros are dropped so that only real steps are compared.
        shown.removeAll(0);
        // After the first packet 1 of 4 items is done, which is 25 percent; after the second, 3 of
        // 4, which is 75. The last packet adds no 100.
        QCOMPARE(shown, (QList<int>{25, 75}));
    }

    void writeRefusesValuesPacketsCannotCarry_data()
    {
        QTest::addColumn<QString>("value");
        // The semicolon would end the item early, and the rest would reach the modem as a setting
        // of PSW1.
        QTest::newRow("semicolon") << "a;PSW1=x";
        QTest::newRow("carriage return") << "a\rb";
        QTest::newRow("line feed") << "a\nb";
        // This letter has no Latin-1 byte, so it could not be sent as it is.
        QTest::newRow("outside Latin-1") << QString::fromUtf8("Ж");
    }

    void writeRefusesValuesPacketsCannotCarry()
    {
        QFETCH(QString, value);
        TestChannel channel;
        // Queued although nothing should be sent: a write that wrongly went ahead would then
        // succeed, and the check on run() would catch it.
        channel.fake->feed("OK\r\n");
        VWriteSettings write(&channel, nullptr);
        // APN1 and MODE both sort before WMSI. Checking items only as they are packed would find
        // the bad one last, so the test calls for a look at the whole store first.
        write.setSettings(*storeOf({{"APN1", "fine"}, {"WMSI", value}, {"MODE", 1}}, this));
        QVERIFY(!write.run());
        QVERIFY2(write.errorText().contains("WMSI"), qPrintable(write.errorText()));
        QVERIFY(channel.fake->written.isEmpty());
        // The link is not even opened, so a refused store leaves the modem untouched.
        QCOMPARE(channel.openCount, 0);
    }

    // A key that a packet cannot carry would end the packet ("*Z": the
    // modem acknowledges a packet with nothing in it), make another key
    // ("K=X") or put a command of its own on the line ("C\rDEF").
    void writeRefusesKeysPacketsCannotCarry_data()
    {
        QTest::addColumn<QString>("key");
        // The key as the message prints it. It differs from the key itself only for the carriage
        // return, which appears as the four characters \x0D.
        QTest::addColumn<QString>("shown");
        QTest::newRow("packet end *") << "*Z"
                                      << "*Z";
        QTest::newRow("packet end #") << "#Z"
                                      << "#Z";
        QTest::newRow("carriage return") << "C\rDEF"
                                         << "C\\x0DDEF";
        QTest::newRow("equals") << "K=X"
                                << "K=X";
        QTest::newRow("semicolon") << "K;X"
                                   << "K;X";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("blank") << "AP N"
                               << "AP N";
        // The slash is what QSettings puts between a group and a key, so this is how a key looks
        // when its group name was left on.
        QTest::newRow("section prefix") << "Extra/MODE"
                                        << "Extra/MODE";
        // This letter exists in Latin-1 and would be accepted in a value, as "é" is in an earlier
        // test. Keys are limited to ASCII.
        QTest::newRow("outside ASCII") << QStringLiteral("\u00c9T") << QStringLiteral("\u00c9T");
    }

    void writeRefusesKeysPacketsCannotCarry()
    {
        QFETCH(QString, key);
        QFETCH(QString, shown);
        TestChannel channel;
        channel.fake->feed("OK\r\n");
        VWriteSettings write(&channel, nullptr);
        // Depending on the row, the bad key sorts before, between or after the two good ones, and
        // the result must be the same.
        write.setSettings(*storeOf({{"APN1", "fine"}, {key, "1"}, {"MODE", 1}}, this));
        QVERIFY(!write.run());
        QCOMPARE(write.errorText(), QStringLiteral("The key \"%1\" cannot be sent to the modem: "
                                                   "a key holds only letters, digits and \"_\"")
                                        .arg(shown));
        QVERIFY(channel.fake->written.isEmpty());
        QCOMPARE(channel.openCount, 0);
    }

    // An item no packet can hold would be refused by the modem after the
    // packets before it were stored: the write stops before the link opens.
    void writeRefusesItemNoPacketHolds_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<int>("length");
        // The room for the value is what remains of 1024 after the packet's start, "K001=", ";"
        // and the closing character. For "pw" that is 1024 - 7 - 5 - 1 - 1 = 1010.
        QTest::addColumn<int>("room");
        QTest::newRow("one over, short password") << "pw" << 1011 << 1010;
        QTest::newRow("far over") << "pw" << 70000 << 1010;
        // The start of the packet is now 4 + 100 + 1 = 105 bytes, leaving 1024 - 105 - 7 = 912.
        // The same 1000 characters would fit beside the short password.
        QTest::newRow("longer password, less room") << QString(100, 'p') << 1000 << 912;
    }

    void writeRefusesItemNoPacketHolds()
    {
        QFETCH(QString, password);
        QFETCH(int, length);
        QFETCH(int, room);
        TestChannel channel;
        channel.setPassword(password);
        channel.fake->feed("OK\r\n");
        VWriteSettings write(&channel, nullptr);
        // A001 sorts first and fits easily. It must stay unsent all the same, because a later item
        // cannot go.
        write.setSettings(*storeOf({{"A001", "first"}, {"K001", filler(length)}}, this));
        QVERIFY(!write.run());
        QCOMPARE(write.errorText(), QStringLiteral("The value of K001 is too long for the modem: %1 characters, "
                                                   "at most %2 fit in a PUT packet")
                                        .arg(length)
                                        .arg(room));
        QVERIFY(channel.fake->written.isEmpty());
        QCOMPARE(channel.openCount, 0);
    }

    void writeSendsKeysOfLettersDigitsAndUnderscore()
    {
        TestChannel channel;
        channel.setPassword("pw");
        channel.fake->feed("OK\r\n");
        VWriteSettings write(&channel, nullptr);
        write.setSettings(*storeOf({{"ab_9", "x"}, {"Z", "y"}}, this));
        QVERIFY2(write.run(), qPrintable(write.errorText()));
        // Capitals sort before small letters, so Z leads. Keys need not have the four capitals or
        // digits of the default table.
        QCOMPARE(channel.fake->written, QByteArray("PUT=pw;Z=y;ab_9=x;#"));
    }

    // Read a whole configuration from the simulated modem over a serial
    // link, change it and write it back: every key arrives as it was sent.
    // (Each serial operation costs a second of STOP and START pauses.)
    void readAndWriteThroughModem()
    {
        ModemSim sim;
        // The password must match the one given to the channel below. WMSI is preset to a value
        // with "=" in it, so the read has to bring back something that is not a default.
        QVERIFY2(sim.start({"--password", "s3cret", "--set", "WMSI=wake=up"}), qPrintable(sim.errorString()));
        VChannelDirectSerial channel;
        channel.setPortName(sim.ptyPath());
        channel.setPassword("s3cret");

        VReadSettings read(&channel, nullptr);
        QVERIFY2(read.run(), qPrintable(read.errorText()));
        // A modem fresh from the factory holds exactly this tool's defaults.
        QMap<QString, QVariant> factory = defaultSettingsTable();
        // The one setting the simulator was started with in place of its default.
        factory.insert("WMSI", "wake=up");
        QCOMPARE(read.settings.map().keys(), factory.keys());
        for (auto it = factory.cbegin(); it != factory.cend(); ++it) {
            const QVariant value = read.settings.value(it.key());
            QCOMPARE(value.userType(), int(QMetaType::QString));
            // Compared as text, because the table holds some defaults as numbers and the modem
            // sends only text: 10 there is "10" here.
            QVERIFY2(value.toString() == it.value().toString(),
                     qPrintable(QStringLiteral("%1: modem \"%2\", tool \"%3\"")
                                    .arg(it.key(), value.toString(), it.value().toString())));
        }

        VSettings edited;
        // Work on a second store, so that the write sends the full set just read with a few values
        // changed and one key added.
        edited.assign(read.settings);
        edited.setValue("APN1", "internet.example");
        edited.setValue("MODE", 2);
        edited.setValue("NTPZ", "-5");
        edited.setValue("WMSO", "sleep=now");
        // A key no widget knows, long enough that the write takes more
        // than one packet.
        edited.setValue("ZZZZ", filler(700));
        VWriteSettings write(&channel, nullptr);
        write.setSettings(edited);
        QVERIFY2(write.run(), qPrintable(write.errorText()));

        QMap<QString, QString> expected;
        for (auto it = edited.map().cbegin(); it != edited.map().cend(); ++it)
            expected.insert(it.key(), it.value().toString());
        // The simulator lists its password along with the settings under this name. Writing
        // settings must leave it unchanged.
        expected.insert("#password", "s3cret");
        // Tries again for a while instead of comparing once, since the simulator's report may
        // arrive after run() has returned.
        QTRY_COMPARE(sim.state(), expected);

        // The simulator's log comes in on its own time.
        const auto putPackets = [&sim] {
            // Picks out the PUT commands, because the log also holds the others, such as the GET
            // of the read above. It is built afresh on each call, so the waiting check below sees
            // new lines as they come.
            QStringList packets;
            for (const QString &command : sim.receivedCommands()) {
                if (command.startsWith("PUT="))
                    packets << command;
            }
            return packets;
        };
        // Only the last packet ends in "#", so once it shows, the log holds the complete write and
        // can be copied for the checks below.
        QTRY_VERIFY(putPackets().join(QString()).endsWith("#"));
        const QStringList packets = putPackets();
        QVERIFY(packets.size() >= 2);
        for (int i = 0; i < packets.size(); ++i) {
            QVERIFY(packets.at(i).size() <= 1024);
            // Every packet but the last announces another with "*". With two packets the first
            // must end in "*" and the second in "#".
            QVERIFY(packets.at(i).endsWith(i + 1 < packets.size() ? "*" : "#"));
        }
    }
};

QTEST_MAIN(TstSettingsExchange)
#include "tst_settingsexchange.moc"
