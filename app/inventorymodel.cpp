/*
 * Holds the modem rows for a Qt table and answers for them by role: display text, sort value,
 * tooltip, colour or identity. setRows replaces the whole list in one reset, and data then reads
 * from that copy, so painting and sorting never ask the inventory. The template flag stored with
 * the rows decides whether the drift column says anything. timeText and outcomeText are static
 * because the inventory window's history tree words its times and outcomes with them too.
 */
#include "app/inventorymodel.h"

#include "inventory/vinventoryschema.h"

#include <QBrush>
#include <QColor>
#include <QLocale>

InventoryModel::InventoryModel(QObject *parent)
    : QAbstractTableModel(parent)
{
}

// A full reset makes attached views drop their selection and current index, so a caller that wants
// to keep the selected modem must note its identity first. Rows and flag change inside the same
// reset, so no view sees one without the other.
void InventoryModel::setRows(const QVector<Row> &rows, bool withTemplate)
{
    beginResetModel();
    m_rows = rows;
    m_withTemplate = withTemplate;
    endResetModel();
}

int InventoryModel::rowCount(const QModelIndex &parent) const
{
    // The table is flat: a valid parent is a cell, and cells have no children.
    return parent.isValid() ? 0 : m_rows.size();
}

int InventoryModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QString InventoryModel::timeText(const QDateTime &time)
{
    if (!time.isValid())
        return QString();
    return time.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QString InventoryModel::outcomeText(const QString &kind)
{
    if (kind == QLatin1String("done"))
        return tr("done");
    if (kind == QLatin1String("refused"))
        return tr("refused");
    if (kind == QLatin1String("login refused"))
        return tr("login refused");
    if (kind == QLatin1String("link failed"))
        return tr("link failed");
    if (kind == QLatin1String("mismatch"))
        return tr("mismatch");
    if (kind == QLatin1String("cancelled"))
        return tr("cancelled");
    if (kind == QLatin1String("failed"))
        return tr("failed");
    // A kind not listed above is shown as it stands, untranslated.
    return kind;
}

// Blank without a template, "no" when nothing differs, otherwise the differing keys joined, such
// as "apn, port".
QString InventoryModel::driftText(const Row &row) const
{
    if (!m_withTemplate)
        return QString();
    if (row.modem.driftKeys.isEmpty())
        return tr("no");
    return row.modem.driftKeys.join(QStringLiteral(", "));
}

QVariant InventoryModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return QVariant();
    const Row &row = m_rows.at(index.row());
    const VInventory::Modem &modem = row.modem;
    if (role == IdentityRole)
        return modem.identity;
    // A modem with no recorded outcome has an empty kind and does not count as failed.
    const bool failed = !modem.lastOutcomeKind.isEmpty() && modem.lastOutcomeKind != QLatin1String("done");
    if (role == Qt::ForegroundRole) {
        if (index.column() == LastOutcomeColumn && failed)
            return QBrush(QColor(0xb0, 0x20, 0x20));
        if (index.column() == DriftColumn && m_withTemplate && !modem.driftKeys.isEmpty())
            return QBrush(QColor(0xb0, 0x60, 0x00));
        if (index.column() == ModemColumn && !modem.conflict.isEmpty())
            return QBrush(QColor(0xb0, 0x20, 0x20));
        return QVariant();
    }
    if (role != Qt::DisplayRole && role != SortRole && role != Qt::ToolTipRole)
        return QVariant();
    // Columns below that do not look at this flag sort by their display text.
    const bool sorting = role == SortRole;
    switch (index.column()) {
    case ModemColumn:
        // Two modems seen under this identity: said where the identity is.
        if (role == Qt::ToolTipRole && !modem.conflict.isEmpty())
            return tr("Two modems were recorded under this identity: %1").arg(modem.conflict);
        return modem.identity;
    case NameColumn:
        return modem.name;
    case HardwareColumn:
        return modem.hardware;
    case FirmwareColumn:
        return sorting ? QVariant(VInventorySchema::firmwareKey(modem.firmware)) : QVariant(modem.firmware);
    case LastReachedColumn:
        // Sorts by milliseconds since the epoch; 0 puts a modem without a valid time before one
        // reached at any later date.
        if (sorting)
            return modem.lastReached.isValid() ? modem.lastReached.toMSecsSinceEpoch() : qint64(0);
        if (role == Qt::ToolTipRole)
            return modem.lastConnection;
        return timeText(modem.lastReached);
    case LastOutcomeColumn:
        if (role == Qt::ToolTipRole)
            return modem.lastOutcome;
        return outcomeText(modem.lastOutcomeKind);
    case SignalColumn:
        // -1000 lies far below real dBm readings, so a missing one comes first in ascending order:
        // -1000, -97, -71.
        if (sorting)
            return modem.signalDbm.isNull() ? -1000 : modem.signalDbm.toInt();
        if (modem.signalDbm.isNull())
            return QString();
        return tr("%1 dBm").arg(modem.signalDbm.toInt());
    case DriftColumn:
        return driftText(row);
    default:
        return QVariant();
    }
}

QVariant InventoryModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case ModemColumn:
        return tr("Modem");
    case NameColumn:
        return tr("Name");
    case HardwareColumn:
        return tr("Hardware");
    case FirmwareColumn:
        return tr("Firmware");
    case LastReachedColumn:
        return tr("Last reached");
    case LastOutcomeColumn:
        return tr("Last outcome");
    case SignalColumn:
        return tr("Signal");
    case DriftColumn:
        return tr("Differs from template");
    default:
        return QVariant();
    }
}
