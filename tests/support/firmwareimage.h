#pragma once

#include "protocol/vfirmwareupgrade.h"

#include <QByteArray>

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
