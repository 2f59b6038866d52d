#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QString>

// The key that keeps the secrets of the inventory's snapshots (access point
// passwords, PINs) encrypted at rest: a random 256-bit key in a file that
// only its owner may read (0600, as ssh wants of its keys), shared by those
// who may restore a modem. From it come, by libsodium's key derivation,
// - the key of libsodium's secretbox (XSalsa20-Poly1305), which encrypts
//   each value;
// - a keyed BLAKE2b hash of each value (its "token"), stored beside it, so
//   that the history and the drift check see whether a value changed
//   without opening it, and nobody without the key can guess a four-digit
//   PIN from it;
// - the key's id, stored with each value, so that a value sealed with
//   another key is known to be one.
// The nonce of a value is derived from the keyed hash of it (a synthetic
// nonce): the same value under the same key seals to the same text, so a
// fleet that holds one template still costs one stored content.
//
// Which key: --secrets-key FILE (setExplicitFile), else the file
// BRENOX_SECRETS_KEY_FILE names, else the default file in the user's
// configuration folder when it exists.
class VSecretsKey
{
    Q_DECLARE_TR_FUNCTIONS(VSecretsKey)

public:
    VSecretsKey() = default;
    ~VSecretsKey();
    VSecretsKey(const VSecretsKey &other) = default;
    VSecretsKey &operator=(const VSecretsKey &other) = default;

    bool isValid() const { return !m_boxKey.isEmpty(); }
    // 16 hex digits that name the key without telling it.
    QString id() const { return m_id; }
    QString fileName() const { return m_fileName; }

    // Reads a key file; refuses one that is not a regular file of the user
    // or that others may read or write, naming the file.
    static bool load(const QString &fileName, VSecretsKey *key, QString *error);
    // Makes a new random key in a new file (0600, its folder made 0700);
    // never replaces an existing file: that would lose every secret sealed
    // with the old key.
    static bool make(const QString &fileName, QString *error);

    static QString defaultFile();
    static constexpr const char *EnvironmentVariable = "BRENOX_SECRETS_KEY_FILE";
    // The --secrets-key option of this process (set once, at the start).
    static void setExplicitFile(const QString &fileName);
    // The key the user chose, if any: false (with the reason) for a chosen
    // file that cannot be used; true with an invalid key when none is set
    // and the default file does not exist. configured tells whether a file
    // was named (option or environment).
    static bool resolve(VSecretsKey *key, QString *error, bool *configured = nullptr);

    // The stored form of a secret value: "1:ID:TOKEN:SEALED".
    QString seal(const QString &name, const QString &value) const;
    // The value back; false when the stored form is damaged or of another key.
    bool open(const QString &name, const QString &stored, QString *value) const;
    // "ID:TOKEN" of a value under this key: what a stored form carries.
    QString tokenOf(const QString &name, const QString &value) const;
    // "ID:TOKEN" of a stored form, without the key (empty when damaged).
    static QString tokenOfStored(const QString &stored);
    static QString keyIdOfStored(const QString &stored);

private:
    QByteArray m_boxKey;
    QByteArray m_hashKey;
    QString m_id;
    QString m_fileName;
};
