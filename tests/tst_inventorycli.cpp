// brenox-cli inventory, run as the real program on an SQLite inventory in a
// temporary folder (the storage itself is tried on both back ends by
// tst_inventory), and batch runs recording as the real program against
// simulated modems: two shards at once into one PostgreSQL database (a
// server the test starts itself), a run killed in its middle.

#include "inventory/vinventory.h"
#include "inventory/vinventorylocation.h"
#include "inventory/vsecretskey.h"
#include "support/clirun.h"
#include "support/modemsim.h"
#include "support/pgserver.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/stat.h>
#include <pwd.h>
#include <unistd.h>

// Qt Test runs the private slots in the order they stand here, initTestCase first, and calls a
// slot named X_data before X to fill its table, then X once for each row. The tests share one
// temporary folder. commands, exportAtATimeOfDay and russianWords read the inventory.sqlite that
// initTestCase imports, so nothing may change its two snapshots. Tests that record for themselves
// use file names or databases of their own there, and a new test has to pick a name not yet taken.
class TstInventoryCli : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs none of the test functions when this one fails, so a broken import shows up as
    // one failure here and not as dozens of misleading ones further down.
    void initTestCase();
    void commands_data();
    void commands();
    void modemCommandsAreRecorded();
    void commandsThatRecordNothingTouchNoInventory_data();
    void commandsThatRecordNothingTouchNoInventory();
    void defaultInventoryIsTheWindows();
    void failedBatchRowsAreRecorded();
    void exportAtATimeOfDay_data();
    void exportAtATimeOfDay();
    void shardsAtOnceLandComplete();
    void killedBatchRunKeepsFinishedRows();
    void csvAndTextAreSafe();
    void damagedFileIsFound();
    void secretsNeedTheirKey();
    void russianWords();
    void recordedSecretsAreSealed();
    void unwrittenRecordsWaitInTheSpool();
    void heldRecordsNeverHoldTheRun_data();
    void heldRecordsNeverHoldTheRun();
    void teamSetUpOnPostgreSQL();
    void serverOutageDuringABatchLosesNothing();
    void recordsWhoAndTheSignal();
    void foldForgetAndMerge();
    void importOfTheRunsOwnFolder();
    void conflictAndRoleAreShown();
    void tlsUnlessTheUserSaysOtherwise();

private:
    // Removed with everything in it when the test object is destroyed, that is after the last
    // test. Files therefore survive from one test to the next, and from one data row to the next,
    // unless a test removes them itself.
    QTemporaryDir m_folder;
};

namespace {

// What one finished call of the program left behind. Counts such as "1 modem" and warnings are
// expected in err, the records themselves in out, so a check has to look at the right one of the
// two.
struct Run
{
    // Stays -1 until brenoxCli fills it in; no test expects -1, so a Run that was never filled
    // cannot pass a check of its status.
    int status = -1;
    QString out;
    QString err;
};

// The environment of every call of the program in these tests. It starts from the test's own
// environment, so that PATH, HOME and the like reach the program, then fixes what the expected
// texts depend on. An empty inventory is passed on as an empty BRENOX_INVENTORY;
// defaultInventoryIsTheWindows relies on that counting as not set.
QProcessEnvironment cliEnvironment(const QString &inventory)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The same password that the job lists write for the simulated modems, so that commands with
    // --tcp can log in without being given one on the command line.
    environment.insert(QStringLiteral("BRENOX_PASSWORD"), QStringLiteral("1234"));
    environment.insert(QStringLiteral("BRENOX_INVENTORY"), inventory);
    environment.insert(QStringLiteral("LANG"), QStringLiteral("C"));
    // LC_ALL takes precedence over LANG. Inherited from the tester's shell it would undo the line
    // above, and also the LANG that russianWords sets, and the compared texts would come out in
    // another language.
    environment.remove(QStringLiteral("LC_ALL"));
    return environment;
}

// Runs the program to its end and returns its exit code and both outputs. A test that has to act
// while the program is still running (kill it, stop the server, start a second one) starts
// BRENOXCLI_PATH in a QProcess itself and takes only cliEnvironment from here.
Run brenoxCli(const QStringList &arguments, const QString &inventory,
              const QProcessEnvironment &extra = QProcessEnvironment())
{
    QProcessEnvironment environment = cliEnvironment(inventory);
    // Laid over the common environment last, so a name in extra wins over the same name set by
    // cliEnvironment or inherited. The default extra is empty and changes nothing.
    for (const QString &name : extra.keys())
        environment.insert(name, extra.value(name));
    const CliRun done = runBrenoxCli(arguments, environment);
    Run run;
    run.status = done.exitCode;
    run.out = done.out;
    run.err = done.err;
    return run;
}

// Replaces the file if it exists: foldForgetAndMerge writes the same job list twice with different
// passwords. The QFile closes at the end of the function, so the whole text is on disk before a
// program started next reads it. A failed QVERIFY records the failure and returns from this helper
// alone, not from the test that called it.
void write(const QString &fileName, const QByteArray &text)
{
    QFile file(fileName);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
}

// A connection of its own, under connectionName, to the server inventory at
// url: what the programs stored, read behind their back. Not open when the
// url or the server would not do; error says why.
QSqlDatabase openServerInventory(const QString &url, const QString &connectionName, QString *error)
{
    // The handle returned shares its connection with Qt's list of connections under
    // connectionName. A caller has to let its queries go, close the handle, reset it and only then
    // call removeDatabase, as the tests below do at their end.
    VInventoryLocation location;
    // A default-made handle is not open, so one check of isOpen() in the caller covers both a url
    // that does not parse and a server that does not answer.
    if (!VInventoryLocation::parse(url, &location, error))
        return QSqlDatabase();
    // Adding a second connection under a name already in use would replace the first, which is why
    // each test passes a name of its own.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connectionName);
    db.setHostName(location.host);
    db.setPort(location.port);
    db.setUserName(location.user);
    db.setDatabaseName(location.database);
    // The handle is returned in either case; after a failure it is closed and error holds the
    // driver's words, which the callers print.
    if (!db.open())
        *error = db.lastError().text();
    return db;
}

// The data lines of a job list, in order: the row numbers a batch run
// records (from 0).
QStringList jobRows(const QString &fileName)
{
    // The index into the returned list is the job_row expected in the database. A file with the
    // header, a line "A,..." and a line "B,..." gives two entries, A at 0 and B at 1. Blank lines
    // and the newline at the end give no entry. A file that cannot be read gives an empty list,
    // which the callers catch by comparing its size with the number of modems.
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // removeFirst must not be called on an empty list, hence the check for a file without even a
    // header.
    if (!lines.isEmpty())
        lines.removeFirst();
    return lines;
}

} // namespace

// Prepares the files that the placeholders in commands_data stand for, and the imported inventory
// with one modem and two snapshots. The import goes through the program itself, so its exit code
// and its count are tested on the way.
void TstInventoryCli::initTestCase()
{
    QVERIFY(m_folder.isValid());
    QDir().mkpath(m_folder.filePath(QStringLiteral("backups")));
    // The file name carries the modem's IMEI and the time of the backup: 2024-01-01 at 10:00:00
    // here, 2024-02-01 at 10:00:00 for the next one. The two differ in APN1 (a, then b) and agree
    // in PSW1. The later rows count on this: one change in all, none for PSW1, and the secret's
    // value as the text that must not show.
    write(m_folder.filePath(QStringLiteral("backups/356938035643809-20240101-100000.vcfg")),
          "[General]\nAPN1=a\nPSW1=secret1\n");
    write(m_folder.filePath(QStringLiteral("backups/356938035643809-20240201-100000.vcfg")),
          "[General]\nAPN1=b\nPSW1=secret1\n");
    // Equal to the first backup and not to the second, so a comparison with the modem's newest
    // settings (APN1=b) finds exactly the one difference that the drift row expects.
    write(m_folder.filePath(QStringLiteral("template.vcfg")), "[General]\nAPN1=a\n");
    // An SQLite file begins with a fixed header text; 4096 bytes of 'j' do not have it, so the
    // file exists and can be read but is no database.
    write(m_folder.filePath(QStringLiteral("junk.sqlite")), QByteArray(4096, 'j'));
    // A key file others may read: refused wherever it is named.
    write(m_folder.filePath(QStringLiteral("open.key")), "# a key\nAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA=\n");
    // The mode a new file gets depends on the umask of whoever runs the tests. Set here to 0644,
    // others can read the file under any umask, which is what the two OPENKEY rows need.
    QVERIFY(::chmod(QFile::encodeName(m_folder.filePath(QStringLiteral("open.key"))).constData(), 0644) == 0);
    const Run import = brenoxCli({QStringLiteral("inventory"), QStringLiteral("import"),
                                  m_folder.filePath(QStringLiteral("backups"))},
                                 m_folder.filePath(QStringLiteral("inventory.sqlite")));
    QVERIFY2(import.status == 0, qPrintable(import.err));
    // The expected text stops before the number of operations, so the check holds the import to
    // both files as snapshots and leaves that second number open.
    QVERIFY2(import.out.contains(QStringLiteral("Imported 2 snapshots and ")), qPrintable(import.out));
}

