#pragma once

#include "channels/vchannel.h"

#include <QString>

class QTcpSocket;

// A modem listening for TCP connections. The connection stays up between
// operations until the user disconnects or the modem closes it.
class VChannelSocket : public VChannel
{
    Q_OBJECT

public:
    explicit VChannelSocket(QObject *parent = nullptr);
    ~VChannelSocket() override;

    bool open() override;
    void close() override;
    bool isOpen() const override { return m_socketConnected; }
    QIODevice *device() const override;
    bool keepsConnection() const override { return true; }
    int timeout() const override { return timeoutOr(10000); }
    VConnectionSpec connectionSpec() const override;

    QString host() const { return m_host; }
    void setHost(const QString &host) { m_host = host; }
    quint16 port() const { return m_port; }
    void setPort(quint16 port) { m_port = port; }

protected slots:
    void on_socket_connected();
    void on_socket_disconnected();

protected:
    bool linkLost(WaitPurpose purpose) const override;
    QString waitFailureText(WaitResult result, WaitPurpose purpose) const override;

private:
    void abortSocket();
    void closeSocket();

    QTcpSocket *m_socket = nullptr;
    QString m_host;
    quint16 m_port = 0;
    bool m_socketConnected = false;
    // A socket that was never connected counts as disconnected, so closing
    // an unused channel does not wait for a goodbye that cannot come.
    bool m_socketDisconnected = true;
    bool m_closing = false;
};
