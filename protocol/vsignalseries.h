#pragma once

#include "protocol/vsignalreading.h"

#include <QByteArray>
#include <QVector>

// Every reading since monitoring started, with the level's minimum, maximum
// and average over the readings that have one, and the CSV export.
class VSignalSeries
{
    Q_DECLARE_TR_FUNCTIONS(VSignalSeries)

public:
    // A reading's time as the CSV export and every other machine-readable
    // output write it: ISO 8601 with milliseconds and the UTC offset.
    static QString isoTimestamp(const QDateTime &timestamp);

    void append(const VSignalReading &reading);
    void clear();

    const QVector<VSignalReading> &readings() const { return m_readings; }
    int size() const { return m_readings.size(); }
    bool isEmpty() const { return m_readings.isEmpty(); }

    // Statistics over the readings with a level; meaningful only when
    // levelCount() > 0.
    int levelCount() const { return m_levelCount; }
    int minimumDbm() const { return m_minimum; }
    int maximumDbm() const { return m_maximum; }
    double averageDbm() const;

    // One header line, then one line per reading:
    //   timestamp,raw,dbm,operator,technology
    // The timestamp is ISO 8601 with milliseconds and the UTC offset; dbm is
    // empty for a reading without a level. Fields holding a comma, a quote
    // or a line break are quoted (quotes doubled). UTF-8, CR LF line ends.
    QByteArray toCsv() const;
    // Writes the CSV atomically; on failure false and *error says why.
    bool saveCsv(const QString &fileName, QString *error) const;

private:
    QVector<VSignalReading> m_readings;
    int m_levelCount = 0;
    int m_minimum = 0;
    int m_maximum = 0;
    qint64 m_sum = 0;
};
