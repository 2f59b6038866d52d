/*
 * Parses a list of wave sizes and deals a run's rows out to waves in order. parse accepts only
 * sizes above zero, and assign depends on that: each pass of its loop places at least one row, so
 * it ends.
 */
#include "batch/vbatchwaveplan.h"

#include <QStringList>

#include <cmath>

bool VBatchWavePlan::parse(const QString &text, VBatchWavePlan *plan, QString *error)
{
    // Filled locally and copied at the end, so a refused text leaves *plan as it was.
    VBatchWavePlan parsed;
    parsed.m_text = text.trimmed();
    // Empty pieces are kept, so empty text or "1,,rest" fails as not a number.
    const QStringList items = parsed.m_text.split(QLatin1Char(','));
    for (int i = 0; i < items.size(); ++i) {
        const QString item = items.at(i).trimmed();
        Size size;
        bool ok = false;
        if (item == QLatin1String("rest")) {
            if (i != items.size() - 1) {
                *error = tr("\"rest\" must be the last wave");
                return false;
            }
            size.rest = true;
            ok = true;
        } else if (item.endsWith(QLatin1Char('%'))) {
            size.share = item.chopped(1).toDouble(&ok);
            ok = ok && size.share > 0 && size.share <= 100;
        } else {
            size.count = item.toInt(&ok, 10);
            ok = ok && size.count > 0;
        }
        if (!ok) {
            *error = tr("\"%1\" is not a number of modems, a share such as 10% or \"rest\"").arg(item);
            return false;
        }
        parsed.m_sizes.append(size);
    }
    *plan = parsed;
    return true;
}

QVector<int> VBatchWavePlan::assign(int rowCount) const
{
    QVector<int> waves(rowCount, 0);
    if (m_sizes.isEmpty())
        return waves;
    int next = 0;
    int wave = 0;
    int lastCount = 1;
    // With 50 rows, "1,10,10%,rest" gives waves of 1, 10, 5 and 34. With 25 rows, "1,10" gives 1,
    // 10, 10 and 4.
    while (next < rowCount) {
        int count = lastCount;
        if (wave < m_sizes.size()) {
            // A share is rounded up, 10% of 25 rows being 3; the tiny subtraction keeps
            // floating-point error from lifting a whole result to the next number.
            const Size &size = m_sizes.at(wave);
            if (size.rest)
                count = rowCount - next;
            else if (size.count > 0)
                count = size.count;
            else
                count = qMax(1, int(std::ceil(rowCount * size.share / 100.0 - 1e-9)));
        }
        lastCount = count;
        for (int i = 0; i < count && next < rowCount; ++i)
            waves[next++] = wave;
        ++wave;
    }
    return waves;
}
