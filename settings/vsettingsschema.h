#pragma once

#include "settings/vsettingdef.h"

#include <QCoreApplication>
#include <QHash>
#include <QMap>
#include <QStringList>
#include <QVariant>
#include <QVector>

// Every key of the modem's settings as the main window's form presents it:
// the field's name, tab and group, the kind of value, and the values the
// form can show without changing them (a spin box clamps, a line edit cuts,
// a combo box given an index it does not list shows nothing). Keys come in
// form order: tab by tab, top to bottom, as the user meets them.
//
// The store itself never checks keys or values; this is for whoever wants
// to name a key to the user or judge a value before it reaches the form or
// the modem.
class VSettingsSchema
{
    Q_DECLARE_TR_FUNCTIONS(VSettingsSchema)

public:
    static const VSettingsSchema &instance();

    const VSettingDef *find(const QString &key) const;
    QStringList keys() const;
    const QVector<VSettingDef> &definitions() const { return m_defs; }
    // Position in form order; -1 for a key the schema does not know.
    int order(const QString &key) const;
    // The field's translated name; the key itself for an unknown key.
    QString displayName(const QString &key) const;

    // Empty when the form can show the value as it stands, else a
    // translated finding ("value 1500 is out of range 1–1024"). Findings
    // never quote the value of a password or PIN.
    QString problem(const QString &key, const QString &value) const;
    bool formCanShow(const QString &key, const QString &value) const;

    // A store's values as text, the way every consumer reads them.
    static QMap<QString, QString> textValues(const QMap<QString, QVariant> &values);

private:
    VSettingsSchema();

    QVector<VSettingDef> m_defs;
    QHash<QString, int> m_index;
};
