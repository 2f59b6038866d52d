#pragma once

#include "inventory/vinventorylocation.h"

#include <QCoreApplication>
#include <QJsonObject>
#include <QString>
#include <QVector>

#include <functional>

class VInventory;
class VSecretsKey;

// Records that could not be written to an inventory (a server that is
// down, a locked or full SQLite file), kept in a local file until they can
// be: one JSON object a line in the user's data folder
// (~/.local/share/Velkora/Ostrelund/spool/, mode 0700, the files 0600),
// one file per inventory. A snapshot's secrets (the access point passwords,
// PINs) are never kept there in the clear: they are sealed as the inventory
// seals them (VInventory::recordingKey(), or marked not kept where there is
// no key), and stored in that form when the spool is written into the
// inventory, so that the record lands as it would have without the spool. Appending flushes and syncs the file
// before it returns, so a record counts as kept only once it is on disk.
// Several programs may append and drain at once: a lock file orders them.
//
// A record is the call of one of VInventory's recording functions with
// its arguments: apply() makes that call.
class VInventorySpool
{
    Q_DECLARE_TR_FUNCTIONS(VInventorySpool)

public:
    explicit VInventorySpool(const VInventoryLocation &location);

    // The spool file of the location (it need not exist).
    QString fileName() const { return m_fileName; }
    static QString folder();

    // Appends the records, flushed and synced; false with the reason (a
    // full disk, a folder that cannot be made).
    bool append(const QVector<QJsonObject> &records, QString *error);
    // How many records wait; 0 when there is no spool file.
    int count() const;
    // Writes what waits into the inventory, ChunkSize records a
    // transaction; the records written leave the file (the file goes when
    // it is empty). A chunk that fails stops the drain and stays.
    // *written and *left count records; damaged lines are dropped and
    // counted in *damaged.
    bool drain(VInventory &inventory, int *written, int *left, QString *error, int *damaged = nullptr);
    static constexpr int ChunkSize = 200;

    // The recording call a record stands for.
    static bool apply(VInventory &inventory, const QJsonObject &record, QString *error);
    // The record as the spool keeps it: a snapshot's secret values moved
    // from "values" to "sealed" in their stored form under key() (asked
    // only when a secret is there).
    static QJsonObject sealedRecord(const QJsonObject &record, const std::function<const VSecretsKey &()> &key);

    // How long a program waits for another one's hold on the spool.
    static constexpr int LockWaitMs = 3000;

private:
    VInventoryLocation m_inventoryLocation;
    QString m_fileName;
    QString m_location;
};