// One row is one call of the program. commands() splits arguments at blanks, so no single argument
// here can contain one. TEMPLATE, OUT and OPENKEY stand for files in the temporary folder, JUNK in
// the second column for the file that is no database. An empty text in one of the last three
// columns means that nothing is checked there. Among the statuses, 1 goes with a difference found
// and 2 with a request refused.
void TstInventoryCli::commands_data()
{
    QTest::addColumn<QString>("arguments");
    QTest::addColumn<QString>("inventory"); // empty: the imported one
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("stdoutHas");
    QTest::addColumn<QString>("stdoutLacks");
    QTest::addColumn<QString>("stderrHas");

    QTest::newRow("list") << "inventory list"
                          << "" << 0 << "356938035643809"
                          << ""
                          << "1 modem";
    QTest::newRow("list csv") << "inventory list --csv"
                              << "" << 0 << "modem,name,hardware"
                              << ""
                              << "";
    QTest::newRow("list json") << "--json inventory list"
                               << "" << 0 << "\"modems\":[{"
                               << ""
                               << "";
    // The template says APN1=a, the newest snapshot APN1=b. A difference found is status 1, apart
    // from 0 (nothing differs) and 2 (could not be done), so that a script can tell the three
    // cases apart.
    QTest::newRow("drift") << "inventory list --drift TEMPLATE"
                           << "" << 1 << "differs: APN1"
                           << ""
                           << "";
    // The modem is known from imported backups alone, and those hold no firmware version. The row
    // expects such a modem to be left out of the filter's answer, not counted as older than 2.13.
    QTest::newRow("firmware filter") << "inventory list --firmware-below 2.13"
                                     << "" << 0 << ""
                                     << "356938035643809"
                                     << "0 modems";
    // APN1 may be shown with its values, but the password's value must not appear in any line. The
    // next row asks for the same history with --with-secrets and expects the value.
    QTest::newRow("history masked") << "inventory history 356938035643809"
                                    << "" << 0 << "APN1: a -> b"
                                    << "secret1"
                                    << "";
    // The first snapshot has nothing before it, so each of its keys is shown as coming from "-".
    // PSW1 is the same in the second snapshot and gives no further change.
    QTest::newRow("history with secrets") << "inventory history 356938035643809 --with-secrets"
                                          << "" << 0 << "PSW1: - -> secret1"
                                          << ""
                                          << "";
    QTest::newRow("show masked") << "inventory show 356938035643809"
                                 << "" << 0 << "PSW1=********"
                                 << "secret1"
                                 << "";
    QTest::newRow("unknown modem") << "inventory show 1234"
                                   << "" << 2 << ""
                                   << ""
                                   << "no modem \"1234\"";
    QTest::newRow("export without -o") << "inventory export 356938035643809"
                                       << "" << 2 << ""
                                       << ""
                                       << "-o FILE.vcfg";
    // 2024-01-15 lies between the two backups, so the state of 2024-01-01 is exported, APN1=a.
    // This is the row for which commands() also reads the written file; the notice on stderr names
    // the key that was left out.
    QTest::newRow("export leaves secrets out") << "inventory export 356938035643809 --at 2024-01-15 -o OUT"
                                               << "" << 0 << ""
                                               << ""
                                               << "Left out (secret; --with-secrets writes them): PSW1";
    QTest::newRow("prune needs keep") << "inventory prune"
                                      << "" << 2 << ""
                                      << ""
                                      << "--keep N";
    QTest::newRow("prune, a bad age") << "inventory prune --older-than yesterday"
                                      << "" << 2 << ""
                                      << ""
                                      << "--older-than: \"yesterday\" is no time";
    // --keep is given, yet the call is refused: operations are pruned by age, and the message has
    // to ask for --older-than.
    QTest::newRow("prune operations without an age") << "inventory prune --keep 3 --operations"
                                                     << "" << 2 << ""
                                                     << ""
                                                     << "need --older-than";
    // The limit lies before both backups (2024), so nothing is removed. It has to stay that way:
    // the rows after this one, and two later tests, read the same inventory.
    QTest::newRow("prune by age") << "inventory prune --older-than 2000-01-01 --operations --readings"
                                  << "" << 0 << "Removed 0 snapshots"
                                  << ""
                                  << "bytes before";
    QTest::newRow("sync, nothing waits") << "inventory sync"
                                         << "" << 0 << "0 records written, 0 still waiting"
                                         << ""
                                         << "";
    // Run on an inventory that already exists: init has to succeed on it too and report the
    // schema's version.
    QTest::newRow("init") << "inventory init"
                          << "" << 0 << "schema version"
                          << ""
                          << "";
    QTest::newRow("unknown action") << "inventory frob"
                                    << "" << 2 << ""
                                    << ""
                                    << "Unknown inventory command \"frob\"";
    // The url is refused for the password in it, with status 2. The message is what the row looks
    // for, so a failure to reach the host "db" would not pass for the refusal.
    QTest::newRow("password in url") << "inventory list --inventory postgresql://fleet:hunter2@db/inv"
                                     << "" << 2 << ""
                                     << ""
                                     << "carries a password";
    // A modem command refuses an inventory it was told to use and cannot,
    // before the modem is reached (nothing listens on port 9).
    QTest::newRow("modem command, password in url")
        << "--inventory postgresql://fleet:hunter2@db/inv --tcp 127.0.0.1:9 info"
        << "" << 2 << ""
        << ""
        << "carries a password";
    // The file exists, so this is not the case of a new inventory to be made: the program has to
    // say what is wrong with the file and exit with 2.
    QTest::newRow("not a database") << "inventory list"
                                    << "JUNK" << 2 << ""
                                    << ""
                                    << "not an inventory database";
    QTest::newRow("help") << "inventory --help"
                          << "" << 0 << "--with-secrets"
                          << ""
                          << "";
    // Times: the forms the tool prints and ISO 8601; nothing that only
    // begins like one.
    QTest::newRow("time with garbage") << "inventory list --not-reached-since 2024-01-15garbage"
                                       << "" << 2 << ""
                                       << ""
                                       << "--not-reached-since: \"2024-01-15garbage\" is no time";
    // A moment after both backups, so the modem counts as not reached since then and is listed.
    // The row is about the offset "+03:00" being read as part of the time.
    QTest::newRow("time with offset") << "inventory list --not-reached-since 2030-01-01T00:00+03:00"
                                      << "" << 0 << "356938035643809"
                                      << ""
                                      << "1 modem";
    QTest::newRow("check") << "inventory check"
                           << "" << 0 << ""
                           << ""
                           << "no fault found";
    // Only the second backup is later than 2024-01-15, and it changed one key. The change is
    // measured against the snapshot before it, although that one is older than --since, hence "a
    // -> b".
    QTest::newRow("changes") << "inventory changes --since 2024-01-15"
                             << "" << 0 << "APN1  a -> b"
                             << "secret1"
                             << "1 change";
    // PSW1 has the same value in both backups, so the filter leaves nothing and the count on
    // stderr is 0; APN1, which did change, must not slip through.
    QTest::newRow("changes of one key") << "inventory changes --since 2024-01-15 --key PSW1"
                                        << "" << 0 << ""
                                        << "APN1"
                                        << "0 changes";
    QTest::newRow("changes csv") << "inventory changes --since 2024-01-15 --csv"
                                 << "" << 0 << "time,modem,name,key,before,after,operation,origin"
                                 << ""
                                 << "";
    // "after" stands ahead of "before" in the expected text: the keys are compared in alphabetical
    // order, not in the order of time.
    QTest::newRow("changes json") << "--json inventory changes --since 2024-01-15"
                                  << "" << 0 << "\"after\":\"b\",\"before\":\"a\""
                                  << ""
                                  << "";
    QTest::newRow("changes need --since") << "inventory changes"
                                          << "" << 2 << ""
                                          << ""
                                          << "needs --since";
    // MODEM@TIME is the modem's state at that time, MODEM alone its newest one. That makes a (the
    // first backup) against b (the second). Status 1 says that something differs, as with --drift;
    // PSW1 is equal on both sides and is not listed.
    QTest::newRow("diff two snapshots") << "inventory diff 356938035643809@2024-01-15 356938035643809"
                                        << "" << 1 << "APN1  a  b"
                                        << "PSW1"
                                        << "1 key differs";
    // The second backup was taken at exactly 10:00 on that day. A snapshot counts from its own
    // instant on, so both sides are the same one and the status is 0.
    QTest::newRow("diff the same") << "inventory diff 356938035643809 356938035643809@2024-02-01T10:00"
                                   << "" << 0 << ""
                                   << "APN1"
                                   << "0 keys differ";
    QTest::newRow("diff one") << "inventory diff 356938035643809"
                              << "" << 2 << ""
                              << ""
                              << "needs two modems";
    QTest::newRow("diff bad time") << "inventory diff 356938035643809@yesterday 356938035643809"
                                   << "" << 2 << ""
                                   << ""
                                   << "\"yesterday\" is no time";
    // The whole header line is compared, so a column added, renamed or moved fails this row.
    // Scripts that read the CSV by position depend on that order.
    QTest::newRow("audit csv")
        << "inventory audit --since 2020-01-01 --csv"
        << "" << 0
        << "started,duration_ms,modem,name,operation,outcome,outcome_detail,error,origin,job_list,"
           "job_row,user,role,host"
        << ""
        << "";
    QTest::newRow("key id") << "inventory key id"
                            << "" << 0 << "inventory-secrets.key"
                            << ""
                            << "";
    // A count of 0 says that the import left no secret unsealed: there was nothing for this
    // command to do.
    QTest::newRow("key seal") << "inventory key seal"
                              << "" << 0 << "Sealed the secrets of 0 stored settings"
                              << ""
                              << "";
    // The row needs a key to stand in the default place by the time it runs. Replacing that key
    // would make the secrets already sealed with it unreadable, so the command has to refuse.
    QTest::newRow("key new never replaces") << "inventory key new"
                                            << "" << 2 << ""
                                            << ""
                                            << "never replaces";
    // OPENKEY is the file that initTestCase set to mode 0644. A key given by name is refused with
    // status 2, not passed over in favour of the default one.
    QTest::newRow("key too open") << "inventory show 356938035643809 --secrets-key OPENKEY"
                                  << "" << 2 << ""
                                  << ""
                                  << "can be read or written by other users";
    // The same refusal for a command that goes to a modem. Status 2 shows that the key was looked
    // at first: a link that cannot be made ends with 3, as
    // commandsThatRecordNothingTouchNoInventory expects.
    QTest::newRow("modem command, key too open") << "--secrets-key OPENKEY --tcp 127.0.0.1:9 info"
                                                 << "" << 2 << ""
                                                 << ""
                                                 << "can be read or written by other users";
}

// Fills in the placeholders, runs the program and compares status and both outputs with the row.
void TstInventoryCli::commands()
{
    QFETCH(QString, arguments);
    QFETCH(QString, inventory);
    QFETCH(int, status);
    QFETCH(QString, stdoutHas);
    QFETCH(QString, stdoutLacks);
    QFETCH(QString, stderrHas);
    // replace changes the QString in place and returns it, so the three calls run on the same text
    // one after the other. From here on, arguments holds the real paths.
    arguments.replace(QStringLiteral("TEMPLATE"), m_folder.filePath(QStringLiteral("template.vcfg")))
        .replace(QStringLiteral("OUT"), m_folder.filePath(QStringLiteral("out.vcfg")))
        .replace(QStringLiteral("OPENKEY"), m_folder.filePath(QStringLiteral("open.key")));
    const QString location = inventory == QLatin1String("JUNK") ? m_folder.filePath(QStringLiteral("junk.sqlite"))
                                                                : m_folder.filePath(QStringLiteral("inventory.sqlite"));
    // Each blank separates two arguments. Values with a blank in them, such as "2024-02-01
    // 10:00:00", are therefore tried in exportAtATimeOfDay, which passes a list.
    const Run run = brenoxCli(arguments.split(QLatin1Char(' ')), location);
    // The status is checked first, and the message shows both outputs as well, since a wrong
    // status is mostly explained by what the program wrote to stderr.
    QVERIFY2(run.status == status, qPrintable(QStringLiteral("%1\n%2\n%3").arg(run.status).arg(run.out, run.err)));
    // contains() is true for an empty text, so a row that expects nothing on stdout passes without
    // a special case.
    QVERIFY2(run.out.contains(stdoutHas), qPrintable(run.out));
    // The opposite check does need one: every output contains the empty text, so without this
    // condition each row with an empty stdoutLacks would fail.
    if (!stdoutLacks.isEmpty())
        QVERIFY2(!run.out.contains(stdoutLacks), qPrintable(run.out));
    QVERIFY2(run.err.contains(stderrHas), qPrintable(run.err));
    // True for a row that passes an output file. "export without -o" does not match, having no
    // such option. The file must hold APN1 of the first backup and no PSW1 line at all, not even a
    // masked one.
    if (arguments.contains(QStringLiteral("-o "))) {
        QFile file(m_folder.filePath(QStringLiteral("out.vcfg")));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("[General]\nAPN1=a\n"));
    }
}

// brenox-cli starts its inventory writer before Qt is set up, from the
// bare command line: a command that ends before it tries a modem (a bad
// option, its help) or one that records nothing leaves no inventory
// behind, and starting that early says nothing on stderr (no warning of
// Qt's about threads or objects). (A link that fails is recorded.)
void TstInventoryCli::commandsThatRecordNothingTouchNoInventory_data()
{
    // A list here, not a text to be split as in commands_data. Each row must end without a trace
    // of an inventory, for whatever reason it records nothing.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::newRow("bad option of a recording command")
        << QStringList{QStringLiteral("read"), QStringLiteral("--no-such-option")} << 2;
    QTest::newRow("help of a recording command") << QStringList{QStringLiteral("read"), QStringLiteral("--help")}
                                                 << 0;
    // Ends well, with status 0, but has no modem to record anything about.
    QTest::newRow("a command that records nothing") << QStringList{QStringLiteral("version")} << 0;
    // Status 3 is the failed link: nothing is expected to listen on port 1. A failed link is
    // normally recorded, so this row shows that --no-inventory holds for that as well.
    QTest::newRow("recording switched off")
        << QStringList{QStringLiteral("--tcp"), QStringLiteral("127.0.0.1:1"), QStringLiteral("info"),
                       QStringLiteral("--no-inventory")}
        << 3;
}

void TstInventoryCli::commandsThatRecordNothingTouchNoInventory()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    // Every row gets a folder of its own, named after it, which does not exist yet. A file found
    // there afterwards can only come from this row's call.
    const QString inventory =
        m_folder.filePath(QStringLiteral("untouched-%1/inventory.sqlite").arg(QTest::currentDataTag()));
    const Run run = brenoxCli(arguments, inventory);
    QCOMPARE(run.status, status);
    QVERIFY2(!QFileInfo::exists(inventory), qPrintable(run.err));
    // In its write-ahead mode SQLite keeps fresh changes in a "-wal" file beside the database, so
    // a look at the main file alone could miss that a database was opened.
    QVERIFY2(!QFileInfo::exists(inventory + QStringLiteral("-wal")), qPrintable(run.err));
    // Names that occur in Qt's own warnings. The check is on stderr whatever the status, so the
    // error text for a bad option may be there but no such warning beside it.
    for (const char *noise : {"QObject", "QThread", "QSql", "WARNING", "QCoreApplication"})
        QVERIFY2(!run.err.contains(QLatin1String(noise)), qPrintable(run.err));
}

