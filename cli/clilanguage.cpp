#include "cli/clilanguage.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

QString CliLanguage::fromEnvironment()
{
    for (const char *variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const QString value = qEnvironmentVariable(variable);
        if (!value.isEmpty())
            return value.startsWith(QLatin1String("ru")) ? QStringLiteral("ru") : QStringLiteral("en");
    }
#ifdef Q_OS_WIN
    // A Windows console sets none of these: the user's display language
    // speaks instead.
    if (QLocale::system().uiLanguages().value(0).startsWith(QLatin1String("ru")))
        return QStringLiteral("ru");
#endif
    return QStringLiteral("en");
}

QStringList CliLanguage::catalogueFolders()
{
    const QString here = QCoreApplication::applicationDirPath();
    return {here + QStringLiteral("/translations"), here + QStringLiteral("/../share/brenox/translations")};
}

bool CliLanguage::install(QCoreApplication &application)
{
    const QString language = fromEnvironment();
    // Qt's own words (the help's "Usage:", "Options:"), where the system
    // has them; the program does not depend on it. English needs none.
    if (language != QLatin1String("en")) {
        auto *qtWords = new QTranslator(&application);
        if (qtWords->load(QStringLiteral("qtbase_") + language, QLibraryInfo::location(QLibraryInfo::TranslationsPath)))
            QCoreApplication::installTranslator(qtWords);
        else
            delete qtWords;
    }
    // The English catalogue holds only the plural forms ("1 modem",
    // "2 modems").
    auto *translator = new QTranslator(&application);
    const QStringList folders = catalogueFolders();
    for (const QString &folder : folders) {
        if (translator->load(QStringLiteral("app_") + language, folder)) {
            QCoreApplication::installTranslator(translator);
            return true;
        }
    }
    delete translator;
    return false;
}
