#include "channels/vchannel.h"

#include "channels/delaywithevents.h"
#include "channels/progresssink.h"
#include "channels/vcommlog.h"

#include <QEventLoop>
#include <QIODevice>
#include <QLoggingCategory>
#include <QTimer>

Q_LOGGING_CATEGORY(lcChannel, "brenox.channel", QtWarningMsg)

namespace {
// Cancel is looked at no less often than this while a read or a write
// waits; data and confirmations end a wait at once.
constexpr int ReadPollMs = 30;
constexpr int WritePollMs = 20;
const QByteArray NoCarrier = QByteArrayLiteral("NO CARRIER");
} // namespace

VChannel::VChannel(QObject *parent)
    : QObject(parent)
{
}

VChannel::~VChannel() = default;

bool VChannel::open()
{
    m_connectTime = QTime::currentTime();
    m_connectClock.start();
    m_connected = true;
    emit connected(true);
    return true;
}

void VChannel::close()
{
    m_connected = false;
    emit connected(false);
}

bool VChannel::isOpen() const
{
    QIODevice *dev = device();
    return dev && dev->isOpen();
}

int VChannel::connectionTime() const
{
    // A monotonic clock: a connection held over midnight keeps counting up.
    if (!m_connected || !m_connectClock.isValid())
        return 0;
    return static_cast<int>(m_connectClock.elapsed() / 1000);
}

void VChannel::attachDevice(QIODevice *device)
{
    connect(device, &QIODevice::bytesWritten, this, &VChannel::on_bytesWritten);
    connect(device, &QIODevice::readyRead, this, &VChannel::on_readyRead);
}

void VChannel::on_readyRead()
{
    handleReadyRead();
    wakeUp();
}

void VChannel::on_bytesWritten(qint64 bytes)
{
    // Added up, not replaced: a device may confirm in several signals
    // before the write loop looks again, and none of them may get lost.
    m_bytesWritten += bytes;
    handleBytesWritten(bytes);
    wakeUp();
}

void VChannel::setErrorText(const QString &text)
{
    m_errorText = text;
    ++m_failureCount;
}

bool VChannel::isCancelled() const
{
    return m_progress && m_progress->isCancelled();
}

void VChannel::beginProgress(const QString &text)
{
    if (!m_progress)
        return;
    m_progress->start();
    m_progress->report(-1, text);
}

void VChannel::endProgress()
{
    if (m_progress)
        m_progress->stop();
}

void VChannel::wakeUp()
{
    if (m_waitLoop)
        m_waitLoop->quit();
}

void VChannel::waitForEvent(int ms)
{
    if (ms <= 0)
        return;
    QEventLoop loop;
    QEventLoop *outer = m_waitLoop;
    m_waitLoop = &loop;
    QTimer slice;
    slice.setSingleShot(true);
    slice.setTimerType(Qt::PreciseTimer);
    connect(&slice, &QTimer::timeout, &loop, &QEventLoop::quit);
    slice.start(ms);
    loop.exec();
    m_waitLoop = outer;
}

bool VChannel::login()
{
    const QString command = QStringLiteral("WRX=%1\r").arg(m_password);
    if (!write(command, timeout()))
        return false;
    char answer[4];
    const qint64 n = read(answer, sizeof answer, timeout());
    return n == 4 && QByteArray(answer, 4) == QByteArrayLiteral("OK\r\n");
}

qint64 VChannel::read(char *buffer, qint64 maxSize, int timeoutMs)
{
    if (maxSize <= 0)
        return 0;
    qint64 count = 0;
    bool noCarrier = false;
    QElapsedTimer idle;
    idle.start();
    QIODevice *dev = device();

    for (;;) {
        if (isCancelled()) {
            setErrorText(tr("Operation cancelled"));
            break;
        }
        // A link that went down under the read (a dropped call, a lost port,
        // a closed connection) is reported as such, once the bytes that did
        // arrive are taken, not with whatever the device says next.
        if (!dev || !dev->isOpen() || (!isOpen() && dev->bytesAvailable() <= 0)) {
            setErrorText(tr("Channel closed unexpectedly"));
            break;
        }
        const qint64 r = dev->read(buffer + count, 1);
        if (r < 0) {
            setErrorText(dev->errorString());
            break;
        }
        if (r == 1) {
            const char byte = buffer[count++];
            idle.restart();
            qCDebug(lcChannel) << "byte" << int(static_cast<unsigned char>(byte));
            if (byte == '\n') {
                noCarrier = QByteArray::fromRawData(buffer, int(count)).startsWith(NoCarrier);
                break;
            }
            if (count >= maxSize)
                break;
            continue;
        }

        // Nothing buffered: wait for the device (a readyRead ends the wait at
        // once), the clock or the next look at Cancel and the link.
        const qint64 left = timeoutMs - idle.elapsed();
        if (left <= 0) {
            setErrorText(tr("Channel read timeout."));
            break;
        }
        waitForEvent(static_cast<int>(qMin<qint64>(left, ReadPollMs)));
    }
    // Logged before the dial-up hang-up that NO CARRIER starts, so the log
    // stays in time order.
    logIncoming(buffer, count);
    if (noCarrier)
        close();
    return count;
}

void VChannel::logIncoming(const char *data, qint64 size)
{
    if (m_commLog && size > 0)
        m_commLog->log(QByteArray(data, static_cast<int>(size)), false);
}

bool VChannel::write(const char *data, qint64 size, int timeoutMs)
{
    if (size <= 0)
        return true;
    QElapsedTimer budget;
    budget.start();
    QIODevice *dev = device();

    // Every byte is logged once, before the device is asked to take it,
    // with the command's secrets masked.
    if (m_commLog)
        m_commLog->log(QByteArray(data, static_cast<int>(size)), true);

    qint64 remaining = size;
    const char *position = data;
    while (remaining > 0) {
        if (!isOpen()) {
            setErrorText(tr("Channel closed unexpectedly"));
            return false;
        }
        if (isCancelled()) {
            setErrorText(tr("Operation cancelled"));
            return false;
        }
        m_bytesWritten = 0;
        const qint64 n = dev->write(position, remaining);
        if (n <= 0) {
            setErrorText(dev->errorString());
            return false;
        }
        remaining -= n;
        position += n;
        qint64 outstanding = n;
        // The budget is shared by all passes of one call.
        if (timeoutMs - budget.elapsed() <= 0) {
            setErrorText(tr("Channel write timeout."));
            return false;
        }
        for (;;) {
            if (isCancelled()) {
                setErrorText(tr("Operation cancelled"));
                return false;
            }
            if (m_bytesWritten != 0) {
                outstanding -= m_bytesWritten;
                m_bytesWritten = 0;
            }
            if (outstanding <= 0)
                break;
            const qint64 left = timeoutMs - budget.elapsed();
            if (left <= 0) {
                setErrorText(tr("Channel write timeout."));
                return false;
            }
            if (!isOpen()) {
                setErrorText(tr("Channel closed unexpectedly"));
                return false;
            }
            waitForEvent(static_cast<int>(qMin<qint64>(left, WritePollMs)));
        }
    }
    return true;
}

void VChannel::discardStaleInput()
{
    QIODevice *dev = device();
    if (!dev || !dev->isOpen() || dev->bytesAvailable() <= 0)
        return;
    const QByteArray stale = dev->readAll();
    qCDebug(lcChannel) << "discarding" << stale.size() << "stale bytes";
    logIncoming(stale.constData(), stale.size());
}

bool VChannel::write(const QString &text, int timeoutMs)
{
    const QByteArray bytes = text.toLatin1();
    return write(bytes.constData(), bytes.size(), timeoutMs);
}
