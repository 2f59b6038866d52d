/*
 * Turns the list of differences into a read-only table, with the left side of each entry as the
 * modem and the right side as the form. The entries are copied in at construction and do not
 * change, so no change signals are needed. Both value columns go through shown(), which settles
 * absence, secrecy and choice labels in that order.
 */
#include "app/comparemodel.h"

#include "settings/vsettingsschema.h"

namespace {
const QString Mask = QStringLiteral("******");

// A listed choice reads as the form shows it, with the raw value beside it
// ("57600 (4)"); anything else as it stands.
QString withChoiceLabel(const QString &key, const QString &value)
{
    const VSettingDef *def = VSettingsSchema::instance().find(key);
    if (!def || def->kind != VSettingDef::Kind::Choice)
        return value;
    bool ok = false;
    const int number = value.toInt(&ok);
    // Text that is no number, or a number the setting does not list, is shown raw, so an
    // unexpected value from the modem stays visible.
    if (!ok || !def->listsChoice(number))
        return value;
    return QStringLiteral("%1 (%2)").arg(def->choiceLabel(number), value);
}

// Absence is tested first, so a missing password reads as absent, while one that is present but
// empty stays blank and is not masked as if it were set.
QString shown(const QString &key, const QString &value, bool present, bool secret)
{
    if (!present)
        return VSettingsDiff::absentText();
    // Masked with a fixed length: the length of a password is a clue too.
    if (secret)
        return value.isEmpty() ? value : Mask;
    return withChoiceLabel(key, value);
}
} // namespace

CompareModel::CompareModel(const QVector<VSettingsDiff::Entry> &entries, QObject *parent)
    : QAbstractTableModel(parent)
    , m_entries(entries)
{
}

int CompareModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_entries.size();
}

int CompareModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant CompareModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_entries.size())
        return QVariant();
    const VSettingsDiff::Entry &entry = m_entries.at(index.row());
    // Answered before the display-only check below, which would drop it. The key is added only
    // when it differs from the name.
    if (role == Qt::ToolTipRole && index.column() == NameColumn)
        return entry.name == entry.key ? entry.key : QStringLiteral("%1 (%2)").arg(entry.name, entry.key);
    if (role != Qt::DisplayRole)
        return QVariant();
    switch (index.column()) {
    case NameColumn:
        return entry.name;
    case ModemColumn:
        return shown(entry.key, entry.left, entry.inLeft, entry.secret);
    case FormColumn:
        return shown(entry.key, entry.right, entry.inRight, entry.secret);
    default:
        return QVariant();
    }
}

QVariant CompareModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case NameColumn:
        return tr("Setting");
    case ModemColumn:
        return tr("Modem");
    case FormColumn:
        return tr("Form");
    default:
        return QVariant();
    }
}
