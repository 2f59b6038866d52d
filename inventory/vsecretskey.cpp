/*
 * Reads or makes the file that holds a random master key, and seals and opens named values with
 * keys derived from it. The master itself is not kept: load() derives a box key, a hash key and an
 * id, then wipes it. seal() encrypts a value and puts id and token beside it; open() undoes that
 * and checks the token against the result. The token covers the name too, so open() needs the name
 * that seal() was given. setExplicitFile() has to run before resolve() to have an effect on it.
 */
#include "inventory/vsecretskey.h"

#include "channels/vfiletrust.h"
#include "channels/vprivatefile.h"
#include "settings/vpreferences.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringList>

#include <sodium.h>


namespace {

// The context of the key derivation (8 bytes) and the numbers of the subkeys.
const char KdfContext[crypto_kdf_CONTEXTBYTES] = {'B', 'r', 'n', 'x', 'S', 'e', 'c', '1'};
// These numbers are part of the stored data's format: with another number the same master gives
// another key or id, and open() refuses what was sealed before.
enum Subkey : quint64 { BoxSubkey = 1, HashSubkey = 2, IdSubkey = 3 };
constexpr int TokenBytes = 16;
const char FileHeader[] = "# Brenox inventory secrets key";

QString explicitFile;

bool sodiumReady()
{
    // sodium_init() returns 1 when the library was started before, so only a negative result is a
    // failure; the static makes it run once, also when threads meet here.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

QByteArray subkey(const QByteArray &master, Subkey number, int size)
{
    QByteArray key(size, '\0');
    crypto_kdf_derive_from_key(reinterpret_cast<unsigned char *>(key.data()), static_cast<size_t>(size), number,
                               KdfContext, reinterpret_cast<const unsigned char *>(master.constData()));
    return key;
}

QByteArray keyedHash(const QByteArray &key, const QString &name, const QString &value, int size)
{
    // The name goes into the hash, so one value under two names gets two tokens and two nonces.
    const QByteArray input = name.toUtf8() + '=' + value.toUtf8();
    QByteArray out(size, '\0');
    crypto_generichash(reinterpret_cast<unsigned char *>(out.data()), static_cast<size_t>(size),
                       reinterpret_cast<const unsigned char *>(input.constData()),
                       static_cast<unsigned long long>(input.size()),
                       reinterpret_cast<const unsigned char *>(key.constData()), static_cast<size_t>(key.size()));
    return out;
}

void wipe(QByteArray &bytes)
{
    // data() on a shared array would detach it and zero a fresh copy, so shared bytes are left
    // alone. When load() assigns its result to *key, both share the key bytes; the temporary's
    // destructor skips them and the last holder wipes them.
    if (!bytes.isEmpty() && bytes.isDetached())
        sodium_memzero(bytes.data(), static_cast<size_t>(bytes.size()));
}

} // namespace

VSecretsKey::~VSecretsKey()
{
    wipe(m_boxKey);
    wipe(m_hashKey);
}

QString VSecretsKey::defaultFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QLatin1Char('/')
           + QLatin1String(VPreferences::Organization) + QLatin1Char('/') + QLatin1String(VPreferences::Application)
           + QStringLiteral("/inventory-secrets.key");
}

void VSecretsKey::setExplicitFile(const QString &fileName)
{
    explicitFile = fileName;
}

bool VSecretsKey::resolve(VSecretsKey *key, QString *error, bool *configured)
{
    *key = VSecretsKey();
    QString fileName = explicitFile;
    if (fileName.isEmpty())
        fileName = qEnvironmentVariable(EnvironmentVariable);
    // Set before load() is tried, so a caller learns that a file was named even when it cannot be
    // used.
    if (configured)
        *configured = !fileName.isEmpty();
    if (fileName.isEmpty()) {
        fileName = defaultFile();
        // Only the default file may be missing; a named one goes to load(), which reports it as an
        // error.
        if (!QFileInfo::exists(fileName))
            return true;
    }
    return load(fileName, key, error);
}

