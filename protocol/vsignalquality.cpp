/*
 * Reads the modem's signal text as a level in dBm and sorts levels into bars and quality bands.
 * fromText() tries the 0-31 scale first, then a dBm number, and otherwise keeps the words as text.
 * Both forms end in the same dBm value, so bars and bands need only one set of limits.
 */
#include "protocol/vsignalquality.h"

#include <QRegularExpression>

namespace {
// The scale value, optionally followed by the bit error rate.
const QRegularExpression ScalePattern(QStringLiteral("^(\\d{1,2})(?:\\s*,\\s*\\d{1,2})?$"));
const QRegularExpression NumberPattern(QStringLiteral("^([+-]?\\d{1,4})\\s*(dBm)?$"),
                                       QRegularExpression::CaseInsensitiveOption);
} // namespace

VSignalQuality VSignalQuality::fromText(const QString &value)
{
    VSignalQuality quality;
    // The text for display keeps the modem's own minus sign; only the local copy is changed for
    // matching.
    quality.m_text = value.trimmed();
    // Some firmware writes the typographic minus sign.
    const QString text = QString(quality.m_text).replace(QChar(0x2212), QLatin1Char('-'));
    if (text.isEmpty())
        return quality; // Unknown

    const QRegularExpressionMatch scale = ScalePattern.match(text);
    if (scale.hasMatch()) {
        const int scaleValue = scale.captured(1).toInt();
        if (scaleValue == UnknownScaleValue)
            return quality;
        if (scaleValue <= MaximumScaleValue) {
            quality.m_kind = Kind::Scale;
            quality.m_dbm = dbmFromScale(scaleValue);
            return quality;
        }
        // One or two digits from 32 to 98, such as "45", are neither a scale value nor a level.
        quality.m_kind = Kind::Text;
        return quality;
    }

    const QRegularExpressionMatch number = NumberPattern.match(text);
    const int dbm = number.captured(1).toInt();
    // Without a match the captured text is empty and dbm is 0, which fails here too. "21 dBm"
    // matches but is not negative, so it stays text.
    if (number.hasMatch() && dbm < 0 && dbm >= LowestDbm) {
        quality.m_kind = Kind::Dbm;
        quality.m_dbm = dbm;
        return quality;
    }
    quality.m_kind = Kind::Text;
    return quality;
}

int VSignalQuality::barsForDbm(int dbm)
{
    // The limits rise, so the first that holds decides: -95 fails -110 and -101, passes -91 and
    // gives 2.
    if (dbm <= -110)
        return 0;
    if (dbm <= -101)
        return 1;
    if (dbm <= -91)
        return 2;
    if (dbm <= -81)
        return 3;
    if (dbm <= -71)
        return 4;
    return 5;
}

VSignalQuality::Band VSignalQuality::bandForDbm(int dbm)
{
    // Strictly below: -100 itself is fair. Scale value 21 gives -71, still good; 22 gives -69,
    // excellent.
    if (dbm < -100)
        return Band::Poor;
    if (dbm <= -86)
        return Band::Fair;
    if (dbm <= -71)
        return Band::Good;
    return Band::Excellent;
}

QString VSignalQuality::bandText(Band band)
{
    switch (band) {
    case Band::Poor:
        return tr("poor");
    case Band::Fair:
        return tr("fair");
    case Band::Good:
        return tr("good");
    case Band::Excellent:
        return tr("excellent");
    case Band::Unknown:
        break;
    }
    return QString();
}