// What a command or a batch row does to a modem lands in the inventory,
// under the modem's IMEI, with where it came from; --no-inventory records
// nothing.
void TstInventoryCli::modemCommandsAreRecorded()
{
    // Three runs against one simulated modem: without inventory, a single command, a batch. The
    // order matters: the first one has to leave no file, which can be seen only before the other
    // two create it.
    ModemSim sim;
    // Port 0 lets the system choose a free port, which tcpPort() then tells. Tests running side by
    // side do not get in each other's way like that.
    QVERIFY2(sim.start({QStringLiteral("--tcp"), QStringLiteral("0")}, false), qPrintable(sim.errorString()));
    const QString tcp = QStringLiteral("127.0.0.1:%1").arg(sim.tcpPort());
    const QString inventory = m_folder.filePath(QStringLiteral("recorded.sqlite"));
    const QString imei = QStringLiteral("356938035643809");

    Run run = brenoxCli({QStringLiteral("--no-inventory"), QStringLiteral("--tcp"), tcp, QStringLiteral("info")},
                        inventory);
    QVERIFY2(run.status == 0, qPrintable(run.err));
    QVERIFY(!QFile::exists(inventory));

    run = brenoxCli({QStringLiteral("--tcp"), tcp, QStringLiteral("read"), QStringLiteral("-o"),
                     m_folder.filePath(QStringLiteral("read.vcfg"))},
                    inventory);
    QVERIFY2(run.status == 0, qPrintable(run.err));

    // The name column is what the show command is asked for at the end. The job list writes the
    // connection with "tcp:" in front, while --tcp takes the bare address.
    write(m_folder.filePath(QStringLiteral("jobs.csv")),
          QStringLiteral("name,connection,password\nsubstation-7,tcp:%1,1234\n").arg(tcp).toUtf8());
    run = brenoxCli({QStringLiteral("batch"), m_folder.filePath(QStringLiteral("jobs.csv")), QStringLiteral("--steps"),
                     QStringLiteral("info"), QStringLiteral("--report"),
                     m_folder.filePath(QStringLiteral("report.csv"))},
                    inventory);
    QVERIFY2(run.status == 0, qPrintable(run.err));

    // Looked up by IMEI, though neither command line mentioned it: the modem itself told it. Both
    // runs have to turn up in this one history, each with its origin.
    run = brenoxCli({QStringLiteral("inventory"), QStringLiteral("history"), imei}, inventory);
    QVERIFY2(run.status == 0, qPrintable(run.err));
    QVERIFY2(run.out.contains(QStringLiteral("read  done")), qPrintable(run.out));
    QVERIFY2(run.out.contains(QStringLiteral("(command line")), qPrintable(run.out));
    QVERIFY2(run.out.contains(QStringLiteral("info  done")), qPrintable(run.out));
    // The history counts the rows of a job list from 1, whereas the database stores job_row from 0
    // (see jobRows).
    QVERIFY2(run.out.contains(QStringLiteral("(batch #1")), qPrintable(run.out));
    // The single read did not know any name for the modem. It comes from the batch run's job list
    // and has to be attached to the same modem.
    run = brenoxCli({QStringLiteral("inventory"), QStringLiteral("show"), imei}, inventory);
    QVERIFY2(run.status == 0, qPrintable(run.err));
    QVERIFY2(run.out.contains(QStringLiteral("substation-7")), qPrintable(run.out));
}

// --at takes the time of day, not only the day: the second backup was taken
// at 10:00 on 2024-02-01.
void TstInventoryCli::exportAtATimeOfDay_data()
{
    // The snapshots hold APN1=a from 2024-01-01 10:00:00 and APN1=b from 2024-02-01 10:00:00, and
    // each row says which of the two is in force at its time. An empty apn stands for a time the
    // program has to refuse.
    QTest::addColumn<QString>("at");
    QTest::addColumn<QByteArray>("apn");
    QTest::newRow("the day before") << "2024-01-31" << QByteArray("a");
    QTest::newRow("that morning") << "2024-02-01T09:30" << QByteArray("a");
    QTest::newRow("after the backup") << "2024-02-01T10:30" << QByteArray("b");
    QTest::newRow("with seconds") << "2024-02-01T10:00:30" << QByteArray("b");
    // As the tool prints a time (history, show), one argument with a blank.
    QTest::newRow("as printed, before") << "2024-02-01 09:59:59" << QByteArray("a");
    // Exactly the time of the backup, and already the new value; the row before, one second
    // earlier, still gives the old one. The two together pin the limit down.
    QTest::newRow("as printed, after") << "2024-02-01 10:00:00" << QByteArray("b");
    QTest::newRow("ISO with milliseconds") << "2024-02-01T10:00:00.000" << QByteArray("b");
    // Refused, naming the value (empty: nothing written).
    QTest::newRow("garbage after the day") << "2024-02-01garbage" << QByteArray();
    QTest::newRow("garbage after the time") << "2024-02-01 10:00:00 tomorrow" << QByteArray();
}

// Takes the whole time as one argument, blanks included, which the table in commands_data cannot
// express.
void TstInventoryCli::exportAtATimeOfDay()
{
    QFETCH(QString, at);
    QFETCH(QByteArray, apn);
    const QString out = m_folder.filePath(QStringLiteral("at.vcfg"));
    // All rows write to the same name. A file left by the row before would make a refused time
    // look as if it had written something, and could hide an export that wrote nothing.
    QFile::remove(out);
    const Run run = brenoxCli({QStringLiteral("inventory"), QStringLiteral("export"), QStringLiteral("356938035643809"),
                               QStringLiteral("--at"), at, QStringLiteral("-o"), out},
                              m_folder.filePath(QStringLiteral("inventory.sqlite")));
    if (apn.isEmpty()) {
        // Three things make a proper refusal: the status, a message that quotes the value as it
        // was given, and no output file.
        QVERIFY2(run.status == 2, qPrintable(run.err));
        QVERIFY2(run.err.contains(QStringLiteral("--at: \"%1\" is no time").arg(at)), qPrintable(run.err));
        QVERIFY(!QFile::exists(out));
        return;
    }
    QVERIFY2(run.status == 0, qPrintable(run.err));
    QFile file(out);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The secret PSW1 is missing from the file because --with-secrets was not given.
    QCOMPARE(file.readAll(), QByteArray("[General]\nAPN1=" + apn + "\n"));
}

// A batch row whose modem refuses the password or never answers is
// recorded too, under its connection, with the step that failed.
void TstInventoryCli::failedBatchRowsAreRecorded()
{
    // A simulated modem that turns every password down, so the run never gets as far as asking for
    // the IMEI.
    ModemSim refusing;
    QVERIFY2(refusing.start({QStringLiteral("--tcp"), QStringLiteral("0"), QStringLiteral("--fault"),
                             QStringLiteral("badpass")},
                            false),
             qPrintable(refusing.errorString()));
    const QString inventory = m_folder.filePath(QStringLiteral("failed-rows.sqlite"));
    // Without an IMEI the connection is the only name there is for the modem, so the same text is
    // used in the job list and to look the record up afterwards.
    const QString connection = QStringLiteral("tcp:127.0.0.1:%1").arg(refusing.tcpPort());
    write(m_folder.filePath(QStringLiteral("refused.csv")),
          QStringLiteral("name,connection,password\nsubstation-9,%1,1234\n").arg(connection).toUtf8());
    // With --retries 0 the refused row is tried once and leaves one failure. Status 6 is what the
    // run ends with when a row failed in this way.
    Run run = brenoxCli({QStringLiteral("batch"), m_folder.filePath(QStringLiteral("refused.csv")),
                         QStringLiteral("--steps"), QStringLiteral("backup"), QStringLiteral("--retries"),
                         QStringLiteral("0"), QStringLiteral("--report"),
                         m_folder.filePath(QStringLiteral("refused-report.csv"))},
                        inventory);
    QVERIFY2(run.status == 6, qPrintable(run.out + run.err));

    run = brenoxCli({QStringLiteral("inventory"), QStringLiteral("list"), QStringLiteral("--failed")}, inventory);
    QVERIFY2(run.status == 0, qPrintable(run.err));
    // Recorded as a refused login, the outcome the row ended with (the
    // table's column cuts the word).
    QVERIFY2(run.out.contains(connection) && run.out.contains(QStringLiteral("login refu")), qPrintable(run.out));
    // The full outcome can be read in the history, where no column cuts it. The operation has the
    // name of the step that was asked for, backup, although the run failed at the login before it.
    run = brenoxCli({QStringLiteral("inventory"), QStringLiteral("history"), connection}, inventory);
    QVERIFY2(run.status == 0, qPrintable(run.err));
    QVERIFY2(run.out.contains(QStringLiteral("backup  login refused")), qPrintable(run.out));
    QVERIFY2(run.out.contains(QStringLiteral("(batch #1")), qPrintable(run.out));
}

// Without --inventory, BRENOX_INVENTORY or a preference, brenox-cli records
// into the file the window reads (Tools > Inventory), not a file of its own.
void TstInventoryCli::defaultInventoryIsTheWindows()
{
    // The path follows from the environment of the test process, and the program inherits that
    // environment through cliEnvironment, so both arrive at the same file.
    ModemSim sim;
    QVERIFY2(sim.start({QStringLiteral("--tcp"), QStringLiteral("0")}, false), qPrintable(sim.errorString()));
    const QString shared = VInventoryLocation::defaultLocation().fileName;
    // Spelled out here once more, apart from defaultLocation(): if that function were changed,
    // window and program would move together and the other checks would still pass, but users
    // would no longer find their records.
    QCOMPARE(shared, QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
                         + QStringLiteral("/Velkora/Ostrelund/inventory.sqlite"));
    // Removed first, so that the file seen after the run proves that this run made it.
    QFile::remove(shared);

    // The empty QString gives an empty BRENOX_INVENTORY and no --inventory is passed, so the
    // default has to apply.
    Run run = brenoxCli({QStringLiteral("--tcp"), QStringLiteral("127.0.0.1:%1").arg(sim.tcpPort()),
                         QStringLiteral("info")},
                        QString());
    QVERIFY2(run.status == 0, qPrintable(run.err));
    QVERIFY2(QFile::exists(shared), qPrintable(run.err));
    // Now the same file is named outright. The modem being listed shows that its record went into
    // this file, not merely that the file was created.
    run = brenoxCli({QStringLiteral("inventory"), QStringLiteral("list"), QStringLiteral("--inventory"), shared},
                    QString());
    QVERIFY2(run.status == 0, qPrintable(run.err));
    QVERIFY2(run.out.contains(QStringLiteral("356938035643809")), qPrintable(run.out));
}

