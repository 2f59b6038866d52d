/*
 * Checks the parts of a batch run that need no modem: parsing connection texts, loading job lists,
 * choosing shards and steps, and writing reports and reading them back. The tests are mostly
 * data-driven, with a _data function supplying inputs and expected results to the test of the same
 * name. Job lists are written to a temporary directory and loaded from there, so error positions
 * are checked against a real file name. Channels are built from parsed connections and asked to
 * describe themselves, which must lead back to the same resource. Apart from one preference that
 * is set and removed again, the tests share no state.
 */
#include "batch/vbatchreport.h"
#include "batch/vbatchstep.h"
#include "batch/vjoblist.h"
#include "channels/vchannel.h"
#include "channels/vconnectionspec.h"
#include "settings/vpreferences.h"
#include "support/batchfleet.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

// Job lists, connection texts and reports without any modem: what is
// accepted, and that every fault is named by file, line and column.
class TstBatchJobList : public QObject
{
    Q_OBJECT

private slots:
    void connectionTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("medium"); // VConnectionSpec::Medium; None for a refused text
        QTest::addColumn<QString>("detail"); // the resource key, or a piece of the error

        using M = VConnectionSpec::Medium;
        QTest::newRow("serial") << "serial:/dev/ttyUSB0" << int(M::Serial) << "port:/dev/ttyUSB0";
        // The resource key names the port alone. COM3 at 115200 and COM3 at 9600 give the same
        // key, because two jobs cannot use one port at once whatever their rates.
        QTest::newRow("serial at its rate") << "serial:COM3@115200" << int(M::Serial) << "port:COM3";
        // A cable takes the rate the command line's --baud takes: one rule.
        QTest::newRow("serial at another rate") << "serial:COM3@9600" << int(M::Serial) << "port:COM3";
        QTest::newRow("serial at an odd rate") << "serial:COM3@1234" << int(M::None) << "\"1234\" is not one of";
        QTest::newRow("serial, rate not a number") << "serial:COM3@fast" << int(M::None) << "\"fast\" is not one of";
        // An optical head gets the same "port:" key as a cable or a dial-up modem, so different
        // kinds of connection on one port still count as one resource.
        QTest::newRow("opto") << "opto:COM4" << int(M::Opto) << "port:COM4";
        QTest::newRow("opto with a rate") << "opto:COM4@9600" << int(M::None) << "no baud rate";
        // The number may hold spaces, brackets, a plus and hyphens; only the part after "@" is the
        // rate. Neither number nor rate enters the key.
        QTest::newRow("dial") << "dial:COM5:+7 (912) 345-67-89@19200" << int(M::Dial) << "port:COM5";
        QTest::newRow("dial, default rate") << "dial:/dev/ttyS1:5551234" << int(M::Dial) << "port:/dev/ttyS1";
        QTest::newRow("dial, odd rate") << "dial:COM5:555@1234" << int(M::None) << "\"1234\" is not one of";
        QTest::newRow("dial, no number") << "dial:COM5" << int(M::None) << "dial:PORT:NUMBER";
        // In an AT dial command a semicolon ends the number and lets further commands follow, so a
        // number containing one is refused.
        QTest::newRow("dial, command in number") << "dial:COM5:555;H" << int(M::None) << "\";\"";
        QTest::newRow("tcp") << "tcp:10.0.0.7:5000" << int(M::Tcp) << "tcp:10.0.0.7:5000";
        // Kind and host are compared without regard to case: the key is in lower case, so two
        // spellings of one host give one resource.
        QTest::newRow("tcp, name") << "TCP:Modem-7.local:23" << int(M::Tcp) << "tcp:modem-7.local:23";
        // The brackets separate the address from the port, as both contain colons. The key drops
        // them.
        QTest::newRow("tcp, IPv6") << "tcp:[::1]:5000" << int(M::Tcp) << "tcp:::1:5000";
        QTest::newRow("tcp, port out of range") << "tcp:10.0.0.7:70000" << int(M::None) << "\"70000\"";
        QTest::newRow("tcp, no port") << "tcp:10.0.0.7" << int(M::None) << "tcp:HOST:PORT";
        QTest::newRow("unknown kind") << "usb:1" << int(M::None) << "unknown kind of connection \"usb\"";
        // Blanks alone count as no text, so the message speaks of a missing connection and not of
        // an unknown kind.
        QTest::newRow("empty") << "  " << int(M::None) << "no connection";
    }

    void connectionTexts()
    {
        QFETCH(QString, text);
        QFETCH(int, medium);
        QFETCH(QString, detail);
        QString error;
        const VConnectionSpec spec = VConnectionSpec::parse(text, &error);
        QCOMPARE(int(spec.medium()), medium);
        // A refused text yields a spec with medium None, and detail is then only a piece of the
        // message. For an accepted one detail must equal the whole key.
        if (medium == int(VConnectionSpec::Medium::None)) {
            QVERIFY2(error.contains(detail), qPrintable(error));
        } else {
            QCOMPARE(spec.resourceKey(), detail);
        }
    }

    // A channel names the link as the description it was built from says
    // it, whatever kind of channel it is: the records and the connection
    // dialog ask it, never its class.
    void channelDescribesItsConnection_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("described");
        QTest::addColumn<QString>("parts"); // port, rate, number, host, TCP port, meter password

        QTest::newRow("serial") << "serial:/dev/ttyUSB0"
                                << "serial:/dev/ttyUSB0"
                                << "/dev/ttyUSB0|115200|||0|";
        // 115200 is the default for a cable, so the description leaves it out and both ways of
        // writing the connection end up as the same text. The 9600 of the next row has to stay.
        QTest::newRow("serial at its rate") << "serial:/dev/ttyUSB0@115200"
                                            << "serial:/dev/ttyUSB0"
                                            << "/dev/ttyUSB0|115200|||0|";
        QTest::newRow("serial at another rate") << "serial:/dev/ttyUSB0@9600"
                                                << "serial:/dev/ttyUSB0@9600"
                                                << "/dev/ttyUSB0|9600|||0|";
