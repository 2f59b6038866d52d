#include "protocol/vreadsettings.h"

#include <QRegExp>

VReadSettings::VReadSettings(VChannel *channel, ProgressSink *progress, QObject *parent)
    : VProtocol(channel, progress, parent)
{
}

bool VReadSettings::execute()
{
    reportProgress(-1, tr("Reading settings from modem..."));
    QStringList lines;
    if (!send(QStringLiteral("GET=%1\r").arg(password())) || !readLines(lines, 1024, 2000)) {
        takeChannelError();
        return false;
    }

    settings.clear();
    // Keys never contain "=", values may: the first "=" ends the key.
    QRegExp keyValue(QStringLiteral("([^=]*)=(.*)\r\n"), Qt::CaseSensitive);
    for (const QString &line : qAsConst(lines)) {
        if (keyValue.indexIn(line) < 0) {
            setErrorText(tr("Invalid settings format"));
            return false;
        }
        settings.setValue(keyValue.cap(1), keyValue.cap(2));
    }
    return true;
}