// Two shards of one job list, run at the same time by two brenox-cli
// processes into one PostgreSQL database that neither has seen before: both
// land whole, every row of the list recorded once under its job list and
// row, on the modem the row names.
void TstInventoryCli::shardsAtOnceLandComplete()
{
    // A server of the test's own. Where none can be started the test is skipped, not failed, with
    // the reason in the message. The database is left empty, without an init, so both runs find no
    // tables and try to make them at the same time.
    PgServer server;
    QString why;
    if (!server.start(&why) || !server.createDatabase(QStringLiteral("shards"), &why))
        QSKIP(qPrintable(QStringLiteral("no PostgreSQL server: %1").arg(why)));
    const QString url = server.url(QStringLiteral("shards"));

    // Large enough for two runs with four jobs each to be busy for a while; the checks at the end
    // count up to this number.
    constexpr int Modems = 16;
    ModemSim sim;
    const QString jobs = m_folder.filePath(QStringLiteral("shards.csv"));
    // Slow enough answers that the two runs overlap all along.
    QVERIFY2(sim.start({QStringLiteral("--fleet"), QString::number(Modems), QStringLiteral("--fleet-csv"), jobs,
                        QStringLiteral("--latency"), QStringLiteral("20")}),
             qPrintable(sim.errorString()));
    const QStringList rows = jobRows(jobs);
    // Without this check a job list that was not written, or only in part, would make the
    // comparisons with rows.at(row) below run past its end.
    QCOMPARE(rows.size(), Modems);

    // Both are started in this loop before either is waited for; waiting inside it would run the
    // shards one after the other. Shards count from 0, so they are "0/2" and "1/2". They share the
    // job list and the backup folder, but each has a report file of its own.
    QProcess shards[2];
    for (int i = 0; i < 2; ++i) {
        shards[i].setProcessEnvironment(cliEnvironment(url));
        shards[i].start(QStringLiteral(BRENOXCLI_PATH),
                        {QStringLiteral("batch"), jobs, QStringLiteral("--steps"), QStringLiteral("info,backup"),
                         QStringLiteral("--backup-dir"), m_folder.filePath(QStringLiteral("shard-backups")),
                         QStringLiteral("--jobs"), QStringLiteral("4"), QStringLiteral("--shard"),
                         QStringLiteral("%1/2").arg(i), QStringLiteral("--report"),
                         m_folder.filePath(QStringLiteral("shard%1.csv").arg(i))});
    }
    for (QProcess &shard : shards) {
        QVERIFY(shard.waitForFinished(120000));
        const QString err = QString::fromUtf8(shard.readAllStandardError());
        QVERIFY2(shard.exitCode() == 0, qPrintable(err));
        // "Not recorded" is the program's warning about records that had to go to the spool. The
        // exit code stays 0 in that case, so the warning is looked for as well.
        QVERIFY2(!err.contains(QStringLiteral("Not recorded")), qPrintable(err));
    }

    QSqlDatabase db = openServerInventory(url, QStringLiteral("shards"), &why);
    QVERIFY2(db.isOpen(), qPrintable(why));
    {
        // The query lives in a block of its own and is gone before the connection is closed and
        // removed; Qt warns about a connection still in use otherwise.
        QSqlQuery query(db);
        // Each row's operations: one info and one backup, on the modem the
        // row names, under the one job list.
        QVERIFY2(query.exec(QStringLiteral("SELECT o.job_row, o.job_list, m.name, o.kind, o.outcome_kind"
                                           " FROM operations o JOIN modems m ON m.id = o.modem_id"
                                           " WHERE o.origin = 'batch' ORDER BY o.job_row, o.kind")),
                 qPrintable(query.lastError().text()));
        // Collects the kinds for each row of the job list. The query sorts by row and kind, so a
        // good row gives exactly "backup", "info" in this order. A record written twice would give
        // three entries and a lost one a single entry, and both differ from that list.
        QMap<int, QStringList> kindsOfRow;
        while (query.next()) {
            const int row = query.value(0).toInt();
            QVERIFY2(row >= 0 && row < Modems, qPrintable(QString::number(row)));
            QCOMPARE(query.value(1).toString(), jobs);
            // The first field of the job list's line is the modem's name. This ties job_row to the
            // modem: two records with their rows swapped would pass the counts but not this.
            QCOMPARE(query.value(2).toString(), rows.at(row).section(QLatin1Char(','), 0, 0));
            QCOMPARE(query.value(4).toString(), QStringLiteral("done"));
            kindsOfRow[row] << query.value(3).toString();
        }
        // The row numbers were checked to lie from 0 to Modems - 1, so as many different ones as
        // there are modems means that no row is missing.
        QCOMPARE(kindsOfRow.size(), Modems);
        for (auto it = kindsOfRow.cbegin(); it != kindsOfRow.cend(); ++it)
            QCOMPARE(it.value(), (QStringList{QStringLiteral("backup"), QStringLiteral("info")}));
        // Both programs add modems at the same time. More than 16 here would mean that one modem
        // was entered by each of them.
        QVERIFY(query.exec(QStringLiteral("SELECT COUNT(*) FROM modems")) && query.next());
        QCOMPARE(query.value(0).toInt(), Modems);
        // One backup step for each modem, hence one snapshot each.
        QVERIFY(query.exec(QStringLiteral("SELECT COUNT(*) FROM snapshots")) && query.next());
        QCOMPARE(query.value(0).toInt(), Modems);
    }
    db.close();
    // The handle is reset before removeDatabase, since a copy of it still alive counts as a use of
    // the connection.
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("shards"));
}

