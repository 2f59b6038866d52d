#include "channels/vchannelsocket.h"
#include "protocol/vcommand.h"
#include "support/testprogresssink.h"

#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

#ifdef Q_OS_WIN
#include <winsock2.h>
using socklen_t = int;
#else
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace {
// Shortens the channel's wait so that the cases with a silent peer end quickly. The value must
// still leave room for a loopback exchange in which client and server share one thread.
class FastSocket : public VChannelSocket
{
public:
    int timeout() const override { return 300; }
};

// A modem in server mode on the loopback: answers the login and RST.
class ModemServer : public QObject
{
public:
    ModemServer()
    {
        // Port 0 lets the system pick a free port, so the tests do not depend on a fixed one;
        // port() reports the choice.
        server.listen(QHostAddress(QHostAddress::LocalHost), 0);
        connect(&server, &QTcpServer::newConnection, this, [this] {
            // One newConnection signal may stand for several waiting connections, so the queue is
            // emptied each time. The sockets are children of the server, which deletes them.
            while (QTcpSocket *client = server.nextPendingConnection()) {
                ++connections;
                clients.append(client);
                connect(client, &QTcpSocket::readyRead, this, [this, client] { serve(client); });
            }
        });
    }

    // Each read is parsed by itself, without a buffer across reads, so a command has to arrive
    // whole. "WRX=1234\rRST=1234\r" splits into two commands and an empty tail, and the tail
    // matches nothing.
    void serve(QTcpSocket *client)
    {
        const QByteArray bytes = client->readAll();
        received += bytes;
        for (const QByteArray &line : bytes.split('\r')) {
            if ((line.startsWith("WRX=") && answerLogin) || line.startsWith("RST="))
                client->write("OK\r\n");
            // The answer is pushed out before the close, so the client can find both waiting in
            // its socket.
            if (line.startsWith("RST=") && closeAfterCommand) {
                client->flush();
                client->disconnectFromHost();
            }
        }
    }

    // Starts an orderly close and forgets the sockets without deleting them. After this call
    // clients.first() means a connection made later.
    void dropClients()
    {
        for (QTcpSocket *client : qAsConst(clients))
            client->disconnectFromHost();
        clients.clear();
    }

    quint16 port() const { return server.serverPort(); }

    QTcpServer server;
    QList<QTcpSocket *> clients;
    // Collects the bytes of all connections in order, so a repeated login shows up as a second
    // WRX.
    QByteArray received;
    int connections = 0;
    bool answerLogin = true;
    // Closes the connection right after answering a command, as a modem
    // that serves one command per connection does.
    bool closeAfterCommand = false;
};

// A listening socket whose accept queue is full and never drained, so that
// a further connection attempt stays in its handshake on the loopback.
class FullListener
{
public:
    FullListener()
    {
#ifdef Q_OS_WIN
        WSADATA data;
        WSAStartup(MAKEWORD(2, 2), &data);
#endif
        fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (::bind(fd, reinterpret_cast<sockaddr *>(&address), length) != 0 || ::listen(fd, 0) != 0)
            return;
        ::getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length);
        port = ntohs(address.sin_port);
        for (int i = 0; i < 8; ++i) {
            auto *filler = new QTcpSocket;
            filler->connectToHost(QHostAddress(QHostAddress::LocalHost), port);
            if (!filler->waitForConnected(300)) {
                filler->abort();
                delete filler;
                full = true;
                return;
            }
            fillers.append(filler);
        }
    }
    ~FullListener()
    {
        qDeleteAll(fillers);
#ifdef Q_OS_WIN
        ::closesocket(fd);
#else
        ::close(fd);
#endif
    }

    int fd = -1;
    quint16 port = 0;
    bool full = false;
    QList<QTcpSocket *> fillers;
};

// The command object lives only for this call while the channel outlives it, so a link that
// survives between two calls was kept by the channel.
bool reset(VChannel *channel)
{
    VCommand command("RST=%1\r", "Resetting Modem...", channel, nullptr);
    return command.run();
}
} // namespace

