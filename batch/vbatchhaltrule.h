#pragma once

#include "batch/vbatchresult.h"

#include <QCoreApplication>
#include <QString>

// The health of a run: it halts when too many modems failed after a
// change was made to them (a write, firmware, password or reset step that
// got past the login, a verify that differs, a modem that did not come
// back). A modem silent or refusing the login before anything was sent
// says nothing about the template and does not count.
class VBatchHaltRule
{
    Q_DECLARE_TR_FUNCTIONS(VBatchHaltRule)

public:
    // Off: the run never halts.
    bool isActive() const { return m_percent >= 0; }
    void setThreshold(double percent, int minimum)
    {
        m_percent = percent;
        m_minimum = minimum;
    }
    double percent() const { return m_percent; }
    int minimum() const { return m_minimum; }

    // "5%" or "5": a share from 0 to 100; false with the reason.
    static bool parsePercent(const QString &text, double *percent, QString *error);

    void record(const VBatchResult &result);
    // More than the threshold's share of the changed modems failed, and at
    // least the minimum of them.
    bool isTripped() const;
    int changed() const { return m_changed; }
    int failed() const { return m_failed; }
    // "halted after wave 2: 3 of 11 changed modems failed, 27 % > 5 %"
    QString reason(int wave) const;

private:
    double m_percent = -1;
    int m_minimum = 1;
    int m_changed = 0;
    int m_failed = 0;
};
