// The simulated modem driven directly over its pseudo-terminal and its TCP
// port, with plain Qt devices, so the tests of the channels can trust it.

#include "support/modemsim.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QSerialPort>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// The password the simulator starts with unless told otherwise; most command strings below spell
// it out themselves.
const char password[] = "1234";

QByteArray blockPacket(int number, const QByteArray &data, int checksumDelta = 0)
{
    // Block 1 is framed as BLK=1234;001; followed by the raw data and one checksum byte. The
    // number is padded to three digits, and a longer one is kept whole.
    QByteArray packet = QByteArray("BLK=") + password + ';' + QByteArray::number(number).rightJustified(3, '0') + ';'
                        + data;
    // The sum covers the data alone, not the header, and its low byte is sent: 0xFF and 0x03 add
    // up to 0x102 and give 0x02. A checksumDelta of 1 makes a packet whose checksum is off by one.
    int sum = 0;
    for (char c : data)
        sum += static_cast<unsigned char>(c);
    packet += char((sum + checksumDelta) & 0xFF);
    return packet;
}

// Reads until the collected bytes end with `until` or `count` bytes came in.
QByteArray readUntil(QIODevice &device, const QByteArray &until, int count = -1, int timeoutMs = 3000)
{
    // On a timeout the bytes collected so far are returned and no error is raised, so a test
    // checks for silence by expecting an empty result.
    QByteArray got;
    QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        got += device.readAll();
        // The ending is looked for at the end of everything collected, and a count can be overshot
        // because readAll() takes all that is there. With the default of -1 the count plays no
        // part.
        if ((!until.isEmpty() && got.endsWith(until)) || (count >= 0 && got.size() >= count))
            return got;
        if (deadline.hasExpired())
            return got;
        // At least 1 ms, since the remaining time can round down to 0 just before the deadline.
        // The wait also lets the device do its reading and writing, as no event loop runs here.
        device.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())));
    }
}

QByteArray exchange(QIODevice &device, const QByteArray &command, const QByteArray &until = "\r\n")
{
    // The default ending suits answers of one line. A longer answer needs its last line, such as
    // OK, or the call may return in the middle. Bytes left from an earlier answer stand first in
    // the result.
    device.write(command);
    return readUntil(device, until);
}

// The rows of a comma-separated file, each split into its fields.
QList<QStringList> readCsv(const QString &path)
{
    QList<QStringList> rows;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return rows;
    // Fields are split at each comma with no quoting, and the empty piece after the last line
    // break is dropped. A file that cannot be opened gives no rows.
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString &line : lines)
        rows << line.split(QLatin1Char(','));
    return rows;
}

// A fleet modem's fault by name, from the .faults file beside the job list.
QMap<QString, QString> readFaults(const QString &csv)
{
    QMap<QString, QString> faults;
    const QList<QStringList> rows = readCsv(csv + ".faults");
    // Row 0 is the heading. A modem without a fault has no row, so looking its name up in the
    // result gives an empty string.
    for (int i = 1; i < rows.size(); ++i)
        faults.insert(rows.at(i).value(0), rows.at(i).value(1));
    return faults;
}

// name -> password from the job list.
QMap<QString, QString> readPasswords(const QString &csv)
{
    QMap<QString, QString> passwords;
    const QList<QStringList> rows = readCsv(csv);
    // Field 1 holds the connection and is skipped; value() gives an empty string where a row is
    // too short.
    for (int i = 1; i < rows.size(); ++i)
        passwords.insert(rows.at(i).value(0), rows.at(i).value(2));
    return passwords;
}

bool connectSocket(QTcpSocket &socket, quint16 port)
{
    socket.connectToHost(QHostAddress(QStringLiteral("127.0.0.1")), port);
    return socket.waitForConnected(3000);
}

// Whether a plain socket (as a client's, without SO_REUSEADDR) could be
// bound to the port of 127.0.0.1 now.
bool portIsFree(quint16 port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // A socket() or bind() that fails for whatever reason counts as not free. The descriptor is
    // closed again below, so the probe does not hold the port itself.
    const bool bound = fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) == 0;
    if (fd >= 0)
        ::close(fd);
    return bound;
}

bool openPort(QSerialPort &port, const QString &path, qint32 rate = 115200)
{
    port.setPortName(path);
    if (!port.open(QIODevice::ReadWrite))
        return false;
    return port.setBaudRate(rate);
}

} // namespace

// Each test starts the simulator it needs with its own switches and keeps it in a local variable,
// so no settings, passwords or logs pass from one test to the next. Commands and answers are
// compared as raw bytes, line ends included. The second argument false of start() goes with --tcp,
// where the modem has no pseudo-terminal.
class TstModemSim : public QObject
{
    Q_OBJECT

private slots:
    // Set before the first simulator starts, because a child process gets its environment at its
    // start.
    void initTestCase() { qputenv("XDG_RUNTIME_DIR", QDir::tempPath().toLocal8Bit()); }

    void answers_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QByteArray>("command");
        QTest::addColumn<QByteArray>("answer");

