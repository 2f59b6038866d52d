#pragma once

#include <QJsonObject>
#include <QString>

#include <functional>

class CliProgress;

// Where the command line's words go: results on stdout, progress and
// messages on stderr. With --json, stdout carries one result object instead,
// written once at the end; with --quiet, only errors reach stderr.
class CliOutput
{
public:
    void setQuiet(bool quiet) { m_quiet = quiet; }
    bool isQuiet() const { return m_quiet; }
    void setJson(bool json) { m_json = json; }
    bool isJson() const { return m_json; }
    void setProgress(CliProgress *progress) { m_progress = progress; }

    // A note for the person at the terminal (stderr; not when quiet).
    void message(const QString &text);
    // A failure (stderr, always); also the result object's error text.
    void error(const QString &text);
    // A result line (stdout), unless the result object takes its place.
    void result(const QString &text);
    // Result bytes as they are (stdout), unless the result object is used.
    void resultBytes(const QByteArray &bytes);

    // What the result object carries besides ok, exitStatus and error.
    void setField(const QString &name, const QJsonValue &value) { m_fields.insert(name, value); }

    // Whether a write to stdout failed (a pipe whose reader is gone): the
    // command then stops its work and ends with OutputClosed.
    bool isOutputClosed() const { return m_outputClosed; }
    // Called once, when stdout is first found closed.
    void setOnOutputClosed(std::function<void()> handler) { m_onOutputClosed = std::move(handler); }

    // A failure found after the command's work (a call left up): the exit
    // status is at least this, when it would otherwise be 0.
    void setStatusAfterWork(int status) { m_statusAfterWork = status; }
    int statusAfterWork() const { return m_statusAfterWork; }

    // Writes the result object (with --json) and flushes both streams.
    void finish(int exitStatus);

    // Text that came from the modem, made safe for a terminal: a line end
    // becomes a blank, other control characters a visible \xNN, so that
    // no answer can move the cursor or change the terminal's settings.
    static QString printable(const QString &text);

private:
    void writeErr(const QString &text);
    void writeOut(const QByteArray &bytes);

    bool m_quiet = false;
    bool m_json = false;
    CliProgress *m_progress = nullptr;
    QString m_error;
    QJsonObject m_fields;
    bool m_outputClosed = false;
    int m_statusAfterWork = 0;
    std::function<void()> m_onOutputClosed;
};
