#include "settings/vtranslations.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QStringList>

Q_LOGGING_CATEGORY(lcTranslations, "brenox.translations", QtWarningMsg)

QString VTranslations::directory()
{
    return directoryFor(QCoreApplication::applicationDirPath());
}

QString VTranslations::directoryFor(const QString &executableDir)
{
    const QDir dir(executableDir);
    const QStringList candidates = {
        dir.filePath(QStringLiteral("translations")),
        QDir::cleanPath(dir.filePath(QStringLiteral("../share/brenox/translations"))),
    };
    for (const QString &candidate : candidates) {
        if (QFileInfo(candidate).isDir()) {
            qCDebug(lcTranslations) << "catalogues in" << candidate;
            return candidate;
        }
    }
    qCDebug(lcTranslations) << "no catalogue folder; looked in" << candidates;
    return candidates.first();
}
