#include "settings/vsettings.h"

#include "settings/vdefaultsettings.h"
#include "settings/vsettingsview.h"

#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSettings>
#include <QStringList>

namespace {

Q_LOGGING_CATEGORY(lcSettings, "brenox.settings", QtWarningMsg)

// QSettings takes any file for INI: a firmware image picked by mistake
// "loads" as no keys or as junk keys, and saving over it would bury those
// in the new file. A settings file is plain text, so control characters
// other than line ends and tabs mean it is something else.
bool isPlainText(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    char buffer[64 * 1024];
    qint64 count;
    while ((count = file.read(buffer, sizeof buffer)) > 0) {
        for (qint64 i = 0; i < count; ++i) {
            const auto byte = static_cast<unsigned char>(buffer[i]);
            if (byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r')
                return false;
        }
    }
    return count == 0;
}

// Values from a file are text. QSettings does not quite keep to that:
// - it splits an unquoted value at its commas, and a list's toString() is
//   empty, so "a,b" written by hand would reach the modem as nothing;
// - a file this process saved is served from QSettings' cache with the
//   numbers still ints.
QVariant asFileText(const QVariant &value)
{
    switch (value.userType()) {
    case QMetaType::QStringList:
        return value.toStringList().join(QLatin1Char(','));
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Bool:
        return value.toString();
    default:
        return value;
    }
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
    const QFileInfo info(fileName);
    if (!info.exists() || !info.isFile()) {
        qCDebug(lcSettings) << "load: not a file:" << fileName;
        return false;
    }
    if (!isPlainText(fileName)) {
        qCDebug(lcSettings) << "load: unreadable or not text:" << fileName;
        return false;
    }
    const QSettings file(fileName, QSettings::IniFormat);
    if (file.status() != QSettings::NoError) {
        qCDebug(lcSettings) << "load:" << fileName << file.status();
        return false;
    }

    m_map.clear();
    const QStringList keys = file.allKeys();
    for (const QString &key : keys)
        m_map.insert(key, asFileText(file.value(key)));
    notifyViews(nullptr);
    return true;
}

bool VSettings::save(const QString &fileName) const
{
    // Entries of an existing file that the store lacks are kept, so the
    // file must really be a settings file before we write into it.
    const QFileInfo info(fileName);
    if (info.isFile() && !isPlainText(fileName)) {
        qCDebug(lcSettings) << "save: refusing to write over a file that is not text:" << fileName;
        return false;
    }
    QSettings file(fileName, QSettings::IniFormat);
    if (file.status() != QSettings::NoError) {
        qCDebug(lcSettings) << "save:" << fileName << file.status();
        return false;
    }

    for (auto it = m_map.cbegin(); it != m_map.cend(); ++it)
        file.setValue(it.key(), it.value());
    file.sync();
    const QSettings::Status status = file.status();
    if (status == QSettings::AccessError || status == QSettings::FormatError) {
        qCDebug(lcSettings) << "save:" << fileName << status;
        return false;
    }
    return true;
}
