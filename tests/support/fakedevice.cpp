/*
 * Plays the far end of a channel from memory: reads drain m_incoming, writes are recorded in
 * written, and timers deliver the confirmations and answers. Nothing arrives unless the event loop
 * runs, apart from a direct feed().
 */
#include "support/fakedevice.h"

#include <QTimer>

FakeDevice::FakeDevice(QObject *parent)
    : QIODevice(parent)
{
}

qint64 FakeDevice::bytesAvailable() const
{
    // The base class adds the bytes it has already taken through readData() into its own buffer.
    return m_incoming.size() + QIODevice::bytesAvailable();
}

void FakeDevice::feed(const QByteArray &bytes)
{
    m_incoming.append(bytes);
    emit readyRead();
}

void FakeDevice::feedLater(int ms, const QByteArray &bytes)
{
    QTimer::singleShot(ms, this, [this, bytes] { feed(bytes); });
}

void FakeDevice::trickle(const QByteArray &bytes, int intervalMs)
{
    // The first byte waits one interval too: three bytes at 10 ms come after 10, 20 and 30 ms.
    for (int i = 0; i < bytes.size(); ++i)
        feedLater(intervalMs * (i + 1), bytes.mid(i, 1));
}

qint64 FakeDevice::readData(char *data, qint64 maxSize)
{
    const qint64 n = qMin<qint64>(maxSize, m_incoming.size());
    memcpy(data, m_incoming.constData(), static_cast<size_t>(n));
    m_incoming.remove(0, static_cast<int>(n));
    return n;
}

qint64 FakeDevice::writeData(const char *data, qint64 size)
{
    if (failWrites) {
        setErrorString(QStringLiteral("Fake write failure"));
        return -1;
    }
    const qint64 n = acceptPerWrite >= 0 ? qMin(size, acceptPerWrite) : size;
    written.append(data, static_cast<int>(n));
    // Queued, so the signal comes after write() has returned.
    if (confirmWrites && n > 0)
        QTimer::singleShot(0, this, [this, n] { emit bytesWritten(n); });
    if (n > 0 && !m_afterWrite.isEmpty()) {
        const QByteArray answer = m_afterWrite;
        // Cleared at once, so the answer is given to one write only; bytes added later wait for
        // the next write.
        m_afterWrite.clear();
        QTimer::singleShot(0, this, [this, answer] { feed(answer); });
    }
    return n;
}