// A batch run recording into SQLite, killed with SIGKILL in its middle:
// the database passes its checks and holds every row the run had shown as
// finished before it died, whole (each step of the row, and its backup's
// snapshot).
void TstInventoryCli::killedBatchRunKeepsFinishedRows()
{
    // 24 modems, three at a time and with 50 ms for each answer, leave plenty of rows unfinished
    // when the fifth one is reported and the kill comes.
    constexpr int Modems = 24;
    ModemSim sim;
    const QString jobs = m_folder.filePath(QStringLiteral("killed.csv"));
    QVERIFY2(sim.start({QStringLiteral("--fleet"), QString::number(Modems), QStringLiteral("--fleet-csv"), jobs,
                        QStringLiteral("--latency"), QStringLiteral("50")}),
             qPrintable(sim.errorString()));
    const QStringList rows = jobRows(jobs);
    QCOMPARE(rows.size(), Modems);
    // The position of a name in this list is the job_row that the database has to hold for it.
    QStringList names;
    for (const QString &row : rows)
        names << row.section(QLatin1Char(','), 0, 0);

    const QString database = m_folder.filePath(QStringLiteral("killed.sqlite"));
    QProcess run;
    run.setProcessEnvironment(cliEnvironment(database));
    run.start(QStringLiteral(BRENOXCLI_PATH),
              {QStringLiteral("batch"), jobs, QStringLiteral("--steps"), QStringLiteral("info,backup"),
               QStringLiteral("--backup-dir"), m_folder.filePath(QStringLiteral("killed-backups")),
               QStringLiteral("--jobs"), QStringLiteral("3"), QStringLiteral("--report"),
               m_folder.filePath(QStringLiteral("killed-report.csv"))});
    QVERIFY(run.waitForStarted());
    // "NAME: done (N ms)" for each finished row, as the run shows it.
    QStringList finished;
    // Bytes read but not yet ended by a newline. The output arrives in pieces that can stop in the
    // middle of a line.
    QByteArray pending;
    // Reads what has arrived and takes the names out of the complete lines. With "m001: done (12
    // ms)\nm00" it adds m001 to finished and keeps "m00" in pending, to be continued by the next
    // piece.
    const auto take = [&] {
        pending += run.readAllStandardOutput();
        const int end = pending.lastIndexOf('\n');
        // Not even one line is complete, so everything stays in pending.
        if (end < 0)
            return;
        // left(end) ends before the last newline, so the split yields complete lines only.
        for (const QByteArray &line : pending.left(end).split('\n')) {
            const QString text = QString::fromUtf8(line);
            if (text.contains(QStringLiteral(": done (")))
                finished << text.section(QLatin1Char(':'), 0, 0);
        }
        pending = pending.mid(end + 1);
    };
    // Killed once a few rows have finished, while others still run.
    while (finished.size() < 5 && run.state() == QProcess::Running) {
        // Returns as soon as something arrives, after 5 s at the latest; the loop then looks again
        // at whether the run is still alive.
        run.waitForReadyRead(5000);
        take();
    }
    if (run.processId() > 0) // an ended process has none: kill(0) would hit the test's own group
        ::kill(static_cast<pid_t>(run.processId()), SIGKILL);
    QVERIFY(run.waitForFinished(10000));
    // What the run printed between the last reading and its death counts as well: a row shown as
    // finished has to be in the database, however short the time before the kill.
    take();
    // Killed by the signal, not ended by itself. A run that had finished would have had time to
    // write everything and would prove nothing.
    QCOMPARE(run.exitStatus(), QProcess::CrashExit);
    // At least five rows to check, and not all of them, which shows that the kill fell in the
    // middle of the run.
    QVERIFY2(finished.size() >= 5 && finished.size() < Modems,
             qPrintable(finished.join(QLatin1Char(' ')) + QString::fromUtf8(run.readAllStandardError())));

    {
        // The test opens the file as the dead program left it, so SQLite first has to recover what
        // stands in the log beside the database. Handle and query live in this block, so that both
        // are gone before removeDatabase below.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("killed"));
        db.setDatabaseName(database);
        QVERIFY2(db.open(), qPrintable(db.lastError().text()));
        QSqlQuery query(db);
        QVERIFY2(query.exec(QStringLiteral("PRAGMA integrity_check")) && query.next(),
                 qPrintable(query.lastError().text()));
        // integrity_check answers with the single row "ok" when it finds nothing wrong, and with
        // descriptions of the damage otherwise.
        QCOMPARE(query.value(0).toString(), QStringLiteral("ok"));
        QVERIFY2(query.exec(QStringLiteral("PRAGMA foreign_key_check")), qPrintable(query.lastError().text()));
        // foreign_key_check returns a row for each reference that points nowhere, for example an
        // operation without its modem, so here the good answer is no row at all.
        QVERIFY2(!query.next(), qPrintable(query.value(0).toString()));
        // Only rows the run had reported are held to be complete. Rows still under way at the kill
        // may be there in part or not at all, and nothing is demanded of them.
        for (const QString &name : qAsConst(finished)) {
            QVERIFY(
                query.prepare(QStringLiteral("SELECT o.kind, o.job_row, o.outcome_kind FROM operations o"
                                             " JOIN modems m ON m.id = o.modem_id WHERE m.name = ? ORDER BY o.kind")));
            query.addBindValue(name);
            QVERIFY2(query.exec(), qPrintable(query.lastError().text()));
            QStringList kinds;
            while (query.next()) {
                QCOMPARE(query.value(1).toInt(), names.indexOf(name));
                QCOMPARE(query.value(2).toString(), QStringLiteral("done"));
                kinds << query.value(0).toString();
            }
            // Both steps, each once: reporting a row as done before its last record was stored
            // would show here as a missing kind.
            QVERIFY2(kinds == (QStringList{QStringLiteral("backup"), QStringLiteral("info")}),
                     qPrintable(name + QStringLiteral(": ") + kinds.join(QLatin1Char(','))));
            QVERIFY(query.prepare(QStringLiteral("SELECT COUNT(*) FROM snapshots s JOIN modems m ON m.id = s.modem_id"
                                                 " WHERE m.name = ?")));
            query.addBindValue(name);
            QVERIFY(query.exec() && query.next());
            // The backup's settings themselves, apart from the operation that says a backup was
            // made. More than one would be a double.
            QVERIFY2(query.value(0).toInt() == 1, qPrintable(name));
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("killed"));
}

namespace {

// Text without an offset is read as local time. setTimeSpec keeps the clock's reading and changes
// only what it refers to, so "2024-05-01T10:00:00" becomes 10:00 UTC on a machine in any time
// zone. A conversion with toUTC() would shift it by the zone's offset.
QDateTime utc(const QString &text)
{
    QDateTime time = QDateTime::fromString(text, Qt::ISODate);
    time.setTimeSpec(Qt::UTC);
    return time;
}

// Opens an inventory inside the test process, for records that the program could hardly be made to
// write. The reason for a failure goes to the test's log, because the callers only check the
// result with QVERIFY.
bool openInventory(VInventory &inventory, const QString &file)
{
    VInventoryLocation location;
    QString error;
    if (VInventoryLocation::parse(file, &location, &error) && inventory.open(location, &error))
        return true;
    qWarning("%s", qPrintable(error));
    return false;
}

} // namespace

// What a modem answered (an INFO text with an ESC sequence, a name that a
// spreadsheet would run) reaches CSV quoted and harmless and a text table
// with its controls visible; a long connection name keeps the columns in
// line, a long value is cut.
void TstInventoryCli::csvAndTextAreSafe()
{
    const QString file = m_folder.filePath(QStringLiteral("hostile.sqlite"));
    {
        // In a block of its own, so that the inventory is closed before the program opens the same
        // file. The same is done in the tests below that write records themselves.
        VInventory inventory;
        QVERIFY(openInventory(inventory, file));
        QString error;
        const QDateTime when = utc(QStringLiteral("2024-05-01T10:00:00"));
        // Each value tries one thing: a text that begins with "@", an ESC sequence and a carriage
        // return. The name set next begins with "=" and has quotes and a comma in it.
        QVERIFY(inventory.modemReached(QStringLiteral("356938035643809"), QStringLiteral("@SUM(1+1)"),
                                       QStringLiteral("V2\x1b[31mred"), QStringLiteral("tcp:10.0.0.1:7000\rX"), when,
                                       &error));
        QVERIFY(inventory.setModemName(QStringLiteral("356938035643809"),
                                       QStringLiteral("=HYPERLINK(\"http://x\",\"y\")"), &error));
        // -73 begins with a minus sign, which spreadsheets also take for the start of a formula.
        // The check on ",-73," below makes sure that it is still written as a plain number.
        QVERIFY(
            inventory.signalReading(QStringLiteral("356938035643809"), 20, -73, QString(), QString(), when, &error));
        // The long connection name and the name of 60 letters are there for the text table: one
        // has to widen its column, the other has to be cut.
        QVERIFY(inventory.modemReached(QStringLiteral("tcp:192.168.100.200:47110"), QStringLiteral("3C"),
                                       QStringLiteral("2.17"), QString(), when, &error));
        QVERIFY(
            inventory.setModemName(QStringLiteral("tcp:192.168.100.200:47110"), QString(60, QLatin1Char('n')), &error));
    }
    Run run = brenoxCli({QStringLiteral("inventory"), QStringLiteral("list"), QStringLiteral("--csv")}, file);
    QVERIFY2(run.status == 0, qPrintable(run.err));
    QVERIFY2(run.out.contains(QStringLiteral(
                 "356938035643809,\"'=HYPERLINK(\"\"http://x\"\",\"\"y\"\")\",'@SUM(1+1),V2\\x1b[31mred,")),
             qPrintable(run.out));
    QVERIFY2(run.out.contains(QStringLiteral("\"tcp:10.0.0.1:7000\rX\"")), qPrintable(run.out));
    QVERIFY2(run.out.contains(QStringLiteral(",-73,")), qPrintable(run.out)); // a number stays one
    QVERIFY(!run.out.contains(QChar(0x1b)));

    // In the text table the carriage return has to go as well: it would send the cursor back and
    // let the rest of the line overwrite its beginning. In the CSV above it may stay, inside its
    // quotes.
    run = brenoxCli({QStringLiteral("inventory"), QStringLiteral("list")}, file);
    QVERIFY2(run.status == 0, qPrintable(run.err));
    QVERIFY(!run.out.contains(QChar(0x1b)) && !run.out.contains(QLatin1Char('\r')));
    const QStringList lines = run.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // One line for each modem and nothing else on stdout. An unescaped line break in a value would
    // show here as a third line.
    QCOMPARE(lines.size(), 2);
    // The second column starts in one place on both lines.
    const int first = lines[0].indexOf(QStringLiteral("=HYPERLINK"));
    const int second = lines[1].indexOf(QStringLiteral("nnnn"));
    QVERIFY2(first > 25 && first == second, qPrintable(run.out));
    QVERIFY2(lines[1].startsWith(QStringLiteral("tcp:192.168.100.200:47110  ")), qPrintable(run.out));
    // Cut with an ellipsis (three dots where the terminal cannot show one).
    QVERIFY2(lines[1].contains(QRegularExpression(QStringLiteral("n(\\.\\.\\.|\u2026)  ")))
                 && !lines[1].contains(QString(60, QLatin1Char('n'))),
             qPrintable(run.out));
}

// Overwritten pages of an SQLite file: a read of the damaged settings is an
// error naming the modem (nothing exported), and check finds it.
void TstInventoryCli::damagedFileIsFound()
{
    const QString file = m_folder.filePath(QStringLiteral("damaged.sqlite"));
    const QString modem = QStringLiteral("356938035643809");
    {
        VInventory inventory;
        QVERIFY(openInventory(inventory, file));
        QString error;
        // The values are chosen so that "NTPZ=+3" can be found again in the file as a run of
        // bytes.
        QVERIFY(inventory.settingsSnapshot(modem,
                                           {{QStringLiteral("APN1"), QStringLiteral("fleet.apn")},
                                            {QStringLiteral("NTPZ"), QStringLiteral("+3")}},
                                           QStringLiteral("read"), utc(QStringLiteral("2024-05-01T10:00:00")), &error));
        QSqlDatabase db;
        QVERIFY(inventory.connection(&db, &error));
        // Moves everything from the write-ahead log into the main file and empties the log.
        // Without it the settings could still stand in the log alone, where the search below would
        // not find them, or a sound copy there could hide the changed one.
        QSqlQuery checkpoint(db);
        QVERIFY(checkpoint.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)")));
    }
    // A page overwritten in place: a byte of the body changed as a disk
    // would change it, not through the inventory.
    QFile raw(file);
    // ReadWrite leaves the file as it is; WriteOnly would empty it first.
    QVERIFY(raw.open(QIODevice::ReadWrite));
    QByteArray bytes = raw.readAll();
    const int at = bytes.indexOf("NTPZ=+3");
    QVERIFY(at > 0);
    // Seven bytes for seven bytes, so nothing in the file moves and its structure stays valid for
    // SQLite. NTPZ now reads +9, a believable value: that it is wrong can be noticed only by the
    // inventory's own check of what it stored.
    bytes.replace(at, 7, "NTPZ=+9");
    QVERIFY(raw.seek(0) && raw.write(bytes) == bytes.size());
    raw.close();

    // A fault found is status 1, and the finding goes to stdout with the modem's name. The
    // commands below, which need the damaged settings themselves, fail with 2 and say so on
    // stderr.
    Run run = brenoxCli({QStringLiteral("inventory"), QStringLiteral("check")}, file);
    QVERIFY2(run.status == 1, qPrintable(run.out + run.err));
    QVERIFY2(run.out.contains(modem) && run.out.contains(QStringLiteral("damaged")), qPrintable(run.out));
    run = brenoxCli({QStringLiteral("inventory"), QStringLiteral("history"), modem}, file);
    QVERIFY2(run.status == 2 && run.err.contains(modem) && run.err.contains(QStringLiteral("damaged")),
             qPrintable(run.err));
    run = brenoxCli({QStringLiteral("inventory"), QStringLiteral("show"), modem}, file);
    QVERIFY2(run.status == 2 && run.err.contains(modem) && run.err.contains(QStringLiteral("damaged")),
             qPrintable(run.err));
    // A file with the wrong value would be worse than none, since it could be written back to a
    // modem, so the export must not leave one behind.
    const QString out = m_folder.filePath(QStringLiteral("damaged.vcfg"));
    run = brenoxCli({QStringLiteral("inventory"), QStringLiteral("export"), modem, QStringLiteral("-o"), out}, file);
    QVERIFY2(run.status == 2 && run.err.contains(modem), qPrintable(run.err));
    QVERIFY(!QFile::exists(out));
    // The template holds the value that was recorded. If the damaged settings were compared as
    // they stand, +9 against +3 would give an ordinary difference and status 1; the test wants the
    // error, status 2.
    write(m_folder.filePath(QStringLiteral("ntpz.vcfg")), "[General]\nNTPZ=+3\n");
    run = brenoxCli({QStringLiteral("inventory"), QStringLiteral("list"), QStringLiteral("--drift"),
                     m_folder.filePath(QStringLiteral("ntpz.vcfg"))},
                    file);
    QVERIFY2(run.status == 2 && run.err.contains(modem), qPrintable(run.out + run.err));
}

// Secrets recorded with a team's key: shown, exported and compared with it
// (--secrets-key or BRENOX_SECRETS_KEY_FILE); without it left out, the
// history saying only that they changed.
void TstInventoryCli::secretsNeedTheirKey()
{
    // One inventory is filled with a team's key and then read three ways: without the key, with it
    // as an option, and with it from the environment.
    const QString file = m_folder.filePath(QStringLiteral("sealed.sqlite"));
    const QString key = m_folder.filePath(QStringLiteral("team.key"));
    const QString modem = QStringLiteral("356938035643809");
    QString error;
    QVERIFY2(VSecretsKey::make(key, &error), qPrintable(error));
    {
        VInventory inventory;
        QVERIFY(openInventory(inventory, file));
        VSecretsKey team;
        QVERIFY(VSecretsKey::load(key, &team, &error));
        // Set before the first snapshot, because the secrets are sealed while a snapshot is
        // stored.
        inventory.setSecretsKey(team);
        QVERIFY(inventory.settingsSnapshot(
            modem, {{QStringLiteral("APN1"), QStringLiteral("a")}, {QStringLiteral("PSW1"), QStringLiteral("s3cret")}},
            QStringLiteral("read"), utc(QStringLiteral("2024-05-01T10:00:00")), &error));
        // Only PSW1 differs from the snapshot before, so the history has exactly this change to
        // tell, with or without the key.
        QVERIFY(inventory.settingsSnapshot(
            modem, {{QStringLiteral("APN1"), QStringLiteral("a")}, {QStringLiteral("PSW1"), QStringLiteral("n3w")}},
            QStringLiteral("read"), utc(QStringLiteral("2024-06-01T10:00:00")), &error));
    }
    // The password must not stand as plain text in the database or in its log. There may be no log
    // once the inventory is closed, so a file that does not open is passed over.
    for (const QString &name : {file, file + QStringLiteral("-wal")}) {
        QFile raw(name);
        if (raw.open(QIODevice::ReadOnly))
            QVERIFY(!raw.readAll().contains("s3cret"));
    }

    // Without the key (the user's own default key is another one).
    Run run = brenoxCli(
        {QStringLiteral("inventory"), QStringLiteral("history"), modem, QStringLiteral("--with-secrets")}, file);
    QVERIFY2(run.status == 0, qPrintable(run.err));
    // --with-secrets asks for the values but cannot give what the key would be needed for. That
    // there was a change can still be told; neither value may appear.
    QVERIFY2(run.out.contains(QStringLiteral("PSW1: changed (sealed; no secrets key)")), qPrintable(run.out));
    QVERIFY(!run.out.contains(QStringLiteral("n3w")));
    run = brenoxCli({QStringLiteral("inventory"), QStringLiteral("show"), modem, QStringLiteral("--with-secrets")},
                    file);
    QVERIFY2(run.status == 0 && run.out.contains(QStringLiteral("PSW1 (sealed")), qPrintable(run.out));
    const QString out = m_folder.filePath(QStringLiteral("sealed.vcfg"));
    run = brenoxCli({QStringLiteral("inventory"), QStringLiteral("export"), modem, QStringLiteral("--with-secrets"),
                     QStringLiteral("-o"), out},
                    file);
    // The export still succeeds, with status 0, and says what is missing. The file has no PSW1
    // line, so writing it back would leave the modem's password alone and not overwrite it with
    // sealed bytes or nothing.
    QVERIFY2(run.status == 0 && run.err.contains(QStringLiteral("Left out (sealed")), qPrintable(run.err));
    QFile exported(out);
    QVERIFY(exported.open(QIODevice::ReadOnly));
    QCOMPARE(exported.readAll(), QByteArray("[General]\nAPN1=a\n"));
    // Closed here because the same QFile is opened again below, after the second export has
    // replaced the contents.
    exported.close();

    // With it, by option and by environment.
    run = brenoxCli({QStringLiteral("inventory"), QStringLiteral("history"), modem, QStringLiteral("--with-secrets"),
                     QStringLiteral("--secrets-key"), key},
                    file);
    QVERIFY2(run.status == 0 && run.out.contains(QStringLiteral("PSW1: s3cret -> n3w")), qPrintable(run.out + run.err));
    QProcessEnvironment environment = cliEnvironment(file);
    // The variable's name is taken from VSecretsKey itself, so the test keeps in step with the
    // class.
    environment.insert(QString::fromLatin1(VSecretsKey::EnvironmentVariable), key);
    const CliRun withKey = runBrenoxCli({QStringLiteral("inventory"), QStringLiteral("export"), modem,
                                         QStringLiteral("--with-secrets"), QStringLiteral("-o"), out},
                                        environment);
    QVERIFY2(withKey.exitCode == 0, qPrintable(withKey.err));
    QVERIFY(exported.open(QIODevice::ReadOnly));
    // The newest snapshot, hence n3w and not s3cret, with the secret in its place among the
    // settings.
    QCOMPARE(exported.readAll(), QByteArray("[General]\nAPN1=a\nPSW1=n3w\n"));
}

// The records' words ("backup", "done", "batch") in the language of the
// terminal.
void TstInventoryCli::russianWords()
{
    QProcessEnvironment environment = cliEnvironment(m_folder.filePath(QStringLiteral("inventory.sqlite")));
    // Replaces the LANG=C from cliEnvironment. It has an effect because LC_ALL, which would
    // override it, was removed there.
    environment.insert(QStringLiteral("LANG"), QStringLiteral("ru_RU.UTF-8"));
    const CliRun run = runBrenoxCli(
        {QStringLiteral("inventory"), QStringLiteral("history"), QStringLiteral("356938035643809")}, environment);
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    // The fixed words are translated, while the name of the imported file stays as it is and comes
    // without its folder.
    QVERIFY2(run.out.contains(QStringLiteral("снимок (импорт 356938035643809-20240101-100000.vcfg)")),
             qPrintable(run.out));
    QVERIFY2(!run.out.contains(QStringLiteral("(import ")), qPrintable(run.out));
}

// A read recorded with the team's key (--secrets-key): the modem's access
// point password never stands in the database's file; with the key it is
// restored as the modem held it.
void TstInventoryCli::recordedSecretsAreSealed()
{
    // The password is put into the simulated modem, so it takes the whole way: read from the
    // modem, sealed, stored, exported. secretsNeedTheirKey, by contrast, writes its records
    // directly.
    ModemSim sim;
    QVERIFY2(sim.start({QStringLiteral("--tcp"), QStringLiteral("0"), QStringLiteral("--set"),
                        QStringLiteral("PSW1=apn-pw-4711")},
                       false),
             qPrintable(sim.errorString()));
    const QString inventory = m_folder.filePath(QStringLiteral("team.sqlite"));
    const QString key = m_folder.filePath(QStringLiteral("recording.key"));
    // The key is made by the program's own command, so the file it creates also has to pass the
    // check on who may read it when the next calls use it.
    Run run = brenoxCli({QStringLiteral("inventory"), QStringLiteral("key"), QStringLiteral("new"), key}, inventory);
    QVERIFY2(run.status == 0, qPrintable(run.err));
    // The settings file written with -o is the user's own copy. What is looked at below is the
    // database and its log, not this file.
    run = brenoxCli({QStringLiteral("--secrets-key"), key, QStringLiteral("--tcp"),
                     QStringLiteral("127.0.0.1:%1").arg(sim.tcpPort()), QStringLiteral("read"), QStringLiteral("-o"),
                     m_folder.filePath(QStringLiteral("team-read.vcfg"))},
                    inventory);
    QVERIFY2(run.status == 0, qPrintable(run.err));
    for (const QString &name : {inventory, inventory + QStringLiteral("-wal")}) {
        QFile raw(name);
        if (raw.open(QIODevice::ReadOnly))
            QVERIFY2(!raw.readAll().contains("apn-pw-4711"), qPrintable(name));
    }
    const QString out = m_folder.filePath(QStringLiteral("team-export.vcfg"));
    run = brenoxCli({QStringLiteral("inventory"), QStringLiteral("export"), QStringLiteral("356938035643809"),
                     QStringLiteral("--with-secrets"), QStringLiteral("--secrets-key"), key, QStringLiteral("-o"), out},
                    inventory);
    QVERIFY2(run.status == 0, qPrintable(run.err));
    QFile exported(out);
    QVERIFY(exported.open(QIODevice::ReadOnly));
    // contains() and not a comparison of the whole file, because the modem's other settings are
    // exported too. The newline in the expected text makes sure that nothing follows the value.
    QVERIFY(exported.readAll().contains("PSW1=apn-pw-4711\n"));
}

// Records a server could not take wait in the spool: the run says how
// many, --strict-inventory makes it exit 8, -q keeps it quiet, and
// "inventory sync" (or the next program) writes them once the server is back.
void TstInventoryCli::unwrittenRecordsWaitInTheSpool()
{
    PgServer server;
    QString why;
    if (!server.start(&why) || !server.createDatabase(QStringLiteral("spooled"), &why))
        QSKIP(qPrintable(QStringLiteral("no PostgreSQL server: %1").arg(why)));
    const QString url = server.url(QStringLiteral("spooled"));
    // Done while the server still runs, so that the tables exist and the later failures come from
    // the missing server alone.
    Run run = brenoxCli({QStringLiteral("inventory"), QStringLiteral("init")}, url);
    QVERIFY2(run.status == 0, qPrintable(run.err));
    QVERIFY2(run.out.contains(QStringLiteral("schema version")), qPrintable(run.out));
    ModemSim sim;
    QVERIFY2(sim.start({QStringLiteral("--tcp"), QStringLiteral("0")}, false), qPrintable(sim.errorString()));
    const QString tcp = QStringLiteral("127.0.0.1:%1").arg(sim.tcpPort());
    // The server stops but its data stays, as startAgain below needs it. The modem remains within
    // reach, so the commands themselves can still succeed.
    QVERIFY2(server.shutDown(&why), qPrintable(why));

    // Status 0: the user asked for the modem's INFO and got it. That the inventory could not be
    // reached is a warning and no failure of the command.
    run = brenoxCli({QStringLiteral("--tcp"), tcp, QStringLiteral("info")}, url);
    QVERIFY2(run.status == 0, qPrintable(run.err));
    QVERIFY2(run.err.contains(QStringLiteral("wait in the spool")), qPrintable(run.err));
    QVERIFY2(run.err.contains(QStringLiteral("inventory sync")), qPrintable(run.err));
    // One warning and one count, whatever the number of records.
    QCOMPARE(run.err.count(QStringLiteral("Not recorded")), 1);
    // With --strict-inventory the same situation gives a status of its own, 8, for scripts that
    // must not go on without a record. The record is still kept in the spool.
    run = brenoxCli({QStringLiteral("--tcp"), tcp, QStringLiteral("info"), QStringLiteral("--strict-inventory")}, url);
    QVERIFY2(run.status == 8, qPrintable(QStringLiteral("%1 %2").arg(run.status).arg(run.err)));
    // -q has to silence the warning as well; the record goes to the spool all the same, as the
    // count of three at the end shows.
    run = brenoxCli({QStringLiteral("-q"), QStringLiteral("--tcp"), tcp, QStringLiteral("info")}, url);
    QVERIFY2(run.status == 0, qPrintable(run.err));
    QVERIFY2(run.err.isEmpty(), qPrintable(run.err));
    // With the server still down sync cannot do its work, and since that was the whole request, it
    // fails with 2 and gives the reason.
    run = brenoxCli({QStringLiteral("inventory"), QStringLiteral("sync")}, url);
    QVERIFY2(run.status == 2, qPrintable(QStringLiteral("%1 %2 %3").arg(run.status).arg(run.out, run.err)));
    QVERIFY2(run.err.contains(QStringLiteral("refused the connection")), qPrintable(run.err));

    QVERIFY2(server.startAgain(&why), qPrintable(why));
    run = brenoxCli({QStringLiteral("inventory"), QStringLiteral("sync")}, url);
    QVERIFY2(run.status == 0, qPrintable(QStringLiteral("%1 %2 %3").arg(run.status).arg(run.out, run.err)));
    // The number written is left open here; what matters is that nothing waits any more.
    QVERIFY2(run.out.contains(QStringLiteral("records written, 0 still waiting")), qPrintable(run.out));
    run = brenoxCli({QStringLiteral("inventory"), QStringLiteral("history"), QStringLiteral("356938035643809")}, url);
    QVERIFY2(run.status == 0, qPrintable(run.err));
    // One for each info run above: the plain one, the strict one and the quiet one. Fewer would
    // mean a record lost in the spool, more that one was written twice.
    QCOMPARE(run.out.count(QStringLiteral("info  done")), 3);
}

// A lock held on the server holds a run's records back: SIGTERM ends the
// run within 5 s whatever the database does (a lock the server would wait
// a minute for), and without a signal the run ends within the documented
// 30 s (the server's lock time-out); the records go to the spool.
void TstInventoryCli::heldRecordsNeverHoldTheRun_data()
{
    // The two commands wait for the lock at different points of their work, so both are tried with
    // the signal. The last row has none and therefore measures the server's own time-out.
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("signal");
    QTest::newRow("info, SIGTERM") << "info" << true;
    QTest::newRow("batch, SIGTERM") << "batch" << true;
    QTest::newRow("info, no signal") << "info" << false;
}

void TstInventoryCli::heldRecordsNeverHoldTheRun()
{
    QFETCH(QString, command);
    QFETCH(bool, signal);
    PgServer server;
    QString why;
    if (!server.start(&why) || !server.createDatabase(QStringLiteral("held"), &why))
        QSKIP(qPrintable(QStringLiteral("no PostgreSQL server: %1").arg(why)));
    // With a signal the server's own lock time-out is a minute: only the
    // program's ending bounds the wait.
    const QString url = server.url(QStringLiteral("held"))
                        + (signal ? QStringLiteral("&options=-clock_timeout=60000") : QString());
    Run run = brenoxCli({QStringLiteral("inventory"), QStringLiteral("init")}, url);
    QVERIFY2(run.status == 0, qPrintable(run.err));
    // A connection apart from those of the program, kept open during the whole run, since the lock
    // lasts only as long as its transaction.
    QSqlDatabase holder = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("holder"));
    holder.setDatabaseName(QStringLiteral("held"));
    // A host name that begins with a slash is taken by libpq as the folder of the server's Unix
    // socket; the port then only selects the socket file in it.
    holder.setHostName(server.socketFolder());
    holder.setPort(5432);
    holder.setUserName(QStringLiteral("postgres"));
    QVERIFY2(holder.open(), qPrintable(holder.lastError().text()));
    // LOCK TABLE works only inside a transaction and the lock is released at its end. Committed at
    // once, the program would find nothing in its way.
    QVERIFY(holder.transaction());
    QSqlQuery lock(holder);
    // This mode conflicts with every other lock on the table, even with that of a plain SELECT, so
    // the program can neither look a modem up nor add one.
    QVERIFY(lock.exec(QStringLiteral("LOCK TABLE modems IN ACCESS EXCLUSIVE MODE")));

    ModemSim sim;
    QVERIFY2(sim.start({QStringLiteral("--tcp"), QStringLiteral("0")}, false), qPrintable(sim.errorString()));
    const QString tcp = QStringLiteral("127.0.0.1:%1").arg(sim.tcpPort());
    QStringList arguments{QStringLiteral("--tcp"), tcp, QStringLiteral("info")};
    if (command == QLatin1String("batch")) {
        const QString jobs = m_folder.filePath(QStringLiteral("held.csv"));
        // Two rows for one simulated modem. Both "%1" are filled by the single arg() call, and
        // with --jobs 1 the rows run one after the other.
        write(jobs, QStringLiteral("name,connection,password\nh1,tcp:%1,1234\nh2,tcp:%1,1234\n").arg(tcp).toUtf8());
        arguments = QStringList{QStringLiteral("batch"),    jobs,
                                QStringLiteral("--steps"),  QStringLiteral("info"),
                                QStringLiteral("--jobs"),   QStringLiteral("1"),
                                QStringLiteral("--report"), m_folder.filePath(QStringLiteral("held-report.csv"))};
    }
    QProcess cli;
    cli.setProcessEnvironment(cliEnvironment(url));
    // Started before the program, so the case without a signal measures the whole run. With a
    // signal it is restarted at the moment the signal is sent.
    QElapsedTimer clock;
    clock.start();
    cli.start(QStringLiteral(BRENOXCLI_PATH), arguments);
    QVERIFY(cli.waitForStarted());
    // Each call of readAllStandardError hands out only what is new, so the text is gathered here
    // and is still complete for the checks and messages at the end.
    QByteArray progress;
    qint64 elapsed = 0;
    if (signal) {
        // The modem's part is over in a moment (a batch run prints its rows
        // at the end); the records then wait for the lock.
        if (command == QLatin1String("batch")) {
            QTest::qWait(1500);
        } else {
            // Polls until the program says it is leaving the modem. The condition is evaluated
            // again and again, hence the "+=" inside it. A program that has already ended stops
            // the waiting too and is then reported by the check on its state below.
            QTRY_VERIFY_WITH_TIMEOUT((progress += cli.readAllStandardError()).contains("Disconnecting")
                                         || cli.state() != QProcess::Running,
                                     20000);
            QTest::qWait(500);
        }
        // The program must be held by the lock at this point. One that had already ended would
        // make the time measured after the signal meaningless.
        QVERIFY2(cli.state() == QProcess::Running,
                 qPrintable(QStringLiteral("ended after %1 ms: %2")
                                .arg(clock.elapsed())
                                .arg(QString::fromUtf8(progress + cli.readAllStandardError()))));
        clock.restart();
        if (cli.processId() > 0) // an ended process has none: kill(0) would hit the test's own group
            ::kill(static_cast<pid_t>(cli.processId()), SIGTERM);
        // Waits far longer than the 5 s allowed, so a program that is too slow is reported with
        // its measured time and its output, and not merely as one that did not end.
        QVERIFY(cli.waitForFinished(60000));
        elapsed = clock.elapsed();
    } else {
        QVERIFY(cli.waitForFinished(120000));
        elapsed = clock.elapsed();
    }
    // The lock is given up before sync runs, which would otherwise wait for it in turn. The query
    // is reset ahead of the connection's close because it still refers to it.
    holder.rollback();
    lock = QSqlQuery();
    holder.close();
    holder = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("holder"));
    const QString err = QString::fromUtf8(progress + cli.readAllStandardError());
    QVERIFY2(elapsed < (signal ? 5000 : 30000), qPrintable(QStringLiteral("%1 ms: %2").arg(elapsed).arg(err)));
    QVERIFY2(err.contains(QStringLiteral("wait in the spool")), qPrintable(err));
    // Held back by the lock, the command itself still counts as done. How a run that was ended by
    // a signal exits is not checked.
    if (!signal)
        QCOMPARE(cli.exitCode(), 0);
    // The spool has to be emptied into the same database now that the lock is gone. A report that
    // starts with "0 records" would mean that the held records had been neither stored nor kept.
    run = brenoxCli({QStringLiteral("inventory"), QStringLiteral("sync")}, url);
    QVERIFY2(run.status == 0, qPrintable(QStringLiteral("%1 %2 %3").arg(run.status).arg(run.out, run.err)));
    QVERIFY2(!run.out.startsWith(QStringLiteral("0 records")), qPrintable(run.out));
}

