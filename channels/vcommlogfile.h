#pragma once

#include "channels/vcommlogsink.h"

#include <QString>

class QIODevice;

// Writes a VCommLog's lines as text, each block headed by its time with
// milliseconds: "2026-12-15 10:01:02.123 <OUT>:". Used for the command
// line's --log file and the log window's Save.
class VCommLogFile : public VCommLogSink
{
public:
    // The device is not owned and must be open for writing.
    explicit VCommLogFile(QIODevice *device);

    void beginBlock(bool outgoing, const QDateTime &when, const QString &header) override;
    void appendLine(const QString &line) override;

    static QString blockHeader(const QDateTime &when, const QString &header);

    // Why a line could not be written (a full disk), from the first line
    // that failed; empty while every line went out. A file is flushed line
    // by line, so a failure shows at once and a killed run keeps its log.
    QString errorString() const { return m_error; }

private:
    QIODevice *m_device = nullptr;
    QString m_error;
};
