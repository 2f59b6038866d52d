/*
 * Collects signal readings in the order they arrive and turns them into CSV. append() updates the
 * list and the running level statistics together, so the minimum, maximum and average need no
 * second walk. saveCsv() builds the whole text through toCsv() before it hands it to the file
 * writer.
 */
#include "protocol/vsignalseries.h"

#include "channels/vprivatefile.h"

namespace {
QString csvField(const QString &text)
{
    if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"')) && !text.contains(QLatin1Char('\r'))
        && !text.contains(QLatin1Char('\n')))
        return text;
    // The text a,"b" becomes "a,""b""". The copy is needed because replace() changes the string it
    // is called on.
    return QLatin1Char('"') + QString(text).replace(QLatin1String("\""), QLatin1String("\"\"")) + QLatin1Char('"');
}

} // namespace

QString VSignalSeries::isoTimestamp(const QDateTime &timestamp)
{
    // With its offset spelled out, so the file means the same moment on a
    // machine in another time zone.
    return timestamp.toOffsetFromUtc(timestamp.offsetFromUtc()).toString(Qt::ISODateWithMs);
}

void VSignalSeries::append(const VSignalReading &reading)
{
    m_readings.append(reading);
    if (!reading.hasDbm())
        return;
    const int dbm = reading.dbm();
    // The first level sets both bounds. Compared with the initial zeros, levels of -70 and -85
    // would leave the maximum at 0.
    if (m_levelCount == 0) {
        m_minimum = dbm;
        m_maximum = dbm;
    } else {
        m_minimum = qMin(m_minimum, dbm);
        m_maximum = qMax(m_maximum, dbm);
    }
    m_sum += dbm;
    ++m_levelCount;
}

void VSignalSeries::clear()
{
    *this = VSignalSeries();
}

double VSignalSeries::averageDbm() const
{
    // Levels of -70 and -85 give -155 / 2 = -77.5; without the cast the half would be lost.
    return m_levelCount > 0 ? static_cast<double>(m_sum) / m_levelCount : 0.0;
}

QByteArray VSignalSeries::toCsv() const
{
    QString text = QStringLiteral("timestamp,raw,dbm,operator,technology\r\n");
    for (const VSignalReading &reading : m_readings) {
        text += isoTimestamp(reading.timestamp) + QLatin1Char(',') + csvField(reading.raw) + QLatin1Char(',')
                + (reading.hasDbm() ? QString::number(reading.dbm()) : QString()) + QLatin1Char(',')
                + csvField(reading.operatorName) + QLatin1Char(',') + csvField(reading.technology)
                + QLatin1String("\r\n");
    }
    return text.toUtf8();
}

bool VSignalSeries::saveCsv(const QString &fileName, QString *error) const
{
    QString why;
    if (!VPrivateFile::write(fileName, toCsv(), &why)) {
        if (error)
            *error = tr("Cannot write %1: %2").arg(fileName, why);
        return false;
    }
    return true;
}