        // Each row sends one command to a fresh modem, and the answer is everything expected back.
        // ERROR: 0 refuses a wrong password, for a login and for a reset alike.
        QTest::newRow("login") << QStringList() << QByteArray("WRX=1234\r") << QByteArray("OK\r\n");
        QTest::newRow("login, wrong password")
            << QStringList() << QByteArray("WRX=4321\r") << QByteArray("ERROR: 0\r\n");
        QTest::newRow("reset, wrong password")
            << QStringList() << QByteArray("RST=4321\r") << QByteArray("ERROR: 0\r\n");
        QTest::newRow("own password") << QStringList{"--password", "secret"} << QByteArray("WRX=secret\r")
                                      << QByteArray("OK\r\n");
        QTest::newRow("version") << QStringList{"--hw-version", "A7"} << QByteArray("VER=1234\r")
                                 << QByteArray("A7 V2.17 build 0412\r\nOK\r\n");
        QTest::newRow("error code") << QStringList{"--error", "RST:7"} << QByteArray("RST=1234\r")
                                    << QByteArray("ERROR: 7\r\n");
        QTest::newRow("garbage") << QStringList{"--garbage", "WRX"} << QByteArray("WRX=1234\r")
                                 << QByteArray("#?GARBAGE?#\r\n");
        // 1024 bytes without a line end, the reason why answers() reads by count and not up to a
        // line break.
        QTest::newRow("long line") << QStringList{"--long-line", "DEF"} << QByteArray("DEF=1234\r")
                                   << QByteArray(1024, 'X');
        QTest::newRow("no password is right")
            << QStringList{"--fault", "badpass"} << QByteArray("WRX=1234\r") << QByteArray("ERROR: 0\r\n");
        // A CR before the header of a packet is complete makes an ordinary line of it.
        QTest::newRow("PUT without items") << QStringList() << QByteArray("PUT=1234\r") << QByteArray("ERROR: 2\r\n");
        QTest::newRow("BLK without a block number")
            << QStringList() << QByteArray("BLK=1234\r") << QByteArray("ERROR: 2\r\n");
        QTest::newRow("answer to STOP by fault switch")
            << QStringList{"--garbage", "STOP"} << QByteArray("STOP=1234\r") << QByteArray("#?GARBAGE?#\r\n");
        QTest::newRow("answered STOP") << QStringList{"--answer-stop"} << QByteArray("STOP=1234\r")
                                       << QByteArray("OK\r\n");
    }

    // A drip sends an answer a byte at a time; the echo sends every line
    // back after the login; a lost answer is carried out all the same.
    void dripEchoAndLostAnswers()
    {
        ModemSim sim;
        // Port 0 lets the system choose a free port, which tcpPort() then reports.
        QVERIFY(sim.start({"--tcp", "0", "--drip", "WRX:120", "--fault", "echo", "--lose-answer", "PSW"}, false));
        QTcpSocket socket;
        QVERIFY(connectSocket(socket, sim.tcpPort()));
        QElapsedTimer clock;
        // OK and its line end are 4 bytes at 120 ms each, 480 ms together; 20 ms are allowed as
        // slack, so 460 ms is the least accepted.
        clock.start();
        QCOMPARE(exchange(socket, "WRX=1234\r"), QByteArray("OK\r\n"));
        // Four bytes, the first after one step.
        QVERIFY2(clock.elapsed() >= 4 * 120 - 20, qPrintable(QString::number(clock.elapsed())));
        // The OK is given as the ending because the echoed line ends in a line break too and would
        // satisfy the default.
        QCOMPARE(exchange(socket, "RST=1234\r", "OK\r\n"), QByteArray("RST=1234\r\nOK\r\n"));
        QCOMPARE(exchange(socket, "PSW=1234;abcd\r", "\r\n"), QByteArray("PSW=1234;abcd\r\n"));
        // With its answer lost, nothing tells when the new password is in force, so the state is
        // polled.
        QTRY_COMPARE(sim.state().value("#password"), QStringLiteral("abcd"));
        // The echo follows the login, which is never echoed.
        QCOMPARE(exchange(socket, "WRX=abcd\r"), QByteArray("OK\r\n"));
    }

    // During a call a local modem that ignores the hang-up passes +++ and
    // ATH0 on to the modem, which does not answer them.
    void atModemIgnoringTheHangUp()
    {
        ModemSim sim;
        // The guard time is the silence needed before +++ counts as an escape. The 150 ms wait
        // below exceeds these 100 ms, so the missing OK is due to --at-ignore-hangup and not to a
        // +++ sent too early.
        QVERIFY(sim.start({"--atmodem", "--at-guard-ms", "100", "--at-ignore-hangup"}));
        QSerialPort port;
        QVERIFY(openPort(port, sim.ptyPath(), 9600));
        QCOMPARE(exchange(port, "ATD5551234\r"), QByteArray("CONNECT 9600\r\n"));
        QTest::qWait(150);
        port.write("+++");
        QCOMPARE(readUntil(port, "\r\n", -1, 1500), QByteArray());
        // The modem took "+++" as the start of a line; the line's end
        // makes it one it does not know.
        port.write("ATH0\r");
        QCOMPARE(readUntil(port, "\r\n", -1, 1500), QByteArray());
        // The call is still up, so the login gets through to the modem.
        QCOMPARE(exchange(port, "WRX=1234\r"), QByteArray("OK\r\n"));
        // The local modem logged the dialling alone; +++ and ATH0 went past it as data of the
        // call.
        QCOMPARE(sim.logged("AT RX"), (QList<QByteArray>{"ATD5551234\r"}));
    }

    void answers()
    {
        QFETCH(QStringList, args);
        QFETCH(QByteArray, command);
        QFETCH(QByteArray, answer);

        ModemSim sim;
        QVERIFY2(sim.start(args), qPrintable(sim.errorString()));
        QSerialPort port;
        QVERIFY(openPort(port, sim.ptyPath()));
        port.write(command);
        // The length of the expected answer ends the reading. A shorter answer is returned after
        // the timeout, and extra bytes that arrive with it make the comparison fail.
        QCOMPARE(readUntil(port, QByteArray(), answer.size()), answer);
        QCOMPARE(sim.receivedCommands(), QStringList{QString::fromLatin1(command)});
    }

    void silentCommandSendsNothing()
    {
        ModemSim sim;
        QVERIFY(sim.start({"--silent", "VER"}));
        QSerialPort port;
        QVERIFY(openPort(port, sim.ptyPath()));
        port.write("VER=1234\rWRX=1234\r");
        // Whatever came first would spoil the login's four bytes.
        QCOMPARE(readUntil(port, "\r\n"), QByteArray("OK\r\n"));
    }

    void getListsEveryKey()
    {
        ModemSim sim;
        QVERIFY(sim.start());
        QSerialPort port;
        QVERIFY(openPort(port, sim.ptyPath()));
        const QByteArray answer = exchange(port, "GET=1234\r", "OK\r\n");
        // Splitting at the line feed leaves the CR on each piece and an empty piece at the end.
        // That piece and the OK are taken off, and the 101 left are one line per setting.
        QList<QByteArray> lines = answer.split('\n');
        QCOMPARE(lines.takeLast(), QByteArray());
        QCOMPARE(lines.takeLast(), QByteArray("OK\r"));
        QCOMPARE(lines.size(), 101);
        QVERIFY(lines.contains("PHN9=+7\r"));
        QVERIFY(lines.contains("SCH2=8.8.8.8:8080\r"));
        QVERIFY(lines.contains("GRP0=0000000000\r"));
        QCOMPARE(sim.state().size(), 102); // the settings and the password
    }

    void putIsStoredAndDefaultsRestore()
    {
        ModemSim sim;
        QVERIFY(sim.start());
        QSerialPort port;
        QVERIFY(openPort(port, sim.ptyPath()));
        // A packet may end in * or in #; this one uses the first, the next one the second.
        QCOMPARE(exchange(port, "PUT=1234;APN1=internet;MODE=2;*"), QByteArray("OK\r\n"));
        // An item is split at its first equals sign, so WMSI becomes a=b. A part without one
        // belongs to the value before it, so WMSO becomes c;d and not c.
        QCOMPARE(exchange(port, "PUT=1234;WMSI=a=b;WMSO=c;d;#"), QByteArray("OK\r\n"));
        // Here no item stands before the part without an equals sign, so it cannot be joined to a
        // value and is a bad argument.
        QCOMPARE(exchange(port, "PUT=1234;nonsense;#"), QByteArray("ERROR: 2\r\n"));
        // Refused for its password, so MODE keeps the 2 of the first packet, as the state shows
        // below.
        QCOMPARE(exchange(port, "PUT=0000;MODE=1;#"), QByteArray("ERROR: 0\r\n"));
        QMap<QString, QString> state = sim.state();
        QCOMPARE(state.value("APN1"), QString("internet"));
        QCOMPARE(state.value("MODE"), QString("2"));
        QCOMPARE(state.value("WMSI"), QString("a=b"));
        QCOMPARE(state.value("WMSO"), QString("c;d"));
        QVERIFY(exchange(port, "GET=1234\r", "OK\r\n").contains("\r\nAPN1=internet\r\n"));

        QCOMPARE(exchange(port, "PSW=1234;9876\r"), QByteArray("OK\r\n"));
        // The new password counts at once. The defaults put MODE back to 0 but leave the password
        // at 9876.
        QCOMPARE(exchange(port, "DEF=9876\r"), QByteArray("OK\r\n"));
        state = sim.state();
        QCOMPARE(state.value("MODE"), QString("0"));
        QCOMPARE(state.value("#password"), QString("9876"));
    }

    void keepOldLeavesOneKeyUnchanged()
    {
        ModemSim sim;
        QVERIFY(sim.start({"--keep-old", "APN1", "--set", "APN1=old.apn"}));
        QSerialPort port;
        QVERIFY(openPort(port, sim.ptyPath()));
        // Answered with OK although APN1 is not taken, while MODE in the same packet is. The
        // answer hides the difference; reading the settings back shows it.
        QCOMPARE(exchange(port, "PUT=1234;APN1=new.apn;MODE=2;*"), QByteArray("OK\r\n"));
        QCOMPARE(exchange(port, "PUT=1234;APN2=second;#"), QByteArray("OK\r\n"));
        const QByteArray readBack = exchange(port, "GET=1234\r", "OK\r\n");
        QVERIFY(readBack.contains("\r\nAPN1=old.apn\r\n"));
        QVERIFY(readBack.contains("\r\nAPN2=second\r\n"));
        QVERIFY(readBack.contains("\r\nMODE=2\r\n"));
        QCOMPARE(sim.state().value("APN1"), QString("old.apn"));
    }

    void fixedSignal_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QByteArray>("item");
        QTest::newRow("default") << QStringList() << QByteArray("SYGN=21,0");
        QTest::newRow("fixed") << QStringList{"--fixed-signal", "7"} << QByteArray("SYGN=7,0");
        // With a level of 99 the second number becomes 99 as well; the other rows have 0 there.
        QTest::newRow("unknown") << QStringList{"--fixed-signal", "99"} << QByteArray("SYGN=99,99");
    }

    void fixedSignal()
    {
        QFETCH(QStringList, args);
        QFETCH(QByteArray, item);
        ModemSim sim;
        QVERIFY(sim.start(args));
        QSerialPort port;
        QVERIFY(openPort(port, sim.ptyPath()));
        // Asked three times, because a single answer would not show that the level stands still.
        for (int i = 0; i < 3; ++i)
            QVERIFY(exchange(port, "INFO=1234\r", "OK\r\n").contains("\r\n" + item + "\r\n"));
    }

    // The walk stays on the scale, moves, now and then cannot tell (99), and
    // is the same for the same seed.
    void signalDrifts()
    {
        // Starts a simulator of its own on each call, so the same seed begins the same walk again.
        // QVERIFY cannot be used in a lambda that returns a value; a failure gives an empty list
        // instead, which the check for 200 entries catches.
        auto walk = [](const QString &seed) {
            QList<QByteArray> levels;
            ModemSim sim;
            // With a period of 0, requests sent one right after the other still see the level
            // move.
            if (!sim.start({"--tcp", "0", "--drift", "--drift-period-ms", "0", "--seed", seed}, false))
                return levels;
            QTcpSocket socket;
            socket.connectToHost(QHostAddress(QStringLiteral("127.0.0.1")), sim.tcpPort());
            if (!socket.waitForConnected(3000))
                return levels;
            for (int i = 0; i < 200; ++i) {
                const QByteArray answer = exchange(socket, "INFO=1234\r", "OK\r\n");
                const int at = answer.indexOf("SYGN=");
                // Takes the text between SYGN=, 5 characters long, and the CR: from SYGN=21,0 it
                // cuts out 21,0.
                levels << answer.mid(at + 5, answer.indexOf('\r', at) - at - 5);
            }
            return levels;
        };
        const QList<QByteArray> levels = walk("5");
        QCOMPARE(levels.size(), 200);
        QSet<QByteArray> seen;
        for (const QByteArray &level : levels) {
            const QList<QByteArray> parts = level.split(',');
            QCOMPARE(parts.size(), 2);
            const int rssi = parts.at(0).toInt();
            // Two forms are allowed: a level from 0 to 31 followed by 0, or 99,99. A mixture such
            // as 99,0 fails.
            QVERIFY2((rssi >= 0 && rssi <= 31 && parts.at(1) == "0") || level == "99,99", level.constData());
            seen.insert(level);
        }
        QVERIFY(seen.contains("99,99"));
        QVERIFY(seen.size() > 3);
        QCOMPARE(walk("5"), levels);
        QVERIFY(walk("6") != levels);
    }

    void firmwareBlocksAreChecked()
    {
        ModemSim sim;
        QVERIFY(sim.start());
        QSerialPort port;
        QVERIFY(openPort(port, sim.ptyPath()));
        QByteArray data(512, '\0');
        // The factor 7 is odd, so the 512 bytes run through all 256 values twice, CR and semicolon
        // included, and the modem cannot take a CR for the end of the block. They add up to 65280,
        // or 0xFF00, so the right checksum is 0.
        for (int i = 0; i < data.size(); ++i)
            data[i] = char(i * 7);
        QCOMPARE(exchange(port, "ERF=1234\r"), QByteArray("OK\r\n"));
        QCOMPARE(exchange(port, blockPacket(0, data)), QByteArray("OK\r\n"));
        // A wrong checksum is refused, and so is block 2 in the next line, whose checksum is right
        // but whose turn has not come. Neither moves the count on, so block 1 is still accepted
        // after them.
        QCOMPARE(exchange(port, blockPacket(1, data, 1)), QByteArray("ERROR: 1\r\n"));
        QCOMPARE(exchange(port, blockPacket(2, data)), QByteArray("ERROR: 1\r\n"));
        QCOMPARE(exchange(port, blockPacket(1, data)), QByteArray("OK\r\n"));
        QCOMPARE(exchange(port, "ENF=1234\r"), QByteArray("OK\r\n"));
        // Two blocks of 512 bytes: the refused packets leave nothing in the image.
        QCOMPARE(sim.image(), data + data);
        // Entry 0 is ERF. The packet is logged as one entry, not cut at the CR inside it.
        QCOMPARE(sim.logged("RX").at(1), blockPacket(0, data));
    }

    // A block number that does not fit a number is a bad argument, also where
    // --drop-at-block compares it.
    void blockNumberOutOfRange_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("plain") << QStringList();
        QTest::newRow("drop at a block") << QStringList{"--drop-at-block", "5"};
    }

    void blockNumberOutOfRange()
    {
        QFETCH(QStringList, args);
        ModemSim sim;
        QVERIFY(sim.start(args));
        QSerialPort port;
        QVERIFY(openPort(port, sim.ptyPath()));
        QCOMPARE(exchange(port, "ERF=1234\r"), QByteArray("OK\r\n"));
        const QByteArray data(512, '\x11');
        QByteArray packet = blockPacket(0, data);
        // Twenty nines exceed an unsigned 64-bit number. The checksum covers the data alone and
        // stays right, so the answer is ERROR: 2 for the argument and not ERROR: 1.
        packet.replace(QByteArray(";000;"), QByteArray(";99999999999999999999;"));
        QCOMPARE(exchange(port, packet), QByteArray("ERROR: 2\r\n"));
        // The bad packet did not move the expected number on, so block 0 still fits.
        QCOMPARE(exchange(port, blockPacket(0, data)), QByteArray("OK\r\n"));
        QVERIFY(sim.isRunning());
    }

    void stateFileIsNotWrittenThroughLinks()
    {
        QTemporaryDir dir;
        const QString victim = dir.filePath("victim");
        QFile file(victim);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("untouched\n");
        file.close();
        const QString state = dir.filePath("state.txt");
        // The state file and the name with .tmp both point to victim, so a writer that opened
        // either path and wrote through it would change victim.
        QVERIFY(QFile::link(victim, state + ".tmp"));
        QVERIFY(QFile::link(victim, state));

        ModemSim sim;
        QVERIFY(sim.start({"--state-out", state}));
        QSerialPort port;
        QVERIFY(openPort(port, sim.ptyPath()));
        QCOMPARE(exchange(port, "PUT=1234;APN1=internet;#"), QByteArray("OK\r\n"));

        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("untouched\n"));
        // The state is now a file of its own where the link was. The link at state.txt.tmp stays
        // in place, which is why that name is in the list below.
        QVERIFY(!QFileInfo(state).isSymLink());
        QCOMPARE(ModemSim::readStateFile(state).value("APN1"), QString("internet"));
        // No temp file is left behind.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System),
                 (QStringList{"state.txt", "state.txt.tmp", "victim"}));
    }

    void tcpServerTakesClientsOneAfterAnother()
    {
        ModemSim sim;
        QVERIFY(sim.start({"--tcp", "0"}, false));
        QVERIFY(sim.ptyPath().isEmpty());
        QVERIFY(sim.tcpPort() != 0);
        // The second round shows that the listener goes on after its first client has left.
        for (int round = 0; round < 2; ++round) {
            QTcpSocket socket;
            socket.connectToHost(QHostAddress(QStringLiteral("127.0.0.1")), sim.tcpPort());
            QVERIFY(socket.waitForConnected(3000));
            QCOMPARE(exchange(socket, "WRX=1234\r"), QByteArray("OK\r\n"));
            socket.disconnectFromHost();
            QVERIFY(sim.waitForLog("# TCP client closed"));
            // waitForDisconnected() fails on a socket that is already unconnected, so the state is
            // looked at first.
            QVERIFY(socket.state() == QAbstractSocket::UnconnectedState || socket.waitForDisconnected(3000));
        }
    }

    void tcpDropAfterBytesClosesTheClient()
    {
        ModemSim sim;
        // The 12 counts received bytes. The login takes 9 of them, so the link goes after the
        // three letters GET, before that command is complete.
        QVERIFY(sim.start({"--tcp", "0", "--drop-after", "12"}, false));
        QTcpSocket socket;
        socket.connectToHost(QHostAddress(QStringLiteral("127.0.0.1")), sim.tcpPort());
        QVERIFY(socket.waitForConnected(3000));
        QCOMPARE(exchange(socket, "WRX=1234\r"), QByteArray("OK\r\n"));
        socket.write("GET=1234\r");
        QVERIFY(socket.state() == QAbstractSocket::UnconnectedState || socket.waitForDisconnected(3000));
    }

    void ptyServesAgainAfterReopen()
    {
        ModemSim sim;
        QVERIFY(sim.start());
        {
            QSerialPort port;
            QVERIFY(openPort(port, sim.ptyPath()));
            QCOMPARE(exchange(port, "WRX=1234\r"), QByteArray("OK\r\n"));
            // An answer left unread must not reach the next user of the port.
            port.write("GET=1234\r");
            // Pushes the command out before the port closes at the end of the block; without it
            // the modem might have nothing to answer.
            QVERIFY(port.waitForBytesWritten(1000));
            QVERIFY(sim.waitForCommand("GET="));
        }
        // The port is opened again after the simulator has noticed the close;
        // ptyDropIsOverWithTheNextOpening() covers the case without this wait.
        QVERIFY(sim.waitForLog("# pty closed"));
        QSerialPort port;
        QVERIFY(openPort(port, sim.ptyPath()));
        QCOMPARE(exchange(port, "WRX=1234\r"), QByteArray("OK\r\n"));
    }

    void ptyDropIsOverWithTheNextOpening()
    {
        ModemSim sim;
        QVERIFY(sim.start({"--drop-after", "12"}));
        QSerialPort port;
        QVERIFY(openPort(port, sim.ptyPath()));
        QCOMPARE(exchange(port, "WRX=1234\r"), QByteArray("OK\r\n"));
        // The login used 9 of the 12 bytes, so the letters RST are still taken and everything from
        // the equals sign on is ignored.
        port.write("RST=1234\rWRX=1234\r");
        QVERIFY(sim.waitForLog("not answering"));
        QTRY_COMPARE(sim.logged("IGNORED"), QList<QByteArray>{"=1234\rWRX=1234\r"});
        // Closed and reopened at once, faster than a hang-up may show.
        port.close();
        QVERIFY(openPort(port, sim.ptyPath()));
        QCOMPARE(exchange(port, "WRX=1234\r"), QByteArray("OK\r\n"));
    }

    void atModemDialsAndHangsUp()
    {
        ModemSim sim;
        // The limit of two commands holds for each call. The first call sends one and is hung up
        // by hand; in the second the login is the first and RST the second, after which the
        // carrier is lost.
        QVERIFY(sim.start({"--atmodem", "--at-guard-ms", "100", "--at-drop-after-commands", "2"}));
        QSerialPort port;
        QVERIFY(openPort(port, sim.ptyPath(), 9600));
        QCOMPARE(exchange(port, "AT\r"), QByteArray("OK\r\n"));
        QCOMPARE(exchange(port, "ATD5551234\r"), QByteArray("CONNECT 9600\r\n"));
        QCOMPARE(exchange(port, "WRX=1234\r"), QByteArray("OK\r\n"));
        QTest::qWait(150); // the escape sequence needs the guard time of silence
        QCOMPARE(exchange(port, "+++"), QByteArray("OK\r\n"));
        QCOMPARE(exchange(port, "ATH0\r"), QByteArray("OK\r\n"));
        QCOMPARE(sim.logged("AT RX"), (QList<QByteArray>{"AT\r", "ATD5551234\r", "+++", "ATH0\r"}));

        // The second call drops after two modem commands.
        QCOMPARE(exchange(port, "ATD5551234\r"), QByteArray("CONNECT 9600\r\n"));
        QCOMPARE(exchange(port, "WRX=1234\r"), QByteArray("OK\r\n"));
        // The answer to the last command still arrives whole before the call drops, so both lines
        // are expected in this order.
        QCOMPARE(exchange(port, "RST=1234\r", "NO CARRIER\r\n"), QByteArray("OK\r\nNO CARRIER\r\n"));
    }

    void atModemDialResults_data()
    {
        QTest::addColumn<QString>("result");
        QTest::addColumn<QByteArray>("answer");
        QTest::newRow("no carrier") << "nocarrier" << QByteArray("NO CARRIER\r\n");
        QTest::newRow("busy") << "busy" << QByteArray("BUSY\r\n");
    }

    void atModemDialResults()
    {
        QFETCH(QString, result);
        QFETCH(QByteArray, answer);
        ModemSim sim;
        QVERIFY(sim.start({"--atmodem", "--at-echo", "--at-dial", result}));
        QSerialPort port;
        QVERIFY(openPort(port, sim.ptyPath(), 9600));
        // With --at-echo the command comes back ahead of the result. The echo ends in a line break
        // itself, so OK is given as the ending.
        QCOMPARE(exchange(port, "AT\r", "OK\r\n"), QByteArray("AT\r\nOK\r\n"));
        QCOMPARE(exchange(port, "ATD1\r", answer), "ATD1\r\n" + answer);
    }

    void meterOpensTransparentMode()
    {
        ModemSim sim;
        QVERIFY(sim.start({"--meter", "13572468", "--meter-idle-ms", "0"}));
        QSerialPort port;
        QVERIFY(openPort(port, sim.ptyPath(), 9600));

        // Not transparent yet: the meter does not listen at 9600 before the sign-on.
        port.write("WRX=1234\r");
        // The log writes a CR as a backslash and an r, so the text looked for contains those two
        // characters.
        QVERIFY(sim.waitForLog("METER IGNORED@9600 WRX=1234\\r"));

        QVERIFY(port.setBaudRate(300));
        QCOMPARE(exchange(port, "/?!\r\n"), QByteArray("/VLK5MTR-100\r\n"));
        // Written as two literals, because \x06051 would be read as one long hexadecimal escape.
        port.write("\x06"
                   "051\r\n");
        // The rate is changed after the simulator has said that it waits for this, and the meter's
        // next message is then read at 9600.
        QVERIFY(sim.waitForLog("waiting for the port to switch to 9600 baud"));
        QVERIFY(port.setBaudRate(9600));
        const QByteArray p0 = readUntil(port, QByteArray(), 16);
        QCOMPARE(p0.left(4), QByteArray("\x01P0\x02"));
        QCOMPARE(p0.size(), 16);

        // The last byte is the XOR of all bytes after the first, 0x69 for these digits, so another
        // password needs another check byte. The length is 4 bytes of head, 10 for the digits with
        // their brackets, the end mark and the check byte: 16.
        const QByteArray p1("\x01P1\x02(13572468)\x03\x69", 16);
        QCOMPARE(exchange(port, p1, "\x06"), QByteArray("\x06"));
        // Built in the same way; the XOR over its 13 inner bytes is 0x3F.
        const QByteArray w1("\x01W1\x02S0N(0A50)\x03\x3F", 15);
        port.write(w1);
        QCOMPARE(readUntil(port, QByteArray(), 5).size(), 5);
        // The first two entries are the sign-on and the choice of 9600 baud, so they are skipped.
        QCOMPARE(sim.logged("METER RX").mid(2), (QList<QByteArray>{p1, w1}));

        // The line that was ignored before the sign-on is now answered, and this still holds after
        // the port has been closed and opened again.
        QCOMPARE(exchange(port, "WRX=1234\r"), QByteArray("OK\r\n"));
        port.close();
        QVERIFY(openPort(port, sim.ptyPath(), 9600));
        QCOMPARE(exchange(port, "WRX=1234\r"), QByteArray("OK\r\n"));
    }

    void meterRefusesWrongPassword()
    {
        ModemSim sim;
        // Differs from the 13572468 sent below, whose check byte is right, so the password alone
        // is the ground for refusal.
        QVERIFY(sim.start({"--meter", "11111111"}));
        QSerialPort port;
        QVERIFY(openPort(port, sim.ptyPath(), 300));
        QCOMPARE(exchange(port, "/?!\r\n"), QByteArray("/VLK5MTR-100\r\n"));
        port.write("\x06"
                   "051\r\n");
        QVERIFY(sim.waitForLog("waiting for the port"));
        QVERIFY(port.setBaudRate(9600));
        QCOMPARE(readUntil(port, QByteArray(), 16).size(), 16);
        QCOMPARE(exchange(port, QByteArray("\x01P1\x02(13572468)\x03\x69", 16), "\x15"), QByteArray("\x15"));
        // The packet is the one meterOpensTransparentMode() gets through with; here it is refused
        // because no password was accepted before it.
        QCOMPARE(exchange(port, QByteArray("\x01W1\x02S0N(0A50)\x03\x3F", 15), "\x15"), QByteArray("\x15"));
    }

    void fleetModemsAnswerOnTheirOwnPorts()
    {
        QTemporaryDir dir;
        const QString csv = dir.filePath("jobs.csv");
        ModemSim sim;
        QVERIFY2(sim.start({"--fleet", "3", "--fleet-csv", csv, "--seed", "7", "--fleet-state-dir", dir.path()}),
                 qPrintable(sim.errorString()));
        const QMap<QString, quint16> ports = sim.fleetPorts();
        QCOMPARE(ports.keys(), (QList<QString>{"m001", "m002", "m003"}));

        const QList<QStringList> rows = readCsv(csv);
        QCOMPARE(rows.size(), 4);
        QCOMPARE(rows.at(0), (QStringList{"name", "connection", "password"}));
        QSet<QString> passwords;
        for (int i = 1; i < rows.size(); ++i) {
            const QString name = rows.at(i).at(0);
            QCOMPARE(rows.at(i).at(1), QString("tcp:127.0.0.1:%1").arg(ports.value(name)));
            passwords.insert(rows.at(i).at(2));
        }
        QCOMPARE(passwords.size(), 3);
        // The faults file is written even when there are no faults, with the heading alone.
        QCOMPARE(readCsv(csv + ".faults"), (QList<QStringList>{{"name", "fault"}}));

        for (int i = 1; i < rows.size(); ++i) {
            const QString name = rows.at(i).at(0);
            const QByteArray own = rows.at(i).at(2).toLatin1();
            // The password of the next modem, with the last going back to the first: i of 1, 2, 3
            // gives rows 2, 3, 1. A password that is right elsewhere in the fleet must not work
            // here.
            const QByteArray other = rows.at(i % 3 + 1).at(2).toLatin1();
            QTcpSocket socket;
            QVERIFY(connectSocket(socket, ports.value(name)));
            QCOMPARE(exchange(socket, "WRX=" + other + "\r"), QByteArray("ERROR: 0\r\n"));
            QCOMPARE(exchange(socket, "WRX=" + own + "\r"), QByteArray("OK\r\n"));
            const QByteArray settings = exchange(socket, "GET=" + own + "\r", "OK\r\n");
            QVERIFY(settings.contains("\r\nAPN1=internet." + name.toLatin1() + "\r\n"));
            QCOMPARE(exchange(socket, "PUT=" + own + ";MODE=2;#"), QByteArray("OK\r\n"));
            // Read without waiting, so a modem has to write its state file before it sends the OK.
            const QMap<QString, QString> state = ModemSim::readStateFile(dir.filePath(name + ".state"));
            QCOMPARE(state.value("MODE"), QString("2"));
            QCOMPARE(state.value("#password"), QString::fromLatin1(own));
        }
    }

    void fleetIsDeterministic()
    {
        QTemporaryDir dir;
        // Both files are read while the simulator still runs; it ends with the lambda. If it does
        // not start, the maps are empty and the check for 100 modems fails.
        auto plan = [&dir](const QString &seed, const QString &name) {
            const QString csv = dir.filePath(name);
            ModemSim sim;
            // Percentages are taken of the 100 modems and plain numbers as they are: 2 silent, 1
            // badpass, 3 drop and 1 keep-old, together the 7 expected below.
            if (!sim.start({"--fleet", "100", "--fleet-csv", csv, "--seed", seed, "--quiet", "--fleet-faults",
                            "silent=2%,badpass=1%,drop=3,keep-old=APN1:1%"}))
                return qMakePair(QMap<QString, QString>(), QMap<QString, QString>());
            return qMakePair(readPasswords(csv), readFaults(csv));
        };
        const auto first = plan("11", "a.csv");
        QCOMPARE(first.first.size(), 100);
        QCOMPARE(first.first.firstKey(), QString("m001"));
        QCOMPARE(first.first.lastKey(), QString("m100"));
        const QStringList faults = first.second.values();
        QCOMPARE(faults.size(), 7);
        QCOMPARE(faults.count("silent"), 2);
        QCOMPARE(faults.count("badpass"), 1);
        QCOMPARE(faults.count("drop"), 3);
        QCOMPARE(faults.count("keep-old=APN1"), 1);

        QCOMPARE(plan("11", "b.csv"), first);
        const auto other = plan("12", "c.csv");
        QVERIFY(other.first != first.first);
        // The switch fixes how many modems have each fault, so the seed shows in which ones have
        // them.
        QVERIFY(other.second != first.second);
    }

    void fleetFaultsBehaveAsStated()
    {
        QTemporaryDir dir;
        const QString csv = dir.filePath("jobs.csv");
        ModemSim sim;
        // Four faults for four modems, so each modem has one and each fault occurs once.
        QVERIFY(sim.start(
            {"--fleet", "4", "--fleet-csv", csv, "--fleet-faults", "silent=1,badpass=1,drop=1,keep-old=APN1:1"}));
        const QMap<QString, QString> passwords = readPasswords(csv);
        // Turns name to fault into fault to name. This needs each fault to occur once, as a second
        // modem with the same fault would overwrite the first.
        QMap<QString, QString> byFault;
        const QMap<QString, QString> faults = readFaults(csv);
        for (auto it = faults.cbegin(); it != faults.cend(); ++it)
            byFault.insert(it.value(), it.key());
        QCOMPARE(byFault.keys(), (QList<QString>{"badpass", "drop", "keep-old=APN1", "silent"}));
        auto login = [&](const QString &name) { return "WRX=" + passwords.value(name).toLatin1() + "\r"; };

        { // never answers, whatever comes
            const QString name = byFault.value("silent");
            QTcpSocket socket;
            QVERIFY(connectSocket(socket, sim.fleetPorts().value(name)));
            socket.write(login(name) + "VER=" + passwords.value(name).toLatin1() + "\r");
            // VER is the second command, so once it is logged the login has come in too. Without
            // this wait the client could leave before the modem had heard it.
            QVERIFY(sim.waitForLog(name + " RX VER="));
            socket.disconnectFromHost();
            QVERIFY(sim.waitForLog(name + " # TCP client closed"));
            QVERIFY(sim.logged(name + " TX").isEmpty());
            QCOMPARE(socket.readAll(), QByteArray());
        }
        { // refuses the right password
            const QString name = byFault.value("badpass");
            QTcpSocket socket;
            QVERIFY(connectSocket(socket, sim.fleetPorts().value(name)));
            QCOMPARE(exchange(socket, login(name)), QByteArray("ERROR: 0\r\n"));
        }
        { // the settings break off and the link goes
            const QString name = byFault.value("drop");
            QTcpSocket socket;
            QVERIFY(connectSocket(socket, sim.fleetPorts().value(name)));
            QCOMPARE(exchange(socket, login(name)), QByteArray("OK\r\n"));
            socket.write("GET=" + passwords.value(name).toLatin1() + "\r");
            QVERIFY(socket.state() == QAbstractSocket::UnconnectedState || socket.waitForDisconnected(3000));
            // Bytes that came in before the close can still be read from the socket.
            const QByteArray partial = socket.readAll();
            QVERIFY(partial.count('\n') > 10);
            // The break falls between two lines, so the missing OK is the sign that the list is
            // incomplete.
            QVERIFY(partial.endsWith("\r\n"));
            QVERIFY(!partial.contains("OK\r\n"));
        }
        { // a write is acknowledged, one value stays as it was
            const QString name = byFault.value("keep-old=APN1");
            const QByteArray password = passwords.value(name).toLatin1();
            QTcpSocket socket;
            QVERIFY(connectSocket(socket, sim.fleetPorts().value(name)));
            QCOMPARE(exchange(socket, login(name)), QByteArray("OK\r\n"));
            QCOMPARE(exchange(socket, "PUT=" + password + ";APN1=changed;MODE=2;#"), QByteArray("OK\r\n"));
            const QByteArray readBack = exchange(socket, "GET=" + password + "\r", "OK\r\n");
            QVERIFY(readBack.contains("\r\nAPN1=internet." + name.toLatin1() + "\r\n"));
            QVERIFY(readBack.contains("\r\nMODE=2\r\n"));
        }
    }

    // After RST a TCP modem drops its client and refuses connections for
    // --reset-ms, then answers again; with an APN the network does not know
    // it stays away. The state file tells which.
    void tcpModemIsAwayWhileItRestarts()
    {
        ModemSim sim;
        // The modem is away for 700 ms, during which the refused connection below is tried. It
        // comes back as long as its APN1 is one of the two listed.
        QVERIFY(sim.start({"--tcp", "0", "--reset-ms", "700", "--network-apn", "internet.test,m2m.test"}, false));
        QCOMPARE(sim.state().value("#away"), QString("no"));
        QCOMPARE(sim.state().value("#puts"), QString("0"));
        auto restart = [&sim](const QByteArray &apn) {
            QTcpSocket socket;
            if (!connectSocket(socket, sim.tcpPort()))
                return false;
            // Each call makes one PUT and one RST, which is what #puts and #resets are compared
            // with: 2 and 2 after the second call.
            if (exchange(socket, "WRX=1234\r") != "OK\r\n"
                || exchange(socket, "PUT=1234;APN1=" + apn + ";#") != "OK\r\n"
                || exchange(socket, "RST=1234\r") != "OK\r\n")
                return false;
            return socket.state() == QAbstractSocket::UnconnectedState || socket.waitForDisconnected(3000);
        };
        QVERIFY(restart("m2m.test"));
        QCOMPARE(sim.state().value("#away"), QString("yes"));
        QCOMPARE(sim.state().value("#resets"), QString("1"));
        QVERIFY(sim.waitForLog("# restarting: TCP connections refused"));
        QTcpSocket refused;
        refused.connectToHost(QHostAddress(QStringLiteral("127.0.0.1")), sim.tcpPort());
        QVERIFY(!refused.waitForConnected(3000));
        // Refused, not timed out: nothing accepts connections on the port during the restart.
        QCOMPARE(refused.error(), QAbstractSocket::ConnectionRefusedError);

        QVERIFY(sim.waitForLog("# back: accepting TCP connections"));
        QTRY_COMPARE(sim.state().value("#away"), QString("no"));
        QVERIFY(restart("internet.unknown"));
        const QMap<QString, QString> state = sim.state();
        QCOMPARE(state.value("APN1"), QString("internet.unknown"));
        QCOMPARE(state.value("#away"), QString("never"));
        QCOMPARE(state.value("#puts"), QString("2"));
        QCOMPARE(state.value("#resets"), QString("2"));
        // This restart's own line, not the first one's: until then the
        // listener may still take a connection.
        QTRY_COMPARE_WITH_TIMEOUT(sim.log().count("# restarting: TCP connections refused"), 2, 5000);
        QElapsedTimer waited;
        // The 2 s are almost three times the 700 ms of a usual restart, so a modem that came back
        // would be met by one of the attempts.
        waited.start();
        while (waited.elapsed() < 2000) {
            QTcpSocket socket;
            socket.connectToHost(QHostAddress(QStringLiteral("127.0.0.1")), sim.tcpPort());
            QVERIFY(!socket.waitForConnected(1000));
            QTest::qWait(200);
        }
    }

    // While it restarts the port stays the modem's, even when the client
    // dropped the link at once (nothing of it lingers): no other socket (a
    // client's own port, among a large fleet's many links) takes it, and
    // the modem listens on it again when it is back.
    void restartingModemKeepsItsPort()
    {
        ModemSim sim;
        // The time away is long enough to probe the port before the modem is back.
        QVERIFY(sim.start({"--tcp", "0", "--reset-ms", "1500"}, false));
        QTcpSocket socket;
        QVERIFY(connectSocket(socket, sim.tcpPort()));
        QCOMPARE(exchange(socket, "WRX=1234\r"), QByteArray("OK\r\n"));
        QCOMPARE(exchange(socket, "RST=1234\r"), QByteArray("OK\r\n"));
        socket.abort();
        QVERIFY(sim.waitForLog("# restarting: TCP connections refused"));
        QVERIFY(!portIsFree(sim.tcpPort()));
        QVERIFY(sim.waitForLog("# back: accepting TCP connections"));
        QTcpSocket back;
        QVERIFY(connectSocket(back, sim.tcpPort()));
        QCOMPARE(exchange(back, "WRX=1234\r"), QByteArray("OK\r\n"));
    }

    // On the pty a restarting modem hears nothing, then answers again.
    void ptyModemIsSilentWhileItRestarts()
    {
        ModemSim sim;
        QVERIFY(sim.start({"--reset-ms", "600"}));
        QSerialPort port;
        QVERIFY(openPort(port, sim.ptyPath()));
        QCOMPARE(exchange(port, "RST=1234\r"), QByteArray("OK\r\n"));
        // exchange() listens for 3 s, well past the 600 ms of the restart, so the empty result
        // shows that the login was thrown away and not answered late.
        QCOMPARE(exchange(port, "WRX=1234\r"), QByteArray());
        QVERIFY(sim.logged("IGNORED").contains("WRX=1234\r"));
        QVERIFY(sim.waitForLog("# restart over, answering again"));
        QCOMPARE(exchange(port, "WRX=1234\r"), QByteArray("OK\r\n"));
    }

    // late-back is away three times as long as the others; never-back stays away.
    void fleetRestartFaults()
    {
        QTemporaryDir dir;
        const QString csv = dir.filePath("jobs.csv");
        ModemSim sim;
        // One modem is late-back, one never-back, and the third has no fault.
        QVERIFY(sim.start({"--fleet", "3", "--fleet-csv", csv, "--fleet-state-dir", dir.path(), "--reset-ms", "400",
                           "--fleet-faults", "late-back=1,never-back=1"}));
        const QMap<QString, QString> passwords = readPasswords(csv);
        const QMap<QString, QString> faults = readFaults(csv);
        QCOMPARE(faults.size(), 2);
        // All are restarted first and followed up in a second loop, so their times away overlap.
        for (const QString &name : passwords.keys()) {
            QTcpSocket socket;
            QVERIFY(connectSocket(socket, sim.fleetPorts().value(name)));
            QCOMPARE(exchange(socket, "RST=" + passwords.value(name).toLatin1() + "\r"), QByteArray("OK\r\n"));
        }
        for (const QString &name : passwords.keys()) {
            const QString fault = faults.value(name);
            // Three times 400 ms makes the 1200 of late-back. A modem without a fault has an empty
            // string here and gets the last text.
            const QString log = name
                                + (fault == "never-back"  ? " # restarting: never comes back"
                                   : fault == "late-back" ? " # restarting: away for 1200 ms"
                                                          : " # restarting: away for 400 ms");
            QVERIFY2(sim.waitForLog(log), qPrintable(log));
            if (fault != "never-back")
                QVERIFY(sim.waitForLog(name + " # back: accepting TCP connections"));
            const QString away = fault == "never-back" ? "never" : "no";
            QTRY_COMPARE(ModemSim::readStateFile(dir.filePath(name + ".state")).value("#away"), away);
        }
    }

    // An answer leaves no earlier than the latency after the command came in.
    void latencyDelaysAnswers()
    {
        ModemSim sim;
        QVERIFY(sim.start({"--tcp", "0", "--latency", "300"}, false));
        QTcpSocket socket;
        QVERIFY(connectSocket(socket, sim.tcpPort()));
        QElapsedTimer clock;
        // Started before the command is written, so the time measured cannot be shorter than the
        // latency. No upper limit is checked, as that would depend on the load of the machine.
        clock.start();
        QCOMPARE(exchange(socket, "WRX=1234\r"), QByteArray("OK\r\n"));
        QVERIFY2(clock.elapsed() >= 300, qPrintable(QString::number(clock.elapsed())));
        clock.restart();
        QVERIFY(exchange(socket, "GET=1234\r", "OK\r\n").endsWith("\r\nOK\r\n"));
        QVERIFY(clock.elapsed() >= 300);
    }

    void badFleetArguments_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("reason");
        // This row brings its own --fleet, so the test adds no job list to it.
        QTest::newRow("no job list") << QStringList{"--fleet", "3"} << "--fleet-csv";
        QTest::newRow("share over 100%") << QStringList{"--fleet-faults", "silent=150%"} << "silent=150%";
        // 2 and 2 make 4 faulty modems in a fleet of 3.
        QTest::newRow("more faults than modems") << QStringList{"--fleet-faults", "silent=2,drop=2"} << "4 faulty";
        QTest::newRow("unknown fault") << QStringList{"--fleet-faults", "melt=1"} << "melt";
        QTest::newRow("keep-old without a key") << QStringList{"--fleet-faults", "keep-old=1"} << "keep-old=1";
        // Fleet modems get their passwords from the seed, so a common one is refused.
        QTest::newRow("own password") << QStringList{"--password", "x"} << "--seed";
        QTest::newRow("no modems") << QStringList{"--fleet", "0"} << "--fleet";
    }

    void badFleetArguments()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        QStringList all = args;
        // A row that names no fleet gets a valid one in front, so its own switch is the one thing
        // wrong with the command line.
        if (!all.contains("--fleet"))
            all = QStringList{"--fleet", "3", "--fleet-csv", dir.filePath("jobs.csv")} + all;
        QProcess process;
        // Run directly and not through a ModemSim object, since the exit code and the error text
        // are what is checked.
        process.start(ModemSim::program(), all);
        QVERIFY(process.waitForFinished(10000));
        QCOMPARE(process.exitCode(), 2);
        const QString why = QString::fromLocal8Bit(process.readAllStandardError());
        QVERIFY2(why.contains(reason), qPrintable(why));
        // Bad arguments must be turned down before a job list is written.
        QVERIFY(!QFile::exists(dir.filePath("jobs.csv")));
    }

    void makeImageMasksTheHardwareVersion()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath("fw.vka");
        // 1281 is the smallest size that has a byte at offset 1280, where the hardware version
        // goes. It is stored masked: 0x3C XOR 0x5A gives 0x66.
        QVERIFY(ModemSim::makeImage(file, 0x3C, 1281));
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        QCOMPARE(bytes.size(), 1281);
        QCOMPARE(static_cast<unsigned char>(bytes.at(1280)), static_cast<unsigned char>(0x3C ^ 0x5A));
    }

    void makeImageRefusesHugeSizes_data()
    {
        QTest::addColumn<QString>("size");
        // 16 MiB are 16777216 bytes, so this is the first size over the limit.
        QTest::newRow("one byte over 16 MiB") << "16777217";
        QTest::newRow("a terabyte") << "1099511627776";
        QTest::newRow("more than 64 bits") << "99999999999999999999";
    }

    void makeImageRefusesHugeSizes()
    {
        QFETCH(QString, size);
        QTemporaryDir dir;
        const QString file = dir.filePath("fw.vka");
        QProcess process;
        process.start(ModemSim::program(), {"--make-image", file, "--hw", "3C", "--size", size});
        QVERIFY(process.waitForFinished(10000));
        // A crash could also leave a code other than 0, so a normal exit is checked first.
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QVERIFY(process.exitCode() != 0);
        const QByteArray why = process.readAllStandardError();
        QVERIFY2(why.contains("--size"), why.constData());
        // A refused size leaves no file behind, not even a short one.
        QVERIFY(!QFile::exists(file));
    }
};

QTEST_MAIN(TstModemSim)
#include "tst_modemsim.moc"
