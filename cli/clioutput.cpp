#include "cli/clioutput.h"

#include "cli/cliprogress.h"

#include <QJsonDocument>

#include <cstdio>

void CliOutput::writeErr(const QString &text)
{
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
    fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout);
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
        fwrite(text.constData(), 1, static_cast<size_t>(text.size()), stdout);
    }
    fflush(stdout);
    fflush(stderr);
}
