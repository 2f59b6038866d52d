#pragma once

#include <QCoreApplication>
#include <QString>

// Secrets the user chose to keep (a site's modem password, the default
// meter password) in the system's keyring: the Secret Service on Linux,
// the Credential Manager on Windows, through QtKeychain. Never a file of
// the program's own: without a keyring nothing is kept, and the caller
// says so. Each call waits for the keyring at most its deadline (the
// keyring may be locked and ask the user, or be gone), keeping the event
// loop running; it answers Found (read), Done, NotFound, or Failed with
// the keyring's words in *error.
//
// One keyring entry is named by a service ("Brenox" and what it is for)
// and a key within it; the value is text.
class VKeyring
{
    Q_DECLARE_TR_FUNCTIONS(VKeyring)

public:
    enum class Status { Done, NotFound, Failed };

    static constexpr int DefaultDeadlineMs = 10000;

    explicit VKeyring(const QString &service, int deadlineMs = DefaultDeadlineMs);

    QString service() const { return m_service; }

    Status read(const QString &key, QString *value, QString *error = nullptr) const;
    Status write(const QString &key, const QString &value, QString *error = nullptr) const;
    // Nothing to remove is no failure: Done or NotFound, as the keyring says.
    Status remove(const QString &key, QString *error = nullptr) const;

private:
    QString m_service;
    int m_deadlineMs;
};
