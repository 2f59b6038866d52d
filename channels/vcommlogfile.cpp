/*
 * Writes each log line straight to the device as UTF-8 text with a line feed, block headers taking
 * the same path as dump lines.
 */
#include "channels/vcommlogfile.h"

#include <QIODevice>

VCommLogFile::VCommLogFile(QIODevice *device)
    : m_device(device)
{
}

QString VCommLogFile::blockHeader(const QDateTime &when, const QString &header)
{
    return when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz ")) + header;
}

void VCommLogFile::beginBlock(bool, const QDateTime &when, const QString &header)
{
    appendLine(blockHeader(when, header));
}

void VCommLogFile::appendLine(const QString &line)
{
    // Without a device each line is dropped silently.
    if (!m_device)
        return;
    // Dump lines are ASCII; a translated header is UTF-8.
    m_device->write(line.toUtf8());
    m_device->write("\n", 1);
}
