#pragma once

#include <QString>
#include <QTemporaryDir>

#include <memory>

// A PostgreSQL server of the test's own: initdb into a temporary folder,
// pg_ctl start listening on a Unix socket in that folder only (no TCP port),
// stopped and removed again by the destructor. initdb and the server refuse
// to run as root: then they run as the "postgres" user.
class PgServer
{
public:
    PgServer();
    ~PgServer();

    // Before start(): listen on this loopback TCP port as well (0: none),
    // for a client that cannot reach a Unix socket (a Windows program
    // under Wine). freeTcpPort() finds one.
    void setTcpPort(quint16 port) { m_tcpPort = port; }
    static quint16 freeTcpPort();
    quint16 tcpPort() const { return m_tcpPort; }
    // Before start(): TLS on the TCP port with a self-signed certificate
    // made for the server, and every connection written to the log (with
    // "SSL enabled" when it uses TLS).
    void setTls(bool on) { m_tls = on; }
    // The URL of a database over TCP (setTcpPort()).
    QString tcpUrl(const QString &database, const QString &user = QStringLiteral("postgres")) const;

    // False with the reason (not installed, initdb failed, ...).
    bool start(QString *why);
    void stop();

    // A fresh empty database; its URL for the inventory.
    bool createDatabase(const QString &name, QString *why);
    QString url(const QString &database, const QString &user = QStringLiteral("postgres")) const;
    QString socketFolder() const;

    // Runs statements as the superuser in a database; false with the reason.
    bool execute(const QString &database, const QStringList &statements, QString *why);
    // The server's log file, and the process id of its postmaster.
    QString logFile() const;
    qint64 postmasterPid() const;
    // Stops the server (fast shutdown) and starts it again on the same data.
    bool shutDown(QString *why);
    bool startAgain(QString *why);

    // Where the server's programs are, empty when none is installed.
    static QString binFolder();

private:
    bool run(const QString &program, const QStringList &arguments, QString *why) const;

    std::unique_ptr<QTemporaryDir> m_folder;
    bool m_running = false;
    int m_port = 5432;
    quint16 m_tcpPort = 0;
    bool m_tls = false;
};
