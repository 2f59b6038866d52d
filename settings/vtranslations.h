#pragma once

#include <QString>

// Where the translation catalogues (app_<language>.qm) are. A build keeps
// them in translations/ beside the executables; an installed program has
// them in share/brenox/translations under its prefix (/usr/bin/brenox reads
// /usr/share/brenox/translations), because bin/ holds programs only.
class VTranslations
{
public:
    // For the running program: directoryFor(its executable's folder).
    static QString directory();
    // The first of <dir>/translations and <dir>/../share/brenox/translations
    // that exists; the first when neither does, so that a missing catalogue
    // shows up in a trace as a path beside the program.
    static QString directoryFor(const QString &executableDir);
};
