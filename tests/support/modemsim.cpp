/*
 * Runs the simulator as a child process and turns its output into data for a test: stdout gives
 * the terminal path and the ports during start(), stderr gives the exchange log. start() drops the
 * results of the previous run, launches the program and reads stdout up to the READY line. The log
 * methods then go through collect() and takeLog(), which move only whole lines into m_log, so that
 * no reader sees half an entry. State and image come from files named on the command line, not
 * from the pipes.
 */
#include "support/modemsim.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QTest>

ModemSim::ModemSim(QObject *parent)
    : QObject(parent)
{
}

ModemSim::~ModemSim()
{
    stop();
}

QString ModemSim::program()
{
    return QStringLiteral(MODEMSIM_PATH);
}

bool ModemSim::startWithTcp(const QStringList &args)
{
    // Port 0 leaves the choice to the system; the number comes back in a "TCP" line, which start()
    // keeps in m_tcpPort.
    const bool ok = start(QStringList{QStringLiteral("--tcp"), QStringLiteral("0")} + args);
    if (!ok)
        qWarning() << m_error;
    return ok;
}

bool ModemSim::start(const QStringList &args, bool withPty)
{
    // Must come before the clearing below: stop() still drains the old process into m_log, and
    // those lines would otherwise open the new run's log.
    stop();
    m_log.clear();
    m_partial.clear();
    m_ptyPath.clear();
    m_tcpPort = 0;
    m_fleetPorts.clear();
    m_statePath.clear();
    m_imagePath.clear();

    QStringList all = args;
    if (!all.contains(QLatin1String("--fleet")) && m_unrecordedLog.isEmpty()) {
        if (withPty && !all.contains(QLatin1String("--pty")) && !all.contains(QLatin1String("--link")))
            all.prepend(QStringLiteral("--pty"));
        // Looked up after the prepend, which shifts the arguments by one: for "--state-out f" the
        // index is then 1 and the path is at 2.
        int i = all.indexOf(QLatin1String("--state-out"));
        m_statePath = i >= 0 && i + 1 < all.size() ? all.at(i + 1) : m_dir.filePath(QStringLiteral("state.txt"));
        if (i < 0)
            all << QStringLiteral("--state-out") << m_statePath;
        i = all.indexOf(QLatin1String("--image-out"));
        m_imagePath = i >= 0 && i + 1 < all.size() ? all.at(i + 1) : m_dir.filePath(QStringLiteral("image.bin"));
        if (i < 0)
            all << QStringLiteral("--image-out") << m_imagePath;
        // A file left at this path by an earlier run would otherwise be returned by image() as if
        // this run had written it.
        QFile::remove(m_imagePath);
    }

    m_process.reset(new QProcess);
    if (m_unrecordedLog.isEmpty())
        connect(m_process.data(), &QProcess::readyReadStandardError, this, [this] { takeLog(); });
    else
        m_process->setStandardErrorFile(m_unrecordedLog);
    m_process->start(m_program.isEmpty() ? program() : m_program, all);
    if (!m_process->waitForStarted(5000)) {
        m_error = m_process->errorString();
        return false;
    }
    QDeadlineTimer deadline(m_readyTimeoutMs);
    QByteArray out;
    while (!deadline.hasExpired()) {
        // Lines already buffered are used first, since waitForReadyRead() waits for new data only.
        // A failed wait goes back to the deadline check while the process runs, and ends the loop
        // at once when it has exited.
        if (!m_process->canReadLine() && !m_process->waitForReadyRead(int(deadline.remainingTime()))) {
            if (m_process->state() != QProcess::Running)
                break;
            continue;
        }
        while (m_process->canReadLine()) {
            const QString line = QString::fromLocal8Bit(m_process->readLine()).trimmed();
            // "MODEM a 4001" has exactly two spaces and becomes the entry a with port 4001. A line
            // of another form is skipped.
            if (line.startsWith(QLatin1String("PTY ")))
                m_ptyPath = line.mid(4);
            else if (line.startsWith(QLatin1String("TCP ")))
                m_tcpPort = quint16(line.mid(4).toUInt());
            else if (line.startsWith(QLatin1String("MODEM ")) && line.count(QLatin1Char(' ')) == 2)
                m_fleetPorts.insert(line.section(QLatin1Char(' '), 1, 1),
                                    quint16(line.section(QLatin1Char(' '), 2, 2).toUInt()));
            else if (line == QLatin1String("READY") || line.startsWith(QLatin1String("READY ")))
                return true;
        }
    }
    // Fetches stderr before the message is put together, because m_error quotes m_log; the
    // collect() inside stop() would come too late for it.
    collect();
    m_error = QStringLiteral("modemsim did not report READY: ") + m_log;
    stop();
    return false;
}

