#pragma once

#include <QString>

// Built-in passwords live in the user's preferences (organization "Velkora",
// application "Ostrelund") so they can be changed without a new build; the
// factory value is used while the key is absent.
class VPreferences
{
public:
    static constexpr const char *ApnPasswordKey = "Defaults/ApnPassword";
    static constexpr const char *MeterPasswordKey = "Defaults/MeterPassword";

    // Shown for the SIM1 access point password when a store has none.
    static QString defaultApnPassword();
    // The meter's password for the optical port.
    static QString defaultMeterPassword();
};
