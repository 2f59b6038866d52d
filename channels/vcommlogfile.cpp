/*
 * beginBlock() sends its time-stamped header through appendLine(), so headers and dump lines share
 * one path of UTF-8 encoding, line feed and write check.
 */
#include "channels/vcommlogfile.h"

#include <QFileDevice>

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
    if (!m_device)
        return;
    // Dump lines are ASCII; a translated header is UTF-8.
    const QByteArray bytes = line.toUtf8() + '\n';
    bool written = m_device->write(bytes) == bytes.size();
    // A full disk may show only when buffered bytes go out, so flush() runs even after a short
    // write.
    if (auto *file = qobject_cast<QFileDevice *>(m_device))
        written = file->flush() && written;
    if (!written && m_error.isEmpty())
        m_error = m_device->errorString();
}