// The documented team set-up: a group role owns the database, each
// engineer logs in with a role of his own; init makes the tables the
// group's, and the second engineer records as well as the first.
void TstInventoryCli::teamSetUpOnPostgreSQL()
{
    PgServer server;
    QString why;
    if (!server.start(&why))
        QSKIP(qPrintable(QStringLiteral("no PostgreSQL server: %1").arg(why)));
    // brenox_owner cannot log in and only owns things; alice and bob get their rights through
    // membership in it. Both roles have to exist before the GRANT, and the owner before the
    // database, so the order of the statements matters.
    QVERIFY2(server.execute(QStringLiteral("postgres"),
                            {QStringLiteral("CREATE ROLE brenox_owner NOLOGIN"),
                             QStringLiteral("CREATE ROLE alice LOGIN"), QStringLiteral("CREATE ROLE bob LOGIN"),
                             QStringLiteral("GRANT brenox_owner TO alice, bob"),
                             QStringLiteral("CREATE DATABASE inventory OWNER brenox_owner")},
                            &why),
             qPrintable(why));
    ModemSim sim;
    QVERIFY2(sim.start({QStringLiteral("--tcp"), QStringLiteral("0")}, false), qPrintable(sim.errorString()));
    const QString tcp = QStringLiteral("127.0.0.1:%1").arg(sim.tcpPort());
    // alice runs init, but with --owner the tables must not end up as hers: bob would then have no
    // right to write to them.
    Run run = brenoxCli({QStringLiteral("inventory"), QStringLiteral("init"), QStringLiteral("--owner"),
                         QStringLiteral("brenox_owner")},
                        server.url(QStringLiteral("inventory"), QStringLiteral("alice")));
    QVERIFY2(run.status == 0, qPrintable(run.err));
    QVERIFY2(run.out.contains(QStringLiteral("owned by brenox_owner")), qPrintable(run.out));
    // alice records first and bob second, into tables and beside a modem that he did not create.
    // --strict-inventory turns a record that only reached the spool into status 8, so a lack of
    // rights cannot go unnoticed.
    for (const QString &user : {QStringLiteral("alice"), QStringLiteral("bob")}) {
        run = brenoxCli({QStringLiteral("--tcp"), tcp, QStringLiteral("info"), QStringLiteral("--strict-inventory")},
                        server.url(QStringLiteral("inventory"), user));
        QVERIFY2(run.status == 0, qPrintable(QStringLiteral("%1: %2 %3").arg(user).arg(run.status).arg(run.err)));
        QVERIFY2(!run.err.contains(QStringLiteral("permission denied")), qPrintable(run.err));
    }
    run = brenoxCli({QStringLiteral("inventory"), QStringLiteral("history"), QStringLiteral("356938035643809")},
                    server.url(QStringLiteral("inventory"), QStringLiteral("bob")));
    QVERIFY2(run.status == 0, qPrintable(run.err));
    // Read by bob, the history holds alice's record and his own.
    QCOMPARE(run.out.count(QStringLiteral("info  done")), 2);
    // A role the team's is not: refused, naming it.
    run = brenoxCli({QStringLiteral("inventory"), QStringLiteral("init"), QStringLiteral("--owner"),
                     QStringLiteral("nobody")},
                    server.url(QStringLiteral("inventory"), QStringLiteral("alice")));
    // No role of that name was created above. The message has to name it, since the name is what
    // the user most likely got wrong.
    QVERIFY2(run.status == 2 && run.err.contains(QStringLiteral("nobody")), qPrintable(run.err));
}

