#include "channels/vchanneldirectserial.h"

#include "vocabulary/vmodemcommands.h"

#include <QLoggingCategory>
#include <QSerialPort>

Q_LOGGING_CATEGORY(lcSerial, "brenox.serial", QtWarningMsg)

namespace {
constexpr int CommandPauseMs = 500;
constexpr int StartWriteBudgetMs = 500;
} // namespace

VChannelDirectSerial::VChannelDirectSerial(QObject *parent)
    : VChannel(parent)
{
    m_port = new QSerialPort(this);
    attachDevice(m_port);
    // A vanished port (unplugged adapter, peer gone) must end waits at once.
    connect(m_port, &QSerialPort::errorOccurred, this, [this](QSerialPort::SerialPortError error) {
        if (error == QSerialPort::ResourceError && m_port->isOpen()) {
            qCDebug(lcSerial) << "port lost:" << m_port->errorString();
            m_port->close();
            wakeUp();
        }
    });
}

VChannelDirectSerial::~VChannelDirectSerial()
{
    closeDirect();
}

QIODevice *VChannelDirectSerial::device() const
{
    return m_port;
}

QString VChannelDirectSerial::portName() const
{
    return m_port->portName();
}

void VChannelDirectSerial::setPortName(const QString &name)
{
    m_port->setPortName(name);
}

int VChannelDirectSerial::baudRate() const
{
    return m_port->baudRate(QSerialPort::AllDirections);
}

void VChannelDirectSerial::setBaudRate(int rate)
{
    m_port->setBaudRate(rate, QSerialPort::AllDirections);
}

qint64 VChannelDirectSerial::lineTimeMs(qint64 count) const
{
    // Ten bit times a byte (start, eight data bits, stop).
    const qint64 rate = m_port->baudRate(QSerialPort::Input);
    return rate > 0 ? (count * 10 * 1000 + rate - 1) / rate : 0;
}

bool VChannelDirectSerial::openPort(int rate)
{
    if (!m_port->open(QIODevice::ReadWrite)) {
        setFailure(VFailure::Kind::Io, m_port->errorString());
        return false;
    }
    m_port->setStopBits(QSerialPort::OneStop);
    m_port->setFlowControl(QSerialPort::NoFlowControl);
    m_port->setParity(QSerialPort::NoParity);
    m_port->setDataBits(QSerialPort::Data8);
    m_port->setBaudRate(rate, QSerialPort::AllDirections);
    // Some ports refuse a line setting they cannot hold; that is no reason
    // to stop, and a stale error must not fail the first read or write.
    m_port->clearError();
    return true;
}

void VChannelDirectSerial::closePort()
{
    if (m_port->isOpen())
        m_port->close();
}

bool VChannelDirectSerial::open()
{
    if (stillConnected())
        return true;
    if (!openPort(m_directRate))
        return false;
    beginProgress(tr("Connecting..."));
    // A Cancel that came before anything went out sends nothing at all.
    bool loggedIn = false;
    if (!isCancelled()) {
        // Counted as sent once the write began: part of it may be out.
        m_stopSent = true;
        write(VModemCommands::command(VModemCommands::Command::Stop, password()), timeout());
        // A Cancel in the pause ends it; the login then sends nothing.
        pause(CommandPauseMs);
        loggedIn = login();
    }
    endProgress();
    if (!loggedIn) {
        // Recorded before START goes out, whose own failure is no reason
        // the opening failed.
        failOpening(tr("Fail to communicate with the Modem"));
        const VFailure opening = failure();
        restartAndClosePort();
        setFailure(opening);
        return false;
    }
    return VChannel::open();
}

void VChannelDirectSerial::close()
{
    closeDirect();
}

void VChannelDirectSerial::closeDirect()
{
    if (!isConnected() && !m_stopSent)
        return;
    restartAndClosePort();
    if (isConnected())
        VChannel::close();
}

void VChannelDirectSerial::restartAndClosePort()
{
    if (m_stopSent && m_port->isOpen()) {
        // A closing step: only isClosingCancelled() ends its pause early.
        const ClosingScope closing(this);
        writeClosing(VModemCommands::command(VModemCommands::Command::Start, password()), StartWriteBudgetMs);
        pause(CommandPauseMs);
    }
    m_stopSent = false;
    closePort();
}

VConnectionSpec VChannelDirectSerial::connectionSpec() const
{
    return VConnectionSpec::ofChannel(VConnectionSpec::Medium::Serial, portName(), m_directRate);
}
