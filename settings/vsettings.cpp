#include "settings/vsettings.h"

#include "channels/vprivatefile.h"
#include "settings/vdefaultsettings.h"
#include "settings/vsettingsfile.h"
#include "settings/vsettingsview.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSettings>
#include <QTemporaryDir>

namespace {

Q_LOGGING_CATEGORY(lcSettings, "brenox.settings", QtWarningMsg)

QString scratchFolder()
{
    for (const QString &candidate : {qEnvironmentVariable("XDG_RUNTIME_DIR"), QStringLiteral("/dev/shm")}) {
        const QFileInfo folder(candidate);
        if (!candidate.isEmpty() && folder.isDir() && folder.isWritable())
            return candidate;
    }
    return QDir::tempPath();
}

} // namespace

VSettings::VSettings(QObject *parent)
    : QObject(parent)
{
}

VSettings *VSettings::defaults()
{
    static VSettings store;
    static bool filled = false;
    if (!filled) {
        const QMap<QString, QVariant> table = defaultSettingsTable();
        for (auto it = table.cbegin(); it != table.cend(); ++it)
            store.setValue(it.key(), it.value());
        filled = true;
    }
    return &store;
}

QVariant VSettings::value(const QString &key, const QVariant &defaultValue) const
{
    return m_map.value(key, defaultValue);
}

void VSettings::setValue(const QString &key, const QVariant &value)
{
    m_map.insert(key, value);
    notifyViews(nullptr);
}

void VSettings::clear()
{
    m_map.clear();
}

void VSettings::assign(const VSettings &other)
{
    m_map = other.m_map;
    notifyViews(nullptr);
}

void VSettings::addView(VSettingsView *view)
{
    m_views.append(view);
    connect(view, &VSettingsView::updated, this, &VSettings::update);
    view->refresh(this);
}

void VSettings::refreshViews()
{
    notifyViews(nullptr);
}

void VSettings::update(VSettingsView *sender, const QString &key, const QVariant &value)
{
    if (locked)
        return;
    m_map.insert(key, value);
    // The reporting view already shows the value; refreshing it would feed
    // its own change back to it.
    notifyViews(sender);
}

void VSettings::notifyViews(VSettingsView *skip)
{
    // A refresh may report values back and so re-enter here; walk a copy so
    // views attached or removed meanwhile cannot upset the walk.
    const QList<QPointer<VSettingsView>> views = m_views;
    for (const QPointer<VSettingsView> &view : views) {
        if (view && view != skip)
            view->refresh(this);
    }
    m_views.removeAll(QPointer<VSettingsView>());
}

bool VSettings::load(const QString &fileName)
{
    // Read and checked whole before the map is touched: a refused file
    // leaves the store as it was.
    const VSettingsFile::Result file = VSettingsFile::read(fileName);
    if (!file.ok) {
        m_errorText = file.error;
        qCDebug(lcSettings) << "load refused:" << m_errorText;
        return false;
    }
    m_errorText.clear();
    m_map = file.values;
    notifyViews(nullptr);
    return true;
}

bool VSettings::save(const QString &fileName, SaveMode mode) const
{
    // Entries of an existing file that the store lacks are kept, so the
    // file must be one we can read back before we write into it: neither
    // a file of another kind nor a settings file we would refuse to load.
    const QFileInfo info(fileName);
    QByteArray base;
    if (mode == SaveMode::KeepOthers && info.isFile()) {
        const VSettingsFile::Result existing = VSettingsFile::read(fileName);
        if (!existing.ok && !existing.noSettings) {
            m_errorText =
                tr("%1 is left as it is, it cannot be read back as settings: %2").arg(info.fileName(), existing.error);
            qCDebug(lcSettings) << "save refused:" << m_errorText;
            return false;
        }
        QFile file(fileName);
        if (!file.open(QIODevice::ReadOnly)) {
            m_errorText = tr("%1 cannot be written").arg(info.fileName());
            return false;
        }
        base = file.read(VSettingsFile::MaxSize + 1);
    }
    const QByteArray bytes = text(base);
    if (bytes.isEmpty() && !m_errorText.isEmpty())
        return false;
    QString why;
    if (!VPrivateFile::write(fileName, bytes, &why,
                             mode == SaveMode::New ? VPrivateFile::Existing::Refuse
                                                   : VPrivateFile::Existing::Replace)) {
        m_errorText = why;
        qCDebug(lcSettings) << "save:" << why;
        return false;
    }
    m_errorText.clear();
    return true;
}

QByteArray VSettings::text(const QByteArray &base) const
{
    // QSettings writes the format, in a private folder of our own: its lock
    // file and temporary file there are no one else's to plant or read, and
    // in a memory file system its sync to disk costs nothing.
    QTemporaryDir folder(scratchFolder() + QStringLiteral("/brenox-XXXXXX"));
    const QString path = folder.filePath(QStringLiteral("settings.vcfg"));
    m_errorText.clear();
    if (!folder.isValid()) {
        m_errorText = tr("no private temporary folder can be made: %1").arg(folder.errorString());
        return QByteArray();
    }
    if (!base.isEmpty()) {
        QFile copy(path);
        if (!copy.open(QIODevice::WriteOnly) || copy.write(base) != base.size() || !copy.flush()) {
            m_errorText = tr("no private temporary file can be made: %1").arg(copy.errorString());
            return QByteArray();
        }
    }
    {
        QSettings file(path, QSettings::IniFormat);
        for (auto it = m_map.cbegin(); it != m_map.cend(); ++it)
            file.setValue(it.key(), it.value());
        file.sync();
        if (file.status() != QSettings::NoError) {
            m_errorText = tr("the settings text cannot be made in %1").arg(folder.path());
            return QByteArray();
        }
    }
    QFile file(path);
    if (!file.exists())
        return QByteArray();
    if (!file.open(QIODevice::ReadOnly)) {
        m_errorText = tr("the settings text cannot be made: %1").arg(file.errorString());
        return QByteArray();
    }
#ifdef Q_OS_WIN
    // QSettings ends its lines with CR LF on Windows: a settings file is the
    // same bytes on every system (files travel between engineers' machines,
    // and brenox-cli prints them).
    return file.readAll().replace("\r\n", "\n");
#else
    return file.readAll();
#endif
}
