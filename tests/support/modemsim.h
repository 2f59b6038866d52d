#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QProcess>
#include <QScopedPointer>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// Runs the simulated modem (tools/modemsim) for a test and reads its
// exchange log. The simulator logs one line per event on stderr:
// "RX <bytes>" for a modem command, "TX <bytes>" for its answer, "AT RX",
// "AT TX", "METER RX", "METER TX" for the local AT modem and the meter, and
// "# <text>" for events; bytes are written with C-style escapes.
class ModemSim : public QObject
{
    Q_OBJECT

public:
    explicit ModemSim(QObject *parent = nullptr);
    ~ModemSim() override;

    // Starts the simulator and waits up to 5 s for READY. Adds --pty unless
    // withPty is false, and --state-out / --image-out into a temporary folder
    // unless the arguments name their own files. With --fleet it adds
    // nothing and waits for "READY fleet N".
    bool start(const QStringList &args = QStringList(), bool withPty = true);
    // start() with a loopback TCP port of the system's choice as well; a
    // simulator that does not come up says why in the test's log.
    bool startWithTcp(const QStringList &args = QStringList());

    // For the benchmarks, before start(): another simulator binary (empty:
    // program()); how long start() waits for READY (a large fleet takes
    // more than the 5 s); and a run with the arguments as given (no
    // --state-out or --image-out added) whose log goes to logFile
    // (QProcess::nullDevice() drops it) instead of being kept for logged().
    void setProgram(const QString &path) { m_program = path; }
    void setReadyTimeout(int ms) { m_readyTimeoutMs = ms; }
    void setUnrecorded(const QString &logFile) { m_unrecordedLog = logFile; }
    void stop();
    bool isRunning() const;
    QString errorString() const { return m_error; }

    QString ptyPath() const { return m_ptyPath; }
    quint16 tcpPort() const { return m_tcpPort; }
    // A fleet's modems by name, as the simulator printed them, with their ports.
    QMap<QString, quint16> fleetPorts() const { return m_fleetPorts; }

    // Modem commands received so far, each as its exact bytes (Latin-1).
    QStringList receivedCommands() const;
    // Raw bytes of every log line with the given tag ("RX", "TX", "AT RX",
    // "AT TX", "METER RX", "METER TX", ...), in order.
    QList<QByteArray> logged(const QString &tag) const;
    // Waits, processing events, until a received modem command starts with prefix.
    bool waitForCommand(const QString &prefix, int timeoutMs = 5000);
    // Waits, processing events, until a log line contains text.
    bool waitForLog(const QString &text, int timeoutMs = 5000);
    QString log() const;

    QString stateFilePath() const { return m_statePath; }
    QMap<QString, QString> state() const; // settings plus "#password"
    static QMap<QString, QString> readStateFile(const QString &path);
    QString imageFilePath() const { return m_imagePath; }
    QByteArray image() const;

    static QString program();
    static QByteArray unescape(const QString &escaped);
    // Writes a firmware image with the simulator (--make-image).
    static bool makeImage(const QString &fileName, int hardwareVersion, qint64 size);

private:
    void collect() const;
    void takeLog() const;

    QString m_program;
    int m_readyTimeoutMs = 5000;
    QString m_unrecordedLog;
    QScopedPointer<QProcess> m_process;
    QTemporaryDir m_dir;
    QString m_error;
    QString m_ptyPath;
    quint16 m_tcpPort = 0;
    QMap<QString, quint16> m_fleetPorts;
    QString m_statePath;
    QString m_imagePath;
    mutable QString m_log;
    mutable QByteArray m_partial;
};
