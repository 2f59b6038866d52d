#pragma once

#include "settings/vsettingtext.h"

#include <QString>
#include <QVector>

// What the main window's form knows about one settings key: the field's
// name as the window labels it, where the field sits, what kind of value it
// edits and which values it can show without changing them.
struct VSettingDef
{
    enum class Kind {
        Number,        // a whole number, within [minimum, maximum] when bounded
        Flag,          // 0 or 1: a check box or a checkable group box
        Choice,        // one of `choices`: a combo box index or a set of radio buttons
        Text,          // free text of at most maxLength characters
        Password,      // secret text of at most maxLength characters
        Pin,           // secret, digits only, at most maxLength of them
        Host,          // a host name or address typed as text
        HostAndPort,   // "host:port"; the port within [minimum, maximum]
        IPv4Address,   // dotted decimal, or empty for none
        PhoneNumber,   // text of at most maxLength characters
        PhoneGroups,   // ten "0"/"1" characters, group 0 first
        Time,          // "hh:mm"; the hours within [minimum, maximum]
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

    bool isSecret() const { return kind == Kind::Password || kind == Kind::Pin; }
    // Translated in the current language.
    QString name() const;
    QString groupName() const;
    // The label of a listed choice or day; empty for a value not listed.
    QString choiceLabel(int value) const;
    bool listsChoice(int value) const;
};
