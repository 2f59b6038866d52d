#include "inventory/vlocalaccount.h"

#include <QSysInfo>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <pwd.h>
#include <unistd.h>

#include <vector>
#endif

namespace {

QString systemUserName()
{
#ifdef Q_OS_WIN
    wchar_t name[257];
    DWORD size = sizeof(name) / sizeof(name[0]);
    if (GetUserNameW(name, &size) && size > 0)
        return QString::fromWCharArray(name, int(size) - 1);
    return QString();
#else
    const uid_t uid = geteuid();
    long bufferSize = sysconf(_SC_GETPW_R_SIZE_MAX);
    if (bufferSize <= 0)
        bufferSize = 16384;
    std::vector<char> buffer(static_cast<size_t>(bufferSize));
    struct passwd entry;
    struct passwd *found = nullptr;
    if (getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_name
        && *found->pw_name)
        return QString::fromLocal8Bit(found->pw_name);
    return QString::number(uid);
#endif
}

} // namespace

QString VLocalAccount::userName()
{
    // Asked once: the account a process runs as does not change, and the
    // system's user database may take a while to answer (a directory
    // service). A thread that asks while another is asking waits for it.
    static const QString name = systemUserName();
    return name;
}

QString VLocalAccount::hostName()
{
    return QSysInfo::machineHostName();
}
