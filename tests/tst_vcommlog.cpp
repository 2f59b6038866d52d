#include "channels/vcommlog.h"
#include "channels/vcommlogfile.h"
#include "channels/vcommlogsink.h"
#include "settings/vsecretkeys.h"
#include "support/testlogsink.h"

#include <QBuffer>
#include <QRegularExpression>
#include <QtTest>

namespace {
// The settings' list of secrets, as the window hands it to its log.
bool isSecretSetting(const QByteArray &key)
{
    return VSecretKeys::contains(key);
}
} // namespace

// The traffic log's formatting and masking, and its file sink; the log
// window's view of it is tst_commlog's.
class TstVCommLog : public QObject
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
                                       << QStringList{"<IN>:",
                                                      "00 1F 7F 80 FF 20 7E " + QString(27, ' ') + "  ..... ~"};
        QTest::newRow("modem password") << QByteArray(
            "WRX=pw1\r") << true << QStringList{"<OUT>:", "57 52 58 3D ** ** ** 0D " + QString(24, ' ') + "  WRX=***."};
        QTest::newRow("password change") << QByteArray("PSW=ab;xyz\r") << true
                                         << QStringList{"<OUT>:", "50 53 57 3D ** ** ** ** ** ** 0D " + QString(15, ' ')
                                                                      + "  PSW=******."};
        QTest::newRow("block header") << QByteArray("BLK=p;007;\x01", 11) << true
                                      << QStringList{"<OUT>:", "42 4C 4B 3D ** 3B 30 30 37 3B 01 " + QString(15, ' ')
                                                                   + "  BLK=*;007;."};
        QTest::newRow("meter password") << QByteArray("\x01P1\x02(1357)\x03\x61") << true
                                        << QStringList{"<OUT>:", "01 50 31 02 28 ** ** ** ** 29 03 ** "
                                                                     + QString(12, ' ') + "  .P1.(****).*"};
        QTest::newRow("secret in an answer")
            << QByteArray("PSW1=x\r\n") << false
            << QStringList{"<IN>:", "50 53 57 31 3D ** 0D 0A " + QString(24, ' ') + "  PSW1=*.."};
        QTest::newRow("AT command") << QByteArray("ATD123\r") << true
                                    << QStringList{"<OUT>:", "41 54 44 31 32 33 0D " + QString(27, ' ') + "  ATD123."};
    }

    void dump()
    {
        QFETCH(QByteArray, data);
        QFETCH(bool, outgoing);
        QFETCH(QStringList, lines);
        VCommLog log;
        log.setSecretKeyTest(isSecretSetting);
        TestLogSink logView(&log);
        log.log(data, outgoing);
        QCOMPARE(logView.lines, lines);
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
        QTest::newRow("PUT, key only in a value")
            << QByteArray("PUT=pw;WMSI=PIN1=5;#") << true << "PUT=**;WMSI=PIN1=5;#";
        QTest::newRow("PUT, no password") << QByteArray("PUT=;PSW2=s;#") << true << "PUT=;PSW2=*;#";
        // Right after the password, a part without "=" cannot be told from
        // the password's own rest: it is masked with it.
        QTest::newRow("PUT, item without =") << QByteArray("PUT=pw;PSW1;PIN1=1;#") << true << "PUT=*******;PIN1=*;#";
        QTest::newRow("PUT, item without = later")
            << QByteArray("PUT=pw;MODE=1;PSW1;PIN1=1;#") << true << "PUT=**;MODE=1;PSW1;PIN1=*;#";
        QTest::newRow("GET answer line") << QByteArray("PIN2=4321\r\n") << false << "PIN2=****..";
        QTest::newRow("value with =") << QByteArray("PSW2=a=b\r\n") << false << "PSW2=***..";
        QTest::newRow("empty value") << QByteArray("PSW2=\r\n") << false << "PSW2=..";
        QTest::newRow("bare line feed") << QByteArray("PSW2=ab\n") << false << "PSW2=**.";
        QTest::newRow("other keys") << QByteArray("APN1=internet\r\n") << false << "APN1=internet..";
        QTest::newRow("prefix of a key") << QByteArray("PSW12=x\r\nXPSW1=y\r\n") << false << "PSW12=x..XPSW1=y..";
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
        QTest::newRow("PUT, ; in the password, more follow") << QByteArray("PUT=a;b;PIN1=12;*") << "PUT=***;PIN1=**;*";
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
        const QByteArray mask = outgoing ? VCommLog::secretMask(data, isSecretSetting)
                                         : VCommLog::answerSecretMask({}, data, isSecretSetting);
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
        QTest::newRow("other line split")
            << QByteArrayList{"APN1=ab", "cd\r\nPSW2=x", "y\r\n"} << QStringList{"APN1=ab", "cd..PSW2=*", "*.."};
        QTest::newRow("long line before") << QByteArrayList{QByteArray(100, 'x'), "=1\r\nPIN1=", "1\r\n"}
                                          << QStringList{QString(100, 'x'), "=1..PIN1=", "*.."};
    }

    void secretValueAcrossReads()
    {
        QFETCH(QByteArrayList, pieces);
        QFETCH(QStringList, shown);

        struct Sink : VCommLogSink
        {
            void beginBlock(bool, const QDateTime &, const QString &) override { }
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
        VCommLog log;
        log.setSecretKeyTest(isSecretSetting);
        TestLogSink logView(&log);
        log.log("A", true);
        log.log("B", false);
        log.log("C", false);
        log.log(QByteArray(), false);
        log.log(QByteArray(), true);
        const QStringList lines = logView.lines;
        QCOMPARE(lines.size(), 6);
        QCOMPARE(lines.at(0), QString("<OUT>:"));
        QCOMPARE(lines.at(2), QString("<IN>:"));
        QVERIFY(lines.at(3).endsWith("  B"));
        QVERIFY(lines.at(4).endsWith("  C"));
        QCOMPARE(lines.at(5), QString("<OUT>:"));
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

    // The log learns from its owner which settings are secrets; one that was
    // told nothing masks the value of every setting rather than show one.
    void untoldLogMasksEverySetting()
    {
        struct : VCommLogSink
        {
            void beginBlock(bool, const QDateTime &, const QString &) override { }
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
};

QTEST_MAIN(TstVCommLog)
#include "tst_vcommlog.moc"