// The server goes away for 4 s in the middle of a 200-modem batch run:
// every row is done, no record is lost (what the server could not take
// waited in the spool and went in once it was back, by the same run or
// by the next program), and the run said what waited.
void TstInventoryCli::serverOutageDuringABatchLosesNothing()
{
    PgServer server;
    QString why;
    if (!server.start(&why) || !server.createDatabase(QStringLiteral("outage"), &why))
        QSKIP(qPrintable(QStringLiteral("no PostgreSQL server: %1").arg(why)));
    const QString url = server.url(QStringLiteral("outage"));
    // The tables are made beforehand, so the outage hits the recording and not the first set-up.
    Run run = brenoxCli({QStringLiteral("inventory"), QStringLiteral("init")}, url);
    QVERIFY2(run.status == 0, qPrintable(run.err));
    // 200 modems, four at a time, with 100 ms for every answer: the run has to last well beyond
    // the 5 s after which the server is back, or the outage would not lie in its middle.
    constexpr int Modems = 200;
    ModemSim sim;
    const QString jobs = m_folder.filePath(QStringLiteral("outage.csv"));
    QVERIFY2(sim.start({QStringLiteral("--fleet"), QString::number(Modems), QStringLiteral("--fleet-csv"), jobs,
                        QStringLiteral("--latency"), QStringLiteral("100")}),
             qPrintable(sim.errorString()));
    QProcess batch;
    batch.setProcessEnvironment(cliEnvironment(url));
    batch.start(QStringLiteral(BRENOXCLI_PATH),
                {QStringLiteral("batch"), jobs, QStringLiteral("--steps"), QStringLiteral("info"),
                 QStringLiteral("--jobs"), QStringLiteral("4"), QStringLiteral("--report"),
                 m_folder.filePath(QStringLiteral("outage-report.csv"))});
    QVERIFY(batch.waitForStarted());
    // One second for the run to get going and record its first rows before the server goes.
    QTest::qWait(1000);
    QVERIFY2(server.shutDown(&why), qPrintable(why));
    QTest::qWait(4000);
    QVERIFY2(server.startAgain(&why), qPrintable(why));
    // The run went on meanwhile (the outage fell in its middle).
    QCOMPARE(batch.state(), QProcess::Running);
    QVERIFY(batch.waitForFinished(180000));
    const QString err = QString::fromUtf8(batch.readAllStandardError());
    QVERIFY2(batch.exitCode() == 0, qPrintable(err));
    QVERIFY2(err.contains(QStringLiteral("batch: 200 done")), qPrintable(err));
    // However many records went to the spool during those 4 s, the warning appears once. None at
    // all would mean that the outage was not noticed or not told.
    QCOMPARE(err.count(QStringLiteral("Not recorded")), 1);
    // Whatever still waits goes in with the next program.
    run = brenoxCli({QStringLiteral("inventory"), QStringLiteral("sync")}, url);
    // Status 0 holds both when the run itself had already emptied the spool and when sync did it,
    // so either way is allowed here.
    QVERIFY2(run.status == 0, qPrintable(QStringLiteral("%1 %2 %3").arg(run.status).arg(run.out, run.err)));
    // For the log only: the last lines the run wrote and what sync found. They tell which of the
    // two wrote the waiting records, which no check decides.
    qInfo("batch of %d, server down 4 s: %s; then sync: %s", Modems,
          qPrintable(err.section(QLatin1Char('\n'), -3).simplified()), qPrintable(run.out.trimmed()));
    QSqlDatabase db = openServerInventory(url, QStringLiteral("outage"), &why);
    QVERIFY2(db.isOpen(), qPrintable(why));
    {
        QSqlQuery query(db);
        // The two numbers catch different faults. A lost record gives 199 and 199; a record sent
        // again from the spool although the server had already taken it gives 200 modems but 201
        // operations.
        QVERIFY(query.exec(QStringLiteral(
                    "SELECT COUNT(DISTINCT m.id), COUNT(*) FROM operations o JOIN modems m ON m.id = o.modem_id"
                    " WHERE o.origin = 'batch' AND o.kind = 'info' AND o.outcome_kind = 'done'"))
                && query.next());
        QCOMPARE(query.value(0).toInt(), Modems);
        QCOMPARE(query.value(1).toInt(), Modems);
    }
    db.close();
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("outage"));
}

// Who did it is the account the program runs as (USER says nothing), shown
// with the host; the INFO of info is a signal reading, listed by
// inventory signal.
void TstInventoryCli::recordsWhoAndTheSignal()
{
    ModemSim sim;
    QVERIFY2(sim.start({QStringLiteral("--tcp"), QStringLiteral("0")}, false), qPrintable(sim.errorString()));
    const QString inventory = m_folder.filePath(QStringLiteral("who.sqlite"));
    const QString imei = QStringLiteral("356938035643809");
    // Holds just these two names: brenoxCli lays it over the normal environment, so everything
    // else stays as it is for the other tests.
    QProcessEnvironment forged;
    forged.insert(QStringLiteral("USER"), QStringLiteral("alice"));
    forged.insert(QStringLiteral("LOGNAME"), QStringLiteral("alice"));
    Run run = brenoxCli({QStringLiteral("--tcp"), QStringLiteral("127.0.0.1:%1").arg(sim.tcpPort()),
                         QStringLiteral("info")},
                        inventory, forged);
    QVERIFY2(run.status == 0, qPrintable(run.err));

    run = brenoxCli({QStringLiteral("inventory"), QStringLiteral("history"), imei}, inventory);
    QVERIFY2(run.status == 0, qPrintable(run.err));
    // The account is found by the effective user id, the same for the program the test starts, and
    // not through the environment, where anyone can write any name.
    const struct passwd *account = getpwuid(geteuid());
    QVERIFY(account);
    // Ends at the "@", so the host behind it need not be known here.
    const QString who = QStringLiteral("(command line %1@").arg(QString::fromLocal8Bit(account->pw_name));
    QVERIFY2(run.out.contains(who), qPrintable(run.out));
    QVERIFY2(!run.out.contains(QStringLiteral("alice")), qPrintable(run.out));

    run = brenoxCli({QStringLiteral("inventory"), QStringLiteral("signal"), imei}, inventory);
    QVERIFY2(run.status == 0, qPrintable(run.err));
    QVERIFY2(run.out.contains(QStringLiteral(" dBm")), qPrintable(run.out));
    // The info command above left one reading. The readings go to stdout and the count to stderr,
    // so a script that reads stdout gets nothing but data.
    QVERIFY2(run.err.contains(QStringLiteral("1 signal reading")), qPrintable(run.err));
    run = brenoxCli({QStringLiteral("--json"), QStringLiteral("inventory"), QStringLiteral("signal"), imei}, inventory);
    QVERIFY2(run.status == 0, qPrintable(run.err));
    const QJsonObject json = QJsonDocument::fromJson(run.out.toUtf8()).object();
    QCOMPARE(json.value(QStringLiteral("readings")).toArray().size(), 1);
    // A time after the reading. An empty answer is not an error: status 0 and a count of 0, in
    // contrast to the unreadable time in the next call, which gives 2.
    run = brenoxCli({QStringLiteral("inventory"), QStringLiteral("signal"), imei, QStringLiteral("--since"),
                     QStringLiteral("2099-01-01")},
                    inventory);
    QVERIFY2(run.status == 0 && run.err.contains(QStringLiteral("0 signal readings")), qPrintable(run.err));
    run = brenoxCli({QStringLiteral("inventory"), QStringLiteral("signal"), imei, QStringLiteral("--since"),
                     QStringLiteral("soon")},
                    inventory);
    QCOMPARE(run.status, 2);
    QVERIFY2(run.err.contains(QStringLiteral("\"soon\"")), qPrintable(run.err));
}

