/*
 * Reads a time limit from text, writes one back as text, and waits for a modem to return after its
 * reset. The wait closes the link, then alternates a pause with an attempt to open it until one
 * succeeds or the limit has passed. Only a link failure leads to another attempt; once the link
 * opens, the check step alone decides the outcome.
 */
#include "batch/vbatchcomeback.h"

#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QRegularExpression>

Q_DECLARE_LOGGING_CATEGORY(lcBatch)

bool VBatchComeBack::parseTimeout(const QString &text, qint64 *ms, QString *error)
{
    // Seven digits at most keep the product in range: even 9999999 h is about 3.6e13 ms, which
    // fits qint64 and is then refused below.
    static const QRegularExpression form(QStringLiteral("^\\s*(\\d{1,7})\\s*(ms|s|m|min|h)?\\s*$"));
    const QRegularExpressionMatch match = form.match(text);
    if (!match.hasMatch()) {
        *error = tr("\"%1\" is not a time such as 10m, 90s or 1h").arg(text);
        return false;
    }
    const qint64 number = match.captured(1).toLongLong();
    const QString unit = match.captured(2);
    // A bare number falls through to seconds, so "90" gives 90000 ms.
    const qint64 factor = unit == QLatin1String("ms")                                  ? 1
                          : unit == QLatin1String("m") || unit == QLatin1String("min") ? 60000
                          : unit == QLatin1String("h")                                 ? 3600000
                                                                                       : 1000;
    *ms = number * factor;
    // *ms is already written here, so a caller must not use it when the result is false.
    if (*ms <= 0 || *ms > 24 * 3600000LL) {
        *error = tr("\"%1\" is not a time from 1 ms to 24 h").arg(text);
        return false;
    }
    return true;
}

QString VBatchComeBack::timeoutText(qint64 ms)
{
    // The largest unit that divides evenly wins, so nothing is rounded: 5400000 ms reads "90 min",
    // 90000 ms reads "90 s".
    if (ms % 3600000 == 0)
        return tr("%1 h").arg(ms / 3600000);
    if (ms % 60000 == 0)
        return tr("%1 min").arg(ms / 60000);
    if (ms % 1000 == 0)
        return tr("%1 s").arg(ms / 1000);
    return tr("%1 ms").arg(ms);
}

VOutcome VBatchComeBack::run(const Steps &steps) const
{
    QElapsedTimer clock;
    clock.start();
    // The modem restarts: the link it had is gone, whatever it says.
    steps.letGo();
    int pauseMs = m_firstPauseMs;
    for (int attempt = 1;; ++attempt) {
        // A first pause: right after RST the modem may still accept the
        // link it is about to drop.
        const qint64 left = m_timeoutMs - clock.elapsed();
        if (left <= 0)
            break;
        // The pause is cut to the time left, so the last attempt starts near the limit instead of
        // being lost to a long pause.
        if (!steps.pause(int(qMin<qint64>(pauseMs, left))))
            return VOutcome::classify(VFailure(VFailure::Kind::Cancelled, QString()), true);
        // From a first pause of 1000 ms the waits are 1, 2, 4, 8, then 10 s each.
        pauseMs = qMin(pauseMs * 2, MaxPauseMs);
        const VOutcome opened = steps.open();
        if (opened.isDone())
            return steps.check();
        if (opened.kind() != VOutcome::Kind::LinkFailed)
            return opened; // cancelled, or a login refused: it answered
        qCDebug(lcBatch) << "not back after reset, attempt" << attempt << ":" << opened.text();
        steps.letGo();
    }
    return VOutcome::classify(VFailure(VFailure::Kind::TimedOut,
                                       tr("did not come back within %1 after reset").arg(timeoutText(m_timeoutMs))));
}
