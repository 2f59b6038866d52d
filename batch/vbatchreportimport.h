#pragma once

#include "inventory/vinventory.h"

#include <QCoreApplication>
#include <QHash>
#include <QString>
#include <QStringList>

// Takes earlier batch reports and backups of a folder into the inventory:
// each report row as a batch operation on its modem (the IMEI from its INFO
// items, else its connection), then each backup as a snapshot, its name tied
// to a modem by the reports' rows where it is a job list name.
class VBatchReportImport
{
    Q_DECLARE_TR_FUNCTIONS(VBatchReportImport)

public:
    static bool importFolder(VInventory &inventory, const QString &folder, VInventory::ImportSummary *summary,
                             QString *error);
};
