#include "settings/vsettingtext.h"

#include <QCoreApplication>
#include <QRegularExpression>

namespace {

// The form's rich-text labels are simple: tags and a few entities.
QString plainText(const QString &html)
{
    static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    QString text = html;
    text.remove(tag);
    text.replace(QLatin1String("&lt;"), QLatin1String("<"));
    text.replace(QLatin1String("&gt;"), QLatin1String(">"));
    text.replace(QLatin1String("&quot;"), QLatin1String("\""));
    text.replace(QLatin1String("&nbsp;"), QLatin1String(" "));
    text.replace(QLatin1String("&amp;"), QLatin1String("&"));
    return text.trimmed();
}

} // namespace

VSettingText VSettingText::translated(const char *context, const char *source, int number)
{
    VSettingText text;
    text.m_context = context;
    text.m_source = source;
    text.m_number = number;
    return text;
}

VSettingText VSettingText::plain(const QString &text)
{
    VSettingText result;
    result.m_plain = text;
    return result;
}

QString VSettingText::toString() const
{
    if (!m_source)
        return m_plain;
    QString text = QCoreApplication::translate(m_context, m_source);
    if (m_number >= 0)
        text = text.arg(m_number);
    if (text.startsWith(QLatin1String("<html>"), Qt::CaseInsensitive))
        text = plainText(text);
    return text;
}
