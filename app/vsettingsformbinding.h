#pragma once

#include "settings/vsettingdef.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>

class QObject;
class QWidget;

// The window's form seen through the table of settings: for one
// definition, the widgets its names find in the form, how a value is shown
// in them and which value they show, by the setting's kind. What the
// widgets do beyond that (the enabling rules, the SIM cards' rules, which
// edit reports what) is the form binding's, VSettingsGUI.
class VSettingsFormBinding
{
public:
    // form: the window the form was set up on, with every widget made.
    explicit VSettingsFormBinding(QWidget *form);

    // The definition's widgets in the order it names them; a name the form
    // lacks is left out.
    QList<QWidget *> widgets(const VSettingDef &def) const;
    // Puts the value into the widgets as the form shows it: a spin box
    // clamps, a line edit cuts, a combo box given an index it does not list
    // shows none (or the definition's choice for unlisted values).
    void show(const VSettingDef &def, const QVariant &value) const;
    // The value the widgets show, as the form reports it to the store.
    QVariant value(const VSettingDef &def) const;
    // What the form shows for the key when the store lacks it.
    static QVariant fallback(const VSettingDef &def);
    // Connects each widget's change signal to the receiver's slot named
    // after the widget, on_<widget>_<signal>, as a form's slots are
    // connected by name. A widget without such a slot stays unconnected.
    void connectSlots(const VSettingDef &def, QObject *receiver) const;

private:
    QWidget *widget(const VSettingDef &def, int n) const;
    template<class T>
    T *widgetAs(const VSettingDef &def, int n) const;

    QHash<QString, QWidget *> m_byName;
};
