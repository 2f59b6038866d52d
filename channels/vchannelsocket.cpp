#include "channels/vchannelsocket.h"

#include <QHostAddress>
#include <QLoggingCategory>
#include <QTcpSocket>

Q_LOGGING_CATEGORY(lcSocket, "brenox.socket", QtWarningMsg)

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

bool VChannelSocket::linkLost(WaitPurpose purpose) const
{
    if (purpose != WaitPurpose::Connect)
        return VChannel::linkLost(purpose);
    // The attempt is over without a connection: refused, unreachable, or
    // given up by the socket itself.
    const auto state = m_socket->state();
    return state != QAbstractSocket::HostLookupState && state != QAbstractSocket::ConnectingState;
}

QString VChannelSocket::waitFailureText(WaitResult result, WaitPurpose purpose) const
{
    if (purpose == WaitPurpose::Connect) {
        if (result == WaitResult::Closed)
            return m_socket->errorString();
        // The words the socket itself uses when a connection attempt runs
        // out of time.
        if (result == WaitResult::TimedOut)
            return tr("Socket operation timed out");
    }
    return VChannel::waitFailureText(result, purpose);
}

bool VChannelSocket::open()
{
    if (stillConnected())
        return true;
    beginProgress(tr("Connecting..."));
    m_socketConnected = false;
    qCDebug(lcSocket) << "connecting to" << m_host << m_port;
    m_socket->connectToHost(QHostAddress(m_host), m_port, QIODevice::ReadWrite);
    if (waitUntil(
            WaitPurpose::Connect, [this] { return m_socketConnected; }, nowMs(), timeout())
        != WaitResult::Ready) {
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
        failOpening(tr("Modem is not responding"));
        return false;
    }
    if (!m_socketConnected) {
        setFailure(VFailure::Kind::Closed, tr("Server closed connection"));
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
        if (waitUntil(
                WaitPurpose::Disconnect, [this] { return m_socketDisconnected; }, nowMs(), timeout())
            != WaitResult::Ready)
            m_socket->abort();
        endProgress();
    }
    m_closing = false;
    VChannel::close();
}

VConnectionSpec VChannelSocket::connectionSpec() const
{
    return VConnectionSpec::ofChannel(VConnectionSpec::Medium::Tcp, m_host, m_port);
}
