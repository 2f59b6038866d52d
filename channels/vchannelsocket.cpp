#include "channels/vchannelsocket.h"


#include <QElapsedTimer>
#include <QHostAddress>
#include <QLoggingCategory>
#include <QTcpSocket>

Q_LOGGING_CATEGORY(lcSocket, "brenox.socket", QtWarningMsg)

namespace {
constexpr int WaitStepMs = 30;
}

VChannelSocket::VChannelSocket(QObject *parent)
    : VChannel(parent)
{
    m_socket = new QTcpSocket(this);
    connect(m_socket, &QAbstractSocket::connected, this, &VChannelSocket::on_socket_connected);
    connect(m_socket, &QAbstractSocket::disconnected, this, &VChannelSocket::on_socket_disconnected);
    // A failed connection attempt or a broken link must end any wait now.
    connect(m_socket, &QAbstractSocket::errorOccurred, this, [this] { wakeUp(); });
    connect(m_socket, &QAbstractSocket::stateChanged, this, [this] { wakeUp(); });
    attachDevice(m_socket);
}

VChannelSocket::~VChannelSocket()
{
    closeSocket();
    // No slot of a half-destroyed channel may run while the socket goes.
    m_socket->disconnect(this);
    delete m_socket;
}

QIODevice *VChannelSocket::device() const
{
    return m_socket;
}

void VChannelSocket::on_socket_connected()
{
    m_socketConnected = true;
    m_socketDisconnected = false;
    wakeUp();
}

void VChannelSocket::on_socket_disconnected()
{
    m_socketConnected = false;
    m_socketDisconnected = true;
    wakeUp();
    // A disconnect that close() itself causes is finished by close().
    if (!m_closing)
        close();
}

bool VChannelSocket::waitForConnection()
{
    QElapsedTimer elapsed;
    elapsed.start();
    for (;;) {
        const auto state = m_socket->state();
        if (m_socketConnected)
            return true;
        if (state != QAbstractSocket::HostLookupState && state != QAbstractSocket::ConnectingState) {
            setErrorText(m_socket->errorString());
            return false;
        }
        if (isCancelled()) {
            setErrorText(tr("Operation cancelled"));
            return false;
        }
        const qint64 left = timeout() - elapsed.elapsed();
        if (left <= 0) {
            // The words the socket itself uses when a connection attempt
            // runs out of time.
            setErrorText(tr("Socket operation timed out"));
            return false;
        }
        waitForEvent(static_cast<int>(qMin<qint64>(left, WaitStepMs)));
    }
}

bool VChannelSocket::open()
{
    if (isConnected())
        return true;
    beginProgress(tr("Connecting..."));
    m_socketConnected = false;
    qCDebug(lcSocket) << "connecting to" << m_host << m_port;
    m_socket->connectToHost(QHostAddress(m_host), m_port, QIODevice::ReadWrite);
    if (!waitForConnection()) {
        abortSocket();
        // abort() leaves a socket that never connected open as a device.
        m_socket->close();
        endProgress();
        return false;
    }
    const bool loggedIn = login();
    endProgress();
    if (!loggedIn) {
        abortSocket();
        setErrorText(tr("Modem is not responding"));
        return false;
    }
    if (!m_socketConnected) {
        setErrorText(tr("Server closed connection"));
        return false;
    }
    return VChannel::open();
}

void VChannelSocket::abortSocket()
{
    // The disconnected signal of our own abort must not close us again.
    m_closing = true;
    m_socket->abort();
    m_closing = false;
}

void VChannelSocket::close()
{
    closeSocket();
}

void VChannelSocket::closeSocket()
{
    if (m_closing)
        return;
    m_closing = true;
    if (m_socketDisconnected) {
        m_socket->abort();
    } else {
        beginProgress(tr("Disconnecting..."));
        m_socket->disconnectFromHost();
        QElapsedTimer elapsed;
        elapsed.start();
        while (!m_socketDisconnected) {
            const qint64 left = timeout() - elapsed.elapsed();
            if (left <= 0) {
                m_socket->abort();
                break;
            }
            waitForEvent(static_cast<int>(qMin<qint64>(left, WaitStepMs)));
        }
        endProgress();
    }
    m_closing = false;
    VChannel::close();
}
