#pragma once

#include "inventory/vinventory.h"

#include <QAbstractTableModel>
#include <QVector>

// The inventory window's table: one row per modem as VInventory::list()
// gives it. Qt::DisplayRole is the text shown, SortRole a value that sorts
// as the column means (times, numbers, firmware number by number).
class InventoryModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column {
        ModemColumn,
        NameColumn,
        HardwareColumn,
        FirmwareColumn,
        LastReachedColumn,
        LastOutcomeColumn,
        SignalColumn,
        DriftColumn,
        ColumnCount
    };
    static constexpr int SortRole = Qt::UserRole + 1;
    // The modem's identity, in every column.
    static constexpr int IdentityRole = Qt::UserRole + 2;

    explicit InventoryModel(QObject *parent = nullptr);

    // The modems; with a template, driftKeys tells for each which keys of
    // the template its newest snapshot does not hold (all of them when it
    // has none).
    struct Row
    {
        VInventory::Modem modem;
    };
    void setRows(const QVector<Row> &rows, bool withTemplate);
    const Row &row(int row) const { return m_rows.at(row); }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // A time as the window shows it: local, to the second (two operations
    // of one minute are told apart, and the text is one --at takes).
    static QString timeText(const QDateTime &time);
    // The inventory's outcome name ("done", "link failed", ...), translated.
    static QString outcomeText(const QString &kind);

private:
    QString driftText(const Row &row) const;

    QVector<Row> m_rows;
    bool m_withTemplate = false;
};
