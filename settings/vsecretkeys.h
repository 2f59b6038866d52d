#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The settings whose values are secrets: the access point passwords and the
// SIM PINs, the Password and Pin rows of the table of settings
// (VSettingsSchema). Their values never appear in the communication log or a debug
// trace. (The modem's own password and the meter's travel in commands, not
// in settings; the log masks them by the command's form.)
class VSecretKeys
{
public:
    static const QStringList &all();
    static bool contains(const QString &key);
    // For keys as they pass in the traffic: Latin-1 bytes.
    static bool contains(const QByteArray &key);
};
