#pragma once

#include <QJsonObject>

class VSettings;

// A settings store as a JSON object of key to text value.
class CliSettingsJson
{
public:
    static QJsonObject object(const VSettings &settings);
};