bool VSecretsKey::load(const QString &fileName, VSecretsKey *key, QString *error)
{
    if (!sodiumReady()) {
        *error = tr("The secrets key %1 cannot be used: libsodium does not start.").arg(fileName);
        return false;
    }
    const QFileInfo info(fileName);
    if (!info.exists()) {
        *error = tr("The secrets key %1 does not exist (brenox-cli inventory key new makes one).").arg(fileName);
        return false;
    }
    // As ssh judges its keys (and libpq .pgpass): the user's own regular
    // file, nobody else may read or write it.
    const QString problem = VFileTrust::secretFileProblem(fileName);
    if (!problem.isEmpty()) {
        *error = tr("The secrets key cannot be used: %1.").arg(problem);
        return false;
    }
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = tr("The secrets key %1 cannot be read: %2").arg(fileName, file.errorString());
        return false;
    }
    QByteArray text = file.read(4096);
    QByteArray master;
    for (const QByteArray &line : text.split('\n')) {
        const QByteArray trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith('#'))
            continue;
        // The first line that is neither empty nor a comment decides: if it is not base64 of
        // exactly crypto_kdf_KEYBYTES bytes, later lines are not tried.
        master = QByteArray::fromBase64(trimmed, QByteArray::AbortOnBase64DecodingErrors);
        if (master.size() != crypto_kdf_KEYBYTES)
            master.clear();
        break;
    }
    wipe(text);
    if (master.isEmpty()) {
        *error = tr("The secrets key %1 holds no key (a line of %2 bytes in base64).")
                     .arg(fileName)
                     .arg(crypto_kdf_KEYBYTES);
        return false;
    }
    // Filled aside and assigned at the end, so a failed load() leaves the caller's key as it was.
    VSecretsKey result;
    result.m_boxKey = subkey(master, BoxSubkey, crypto_secretbox_KEYBYTES);
    result.m_hashKey = subkey(master, HashSubkey, crypto_generichash_KEYBYTES);
    // 8 of the derived bytes in hex give the 16 digits of the id; crypto_kdf_BYTES_MIN is the
    // shortest subkey libsodium derives, hence the cut. make() computes the id the same way and
    // must stay in step.
    result.m_id = QString::fromLatin1(subkey(master, IdSubkey, crypto_kdf_BYTES_MIN).left(8).toHex());
    result.m_fileName = fileName;
    wipe(master);
    *key = result;
    return true;
}

bool VSecretsKey::make(const QString &fileName, QString *error)
{
    if (!sodiumReady()) {
        *error = tr("No secrets key made: libsodium does not start.");
        return false;
    }
    const QFileInfo info(fileName);
    // exists() follows a link, so one that points nowhere counts as missing; isSymLink() catches
    // it.
    if (info.exists() || info.isSymLink()) {
        *error =
            tr("%1 exists; a new key never replaces one (the secrets sealed with it would be lost).").arg(fileName);
        return false;
    }
    QString why;
    if (!VPrivateFile::makeFolder(info.absolutePath(), &why)) {
        *error = tr("Cannot write the secrets key %1: %2").arg(fileName, why);
        return false;
    }
    QByteArray master(crypto_kdf_KEYBYTES, '\0');
    crypto_kdf_keygen(reinterpret_cast<unsigned char *>(master.data()));
    VSecretsKey named;
    named.m_id = QString::fromLatin1(subkey(master, IdSubkey, crypto_kdf_BYTES_MIN).left(8).toHex());
    // The header starts with '#', so load() skips it; the id in it is for people, and load()
    // derives its own from the master.
    QByteArray text = QByteArray(FileHeader) + " (id " + named.m_id.toLatin1()
                      + "). Private: whoever holds it can read the secrets it sealed.\n" + master.toBase64() + '\n';
    wipe(master);
    // Whole or not at all, and never over a file that is there: of two
    // programs making the key at once, one wins and the other finds a
    // whole key, never a half-written one.
    const bool ok = VPrivateFile::write(fileName, text, &why, VPrivateFile::Existing::Refuse);
    wipe(text);
    if (!ok)
        *error = tr("Cannot write the secrets key %1: %2").arg(fileName, why);
    return ok;
}

