#include "support/testfolders.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace {

const QFile::Permissions OwnerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                     | QFile::ReadUser | QFile::WriteUser | QFile::ExeUser;

class PrivateFolders
{
public:
    PrivateFolders()
        : m_dir(QDir::tempPath() + QStringLiteral("/brenox-test-XXXXXX"))
    {
        if (!m_dir.isValid()) {
            std::fprintf(stderr, "Cannot make a private test folder: %s\n",
                         qPrintable(m_dir.errorString()));
            std::exit(EXIT_FAILURE);
        }
        // A fresh folder every time, even when a test starts another test
        // program: the variables it inherits point into its parent's folder.
        const QString home = makeFolder(QStringLiteral("home"));
        qputenv("HOME", QFile::encodeName(home));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(makeFolder(QStringLiteral("home/.config"))));
        qputenv("XDG_DATA_HOME", QFile::encodeName(makeFolder(QStringLiteral("home/.local/share"))));
        qputenv("XDG_CACHE_HOME", QFile::encodeName(makeFolder(QStringLiteral("home/.cache"))));
        // A runtime folder given by the session (or by the test script) is
        // kept: it may carry the display's or the bus's sockets.
        if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
            qputenv("XDG_RUNTIME_DIR", QFile::encodeName(makeFolder(QStringLiteral("runtime"))));
    }

    QString root() const { return m_dir.path(); }

private:
    QString makeFolder(const QString &relative)
    {
        const QString path = m_dir.filePath(relative);
        if (!QDir().mkpath(path) || !QFile::setPermissions(path, OwnerOnly)) {
            std::fprintf(stderr, "Cannot make the test folder %s\n", qPrintable(path));
            std::exit(EXIT_FAILURE);
        }
        return path;
    }

    QTemporaryDir m_dir;
};

// Built while the program starts, before main().
const PrivateFolders privateFolders;

} // namespace

QString TestFolders::root()
{
    return privateFolders.root();
}
