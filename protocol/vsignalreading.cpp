#include "protocol/vsignalreading.h"

VSignalReading VSignalReading::fromInfoLines(const QStringList &lines, const QDateTime &timestamp)
{
    VSignalReading reading;
    reading.timestamp = timestamp;
    for (const QString &line : lines) {
        const QString code = line.left(4);
        const QString value = line.mid(5).trimmed();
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
