#pragma once

#include "settings/vsettingsdiff.h"

#include <QAbstractTableModel>
#include <QVector>

// The settings in which the modem and the form differ, one row each: the
// setting's name, the modem's value, the form's value. A choice shows its
// label as the form does with the raw value beside it; passwords and PINs
// are shown masked.
class CompareModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column { NameColumn, ModemColumn, FormColumn, ColumnCount };

    // Entries of VSettingsDiff::compare(modem, form).
    explicit CompareModel(const QVector<VSettingsDiff::Entry> &entries, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    const QVector<VSettingsDiff::Entry> &entries() const { return m_entries; }

private:
    QVector<VSettingsDiff::Entry> m_entries;
};
