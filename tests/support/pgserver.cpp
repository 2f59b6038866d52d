/*
 * Drives PostgreSQL's own command-line programs to give a test a private server, and uses Qt SQL
 * connections to prepare databases on it. start() makes a temporary folder, runs initdb in it,
 * adds a certificate if TLS is on, and launches the server with pg_ctl. Data, socket and log all
 * live in m_folder, so the paths and URLs built from it hold only until stop() deletes it.
 * shutDown() and startAgain() keep the folder and so the data. Failures return false with the
 * reason in *why, which must not be null.
 */
#include "pgserver.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTcpServer>

#include <unistd.h>

QString PgServer::binFolder()
{
    QDir versions(QStringLiteral("/usr/lib/postgresql"));
    QStringList found = versions.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    // Compares as numbers, because by name "9" would come out above "16". A name that is no whole
    // number, such as "9.6", counts as 0 and goes to the end.
    std::sort(found.begin(), found.end(), [](const QString &a, const QString &b) { return a.toInt() > b.toInt(); });
    for (const QString &version : qAsConst(found)) {
        const QString bin = versions.filePath(version + QStringLiteral("/bin"));
        // Both programs must be present, so a version folder without the server's tools is passed
        // over for an older one that has them.
        if (QFile::exists(bin + QStringLiteral("/initdb")) && QFile::exists(bin + QStringLiteral("/pg_ctl")))
            return bin;
    }
    return QString();
}

PgServer::PgServer() = default;

PgServer::~PgServer()
{
    stop();
}

bool PgServer::run(const QString &program, const QStringList &arguments, QString *why) const
{
    QProcess process;
    QStringList command{binFolder() + QLatin1Char('/') + program};
    command << arguments;
    // The "--" ends runuser's own options, so that switches such as -D reach the PostgreSQL
    // program.
    if (geteuid() == 0)
        command = QStringList{QStringLiteral("runuser"), QStringLiteral("-u"), QStringLiteral("postgres"),
                              QStringLiteral("--")}
                  + command;
    // Error messages go to stderr; merged, they are part of what readAll() returns for the reason
    // below.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(command.first(), command.mid(1));
    // waitForFinished() also fails when the program could not be started. The reason keeps the
    // last 600 characters of the output.
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        *why = QStringLiteral("%1 failed: %2").arg(program, QString::fromLocal8Bit(process.readAll()).right(600));
        return false;
    }
    return true;
}

