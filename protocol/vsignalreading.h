#pragma once

#include "protocol/vsignalquality.h"

#include <QDateTime>
#include <QMetaType>
#include <QString>
#include <QStringList>

// One poll of the modem's radio status: the signal item as it came, its
// level when it has one, and the network the modem is registered in.
struct VSignalReading
{
    // INFO item codes.
    static constexpr const char *SignalCode = "SYGN";
    static constexpr const char *OperatorCode = "OPER";
    static constexpr const char *TechnologyCode = "CELL";

    QDateTime timestamp;
    QString raw; // the signal item's value, blanks trimmed
    VSignalQuality quality; // read from raw
    QString operatorName; // empty when the modem reports none
    QString technology; // empty when the modem reports none

    bool hasDbm() const { return quality.hasDbm(); }
    int dbm() const { return quality.dbm(); }

    // Picks the items out of the INFO answer lines ("CODE=value\r\n"), read
    // the way the information dialog reads them. A missing item stays empty.
    static VSignalReading fromInfoLines(const QStringList &lines, const QDateTime &timestamp);
};

Q_DECLARE_METATYPE(VSignalReading)