class TstVChannelSocket : public QObject
{
    Q_OBJECT

private slots:
    void oneConnectionServesTwoOperations()
    {
        ModemServer modem;
        FastSocket channel;
        channel.setHost("127.0.0.1");
        channel.setPort(modem.port());
        channel.setPassword("1234");
        QSignalSpy spy(&channel, &VChannel::connected);

        QVERIFY(reset(&channel));
        QVERIFY(reset(&channel));
        // A second login would show here as another connection or as another WRX in the received
        // bytes.
        QCOMPARE(modem.connections, 1);
        QCOMPARE(modem.received, QByteArray("WRX=1234\rRST=1234\rRST=1234\r"));
        QVERIFY(channel.isConnected());

        channel.close();
        QVERIFY(!channel.isOpen());
        // The two runs and the close give two emissions in total: the second run reused the link
        // and added none, and the close reported false.
        QCOMPARE(spy.count(), 2);
        QCOMPARE(spy.at(1).at(0).toBool(), false);
        // The server notices the disconnect only when events are processed, so the state is
        // polled.
        QTRY_COMPARE(modem.clients.first()->state(), QAbstractSocket::UnconnectedState);
    }

    void modemClosesBetweenOperations()
    {
        ModemServer modem;
        FastSocket channel;
        channel.setHost("127.0.0.1");
        channel.setPort(modem.port());
        channel.setPassword("1234");
        QSignalSpy spy(&channel, &VChannel::connected);

        QVERIFY(reset(&channel));
        modem.dropClients();
        // The polling turns the event loop, which lets the channel notice the loss by itself
        // before the next operation starts. The test after this one covers the case without that
        // turn.
        QTRY_VERIFY(!channel.isConnected());
        QCOMPARE(spy.count(), 2);
        QVERIFY(reset(&channel));
        QCOMPARE(modem.connections, 2);
        // A new connection has to log in again before the command, hence the second WRX.
        QCOMPARE(modem.received, QByteArray("WRX=1234\rRST=1234\rWRX=1234\rRST=1234\r"));
    }

    // A program that runs operations back to back gives the socket no event
    // loop turn between them: the next one must still see the closed link
    // and connect again instead of failing on it.
    void modemClosedJustBeforeTheNextOperation_data()
    {
        QTest::addColumn<bool>("lateBytes");
        QTest::newRow("closed after its answer") << false;
        // Bytes and the close both wait in the socket: the close shows only
        // after the bytes are taken.
        QTest::newRow("late bytes, then closed") << true;
    }

    void modemClosedJustBeforeTheNextOperation()
    {
        QFETCH(bool, lateBytes);
        ModemServer modem;
        // In the first row the server closes by itself after its answer. In the second the test
        // does it below, with extra bytes in front of the close.
        modem.closeAfterCommand = !lateBytes;
        FastSocket channel;
        channel.setHost("127.0.0.1");
        channel.setPort(modem.port());
        channel.setPassword("1234");

        QVERIFY(reset(&channel));
        if (lateBytes) {
            QTcpSocket *client = modem.clients.first();
            client->write("OK\r\n");
            client->flush();
            client->disconnectFromHost();
        }
        // Nothing may process events between the close above and this run, or the case would turn
        // into the previous one. The command is built here instead of through reset() so that its
        // error text can be printed.
        VCommand second("RST=%1\r", "Resetting Modem...", &channel, nullptr);
        QVERIFY2(second.run(), qPrintable(second.errorText()));
        QCOMPARE(modem.connections, 2);
        QCOMPARE(modem.received, QByteArray("WRX=1234\rRST=1234\rWRX=1234\rRST=1234\r"));
    }

    void modemClosesDuringAnOperation()
    {
        ModemServer modem;
        FastSocket channel;
        channel.setHost("127.0.0.1");
        channel.setPort(modem.port());
        channel.setPassword("1234");
        QVERIFY(channel.open());
        // The timer can fire only inside read(), so the test also shows that read() processes
        // events while it waits.
        QTimer::singleShot(50, &modem, [&modem] { modem.dropClients(); });
        char buffer[16];
        // The lost link must end the read with 0 bytes and an error text instead of using up the
        // 5000 wait.
        QCOMPARE(channel.read(buffer, sizeof buffer, 5000), qint64(0));
        QCOMPARE(channel.errorText(), QString("Channel closed unexpectedly"));
        QVERIFY(!channel.isConnected());
    }

