#pragma once

#include <QCoreApplication>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>

// Whether a set of settings can go out in PUT packets at all: every key
// made of letters, digits and "_", every value free of ";", line breaks
// and characters outside Latin-1 (VModemCommands says why). The window's
// write, the command line's write, the batch plan, the job list and the
// file check ask here, before anything reaches the modem: the modem keeps
// each packet it acknowledges, so a write must be refused whole.
class VSettingsSendCheck
{
    Q_DECLARE_TR_FUNCTIONS(VSettingsSendCheck)

public:
    // Whether PUT can carry this key, this value.
    static bool canSendKey(const QString &key);
    static bool canSendValue(const QString &value);

    // Keys that no command can carry, in key order.
    static QStringList unsendableKeys(const QMap<QString, QString> &values);
    static QStringList unsendableKeys(const QMap<QString, QVariant> &values);
    // Keys whose values no command can carry, in key order.
    static QStringList unsendableValues(const QMap<QString, QString> &values);
    static QStringList unsendableValues(const QMap<QString, QVariant> &values);

    // The words, one text each; a caller puts its own "where: " in front.
    // "the value cannot be sent to the modem: it contains ..."
    static QString valueText();
    // "the value of KEYS cannot be sent to the modem: it contains ..."
    static QString valuesText(const QStringList &keys);
    // "the key "KEY" cannot be sent to the modem: a key holds only ..."
    static QString keyText(const QString &key);
    // Server addresses the modem could not reach by (IPC*, IPP*, DBIP,
    // SCH*, NTP*: the keys the form shows as a host): "512", "10.0.0".
    // One sentence each, in key order: "IPC2: "512" is not an IP address
    // or a host name". Empty when every address is one (or empty).
    static QStringList addressProblems(const QMap<QString, QString> &values);

    // The first problem in key order as a sentence of its own
    // (capitalised), as a write refuses with it; empty when everything
    // can be sent. With the password the packets carry, also a value too
    // long for any PUT packet beside it.
    static QString firstProblem(const QMap<QString, QVariant> &values);
    static QString firstProblem(const QMap<QString, QVariant> &values, const QString &password);
};
