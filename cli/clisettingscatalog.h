#pragma once

#include <QCoreApplication>
#include <QString>
#include <QStringList>
#include <QVariant>

// What the command line knows about a settings key: whether the modem has
// it, its name for people, and what is wrong with a value for it.
//
// A thin adapter on purpose. The settings description (display names,
// ranges, choices) lives in the engine; until the command line is switched
// over to it, the name is the key itself and the checks are the two this
// adapter can make on its own: unknown keys (against the default key table)
// and values a PUT command cannot carry.
class CliSettingsCatalog
{
    Q_DECLARE_TR_FUNCTIONS(CliSettingsCatalog)

public:
    static bool isKnownKey(const QString &key);
    static QString displayName(const QString &key);
    // One text per problem of the value; empty when it is fine.
    static QStringList findings(const QString &key, const QVariant &value);
    // Whether a PUT packet can carry the value unchanged.
    static bool fitsInCommand(const QString &value);
};
