#pragma once

#include <QString>
#include <QVariant>

// The user's preferences store (organization "Velkora", application
// "Ostrelund"). Passwords that the tool offers by default live here rather
// than in the program, so that a site can set its own.
class VPreferences
{
public:
    // Offered in the connection dialog and filled into the meter's P1
    // password message when none was typed: the site's own, kept in the
    // system's keyring (Settings > Preferences...), else one an older
    // version or an administrator put into the preferences file, else the
    // meters' factory password.
    static QString defaultMeterPassword();
    // Keeps the site's meter password in the keyring (an empty one goes
    // back to the factory password) and drops any copy of it from the
    // preferences file; false, with the keyring's words, when it could not.
    static bool setDefaultMeterPassword(const QString &password, QString *error);
    // The keyring entry that holds it (service, key).
    static constexpr const char *KeyringService = "Brenox";
    static constexpr const char *MeterPasswordKeyringKey = "meter-password/default";
    // Set while the keyring holds the site's meter password, so that
    // nothing asks the keyring before a user put one there.
    static constexpr const char *MeterPasswordInKeyringKey = "Defaults/MeterPasswordInKeyring";
    // Shown for the first SIM's access point password when the modem or
    // file gave none.
    static QString defaultApnPassword();

    static constexpr const char *Organization = "Velkora";
    static constexpr const char *Application = "Ostrelund";
    static constexpr const char *LanguageKey = "Language";
    static constexpr const char *MeterPasswordKey = "Defaults/MeterPassword";
    static constexpr const char *ApnPasswordKey = "Defaults/ApnPassword";

    // The connection dialog's last accepted choice (never a password).
    static constexpr const char *ConnectionKindKey = "Connection/Kind";
    static constexpr const char *ConnectionSerialPortKey = "Connection/SerialPort";
    static constexpr const char *ConnectionOpticalPortKey = "Connection/OpticalPort";
    static constexpr const char *ConnectionDialupPortKey = "Connection/DialupPort";
    static constexpr const char *ConnectionBaudRateKey = "Connection/BaudRate";
    static constexpr const char *ConnectionPhoneNumberKey = "Connection/PhoneNumber";
    static constexpr const char *ConnectionAddressKey = "Connection/Address";
    static constexpr const char *ConnectionTcpPortKey = "Connection/TcpPort";
    // Settings files last loaded or saved, most recent first.
    static constexpr const char *RecentFilesKey = "RecentFiles";
    // Settings > Verify After Writing and Automatic Backups (both on
    // unless turned off).
    static constexpr const char *VerifyAfterWritingKey = "Settings/VerifyAfterWriting";
    static constexpr const char *AutomaticBackupsKey = "Settings/AutomaticBackups";
    // The window's answer time-outs over TCP and a dial-up call, in
    // seconds; absent or 0: the medium's own (10 s).
    static constexpr const char *TcpTimeoutKey = "Timeouts/TcpSeconds";
    static constexpr const char *DialTimeoutKey = "Timeouts/DialSeconds";
    // Where automatic backups go; empty: the user's data folder.
    static constexpr const char *BackupFolderKey = "Backups/Folder";

private:
    static QVariant value(const char *key, const QVariant &defaultValue);
};
