#pragma once

#include <QString>

// Where a file dialog opens: the folder last used for that kind of file
// (settings, firmware, job lists, reports, logs...), remembered in the
// preferences, else the user's documents folder; never the program's
// working folder, and never one kind's folder for another kind.
class LastFolder
{
public:
    // The path a dialog for kind starts at: the folder, with fileName in
    // it when one is suggested.
    static QString start(const QString &kind, const QString &fileName = QString());
    // Remembers the folder of a chosen file (or a chosen folder itself).
    static void remember(const QString &kind, const QString &chosen);
    // The preference that holds a kind's folder.
    static QString preferenceKey(const QString &kind);
};