#ifdef Q_OS_UNIX
        // QSerialPort keeps a device of /dev by its name: named by its path.
        QTest::newRow("serial by port name") << "serial:ttyUSB0"
                                             << "serial:/dev/ttyUSB0"
                                             << "/dev/ttyUSB0|115200|||0|";
#endif
        // A path outside /dev is described as written; the link's own name is kept.
        QTest::newRow("serial, a link") << "serial:/tmp/modem-link"
                                        << "serial:/tmp/modem-link"
                                        << "/tmp/modem-link|115200|||0|";
        // The optical head has no rate of its own, hence 0. The meter password is the one the test
        // sets; it appears in the parts but not in the text.
        QTest::newRow("opto") << "opto:/dev/ttyUSB1"
                              << "opto:/dev/ttyUSB1"
                              << "/dev/ttyUSB1|0|||0|87654321";
        QTest::newRow("dial") << "dial:/dev/ttyS1:+7 (912) 345-67-89@19200"
                              << "dial:/dev/ttyS1:+7 (912) 345-67-89@19200"
                              << "/dev/ttyS1|19200|+7 (912) 345-67-89||0|";
        // For dialling the default is 9600, not the 115200 of a cable, and it is left out of the
        // text in the same way.
        QTest::newRow("dial, default rate") << "dial:/dev/ttyS1:5551234"
                                            << "dial:/dev/ttyS1:5551234"
                                            << "/dev/ttyS1|9600|5551234||0|";
        QTest::newRow("tcp") << "tcp:10.0.0.7:5000"
                             << "tcp:10.0.0.7:5000"
                             << "|0||10.0.0.7|5000|";
        // The host part is the bare address, while the text puts the brackets back so that it can
        // be parsed again.
        QTest::newRow("tcp, IPv6") << "tcp:[::1]:5000"
                                   << "tcp:[::1]:5000"
                                   << "|0||::1|5000|";
        // A host name is looked up once, as the channel is built.
        QTest::newRow("tcp, name") << "tcp:localhost:5000"
                                   << "tcp:127.0.0.1:5000"
                                   << "|0||127.0.0.1|5000|";
    }

    void channelDescribesItsConnection()
    {
        QFETCH(QString, text);
        QFETCH(QString, described);
        QFETCH(QString, parts);
        QString error;
        VConnectionSpec spec = VConnectionSpec::parse(text, &error);
        QVERIFY2(spec.isValid(), qPrintable(error));
        // The text has no place for a meter password, so it is set on the spec before the channel
        // is built from it.
        if (spec.medium() == VConnectionSpec::Medium::Opto)
            spec.setMeterPassword("87654321");
        std::unique_ptr<VChannel> channel(spec.createChannel("pw", nullptr, &error));
        QVERIFY2(channel, qPrintable(error));
        const VConnectionSpec own = channel->connectionSpec();
        QCOMPARE(own.medium(), spec.medium());
        QCOMPARE(own.text(), described);
        // Must keep the order given for the parts column, since the comparison is of one joined
        // string.
        const QStringList shown{own.port(), QString::number(own.baudRate()), own.number(),
                                own.host(), QString::number(own.tcpPort()),  own.meterPassword()};
        QCOMPARE(shown.join('|'), parts);
        // The text is one a job list takes for the same connection.
        const VConnectionSpec again = VConnectionSpec::parse(own.text(), &error);
        QVERIFY2(again.isValid(), qPrintable(error));
        // Compared with the channel's own description and not with the original spec: for
        // localhost the original key holds the name, while the channel already holds 127.0.0.1.
        QCOMPARE(again.resourceKey(), own.resourceKey());
    }

    void connectionBuildsItsChannel()
    {
        QString error;
        const VConnectionSpec dial = VConnectionSpec::parse("dial:/dev/null:555-12@38400", &error);
        QCOMPARE(dial.baudRate(), 38400);
        QCOMPARE(dial.number(), QStringLiteral("555-12"));
        std::unique_ptr<VChannel> channel(dial.createChannel("pw", nullptr, &error));
        QVERIFY(channel);
        QCOMPARE(channel->password(), QStringLiteral("pw"));
        // QCOMPARE compares C strings by content, so this checks the class that was built and not
        // a pointer.
        QCOMPARE(channel->metaObject()->className(), "VChannelCSD");
        // A cable opens at the rate it names, else at the service port's.
        for (const auto &[text, rate] : {std::pair<QString, int>{"serial:/dev/null@9600", 9600},
                                         std::pair<QString, int>{"serial:/dev/null", 115200}}) {
            std::unique_ptr<VChannel> cable(VConnectionSpec::parse(text, &error).createChannel("pw", nullptr, &error));
            QVERIFY(cable);
            QCOMPARE(cable->connectionSpec().medium(), VConnectionSpec::Medium::Serial);
            QCOMPARE(cable->connectionSpec().baudRate(), rate);
        }
        // The same port under another name is the same resource.
        QTemporaryDir dir;
        const QString link = dir.filePath("modem");
        QVERIFY(QFile::link("/dev/null", link));
        // One text is a cable on a symbolic link, the other a dial-up on the device itself. Equal
        // keys mean that links are resolved and that the kind of connection does not matter.
        QCOMPARE(VConnectionSpec::parse("serial:" + link, &error).resourceKey(), dial.resourceKey());
    }

    void jobListFaults_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("where"); // "line:column", or "line:" for a whole row
        QTest::addColumn<QString>("what");

        const QString head = "name,connection,password,APN1,MPSZ\n";
        // Columns count from 1. "name,connection,password," takes 25 characters, so APNX starts at
        // 26.
        QTest::newRow("unknown column") << "name,connection,password,APNX\na,tcp:1.2.3.4:5,pw,x\n"
                                        << ":1:26:"
                                        << "unknown column \"APNX\"";
        QTest::newRow("no connection column") << "name,password\na,pw\n"
                                              << ":1:"
                                              << "no \"connection\" column";
        QTest::newRow("too few fields") << head + "a,tcp:1.2.3.4:5,pw,x\n"
                                        << ":2:20:"
                                        << "4 fields, the header 5";
        // With too many, it is the start of the first surplus field. The fifth field, 1, is at 22
        // and the sixth, 2, at 24.
        QTest::newRow("too many fields") << head + "a,tcp:1.2.3.4:5,pw,x,1,2\n"
                                         << ":2:24:"
                                         << "6 fields, the header 5";
        QTest::newRow("stray quote") << head + "a,tcp:1.2.3.4:5,pw,in\"ternet,1\n"
                                     << ":2:22:"
                                     << "a quote inside";
        QTest::newRow("text after quote") << head + "a,tcp:1.2.3.4:5,pw,\"apn\"x,1\n"
                                          << ":2:25:"
                                          << "text after the closing quote";
        // The open field swallows the rest of the file, so the only useful position is the quote
        // that opened it.
        QTest::newRow("unclosed quote") << head + "a,tcp:1.2.3.4:5,pw,\"apn,1\n"
                                        << ":2:20:"
                                        << "never closed";
        QTest::newRow("bad connection") << head + "a,tcp:1.2.3.4,pw,,\n"
                                        << ":2:3:"
                                        << "bad connection";
        QTest::newRow("duplicate name") << head + "a,tcp:1.2.3.4:5,pw,,\nb,tcp:1.2.3.4:6,pw,,\na,tcp:1.2.3.4:7,pw,,\n"
                                        << ":4:1:"
                                        << "already used on line 2";
        QTest::newRow("value out of range") << head + "a,tcp:1.2.3.4:5,pw,,5000\n"
                                            << ":2:21:"
                                            << "MPSZ";
        // The field's start is reported, which is its opening quote at 20, and not the semicolon
        // itself. Quoting makes the value valid CSV but does not make it fit for a command.
        QTest::newRow("value a command cannot carry") << head + "a,tcp:1.2.3.4:5,pw,\"x;y\",\n"
                                                      << ":2:20:"
                                                      << "cannot be sent to the modem";
        // An empty field still has a position: the place right after the comma before it, here 17.
        QTest::newRow("no password") << head + "a,tcp:1.2.3.4:5,,,\n"
                                     << ":2:17:"
                                     << "no password";
        QTest::newRow("missing password file") << "name,connection,password-file\na,tcp:1.2.3.4:5,nothere.txt\n"
                                               << ":2:17:"
                                               << "nothere.txt";
        QTest::newRow("name a file cannot have") << head + "a/b,tcp:1.2.3.4:5,pw,,\n"
                                                 << ":2:1:"
                                                 << "\"/\"";
    }

    void jobListFaults()
    {
        QFETCH(QString, text);
        QFETCH(QString, where);
        QFETCH(QString, what);
        QTemporaryDir dir;
        const QString file = dir.filePath("jobs.csv");
        QVERIFY(BatchFleet::writeFile(file, text));
        VJobList list;
        QVERIFY(!list.load(file));
        QStringList errors;
        // A list may collect several errors, so they are joined and the expected one is searched
        // for among them.
        for (const VJobList::Error &error : list.errors())
            errors << error.toString();
        const QString all = errors.join('\n');
        QVERIFY2(all.contains(file + where) && all.contains(what), qPrintable(all));
    }

    // A job list has no column for the meter password: an optical row
    // takes the site's default from the preferences.
    void opticalRowTakesTheDefaultMeterPassword()
    {
        QSettings preferences(QLatin1String(VPreferences::Organization), QLatin1String(VPreferences::Application));
        preferences.setValue(QLatin1String(VPreferences::MeterPasswordKey), "24681357");
        preferences.sync();
        QTemporaryDir dir;
        const QString file = dir.filePath("jobs.csv");
        QVERIFY(BatchFleet::writeFile(file, "name,connection,password\na,opto:COM4,pw\nb,tcp:10.0.0.1:5000,pw\n"));
        VJobList list;
        const bool loaded = list.load(file);
        // Removed before the check below, because a failing QVERIFY2 returns from the function at
        // once and would leave the key in the preferences.
        preferences.remove(QLatin1String(VPreferences::MeterPasswordKey));
        // value(0) gives an empty error when the list has none, so the message can be built even
        // after a successful load; first() would not allow that.
        QVERIFY2(loaded, qPrintable(list.errors().value(0).toString()));
        QCOMPARE(list.jobs().at(0).connection.meterPassword(), QStringLiteral("24681357"));
        // The default is meant for optical rows only; a TCP row loaded from the same list must
        // stay without one.
        QCOMPARE(list.jobs().at(1).connection.meterPassword(), QString());
    }

    // Every kind of line end a spreadsheet or editor writes ends a row.
    void lineEndsOfEveryKind_data()
    {
        QTest::addColumn<QByteArray>("end");
        QTest::newRow("LF") << QByteArray("\n");
        QTest::newRow("CR LF") << QByteArray("\r\n");
        QTest::newRow("lone CR") << QByteArray("\r");
    }

    void lineEndsOfEveryKind()
    {
        QFETCH(QByteArray, end);
        QTemporaryDir dir;
        const QString file = dir.filePath("jobs.csv");
        QFile out(file);
        // Opened without QIODevice::Text, so the bytes reach the file as given. In text mode
        // Windows would turn each LF into CR LF and the rows would no longer test what they name.
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write("name,connection,password,APN1" + end + "a,tcp:10.0.0.1:5000,pw,\"x,y\"" + end + end
                  + "b,tcp:10.0.0.2:5000,pw,z" + end);
        out.close();
        VJobList list;
        QVERIFY2(list.load(file), qPrintable(list.errors().value(0).toString()));
        QCOMPARE(list.jobs().size(), 2);
        QCOMPARE(list.jobs().at(1).name, QStringLiteral("b"));
        QCOMPARE(list.jobs().at(0).overrides.value("APN1"), QStringLiteral("x,y"));
        QCOMPARE(list.jobs().at(1).line, 4);
        QCOMPARE(list.jobs().at(1).overrides.value("APN1"), QStringLiteral("z"));
    }

    // A job list in another encoding is refused at its first byte that
    // cannot be UTF-8, by line and column, whatever its line ends.
    void notUtf8IsPlaced_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("where");
        const QByteArray head = "name,connection,password,APN1";
        QTest::newRow("Latin-1 letter") << head + "\na,tcp:10.0.0.1:5000,pw,caf\xe9\n"
                                        << ":2:27:";
        QTest::newRow("Latin-1 after CR line ends") << head + "\ra,tcp:10.0.0.1:5000,pw,x\rb,tcp:10.0.0.2:5000,\xe9,y\r"
                                                    << ":3:21:";
        // The column counts characters, not bytes. The three letters take six bytes but three
        // columns, so the bad byte is at 23 and not at 26.
        QTest::newRow("after UTF-8 letters") << head + "\r\n\xd1\x81\xd0\xb5\xd0\xb2,tcp:10.0.0.1:5000,\xff,x\r\n"
                                             << ":2:23:";
        // C0 AF is a slash stretched to two bytes. UTF-8 forbids such forms, so the fault is at
        // the first of them, column 2.
        QTest::newRow("overlong slash") << head + "\na\xc0\xaf,tcp:10.0.0.1:5000,pw,x\n"
                                        << ":2:2:";
        // E2 opens a sequence of three bytes, and the file ends after two. The position is where
        // the sequence starts, not the end of the file.
        QTest::newRow("cut at the end") << head + "\na,tcp:10.0.0.1:5000,pw,\xe2\x82"
                                        << ":2:24:";
    }

    void notUtf8IsPlaced()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, where);
        QTemporaryDir dir;
        const QString file = dir.filePath("jobs.csv");
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(bytes);
        out.close();
        VJobList list;
        QVERIFY(!list.load(file));
        // Exactly one error: a file that cannot be decoded is refused as a whole, with no further
        // faults reported for its rows.
        QCOMPARE(list.errors().size(), 1);
        const QString error = list.errors().first().toString();
        QVERIFY2(error.startsWith(file + where) && error.contains("not UTF-8"), qPrintable(error));
    }

    void jobListRows()
    {
        QTemporaryDir dir;
        // The line end after the password is not part of it: the job must get "s3cret" alone. The
        // list names the file without a path, so it is looked up beside the job list.
        QVERIFY(BatchFleet::writeFile(dir.filePath("secret.txt"), "s3cret\r\n"));
        QVERIFY(QFile::setPermissions(dir.filePath("secret.txt"), QFile::ReadOwner | QFile::WriteOwner));
        const QString file = dir.filePath("jobs.csv");
        // A BOM, CR LF line ends, quoted fields with commas and line
        // breaks, an empty cell (no override), a blank line, any key case.
        QVERIFY(BatchFleet::writeFile(file, QString::fromUtf8("\xEF\xBB\xBF")
                                                + "name,connection,password,password-file,apn1,LOG1\r\n"
                                                  "north-01,tcp:10.0.0.1:5000,\"p,w\",,\"apn, \"\"one\"\"\",\r\n"
                                                  "\r\n"
                                                  "north-02,serial:COM3,,secret.txt,,\"us,er\"\r\n"));
        VJobList list;
        QVERIFY2(list.load(file), qPrintable(list.errors().value(0).toString()));
        // The header says apn1, but setting keys are reported in upper case, in the order of their
        // columns.
        QCOMPARE(list.settingKeys(), QStringList({"APN1", "LOG1"}));
        QCOMPARE(list.jobs().size(), 2);
        const VBatchJob &first = list.jobs().at(0);
        QCOMPARE(first.password, QStringLiteral("p,w"));
        // Doubled quotes inside a quoted field become single ones. LOG1 is absent altogether,
        // since an empty cell must not turn into an override with an empty value.
        QCOMPARE(first.overrides, (QMap<QString, QString>{{"APN1", "apn, \"one\""}}));
        const VBatchJob &second = list.jobs().at(1);
        // The blank third line is skipped but still counted, so the number matches what an editor
        // shows.
        QCOMPARE(second.line, 4);
        QCOMPARE(second.password, QStringLiteral("s3cret"));
        QCOMPARE(second.overrides, (QMap<QString, QString>{{"LOG1", "us,er"}}));

        // The passwd step needs a new password on every row.
        VJobList strict;
        QVERIFY(!strict.load(file, VJobList::Options{true}));
        QStringList errors;
        for (const auto &e : strict.errors())
            errors << e.toString();
        QVERIFY2(errors.join('\n').contains("new-password"), qPrintable(errors.join('\n')));
    }

    void shards_data()
    {
        QTest::addColumn<QString>("shard");
        QTest::addColumn<QList<int>>("rows");
        QTest::newRow("0/1") << "0/1" << QList<int>{0, 1, 2, 3, 4};
        QTest::newRow("0/2") << "0/2" << QList<int>{0, 2, 4};
        QTest::newRow("1/2") << "1/2" << QList<int>{1, 3};
        QTest::newRow("4/5") << "4/5" << QList<int>{4};
        // An empty list of rows marks a text that must be refused. It cannot stand for a valid
        // shard that merely has no jobs.
        QTest::newRow("2/2") << "2/2" << QList<int>{};
        QTest::newRow("-1/2") << "-1/2" << QList<int>{};
        QTest::newRow("x") << "x" << QList<int>{};
    }

    void shards()
    {
        QFETCH(QString, shard);
        QFETCH(QList<int>, rows);
        int index = 0, count = 0;
        QString error;
        const bool ok = VJobList::parseShard(shard, &index, &count, &error);
        QCOMPARE(ok, !rows.isEmpty());
        if (!ok) {
            QVERIFY(error.contains("0 <= I < N"));
            return;
        }
        QVector<VBatchJob> jobs(5);
        // Numbered by position, so the jobs a shard returns can be told apart by index alone.
        for (int i = 0; i < jobs.size(); ++i)
            jobs[i].index = i;
        QList<int> taken;
        for (const VBatchJob &job : VJobList::shard(jobs, index, count))
            taken << job.index;
        QCOMPARE(taken, rows);
    }

    void steps_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("order"); // empty when refused
        // The order in the text has no effect: the steps come back in the order they are run, so a
        // backup precedes the write even when it is named after it.
        QTest::newRow("run order") << "verify,backup,write"
                                   << "backup,write,verify";
        QTest::newRow("all") << "reset,passwd,verify,write,firmware,info,backup"
                             << "backup,info,firmware,write,verify,passwd,reset";
        // One unknown name refuses the whole list, although backup alone would be valid.
        QTest::newRow("unknown") << "backup,flash"
                                 << "";
        // Not an empty text, but one that names no step once it is split at the comma.
        QTest::newRow("none") << ","
                              << "";
    }

    void steps()
    {
        QFETCH(QString, text);
        QFETCH(QString, order);
        QList<VBatchStep::Step> steps;
        QString error;
        QCOMPARE(VBatchStep::parseList(text, &steps, &error), !order.isEmpty());
        QStringList names;
        for (auto step : steps)
            names << VBatchStep::name(step);
        // The order is compared only for accepted lists; for a refused one nothing is required of
        // the contents of steps.
        if (!order.isEmpty())
            QCOMPARE(names.join(','), order);
    }

    void reportRoundTrip_data()
    {
        QTest::addColumn<QString>("suffix");
        QTest::newRow("csv") << "csv";
        QTest::newRow("json") << "json";
    }

    void reportRoundTrip()
    {
        QFETCH(QString, suffix);
        QTemporaryDir dir;
        VBatchReport report(dir.filePath("report." + suffix));
        VBatchResult failed;
        failed.index = 1;
        // The comma and quotes here and the line break in the error below are what a CSV writer
        // has to quote, and must come back unchanged in either format.
        failed.name = "b, \"quoted\"";
        failed.connection = "tcp:1.2.3.4:5";
        failed.status = VBatchResult::Status::Failed;
        failed.step = "verify";
        failed.error = "Read back differs\nin APN1, MODE";
        failed.keysWritten = 12;
        failed.differences = QStringList{"APN1", "MODE"};
        failed.info = QStringList{"HARD=3C", "SOFT=V2.17 build"};
        // 10:01:02.345 at one hour ahead of UTC, as the offset is in seconds. QDateTime equality
        // compares the moment, so the milliseconds must survive, while the offset may be written
        // differently.
        failed.started = QDateTime(QDate(2026, 3, 1), QTime(10, 1, 2, 345), Qt::OffsetFromUTC, 3600);
        failed.durationMs = 4321;
        failed.attempts = 3;
        VBatchResult done;
        done.index = 0;
        done.name = "a";
        done.status = VBatchResult::Status::Done;
        // Recorded in the reverse of their index order, as happens when a later job finishes
        // first. The report must sort them, so index 0 is expected at the front when it is read
        // back.
        report.record(failed);
        report.record(done);
        QString error;
        QVERIFY2(report.write(&error), qPrintable(error));

        QVector<VBatchResult> rows;
        QVERIFY2(VBatchReport::read(report.fileName(), &rows, &error), qPrintable(error));
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows.at(0).name, QStringLiteral("a")); // job list order
        const VBatchResult &back = rows.at(1);
        QCOMPARE(back.name, failed.name);
        QCOMPARE(back.status, failed.status);
        QCOMPARE(back.step, failed.step);
        QCOMPARE(back.error, failed.error);
        QCOMPARE(back.keysWritten, failed.keysWritten);
        QCOMPARE(back.differences, failed.differences);
        QCOMPARE(back.info, failed.info);
        QCOMPARE(back.started, failed.started);
        QCOMPARE(back.durationMs, failed.durationMs);
        QCOMPARE(back.attempts, failed.attempts);

        VBatchReport::Format format;
        // The && matters: error is filled in by formatFor() and may only be looked at after that
        // call. On refusal format has no value that could be relied on.
        QVERIFY(!VBatchReport::formatFor("report.txt", &format, &error) && error.contains(".csv or .json"));
    }
};

// Runs on a QCoreApplication without a window system, so the tests also work on a machine with no
// display.
QTEST_GUILESS_MAIN(TstBatchJobList)
#include "tst_batchjoblist.moc"
