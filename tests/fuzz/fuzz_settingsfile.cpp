// The settings file reader on arbitrary bytes: it must return a result
// (settings or a stated error) and never crash.
#include "settings/vsettingsfile.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<int>(size));
    const VSettingsFile::Result result = VSettingsFile::parse(bytes);
    if (!result.ok && result.error.isEmpty())
        abort();
    // A key is reported on a line of the file (CR LF, LF and a lone CR
    // each end one: this bound counts CR LF twice).
    const int lineCount = bytes.count('\n') + bytes.count('\r') + 1;
    for (const int line : result.lines) {
        if (line < 1 || line > lineCount)
            abort();
    }
    return 0;
}