void ModemSim::stop()
{
    if (!m_process)
        return;
    // The process gets 3 s to end on request before it is killed, so stop() can block for about 6
    // s at worst.
    if (m_process->state() != QProcess::NotRunning) {
        m_process->terminate();
        if (!m_process->waitForFinished(3000)) {
            m_process->kill();
            m_process->waitForFinished(3000);
        }
    }
    // Moves the last output into m_log while the process object still exists, so that the log
    // stays readable after stop().
    collect();
    m_process->disconnect(this);
    m_process.reset();
}

bool ModemSim::isRunning() const
{
    return m_process && m_process->state() == QProcess::Running;
}

void ModemSim::collect() const
{
    // The log lines may still sit in the pipe although the simulator's
    // answer has already arrived: fetch what is there without waiting.
    if (m_process && m_process->state() == QProcess::Running)
        m_process->waitForReadyRead(0);
    takeLog();
}

void ModemSim::takeLog() const
{
    if (!m_process)
        return;
    m_partial += m_process->readAllStandardError();
    // Cuts at the last line end: from "RX a\nTX" the first line goes to m_log, and "TX" stays in
    // m_partial until a later read completes it.
    const int end = m_partial.lastIndexOf('\n');
    if (end < 0)
        return;
    m_log += QString::fromLatin1(m_partial.left(end + 1));
    m_partial.remove(0, end + 1);
}

QString ModemSim::log() const
{
    collect();
    return m_log;
}

QList<QByteArray> ModemSim::logged(const QString &tag) const
{
    collect();
    QList<QByteArray> out;
    // The space makes the tag match as a whole from the start of the line: "RX" finds "RX ..." but
    // not "AT RX ...".
    const QString prefix = tag + QLatin1Char(' ');
    const QStringList lines = m_log.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString &line : lines) {
        if (line.startsWith(prefix))
            out << unescape(line.mid(prefix.size()));
    }
    return out;
}

QStringList ModemSim::receivedCommands() const
{
    QStringList out;
    const QList<QByteArray> raw = logged(QStringLiteral("RX"));
    for (const QByteArray &command : raw)
        out << QString::fromLatin1(command);
    return out;
}

bool ModemSim::waitForCommand(const QString &prefix, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        // The whole log is searched on each round, so a command received before the call counts
        // too. The deadline is checked after the search, so even a timeout of 0 looks once.
        const QStringList commands = receivedCommands();
        for (const QString &c : commands)
            if (c.startsWith(prefix))
                return true;
        if (deadline.hasExpired())
            return false;
        QTest::qWait(5);
    }
}

bool ModemSim::waitForLog(const QString &text, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        if (log().contains(text))
            return true;
        if (deadline.hasExpired())
            return false;
        QTest::qWait(5);
    }
}

QMap<QString, QString> ModemSim::readStateFile(const QString &path)
{
    QMap<QString, QString> map;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return map;
    const QList<QByteArray> lines = file.readAll().split('\n');
    for (const QByteArray &line : lines) {
        // Splits at the first "=": "a=b=c" gives the key a and the value "b=c". Lines without a
        // key are skipped, and a repeated key keeps its last value.
        const int eq = line.indexOf('=');
        if (eq > 0)
            map.insert(QString::fromLatin1(line.left(eq)), QString::fromLatin1(line.mid(eq + 1)));
    }
    return map;
}

QMap<QString, QString> ModemSim::state() const
{
    return readStateFile(m_statePath);
}

QByteArray ModemSim::image() const
{
    QFile file(m_imagePath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray ModemSim::unescape(const QString &escaped)
{
    const QByteArray in = escaped.toLatin1();
    QByteArray out;
    out.reserve(in.size());
    for (int i = 0; i < in.size(); ++i) {
        const char c = in.at(i);
        // A backslash that ends the text has nothing to escape and is kept as it is.
        if (c != '\\' || i + 1 >= in.size()) {
            out += c;
            continue;
        }
        const char e = in.at(++i);
        switch (e) {
        case 'r':
            out += '\r';
            break;
        case 'n':
            out += '\n';
            break;
        case 't':
            out += '\t';
            break;
        case '\\':
            out += '\\';
            break;
        case 'x':
            // Takes two hex digits and steps over them: "\x41" adds the byte 65, and the loop goes
            // on after the "1".
            out += char(in.mid(i + 1, 2).toInt(nullptr, 16));
            i += 2;
            break;
        default:
            out += e;
        }
    }
    return out;
}

bool ModemSim::makeImage(const QString &fileName, int hardwareVersion, qint64 size)
{
    // The hardware version is passed in hex and the size in decimal: version 60 becomes "3c".
    // execute() blocks until the program ends and returns a negative number if it cannot start or
    // crashes, so comparing with 0 covers those cases too.
    const QStringList args = {
        QStringLiteral("--make-image"), fileName,
        QStringLiteral("--hw"),         QString::number(hardwareVersion, 16),
        QStringLiteral("--size"),       QString::number(size),
    };
    return QProcess::execute(program(), args) == 0;
}
