// The firmware image check on arbitrary bytes: either a hardware version
// or a stated error.
#include "protocol/vfirmwareupgrade.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray image(reinterpret_cast<const char *>(data), static_cast<int>(size));
    quint8 version = 0;
    QString error;
    if (!VFirmwareUpgrade::inspectImage(image, &version, &error) && error.isEmpty())
        abort();
    return 0;
}
