#pragma once

#include <QCoreApplication>
#include <QHash>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVector>

class VSettings;

// Checks a set of settings without a modem, for keys and values that the
// form could not show as they are or that a command could not carry to the
// modem. Nothing is changed; every finding names its key.
class VSettingsCheck
{
    Q_DECLARE_TR_FUNCTIONS(VSettingsCheck)

public:
    struct Finding
    {
        int line; // in the settings file; 0 when not known
        QString key;
        QString text; // translated
    };

    // Findings in form order, unknown keys after the known ones in
    // alphabetical order; by line first when `lines` gives the keys' lines.
    static QVector<Finding> check(const QMap<QString, QString> &values, const QHash<QString, int> &lines = {});
    static QVector<Finding> check(const VSettings &settings);

    // Whether any of the keys is a setting of the modem. A file naming none
    // (a shell profile, some other program's INI file) is no settings file,
    // whatever else it holds: its keys are never sent to a modem.
    static bool namesModemSetting(const QStringList &keys);

    // The line on which each key of a settings file stands, as the store
    // names the keys it loads from it ("Section/key" outside General).
    // Empty when the file cannot be read.
    static QHash<QString, int> keyLines(const QString &fileName);
};
