#include "settings/vsettings.h"

#include "settings/vdefaultsettings.h"
#include "settings/vsettingsfile.h"
#include "settings/vsettingsview.h"

#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSaveFile>
#include <QSettings>

namespace {

Q_LOGGING_CATEGORY(lcSettings, "brenox.settings", QtWarningMsg)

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

#ifdef Q_OS_WIN
namespace {
bool withUnixLineEnds(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QByteArray bytes = file.readAll();
    file.close();
    if (!bytes.contains("\r\n"))
        return true;
    bytes.replace("\r\n", "\n");
    QSaveFile out(fileName);
    return out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size() && out.commit();
}
} // namespace
#endif

bool VSettings::save(const QString &fileName) const
{
    // Entries of an existing file that the store lacks are kept, so the
    // file must be one we can read back before we write into it: neither
    // a file of another kind nor a settings file we would refuse to load.
    const QFileInfo info(fileName);
    if (info.exists()) {
        const VSettingsFile::Result existing = VSettingsFile::read(fileName);
        if (!existing.ok && !existing.noSettings) {
            m_errorText = tr("%1 is left as it is, it cannot be read back as settings: %2")
                              .arg(info.fileName(), existing.error);
            qCDebug(lcSettings) << "save refused:" << m_errorText;
            return false;
        }
    }
    QSettings file(fileName, QSettings::IniFormat);
    if (file.status() != QSettings::NoError) {
        m_errorText = tr("%1 cannot be written").arg(info.fileName());
        qCDebug(lcSettings) << "save:" << fileName << file.status();
        return false;
    }

    for (auto it = m_map.cbegin(); it != m_map.cend(); ++it)
        file.setValue(it.key(), it.value());
    file.sync();
    const QSettings::Status status = file.status();
    if (status == QSettings::AccessError || status == QSettings::FormatError) {
        m_errorText = tr("%1 cannot be written").arg(info.fileName());
        qCDebug(lcSettings) << "save:" << fileName << status;
        return false;
    }
#ifdef Q_OS_WIN
    // QSettings ends its lines with CR LF on Windows: a settings file is the
    // same bytes on every system (files travel between engineers' machines,
    // and brenox-cli prints them).
    if (!withUnixLineEnds(fileName)) {
        m_errorText = tr("%1 cannot be written").arg(info.fileName());
        return false;
    }
#endif
    m_errorText.clear();
    return true;
}