QString VSecretsKey::tokenOf(const QString &name, const QString &value) const
{
    return m_id + QLatin1Char(':') + QString::fromLatin1(keyedHash(m_hashKey, name, value, TokenBytes).toHex());
}

QString VSecretsKey::seal(const QString &name, const QString &value) const
{
    const QByteArray plain = value.toUtf8();
    // The synthetic nonce: a keyed hash of what is sealed, under a key of
    // its own role (the box key), so it tells nothing the token does not.
    const QByteArray nonce = keyedHash(m_boxKey, name, value, crypto_secretbox_NONCEBYTES);
    // The box is longer than the text by the authentication tag: with 24 bytes of nonce and 16 of
    // tag, a 4-byte PIN is stored as 24 + 20 = 44 bytes before base64.
    QByteArray box(plain.size() + crypto_secretbox_MACBYTES, '\0');
    crypto_secretbox_easy(reinterpret_cast<unsigned char *>(box.data()),
                          reinterpret_cast<const unsigned char *>(plain.constData()),
                          static_cast<unsigned long long>(plain.size()),
                          reinterpret_cast<const unsigned char *>(nonce.constData()),
                          reinterpret_cast<const unsigned char *>(m_boxKey.constData()));
    // Neither hex nor base64 uses a colon, so splitting at colons gives back exactly four parts.
    return QStringLiteral("1:") + tokenOf(name, value) + QLatin1Char(':')
           + QString::fromLatin1((nonce + box).toBase64());
}

bool VSecretsKey::open(const QString &name, const QString &stored, QString *value) const
{
    const QStringList parts = stored.split(QLatin1Char(':'));
    if (!isValid() || parts.size() != 4 || parts.at(0) != QLatin1String("1") || parts.at(1) != m_id)
        return false;
    const QByteArray bytes = QByteArray::fromBase64(parts.at(3).toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    // An empty value still has nonce and tag, 40 bytes, and is accepted with no text left over;
    // anything shorter cannot hold both.
    if (bytes.size() < int(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES))
        return false;
    QByteArray plain(bytes.size() - int(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES), '\0');
    const auto *nonce = reinterpret_cast<const unsigned char *>(bytes.constData());
    const auto *box = nonce + crypto_secretbox_NONCEBYTES;
    // Decryption also checks the tag, so a changed byte in nonce or box fails here.
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char *>(plain.data()), box,
                                   static_cast<unsigned long long>(bytes.size() - crypto_secretbox_NONCEBYTES), nonce,
                                   reinterpret_cast<const unsigned char *>(m_boxKey.constData()))
        != 0)
        return false;
    // The whole text: the QByteArray overload would stop at a NUL, which a
    // modem's value may hold.
    *value = QString::fromUtf8(plain.constData(), plain.size());
    wipe(plain);
    // The token beside it must be this value's: a stored form pieced
    // together from two would make the history lie.
    return tokenOf(name, *value) == parts.at(1) + QLatin1Char(':') + parts.at(2);
}

QString VSecretsKey::tokenOfStored(const QString &stored)
{
    const QStringList parts = stored.split(QLatin1Char(':'));
    if (parts.size() != 4 || parts.at(0) != QLatin1String("1"))
        return QString();
    // The same form as tokenOf() returns, so the two can be compared as strings.
    return parts.at(1) + QLatin1Char(':') + parts.at(2);
}

QString VSecretsKey::keyIdOfStored(const QString &stored)
{
    const QStringList parts = stored.split(QLatin1Char(':'));
    return parts.size() == 4 ? parts.at(1) : QString();
}
