#pragma once

#include <QString>

// The user's preferences store (organization "Velkora", application
// "Ostrelund"). Passwords that the tool offers by default live here rather
// than in the program, so that a site can set its own.
class VPreferences
{
public:
    static QString language();
    static void setLanguage(const QString &language);

    // Offered in the connection dialog and filled into the meter's P1
    // password message when none was typed.
    static QString defaultMeterPassword();
    // Shown for the first SIM's access point password when the modem or
    // file gave none.
    static QString defaultApnPassword();

    static constexpr const char *LanguageKey = "Language";
    static constexpr const char *MeterPasswordKey = "Defaults/MeterPassword";
    static constexpr const char *ApnPasswordKey = "Defaults/ApnPassword";
};
