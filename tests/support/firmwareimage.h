#pragma once

#include "protocol/vfirmwareupgrade.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

// Firmware bytes with a recognisable pattern and the hardware version
// stored at its place (when the file is long enough to hold it).
inline QByteArray firmwareImage(int size, quint8 hardwareVersion)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 7 + 13) & 0xFF);
    if (size > VFirmwareUpgrade::HardwareVersionOffset)
        bytes[VFirmwareUpgrade::HardwareVersionOffset] = static_cast<char>(hardwareVersion
                                                                           ^ VFirmwareUpgrade::HardwareVersionMask);
    return bytes;
}

// Writes a firmware file of that name into the test's folder and gives its
// path; a file that cannot be written ends the test program (every check
// after it would be about a file that is not there).
inline QString writeImageFile(const QTemporaryDir &folder, const QString &name, const QByteArray &bytes)
{
    const QString path = folder.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}