// A row refused before its modem told who it is, then the same row once the
// password is right: one modem, named once, nothing left in --failed. What
// a person decides: merge (here a rename) and forget.
void TstInventoryCli::foldForgetAndMerge()
{
    // Follows one modem from an unknown connection to its IMEI, then through a rename to its
    // removal. Each step builds on what the one before left in the inventory.
    ModemSim sim;
    QVERIFY2(sim.start({QStringLiteral("--tcp"), QStringLiteral("0"), QStringLiteral("--info"),
                        QStringLiteral("IMEI=356938035643820")},
                       false),
             qPrintable(sim.errorString()));
    const QString inventory = m_folder.filePath(QStringLiteral("fold.sqlite"));
    const QString connection = QStringLiteral("tcp:127.0.0.1:%1").arg(sim.tcpPort());
    const QString jobs = m_folder.filePath(QStringLiteral("fold.csv"));
    // The wrong password first: the modem is then known by its connection alone. The second run
    // learns the IMEI, and the earlier record has to move over to it.
    for (const char *password : {"9999", "1234"}) {
        write(
            jobs,
            QStringLiteral("name,connection,password\nm001,%1,%2\n").arg(connection, QLatin1String(password)).toUtf8());
        const Run run = brenoxCli({QStringLiteral("batch"), jobs, QStringLiteral("--steps"), QStringLiteral("backup"),
                                   QStringLiteral("--backup-dir"), m_folder.filePath(QStringLiteral("fold-backups")),
                                   QStringLiteral("--retries"), QStringLiteral("0"), QStringLiteral("--report"),
                                   m_folder.filePath(QStringLiteral("fold-report.csv"))},
                                  inventory);
        // Compared as a QByteArray because "==" between two char pointers would compare addresses.
        // The refused run ends with 6, the good one with 0.
        QVERIFY2(run.status == (QByteArray(password) == "1234" ? 0 : 6), qPrintable(run.out + run.err));
    }
    Run run = brenoxCli({QStringLiteral("inventory"), QStringLiteral("list")}, inventory);
    // One modem and not two: the entry under the connection must be gone after the IMEI became
    // known, which the count of 1 on stderr confirms.
    QVERIFY2(run.out.contains(QStringLiteral("356938035643820")) && !run.out.contains(connection), qPrintable(run.out));
    QVERIFY2(run.err.contains(QStringLiteral("1 modem")), qPrintable(run.err));
    run = brenoxCli({QStringLiteral("inventory"), QStringLiteral("list"), QStringLiteral("--failed")}, inventory);
    // The old refusal is still in the history, but --failed goes by how the last attempt ended,
    // and that one succeeded.
    QVERIFY2(run.status == 0 && run.err.contains(QStringLiteral("0 modems")), qPrintable(run.out + run.err));
    // Looked up by the job list's name this time. Both attempts have to be there; folding the two
    // entries together must not drop the earlier record.
    run = brenoxCli({QStringLiteral("inventory"), QStringLiteral("history"), QStringLiteral("m001")}, inventory);
    QVERIFY2(run.status == 0, qPrintable(run.err));
    QVERIFY2(run.out.contains(QStringLiteral("backup  login refused"))
                 && run.out.contains(QStringLiteral("backup  done")),
             qPrintable(run.out));

    // merge needs the modem to be merged and the one to merge it into; with one of them it is
    // refused.
    run = brenoxCli({QStringLiteral("inventory"), QStringLiteral("merge"), QStringLiteral("m001")}, inventory);
    QCOMPARE(run.status, 2);
    // There is no modem with the target IMEI yet, so there is nothing to join and the merge comes
    // down to a rename, which the output says.
    run = brenoxCli({QStringLiteral("inventory"), QStringLiteral("merge"), QStringLiteral("m001"),
                     QStringLiteral("356938035643899")},
                    inventory);
    QVERIFY2(run.status == 0 && run.out.contains(QStringLiteral("Renamed 356938035643820 to 356938035643899")),
             qPrintable(run.out + run.err));
    run = brenoxCli({QStringLiteral("inventory"), QStringLiteral("forget"), QStringLiteral("356938035643899")},
                    inventory);
    // Two operations, the refused backup and the good one, and one snapshot, since only the good
    // one brought settings.
    QVERIFY2(run.status == 0 && run.out.contains(QStringLiteral("Forgot 356938035643899: 2 operations and 1 snapshot")),
             qPrintable(run.out + run.err));
    // The name has to disappear together with the modem: neither show nor a second forget may
    // still find m001.
    run = brenoxCli({QStringLiteral("inventory"), QStringLiteral("show"), QStringLiteral("m001")}, inventory);
    QCOMPARE(run.status, 2);
    run = brenoxCli({QStringLiteral("inventory"), QStringLiteral("forget"), QStringLiteral("m001")}, inventory);
    QCOMPARE(run.status, 2);
}

// A batch run that recorded itself, its folder (reports and the backups of
// a run without an info step) imported afterwards: nothing doubles, no
// modem appears under its connection.
void TstInventoryCli::importOfTheRunsOwnFolder()
{
    // Two modems with IMEIs of their own, so that a backup filed under the wrong one would show up
    // as something new on import.
    ModemSim first;
    ModemSim second;
    QVERIFY2(first.start({QStringLiteral("--tcp"), QStringLiteral("0"), QStringLiteral("--info"),
                          QStringLiteral("IMEI=356938035643831")},
                         false),
             qPrintable(first.errorString()));
    QVERIFY2(second.start({QStringLiteral("--tcp"), QStringLiteral("0"), QStringLiteral("--info"),
                           QStringLiteral("IMEI=356938035643832")},
                          false),
             qPrintable(second.errorString()));
    const QString inventory = m_folder.filePath(QStringLiteral("own-folder.sqlite"));
    const QString folder = m_folder.filePath(QStringLiteral("own-folder"));
    QVERIFY(QDir().mkpath(folder));
    const QString jobs = m_folder.filePath(QStringLiteral("own.csv"));
    write(jobs, QStringLiteral("name,connection,password\nm001,tcp:127.0.0.1:%1,1234\nm002,tcp:127.0.0.1:%2,1234\n")
                    .arg(first.tcpPort())
                    .arg(second.tcpPort())
                    .toUtf8());
    // Twice, quickly: backups of the same second take the "-2" name.
    for (int i = 0; i < 2; ++i) {
        // Reports and backups go into the same folder, which is imported whole. Without an info
        // step the report has only the connection to name a modem by. Each pass writes a report of
        // its own, so that the second does not replace the first.
        const Run run = brenoxCli({QStringLiteral("batch"), jobs, QStringLiteral("--steps"), QStringLiteral("backup"),
                                   QStringLiteral("--backup-dir"), folder, QStringLiteral("--report"),
                                   QDir(folder).filePath(QStringLiteral("report%1.csv").arg(i))},
                                  inventory);
        QVERIFY2(run.status == 0, qPrintable(run.out + run.err));
    }
    Run run = brenoxCli({QStringLiteral("inventory"), QStringLiteral("import"), folder}, inventory);
    QVERIFY2(run.status == 0, qPrintable(run.err));
    // The 8 add up as two runs of two modems, each with one snapshot and one operation: 2 x 2 x 2.
    // All of them were recorded by the runs themselves, so the import has to recognise every one
    // and add none.
    QVERIFY2(run.out.contains(
                 QStringLiteral("Imported 0 snapshots and 0 operations; 8 already there; 0 files not taken")),
             qPrintable(run.out + run.err));
    run = brenoxCli({QStringLiteral("inventory"), QStringLiteral("list")}, inventory);
    // A modem listed under "tcp:" would mean that a report's row was not matched with the modem
    // the run had already recorded.
    QVERIFY2(!run.out.contains(QStringLiteral("tcp:")), qPrintable(run.out));
    QVERIFY2(run.err.contains(QStringLiteral("2 modems")), qPrintable(run.err));
}

// Two modems that report one IMEI (other hardware, other addresses): list
// and show say so. On a team's PostgreSQL database the history names the
// role that recorded each operation beside the account.
void TstInventoryCli::conflictAndRoleAreShown()
{
    // Both simulated modems report this IMEI but different hardware, 3C and 3D, on different
    // ports.
    const QString imei = QStringLiteral("356938035643840");
    ModemSim first;
    ModemSim second;
    QVERIFY2(first.start({QStringLiteral("--tcp"), QStringLiteral("0"), QStringLiteral("--info"),
                          QStringLiteral("IMEI=") + imei, QStringLiteral("--info"), QStringLiteral("HARD=3C")},
                         false),
             qPrintable(first.errorString()));
    QVERIFY2(second.start({QStringLiteral("--tcp"), QStringLiteral("0"), QStringLiteral("--info"),
                           QStringLiteral("IMEI=") + imei, QStringLiteral("--info"), QStringLiteral("HARD=3D")},
                          false),
             qPrintable(second.errorString()));
    PgServer server;
    QString why;
    // Unlike the tests that need a server throughout, this one is not skipped without it: the
    // conflict can be tried on SQLite all the same, and only the role needs PostgreSQL.
    const bool postgres = server.start(&why) && server.createDatabase(QStringLiteral("conflict"), &why);
    if (!postgres)
        qWarning("PostgreSQL part skipped: %s", qPrintable(why));
    QStringList inventories{m_folder.filePath(QStringLiteral("conflict.sqlite"))};
    if (postgres)
        inventories << server.url(QStringLiteral("conflict"));
    for (const QString &inventory : qAsConst(inventories)) {
        // One after the other into the same inventory. The second has to come upon the first one's
        // hardware and address under its own IMEI and leave both on record.
        for (const ModemSim *sim : {&first, &second}) {
            const Run run = brenoxCli({QStringLiteral("--tcp"), QStringLiteral("127.0.0.1:%1").arg(sim->tcpPort()),
                                       QStringLiteral("info")},
                                      inventory);
            QVERIFY2(run.status == 0, qPrintable(run.err));
        }
        Run run = brenoxCli({QStringLiteral("inventory"), QStringLiteral("list")}, inventory);
        QVERIFY2(run.status == 0 && run.out.contains(QStringLiteral("CONFLICT")), qPrintable(run.out + run.err));
        run = brenoxCli({QStringLiteral("inventory"), QStringLiteral("show"), imei}, inventory);
        // Naming both kinds of hardware matters as much as the word itself: it is what tells the
        // user which two devices to look for.
        QVERIFY2(run.status == 0 && run.out.contains(QStringLiteral("CONFLICT"))
                     && run.out.contains(QStringLiteral("3C")) && run.out.contains(QStringLiteral("3D")),
                 qPrintable(run.out + run.err));
        run = brenoxCli({QStringLiteral("--json"), QStringLiteral("inventory"), QStringLiteral("show"), imei},
                        inventory);
        QVERIFY2(run.out.contains(QStringLiteral("\"conflict\"")), qPrintable(run.out));
        run = brenoxCli({QStringLiteral("inventory"), QStringLiteral("history"), imei}, inventory);
        QVERIFY2(run.status == 0, qPrintable(run.err));
        const bool onServer = inventory.startsWith(QStringLiteral("postgresql:"));
        // Holds in both directions: on the server the role must be shown, and for the SQLite file,
        // which has no roles, it must not.
        QVERIFY2(run.out.contains(QStringLiteral("role postgres")) == onServer, qPrintable(run.out));
    }
}

// A server that offers TLS gets a TLS connection without a word in the URL,
// and libpq's own PGSSLMODE is the user's choice: verify-full without the
// server's certificate authority refuses the server (a default of ours
// must not weaken it to "prefer").
void TstInventoryCli::tlsUnlessTheUserSaysOtherwise()
{
    // Port and TLS are set before start(). The connection has to go over TCP, because libpq does
    // not use TLS on a Unix socket, and hence tcpUrl and not url here.
    PgServer server;
    server.setTcpPort(PgServer::freeTcpPort());
    server.setTls(true);
    QString why;
    if (!server.start(&why) || !server.createDatabase(QStringLiteral("tls"), &why))
        QSKIP(qPrintable(QStringLiteral("no PostgreSQL server with TLS: %1").arg(why)));
    const QString url = server.tcpUrl(QStringLiteral("tls"));
    // Counts the connections that the server itself logged as encrypted, so the test does not
    // depend on what the program says about them. A log that cannot be read gives -1, which fails
    // the check for at least one below.
    const auto tlsConnections = [&server] {
        QFile log(server.logFile());
        if (!log.open(QIODevice::ReadOnly))
            return -1;
        int count = 0;
        for (const QByteArray &line : log.readAll().split('\n'))
            if (line.contains("connection authorized") && line.contains("SSL enabled"))
                ++count;
        return count;
    };
    QProcessEnvironment plain;
    // Points libpq to a root certificate that does not exist. One in the tester's home folder
    // would otherwise be used to check the server, and the result would differ from machine to
    // machine.
    plain.insert(QStringLiteral("PGSSLROOTCERT"), m_folder.filePath(QStringLiteral("no-such-root.crt")));
    Run run = brenoxCli({QStringLiteral("inventory"), QStringLiteral("list")}, url, plain);
    QVERIFY2(run.status == 0, qPrintable(run.err));
    QVERIFY2(tlsConnections() >= 1, qPrintable(server.logFile()));

    // The same environment plus the user's choice, so the different outcome of the second call is
    // due to PGSSLMODE alone.
    QProcessEnvironment strict = plain;
    strict.insert(QStringLiteral("PGSSLMODE"), QStringLiteral("verify-full"));
    // The log keeps growing during the test, so the number from before the refused call is kept
    // for the comparison at the end.
    const int before = tlsConnections();
    run = brenoxCli({QStringLiteral("inventory"), QStringLiteral("list")}, url, strict);
    QVERIFY2(run.status != 0, qPrintable(run.out));
    // The reason must be the missing certificate. Any other failure, such as a server that has
    // gone away, would give a status other than 0 as well.
    QVERIFY2(run.err.contains(QStringLiteral("root certificate"), Qt::CaseInsensitive), qPrintable(run.err));
    // No further encrypted connection was let in, so the program did not try again with a weaker
    // mode after the refusal.
    QCOMPARE(tlsConnections(), before);
}

// Makes a main() with a QCoreApplication, which is enough for processes, timers and SQL and needs
// no display. The include below it is required because a class with Q_OBJECT in a .cpp file gets
// its generated code from there.
QTEST_GUILESS_MAIN(TstInventoryCli)
#include "tst_inventorycli.moc"
