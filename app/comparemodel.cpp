#include "app/comparemodel.h"

namespace {
const QString Mask = QStringLiteral("******");

QString shown(const QString &value, bool present, bool secret)
{
    if (!present)
        return VSettingsDiff::absentText();
    // Masked with a fixed length: the length of a password is a clue too.
    return secret && !value.isEmpty() ? Mask : value;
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
    if (role == Qt::ToolTipRole && index.column() == NameColumn)
        return entry.key;
    if (role != Qt::DisplayRole)
        return QVariant();
    switch (index.column()) {
    case NameColumn:
        return entry.name;
    case ModemColumn:
        return shown(entry.left, entry.inLeft, entry.secret);
    case FormColumn:
        return shown(entry.right, entry.inRight, entry.secret);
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