    void failures_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<bool>("refuse");
        // An empty text here means that some error text is required, but not which one.
        QTest::addColumn<QString>("error");
        QTest::newRow("refused") << "127.0.0.1" << true << "Connection refused";
        QTest::newRow("login unanswered") << "127.0.0.1" << false << "Modem is not responding";
        QTest::newRow("not an address") << "127.0.0" << false << QString();
    }

    void failures()
    {
        QFETCH(QString, host);
        QFETCH(bool, refuse);
        QFETCH(QString, error);
        ModemServer modem;
        modem.answerLogin = false;
        // Read before the server closes, since a closed QTcpServer reports port 0.
        const quint16 port = modem.port();
        if (refuse)
            modem.server.close();
        FastSocket channel;
        channel.setHost(host);
        channel.setPort(port);
        channel.setPassword("1234");
        QSignalSpy spy(&channel, &VChannel::connected);

        QVERIFY(!channel.open());
        if (error.isEmpty())
            QVERIFY(!channel.errorText().isEmpty());
        else
            QCOMPARE(channel.errorText(), error);
        QVERIFY(!channel.isConnected());
        QVERIFY(!channel.isOpen());
        // In the unanswered login row the TCP connection does come up, yet no signal may be sent:
        // connected stands for a finished login. The socket must be closed again too.
        QCOMPARE(spy.count(), 0);
        QCOMPARE(channel.device()->isOpen(), false);
    }

    void connectionAttemptTimesOut()
    {
        FullListener listener;
        if (!listener.full)
            QSKIP("the loopback accepted every connection");
        FastSocket channel;
        channel.setHost("127.0.0.1");
        channel.setPort(listener.port);
        channel.setPassword("1234");
        QElapsedTimer clock;
        clock.start();
        QVERIFY(!channel.open());
        QCOMPARE(channel.errorText(), QString("Socket operation timed out"));
        // A loose bound: the wait is 300, and the limit only has to tell a timeout of the channel
        // from a much longer one of the system.
        QVERIFY(clock.elapsed() < 5000);
        QCOMPARE(channel.device()->isOpen(), false);
    }

    void cancelWhileConnecting()
    {
        FullListener listener;
        if (!listener.full)
            QSKIP("the loopback accepted every connection");
        TestProgressSink progress;
        VChannelSocket channel;
        channel.setHost("127.0.0.1");
        channel.setPort(listener.port);
        channel.setPassword("1234");
        channel.setProgress(&progress);
        progress.cancelAfter(100);

        QElapsedTimer clock;
        clock.start();
        QVERIFY(!channel.open());
        QCOMPARE(channel.errorText(), QString("Operation cancelled"));
        // Well before the channel's own ten seconds.
        QVERIFY(clock.elapsed() < 5000);
        QVERIFY(!progress.isRunning());
    }

    void closingANeverOpenedChannelReturnsAtOnce()
    {
        VChannelSocket channel;
        QSignalSpy spy(&channel, &VChannel::connected);
        QElapsedTimer clock;
        clock.start();
        channel.close();
        QVERIFY(clock.elapsed() < 5000);
        // close() reports the state even though the channel was never connected.
        QCOMPARE(spy.count(), 1);
    }

    void deletingAConnectedChannelDisconnects()
    {
        ModemServer modem;
        auto *channel = new FastSocket;
        channel->setHost("127.0.0.1");
        channel->setPort(modem.port());
        channel->setPassword("1234");
        QVERIFY(channel->open());
        // Created after open(), so it counts only what the destructor emits.
        QSignalSpy spy(channel, &VChannel::connected);
        delete channel;
        QCOMPARE(spy.count(), 1);
        QTRY_COMPARE(modem.clients.first()->state(), QAbstractSocket::UnconnectedState);
    }
};

// The test class is declared with Q_OBJECT in a source file, so the moc output has to be included
// below it.
QTEST_MAIN(TstVChannelSocket)
#include "tst_vchannelsocket.moc"
