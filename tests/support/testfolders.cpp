#include "support/testfolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace {

const QFile::Permissions OwnerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadUser
                                     | QFile::WriteUser | QFile::ExeUser;

class PrivateFolders
{
public:
    PrivateFolders()
        : m_dir(QDir::tempPath() + QStringLiteral("/brenox-test-XXXXXX"))
    {
        if (!m_dir.isValid()) {
            std::fprintf(stderr, "Cannot make a private test folder: %s\n", qPrintable(m_dir.errorString()));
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
#ifdef Q_OS_WIN
        privateRegistry();
#endif
    }
#ifdef Q_OS_WIN
    ~PrivateFolders()
    {
        if (!m_registryName.isEmpty()) {
            RegOverridePredefKey(HKEY_CURRENT_USER, nullptr);
            RegDeleteTreeW(HKEY_CURRENT_USER, reinterpret_cast<const wchar_t *>(m_registryName.utf16()));
        }
    }
#endif

    QString root() const
    {
        return m_dir.path();
    }
#ifdef Q_OS_WIN
    bool hasPrivateRegistry() const
    {
        return !m_registryName.isEmpty();
    }
#endif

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

#ifdef Q_OS_WIN
    // The preferences live in the registry (HKEY_CURRENT_USER): this process
    // sees a key of its own there instead, removed when it ends.
    void privateRegistry()
    {
        m_registryName = QStringLiteral("Software\\Brenox tests\\") + QFileInfo(m_dir.path()).fileName();
        HKEY key = nullptr;
        if (RegCreateKeyExW(HKEY_CURRENT_USER, reinterpret_cast<const wchar_t *>(m_registryName.utf16()), 0, nullptr, 0,
                            KEY_ALL_ACCESS, nullptr, &key, nullptr)
                != ERROR_SUCCESS
            || RegOverridePredefKey(HKEY_CURRENT_USER, key) != ERROR_SUCCESS) {
            std::fprintf(stderr, "Cannot make a private registry key\n");
            std::exit(EXIT_FAILURE);
        }
        RegCloseKey(key);
    }

    QString m_registryName;
#endif
    QTemporaryDir m_dir;
};

// Built while the program starts, before main().
const PrivateFolders privateFolders;

} // namespace

QString TestFolders::root()
{
    return privateFolders.root();
}

bool TestFolders::ownsPreferences(const QString &preferencesFileName)
{
#ifdef Q_OS_WIN
    return privateFolders.hasPrivateRegistry()
           && preferencesFileName.startsWith(QStringLiteral("\\HKEY_CURRENT_USER\\"));
#else
    return preferencesFileName.startsWith(root());
#endif
}
