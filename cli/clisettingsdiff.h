#pragma once

#include "settings/vsettingsdiff.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QString>
#include <QStringList>
#include <QVector>

class VSettings;

// The keys of a settings file whose values the modem does not hold, as the
// engine's VSettingsDiff finds them (compared as text, in the form's order,
// named as the window labels them). Keys only the modem has are no
// difference: writing the file leaves them alone. Values of passwords and
// PINs are never shown.
class CliSettingsDiff
{
    Q_DECLARE_TR_FUNCTIONS(CliSettingsDiff)

public:
    using Difference = VSettingsDiff::Entry;

    static QVector<Difference> compare(const VSettings &modem, const VSettings &file);

    // A value as the table shows it: a listed choice as "label (code)",
    // anything else as it is.
    static QString shownValue(const QString &key, const QString &value);
    // Columns key, name, modem value, file value, under a heading line.
    static QString table(const QVector<Difference> &differences);
    static QJsonArray json(const QVector<Difference> &differences);
    static QStringList keys(const QVector<Difference> &differences);

    // What stands in place of a secret value.
    static QString maskedValue() { return QStringLiteral("********"); }
};
