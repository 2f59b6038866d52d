#include "cli/cliprogress.h"

#include "cli/cliconsole.h"

#include <QTimer>

#include <cstdio>

namespace {
// The window's progress dialog waits this long before it comes up.
constexpr int ShowDelayMs = 500;
constexpr int TickMs = 200;
constexpr int BarWidth = 30;
constexpr int MilestoneSteps = 10;
const char Spinner[] = "|/-\\";

void writeStderr(const QString &text)
{
    const QByteArray bytes = text.toLocal8Bit();
    fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stderr);
    fflush(stderr);
}
} // namespace

CliProgress::CliProgress(Style style, QObject *parent)
    : QObject(parent)
    , m_style(style)
{
    m_showTimer = new QTimer(this);
    m_showTimer->setSingleShot(true);
    m_showTimer->setInterval(ShowDelayMs);
    connect(m_showTimer, &QTimer::timeout, this, &CliProgress::show);
    m_tick = new QTimer(this);
    m_tick->setInterval(TickMs);
    connect(m_tick, &QTimer::timeout, this, &CliProgress::draw);
}

CliProgress::~CliProgress()
{
    clearLine();
}

CliProgress::Style CliProgress::styleFor(bool quiet)
{
    if (quiet)
        return Style::Silent;
    return CliConsole::stderrIsTerminal() ? Style::Terminal : Style::Lines;
}

void CliProgress::start()
{
    // The cancel flag is kept: an interrupt that came just before this
    // piece of work began must still stop it.
    if (m_depth++ > 0)
        return;
    m_clock.start();
    m_fraction = -1;
    m_text.clear();
    m_lastStep = -1;
    if (m_style == Style::Terminal)
        m_showTimer->start();
}

void CliProgress::report(double fraction, const QString &text)
{
    const bool textChanged = !text.isEmpty() && text != m_text;
    if (!text.isEmpty())
        m_text = text;
    m_fraction = fraction;
    if (m_style == Style::Lines)
        writeMilestone(textChanged);
    else if (m_shown && textChanged)
        draw();
    // Figures alone wait for the next tick: a fast transfer reports far
    // more often than a terminal can usefully redraw.
}

void CliProgress::stop()
{
    // As the progress dialog does: the cancel belonged to the work that
    // just ended, so the link's closing steps (START, the hang-up) that
    // follow still reach the modem.
    m_cancelled = false;
    if (m_depth == 0 || --m_depth > 0)
        return;
    m_showTimer->stop();
    m_tick->stop();
    clearLine();
    m_shown = false;
}

void CliProgress::show()
{
    m_shown = true;
    m_tick->start();
    draw();
}

void CliProgress::clearLine()
{
    if (m_style == Style::Terminal && m_shown)
        writeStderr(QStringLiteral("\r\033[K"));
}

QString CliProgress::rateText() const
{
    const double seconds = m_clock.isValid() ? m_clock.elapsed() / 1000.0 : 0.0;
    if (m_totalBytes > 0 && m_fraction > 0 && seconds > 0) {
        const double rate = m_fraction * double(m_totalBytes) / seconds;
        if (rate >= 1024.0)
            return tr("%1 KiB/s").arg(rate / 1024.0, 0, 'f', 1);
        return tr("%1 B/s").arg(rate, 0, 'f', 0);
    }
    return tr("%1 s").arg(seconds, 0, 'f', 1);
}

void CliProgress::draw()
{
    if (m_style != Style::Terminal || !m_shown)
        return;
    QString line;
    if (m_fraction >= 0) {
        const double fraction = qBound(0.0, m_fraction, 1.0);
        const int filled = static_cast<int>(fraction * BarWidth);
        line = QLatin1Char('[') + QString(filled, QLatin1Char('#')) + QString(BarWidth - filled, QLatin1Char('-'))
               + QStringLiteral("] ") + QStringLiteral("%1%").arg(static_cast<int>(fraction * 100), 3);
    } else {
        line = QLatin1Char(Spinner[m_spin++ % 4]);
    }
    line += QStringLiteral("  ") + rateText() + QStringLiteral("  ") + m_text;
    // Never wider than the terminal: a wrapped line cannot be redrawn.
    line.truncate(CliConsole::stderrColumns() - 1);
    writeStderr(QStringLiteral("\r\033[K") + line);
}

void CliProgress::writeMilestone(bool textChanged)
{
    const int step = m_fraction < 0 ? -1 : qMin(MilestoneSteps, static_cast<int>(m_fraction * MilestoneSteps + 1e-9));
    if (textChanged)
        m_lastStep = -1;
    if (!textChanged && step <= m_lastStep)
        return;
    m_lastStep = qMax(step, m_lastStep);
    QString line = m_text;
    if (step >= 0)
        line += QStringLiteral(" %1%").arg(step * 100 / MilestoneSteps);
    writeStderr(line + QLatin1Char('\n'));
}
