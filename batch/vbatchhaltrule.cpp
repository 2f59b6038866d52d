/*
 * Counts the modems that were changed and those of them that failed, and compares the failed share
 * with a threshold after each record.
 */
#include "batch/vbatchhaltrule.h"

#include <cmath>

bool VBatchHaltRule::parsePercent(const QString &text, double *percent, QString *error)
{
    QString number = text.trimmed();
    if (number.endsWith(QLatin1Char('%')))
        number.chop(1);
    bool ok = false;
    const double value = number.trimmed().toDouble(&ok);
    // The negated comparison also refuses NaN, for which value < 0 would be false.
    if (!ok || !(value >= 0) || value > 100) {
        *error = tr("\"%1\" is not a share from 0% to 100%").arg(text);
        return false;
    }
    *percent = value;
    return true;
}

void VBatchHaltRule::record(const VBatchResult &result)
{
    if (!result.changeMade)
        return;
    ++m_changed;
    if (result.status == VBatchResult::Status::Failed)
        ++m_failed;
}

bool VBatchHaltRule::isTripped() const
{
    if (!isActive() || m_changed == 0 || m_failed < m_minimum)
        return false;
    // The share must exceed the threshold: at 5 %, 1 failure in 20 gives 100 > 100 and does not
    // trip, 2 give 200 > 100 and do.
    return m_failed * 100.0 > m_percent * m_changed;
}

QString VBatchHaltRule::reason(int wave) const
{
    const int share = m_changed > 0 ? int(std::lround(m_failed * 100.0 / m_changed)) : 0;
    return tr("halted after wave %1: %2 of %3 changed modems failed, %4 % > %5 %")
        .arg(wave)
        .arg(m_failed)
        .arg(m_changed)
        .arg(share)
        .arg(QString::number(m_percent, 'g', 4));
}
