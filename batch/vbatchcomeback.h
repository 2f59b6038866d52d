#pragma once

#include "workflow/voutcome.h"

#include <QCoreApplication>
#include <QString>

#include <functional>

// The check that a modem comes back after its reset, on its own connection,
// with what was written: the link is let go, then opened again and again
// (a link refused or silent while the modem restarts) with pauses, until
// it is up or the time is over; then the modem's values are read and
// compared. Only then is the row done.
class VBatchComeBack
{
    Q_DECLARE_TR_FUNCTIONS(VBatchComeBack)

public:
    // What the check does with the row's modem, given by the worker.
    struct Steps
    {
        std::function<void()> letGo; // close the link
        std::function<VOutcome()> open; // open it and log in
        std::function<bool(int ms)> pause; // false when cancelled meanwhile
        std::function<VOutcome()> check; // read INFO and the written keys, compare
    };

    // "10m", "90s", "1h", "500ms" or a bare number of seconds; false with the reason.
    static bool parseTimeout(const QString &text, qint64 *ms, QString *error);
    // "10 min", "5 s", "1 h", "500 ms", as the failure names it.
    static QString timeoutText(qint64 ms);

    VBatchComeBack(qint64 timeoutMs, int firstPauseMs)
        : m_timeoutMs(timeoutMs)
        , m_firstPauseMs(firstPauseMs)
    {
    }

    // Done when the modem came back with what was written; a link failure
    // "did not come back within 10 min after reset" when it never did.
    VOutcome run(const Steps &steps) const;

    static constexpr int MaxPauseMs = 10000;

private:
    qint64 m_timeoutMs;
    int m_firstPauseMs;
};
