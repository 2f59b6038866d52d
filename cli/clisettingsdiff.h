#pragma once

#include <QCoreApplication>
#include <QJsonArray>
#include <QString>
#include <QVariant>
#include <QVector>

class VSettings;

// The keys of a settings file whose values the modem does not hold, compared
// as text: 1 and "1" are the same value, as everywhere in the tool. Keys only
// the modem has are no difference: writing the file leaves them alone.
class CliSettingsDiff
{
    Q_DECLARE_TR_FUNCTIONS(CliSettingsDiff)

public:
    struct Difference
    {
        QString key;
        QVariant modem;  // invalid when the modem does not have the key
        QVariant file;   // invalid when the file does not have the key
    };

    static QVector<Difference> compare(const VSettings &modem, const VSettings &file);

    // Columns key, name, modem value, file value, under a heading line.
    static QString table(const QVector<Difference> &differences);
    static QJsonArray json(const QVector<Difference> &differences);
    static QStringList keys(const QVector<Difference> &differences);
};
