#pragma once

#include "channels/vchannel.h"

class QSerialPort;

// A modem cabled to a COM port. Every opening sends STOP and logs in;
// every closing sends START. STOP takes the modem out of service, so once it
// went out, START goes out before the port closes, whatever ended the work
// (a refused or silent login, a time-out, Cancel): only the sink's
// isClosingCancelled() skips it.
class VChannelDirectSerial : public VChannel
{
    Q_OBJECT

public:
    explicit VChannelDirectSerial(QObject *parent = nullptr);
    ~VChannelDirectSerial() override;

    bool open() override;
    void close() override;
    QIODevice *device() const override;
    bool keepsConnection() const override { return false; }
    int timeout() const override { return 1500; }
    VConnectionSpec connectionSpec() const override;

    QString portName() const;
    void setPortName(const QString &name);
    int baudRate() const;
    void setBaudRate(int rate);
    // The rate every opening uses, whatever setBaudRate() said: the modem's
    // service port runs at 115200. Only an explicit choice (the command
    // line's --baud) changes it.
    static constexpr int DefaultDirectRate = 115200;
    int directRate() const { return m_directRate; }
    void setDirectRate(int rate) { m_directRate = rate; }

protected:
    QSerialPort *port() const { return m_port; }
    qint64 lineTimeMs(qint64 count) const override;
    // Opens the port read-write at 8N1, no flow control, with the given
    // rate. Settings a port cannot hold (a pseudo-terminal's line control)
    // are not fatal. Sets the error text and returns false when the port
    // cannot be opened.
    bool openPort(int rate);
    void closePort();

private:
    void closeDirect();
    // START when STOP went out on this opening of the port, then the port
    // closed.
    void restartAndClosePort();

    QSerialPort *m_port = nullptr;
    bool m_stopSent = false;
    int m_directRate = DefaultDirectRate;
};
