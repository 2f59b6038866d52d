// What the inventory reads back from a database that may be damaged or
// written by somebody else: a stored content (plain and sealed values) and
// a time a person typed. Neither may crash; a value sealed with the key
// opens to itself and seals again to the very same text (the nonce is the
// value's own), and a sealed text that does not open is never taken for a
// value.
#include "inventory/vinventory.h"
#include "inventory/vinventorytime.h"
#include "inventory/vsecretskey.h"

#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

namespace {

const VSecretsKey &fuzzKey()
{
    static const VSecretsKey key = [] {
        static QTemporaryDir folder;
        const QString file = folder.filePath(QStringLiteral("fuzz.key"));
        QString error;
        VSecretsKey made;
        if (!VSecretsKey::make(file, &error) || !VSecretsKey::load(file, &made, &error))
            abort();
        return made;
    }();
    return key;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), static_cast<int>(size));
    const VSecretsKey &key = fuzzKey();

    // Any text as a value: sealed, opened, sealed again.
    const QString stored = key.seal(QStringLiteral("PSW1"), text);
    QString opened;
    if (!key.open(QStringLiteral("PSW1"), stored, &opened) || opened != text)
        abort();
    if (key.seal(QStringLiteral("PSW1"), opened) != stored
        || VSecretsKey::tokenOfStored(stored) != key.tokenOf(QStringLiteral("PSW1"), opened))
        abort();
    // Any text as a stored form: it opens only when it is one.
    QString value;
    if (key.open(QStringLiteral("PSW1"), text, &value)
        && VSecretsKey::tokenOfStored(text) != key.tokenOf(QStringLiteral("PSW1"), value))
        abort();

    // Any text as a stored content, whose hash matches: read, never a crash.
    VInventory inventory;
    inventory.setSecretsKey(key);
    VInventory::Snapshot snapshot;
    QString why;
    if (!inventory.snapshotValues(VInventory::contentHash(text), text, &snapshot, &why))
        abort();
    if (inventory.snapshotValues(VInventory::contentHash(text + QLatin1Char('x')), text, &snapshot, &why)
        || why.isEmpty())
        abort();

    // Any text as a time: refused, or a time.
    const QDateTime time = VInventoryTime::parse(text);
    if (time.isValid() && (time.date().year() < -1 || time.date().year() > 10000))
        abort();
    return 0;
}
