#pragma once

#include <QString>

// Every test process gets its own home, preferences, data and cache folders,
// made before main() and so before QCoreApplication reads any of them.
// ctest runs test programs side by side: sharing the user's preferences (or
// QtTest's ~/.qttest, which QStandardPaths' test mode puts under the home
// folder) let one test's language choice show up in another's texts. The
// folder goes away when the process ends.
//
// This file is linked into every test program as an object of its own: a
// static library would drop it, since no test calls into it.
class TestFolders
{
public:
    // The private folder that HOME and the XDG_* variables point into.
    static QString root();
    // Whether the preferences store of this name (QSettings::fileName()) is
    // the process's own: a file in root() on Linux; on Windows the registry
    // key that stands in for HKEY_CURRENT_USER in a test process.
    static bool ownsPreferences(const QString &preferencesFileName);
};
