#pragma once

#include <QByteArray>
#include <QIODevice>

// A device whose every byte and signal the test controls.
class FakeDevice : public QIODevice
{
    Q_OBJECT

public:
    explicit FakeDevice(QObject *parent = nullptr);

    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override;

    // Incoming bytes, as if the modem sent them now.
    void feed(const QByteArray &bytes);
    // Incoming bytes after a delay (a timer; the read loop must wake on it).
    void feedLater(int ms, const QByteArray &bytes);
    // Incoming bytes once the channel has written something (an answer
    // that comes after its command, not before it).
    void feedAfterWrite(const QByteArray &bytes) { m_afterWrite.append(bytes); }
    // Sends one byte every intervalMs.
    void trickle(const QByteArray &bytes, int intervalMs);

    QByteArray written; // every byte the channel handed over
    bool confirmWrites = true; // emit bytesWritten (queued) for written data
    qint64 acceptPerWrite = -1; // take at most this many bytes per call
    bool failWrites = false; // writeData returns -1

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *data, qint64 size) override;

private:
    QByteArray m_incoming;
    QByteArray m_afterWrite;
};
