#pragma once

#include <QMap>
#include <QString>
#include <QVariant>

// Factory defaults of every modem setting: numbers, flags and list indexes as
// int, everything else as QString.
QMap<QString, QVariant> defaultSettingsTable();
