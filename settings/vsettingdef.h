#pragma once

#include "settings/vsettingtext.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

// Everything the program knows about one settings key, in one place: the
// key, its factory default, the kind of value and which values the form can
// show without changing them, whether it is a secret, the field's name as
// the window labels it, where the field sits and the names of the form's
// widgets that show it. The defaults, the secret list, the schema's checks
// and the window's form binding all read it; no widget class is named here.
struct VSettingDef
{
    enum class Kind {
        Number, // a whole number, within [minimum, maximum] when bounded
        Flag, // 0 or 1: a check box or a checkable group box
        Choice, // one of `choices`: a combo box index or a set of radio buttons
        Text, // free text of at most maxLength characters
        Password, // secret text of at most maxLength characters
        Pin, // secret, digits only, at most maxLength of them
        Host, // a host name or address typed as text
        HostAndPort, // "host:port"; the port within [minimum, maximum]
        IPv4Address, // dotted decimal, or empty for none
        PhoneNumber, // text of at most maxLength characters
        PhoneGroups, // ten "0"/"1" characters, group 0 first
        Time, // "hh:mm"; the hours within [minimum, maximum]
        ScheduleEvent, // "enabled:day:hh:mm"; the day one of `choices`
    };

    struct Choice
    {
        int value;
        VSettingText label;
    };

    QString key;
    Kind kind = Kind::Text;
    // The label of the field in the form, and a qualifier that tells apart
    // fields with the same label (the two SIM cards, the phone book rows).
    VSettingText label;
    VSettingText qualifier;
    // "%1" label, "%2" qualifier; a source text of the schema's context.
    const char *namePattern = nullptr;
    VSettingText tab;
    VSettingText box; // the titled group inside the tab; may be empty
    bool bounded = false;
    int minimum = 0;
    int maximum = 0;
    int maxLength = 0; // 0: no limit
    QVector<Choice> choices;
    // PTC1 and PTC2 are numbers whose factory default is empty.
    bool mayBeEmpty = false;
    // WMIT is carried by every store but no field of the window shows it.
    bool shownInWindow = true;

    // The factory default: numbers, flags and list indexes as int,
    // everything else (PTC1/PTC2's empty value, NTPZ's "+12") as QString.
    QVariant defaultValue;

    // The object names of the form's widgets that show the key, in the
    // order the kind gives them: one widget for most; a Choice shown as
    // radio buttons lists one per choice, in value order; HostAndPort the
    // host, then the port; Time the hours, then the minutes; ScheduleEvent
    // the enable box, the day, the hours, the minutes. Empty: no widget.
    QStringList widgets;
    // For a widget that holds several keys (the phone book): the key's row.
    int row = -1;
    // What the form shows for a key the store lacks, where that is not the
    // default; invalid: the default.
    QVariant formFallback;
    // PSW1: a store without it shows the password the preferences offer.
    bool fallsBackToPreferredApnPassword = false;
    // The choice a field shows for a value it does not list; -1: none (a
    // combo box then shows no selection).
    int shownForUnlisted = -1;
    // HostAndPort: the port shown for a value that gives none.
    int usualPort = 0;
    // NTPZ: a positive number is written with its sign ("+3").
    bool writesPlusSign = false;

    bool isSecret() const { return kind == Kind::Password || kind == Kind::Pin; }
    // Translated in the current language.
    QString name() const;
    QString groupName() const;
    // The label of a listed choice or day; empty for a value not listed.
    QString choiceLabel(int value) const;
    bool listsChoice(int value) const;
};