bool PgServer::start(QString *why)
{
    if (binFolder().isEmpty()) {
        *why = QStringLiteral("PostgreSQL is not installed (no /usr/lib/postgresql/*/bin/initdb)");
        return false;
    }
    if (!QFile::exists(QStringLiteral("/usr/lib/x86_64-linux-gnu/qt5/plugins/sqldrivers/libqsqlpsql.so"))
        && !QSqlDatabase::isDriverAvailable(QStringLiteral("QPSQL"))) {
        *why = QStringLiteral("the Qt PostgreSQL driver is not installed (libqt5sql5-psql)");
        return false;
    }
    // Under /tmp, not the test's private folder: the server's user must
    // reach it, and a socket path has to stay short.
    m_folder = std::make_unique<QTemporaryDir>(QStringLiteral("/tmp/brenox-pg-XXXXXX"));
    if (!m_folder->isValid()) {
        *why = QStringLiteral("cannot make a temporary folder");
        return false;
    }
    const QString root = m_folder->path();
    // The temporary folder is open to its owner only, and run() switches to the postgres user when
    // the test is root, so initdb could not write there without the change of owner.
    if (geteuid() == 0) {
        QProcess chown;
        chown.start(QStringLiteral("chown"), {QStringLiteral("postgres:postgres"), root});
        if (!chown.waitForFinished() || chown.exitCode() != 0) {
            *why = QStringLiteral("cannot give %1 to the postgres user").arg(root);
            return false;
        }
    }
    const QString data = root + QStringLiteral("/data");
    // "trust" admits users without a password, which is why the URLs and the connections below
    // carry none. --no-sync skips flushing to disk, as the data is thrown away after the test.
    if (!run(QStringLiteral("initdb"),
             {QStringLiteral("-D"), data, QStringLiteral("-A"), QStringLiteral("trust"), QStringLiteral("-U"),
              QStringLiteral("postgres"), QStringLiteral("-E"), QStringLiteral("UTF8"), QStringLiteral("--no-sync")},
             why))
        return false;
    // An empty listen_addresses turns TCP off. The server uses one port number for TCP and for the
    // name of its socket file, so m_port has to follow m_tcpPort: with 5433 set, url() and
    // execute() must ask for 5433 on the socket as well.
    const QString listen = m_tcpPort ? QStringLiteral("127.0.0.1") : QString();
    const int port = m_tcpPort ? m_tcpPort : m_port;
    if (m_tcpPort)
        m_port = m_tcpPort;
    // arg() fills the lowest marker left, not the leftmost: the folder takes %1, the port %2 and
    // the address %3, although %3 stands before %2.
    QString options =
        QStringLiteral("-k %1 -c listen_addresses='%3' -p %2 -c fsync=off").arg(root).arg(port).arg(listen);
    if (m_tls) {
        // These files go into the data folder and so can be made only after initdb, which insists
        // on an empty one.
        const QString key = data + QStringLiteral("/server.key");
        const QString certificate = data + QStringLiteral("/server.crt");
        QProcess openssl;
        // -nodes leaves the key without a passphrase, so that the server can start with nobody
        // there to type it.
        openssl.start(QStringLiteral("openssl"),
                      {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                       QStringLiteral("rsa:2048"), QStringLiteral("-nodes"), QStringLiteral("-subj"),
                       QStringLiteral("/CN=localhost"), QStringLiteral("-days"), QStringLiteral("1"),
                       QStringLiteral("-keyout"), key, QStringLiteral("-out"), certificate});
        if (!openssl.waitForFinished(60000) || openssl.exitStatus() != QProcess::NormalExit
            || openssl.exitCode() != 0) {
            *why = QStringLiteral("cannot make a certificate with openssl: %1")
                       .arg(QString::fromLocal8Bit(openssl.readAllStandardError()).trimmed());
            return false;
        }
        // PostgreSQL refuses to start with a private key that is open to other users.
        QFile::setPermissions(key, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        // openssl was started directly and not through run(), so under root its files belong to
        // root and the server's user could not read the key.
        if (geteuid() == 0) {
            QProcess chown;
            chown.start(QStringLiteral("chown"), {QStringLiteral("postgres:postgres"), key, certificate});
            if (!chown.waitForFinished() || chown.exitCode() != 0) {
                *why = QStringLiteral("cannot give the certificate to the postgres user");
                return false;
            }
        }
        options += QStringLiteral(" -c ssl=on -c ssl_cert_file=%1 -c ssl_key_file=%2 -c log_connections=on")
                       .arg(certificate, key);
    }
    // -w makes pg_ctl wait until the server is up, so a caller can connect as soon as start()
    // returns true.
    if (!run(QStringLiteral("pg_ctl"),
             {QStringLiteral("-D"), data, QStringLiteral("-o"), options, QStringLiteral("-l"),
              root + QStringLiteral("/server.log"), QStringLiteral("-w"), QStringLiteral("start")},
             why))
        return false;
    m_running = true;
    return true;
}

void PgServer::stop()
{
    // After a start() that failed halfway only the folder is left to remove. A running server must
    // end before its folder goes; the immediate mode skips the orderly shutdown, which data about
    // to be deleted does not need.
    if (m_running) {
        QString ignored;
        run(QStringLiteral("pg_ctl"),
            {QStringLiteral("-D"), m_folder->path() + QStringLiteral("/data"), QStringLiteral("-m"),
             QStringLiteral("immediate"), QStringLiteral("-w"), QStringLiteral("stop")},
            &ignored);
        m_running = false;
    }
    m_folder.reset();
}

quint16 PgServer::freeTcpPort()
{
    // The system picks the port. It is released again when probe goes out of scope, so the number
    // is free at that moment but not reserved. The 0 of a failure means "no TCP" to setTcpPort().
    QTcpServer probe;
    return probe.listen(QHostAddress::LocalHost) ? probe.serverPort() : 0;
}

QString PgServer::tcpUrl(const QString &database, const QString &user) const
{
    return QStringLiteral("postgresql://%1@127.0.0.1:%3/%2").arg(user, database).arg(m_tcpPort);
}

QString PgServer::socketFolder() const
{
    return m_folder ? m_folder->path() : QString();
}

QString PgServer::url(const QString &database, const QString &user) const
{
    // The host parameter takes the place of "localhost": libpq reads a value that begins with a
    // slash as a socket folder, and the port selects the socket file in it.
    return QStringLiteral("postgresql://%1@localhost:%4/%2?host=%3").arg(user, database, socketFolder()).arg(m_port);
}

QString PgServer::logFile() const
{
    return m_folder ? m_folder->path() + QStringLiteral("/server.log") : QString();
}

qint64 PgServer::postmasterPid() const
{
    // Without a folder the file name is empty, so open() fails and the result is -1, as it is when
    // the server has removed the file on shutdown. The first line of the file holds the process
    // id.
    QFile file(m_folder ? m_folder->path() + QStringLiteral("/data/postmaster.pid") : QString());
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    return file.readLine().trimmed().toLongLong();
}

bool PgServer::shutDown(QString *why)
{
    if (!run(QStringLiteral("pg_ctl"),
             {QStringLiteral("-D"), m_folder->path() + QStringLiteral("/data"), QStringLiteral("-m"),
              QStringLiteral("fast"), QStringLiteral("-w"), QStringLiteral("stop")},
             why))
        return false;
    // Keeps stop() from calling pg_ctl for a server that is already down. After a failure the flag
    // stays set, so stop() tries again.
    m_running = false;
    return true;
}

bool PgServer::startAgain(QString *why)
{
    const QString root = m_folder->path();
    const QString options = QStringLiteral("-k %1 -c listen_addresses='' -p %2 -c fsync=off").arg(root).arg(m_port);
    // No initdb here: the existing data folder and m_port are used again, so databases made
    // earlier and their url() stay valid.
    if (!run(QStringLiteral("pg_ctl"),
             {QStringLiteral("-D"), root + QStringLiteral("/data"), QStringLiteral("-o"), options, QStringLiteral("-l"),
              root + QStringLiteral("/server.log"), QStringLiteral("-w"), QStringLiteral("start")},
             why))
        return false;
    m_running = true;
    return true;
}

bool PgServer::execute(const QString &database, const QStringList &statements, QString *why)
{
    const QString connection = QStringLiteral("pgserver-execute");
    bool ok = false;
    {
        // The inner block ends the life of db and query before removeDatabase(), which requires
        // that nothing uses the connection any more.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connection);
        db.setHostName(socketFolder());
        db.setPort(m_port);
        db.setUserName(QStringLiteral("postgres"));
        db.setDatabaseName(database);
        if (!db.open()) {
            *why = db.lastError().text();
        } else {
            ok = true;
            QSqlQuery query(db);
            // Stops at the first failure. Nothing is rolled back here, so statements that ran
            // before it keep their effect unless the list opened a transaction itself.
            for (const QString &statement : statements) {
                if (!query.exec(statement)) {
                    *why = statement + QStringLiteral(": ") + query.lastError().text();
                    ok = false;
                    break;
                }
            }
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(connection);
    return ok;
}

bool PgServer::createDatabase(const QString &name, QString *why)
{
    const QString connection = QStringLiteral("pgserver-admin");
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connection);
        db.setHostName(socketFolder());
        db.setPort(m_port);
        db.setUserName(QStringLiteral("postgres"));
        // A connection needs a database that exists already; initdb creates this one.
        db.setDatabaseName(QStringLiteral("postgres"));
        if (!db.open()) {
            *why = db.lastError().text();
        } else {
            QSqlQuery query(db);
            // The quotes keep the name as given; without them PostgreSQL would fold "Inv" to
            // "inv".
            ok = query.exec(QStringLiteral("CREATE DATABASE \"%1\"").arg(name));
            if (!ok)
                *why = query.lastError().text();
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(connection);
    return ok;
}
