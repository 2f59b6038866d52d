/*
 * Splits the command's words between two streams: results go through writeOut to stdout, while
 * notes, errors and the closed-output notice go through writeErr to stderr. With JSON on, result
 * text is dropped, and fields and errors gather until finish writes them as one object, so finish
 * belongs after the last setField or error. The first failed write sets m_outputClosed, and
 * writeOut sends nothing from then on.
 */
#include "cli/clioutput.h"

#include "cli/cliprogress.h"

#include <QCoreApplication>
#include <QJsonDocument>

#include <cstdio>

void CliOutput::writeErr(const QString &text)
{
    // The progress line has no line end, so text written without clearing it would run on behind
    // the bar.
    if (m_progress)
        m_progress->clearLine();
    const QByteArray bytes = (text + QLatin1Char('\n')).toLocal8Bit();
    fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stderr);
    fflush(stderr);
}

void CliOutput::message(const QString &text)
{
    if (!m_quiet)
        writeErr(text);
}

void CliOutput::error(const QString &text)
{
    if (!m_error.isEmpty())
        m_error += QLatin1Char('\n');
    m_error += text;
    writeErr(text);
}

void CliOutput::result(const QString &text)
{
    resultBytes((text + QLatin1Char('\n')).toLocal8Bit());
}

void CliOutput::resultBytes(const QByteArray &bytes)
{
    if (m_json)
        return;
    writeOut(bytes);
}

void CliOutput::writeOut(const QByteArray &bytes)
{
    // This early return also keeps the notice and the handler below to a single run.
    if (m_outputClosed)
        return;
    const size_t written = fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout);
    // A reader at the other end of a pipe (monitor) sees each line at once.
    if (written == static_cast<size_t>(bytes.size()) && fflush(stdout) == 0)
        return;
    // The reader is gone (SIGPIPE is ignored, so this is EPIPE): nobody
    // will see further results, so the work stops as after Ctrl+C.
    m_outputClosed = true;
    clearerr(stdout);
    writeErr(QCoreApplication::translate("CliOutput", "brenox-cli: standard output is closed: stopping"));
    if (m_onOutputClosed)
        m_onOutputClosed();
}

QString CliOutput::printable(const QString &text)
{
    QString out;
    out.reserve(text.size());
    // A CR directly before LF is dropped, so the pair gives one blank: "a\r\nb" becomes "a b",
    // while ESC (0x1B) becomes the visible text \x1b.
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
            continue;
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n'))
            out += QLatin1Char(' ');
        else if (c.unicode() < 0x20 || (c.unicode() >= 0x7F && c.unicode() < 0xA0))
            out += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        else
            out += c;
    }
    return out;
}

void CliOutput::finish(int exitStatus)
{
    if (m_json) {
        QJsonObject object = m_fields;
        // diff and check did their work also when they found something.
        object.insert(QStringLiteral("ok"), exitStatus == 0 || exitStatus == 1);
        object.insert(QStringLiteral("exitStatus"), exitStatus);
        if (!m_error.isEmpty())
            object.insert(QStringLiteral("error"), m_error);
        const QByteArray text = QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
        writeOut(text);
    }
    // A failure here sets the flag alone, without notice or handler.
    if (!m_outputClosed && fflush(stdout) != 0)
        m_outputClosed = true;
    fflush(stderr);
}
