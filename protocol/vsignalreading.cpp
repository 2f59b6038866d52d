#include "protocol/vsignalreading.h"

#include "protocol/vmodeminfo.h"

VSignalReading VSignalReading::fromInfoLines(const QStringList &lines, const QDateTime &timestamp)
{
    VSignalReading reading;
    reading.timestamp = timestamp;
    for (const VModemInfo::Item &item : VModemInfo::parse(lines)) {
        const QString &code = item.code;
        const QString &value = item.value;
        if (code == QLatin1String(SignalCode))
            reading.raw = value;
        else if (code == QLatin1String(OperatorCode))
            reading.operatorName = value;
        else if (code == QLatin1String(TechnologyCode))
            reading.technology = value;
    }
    reading.quality = VSignalQuality::fromText(reading.raw);
    return reading;
}
