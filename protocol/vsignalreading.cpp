/*
 * Turns INFO answer lines into a signal reading by way of VModemInfo.
 */
#include "protocol/vsignalreading.h"

#include "protocol/vmodeminfo.h"

VSignalReading VSignalReading::fromInfoLines(const QStringList &lines, const QDateTime &timestamp)
{
    return VModemInfo::parse(lines).signalReading(timestamp);
}
