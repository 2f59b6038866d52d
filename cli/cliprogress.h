#pragma once

#include "channels/progresssink.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>

class QTimer;

// The command line's progress sink. On a terminal it keeps one line on
// stderr up to date (bar, percentage, rate), shown like the window's
// progress dialog only when the work still runs half a second after it
// began. Elsewhere (a pipe, a log file) it writes plain lines at the
// milestones, without control characters.
class CliProgress : public QObject, public ProgressSink
{
    Q_OBJECT

public:
    enum class Style { Silent, Terminal, Lines };

    explicit CliProgress(Style style, QObject *parent = nullptr);
    ~CliProgress() override;

    // Terminal when stderr is one, else Lines; Silent when quiet.
    static Style styleFor(bool quiet);

    void start() override;
    void report(double fraction, const QString &text) override;
    void stop() override;
    bool isCancelled() const override { return m_cancelled; }

    // The cancel path of the progress dialog's button: the channel's next
    // look at isCancelled() gives up with "Operation cancelled".
    void cancel() { m_cancelled = true; }
    // A second interrupt: the closing steps (START on a cable) are given up
    // too.
    void cancelClosing() { m_closingCancelled = true; }
    bool isClosingCancelled() const override { return m_closingCancelled; }

    // How many bytes a fraction of 1 stands for, to show a rate; 0 shows
    // the elapsed time instead.
    void setTotalBytes(qint64 bytes) { m_totalBytes = bytes; }

    // Removes the progress line so that a message can take its place; the
    // line comes back with the next update.
    void clearLine();

private:
    void show();
    void draw();
    void writeMilestone(bool textChanged);
    QString rateText() const;

    Style m_style;
    int m_depth = 0;
    bool m_cancelled = false;
    bool m_closingCancelled = false;
    bool m_shown = false;
    double m_fraction = -1;
    QString m_text;
    int m_lastStep = -1;
    qint64 m_totalBytes = 0;
    int m_spin = 0;
    QElapsedTimer m_clock;
    QTimer *m_showTimer = nullptr;
    QTimer *m_tick = nullptr;
};
