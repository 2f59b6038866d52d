#pragma once

#include "inventory/vinventory.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVector>

// The questions a team asks of the whole fleet over a time: what changed
// (every key of every modem's settings, old and new value, when, who and
// from where) and who did what (every operation, for an auditor). Both
// back ends, the same queries.
class VInventoryReports
{
    Q_DECLARE_TR_FUNCTIONS(VInventoryReports)

public:
    struct Range
    {
        QDateTime since; // invalid: from the start
        QDateTime until; // invalid: to now
        QStringList keys; // changes only: these keys (empty: all)
        QString modem; // an identity (empty: every modem)
        QString run; // changes only: those a batch run made (its id; empty: any)
    };

    // Who made a snapshot: the operation that led to it (the last one
    // started after the snapshot before and before this one).
    struct Change
    {
        QString identity;
        QString name;
        QString key;
        QString before; // the value, as far as it can be shown
        QString after;
        bool hadBefore = false;
        bool hasAfter = false;
        bool secret = false; // before and after are secrets (masked unless asked for)
        bool sealed = false; // a secret this program cannot open: changed, values unknown
        QDateTime when;
        QString why;
        VInventory::Operation by; // empty kind when no operation led to it
    };
    // The changes between consecutive snapshots of each modem whose later
    // snapshot lies in the range (a modem's first snapshot is where its
    // record starts, not a change), by modem and time. With a run: only
    // those an operation of that run led to.
    static bool changes(const VInventory &inventory, const Range &range, QVector<Change> *changes, QString *error);

    struct AuditEntry
    {
        QString identity;
        QString name;
        VInventory::Operation operation;
        QString role; // the database role that recorded it, where the records hold one
    };
    // Every operation started in the range, oldest first.
    static bool audit(const VInventory &inventory, const Range &range, QVector<AuditEntry> *entries, QString *error);
};
