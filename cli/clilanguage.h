#pragma once

#include <QString>
#include <QStringList>

class QCoreApplication;

// The language of the command line's messages: Russian when the locale
// says so (LC_ALL, else LC_MESSAGES, else LANG begins with "ru"), English
// otherwise, from the window's translation catalogue.
class CliLanguage
{
public:
    // "ru" or "en", from the environment as POSIX orders it.
    static QString fromEnvironment();

    // Where the catalogue may be: translations/ beside the executable (the
    // build tree), or ../share/brenox/translations (an installed program).
    static QStringList catalogueFolders();

    // Loads and installs the catalogue for the language of the environment;
    // false when English is wanted or no catalogue was found.
    static bool install(QCoreApplication &application);
};
