#pragma once

#include <QString>

// Where a modem operation came from, for the fleet's records: the front
// end, for a batch run the job list and its row, and who ran it on which
// machine.
struct VOperationOrigin
{
    enum class FrontEnd { Window, CommandLine, Batch };

    FrontEnd frontEnd = FrontEnd::Window;
    QString jobList; // batch only: the job list file
    int jobRow = -1; // batch only: the row of the job list, from 0 (shown from 1)
    QString modemName; // batch only: the row's name, which the records give the modem
    QString run; // batch only: the run's id (VBatchRunRecord::id)
    int wave = 0; // batch only: the run's wave, from 1
    QString user; // the account the program runs as (from the system)
    QString host; // the local host name

    // The front end, with the local user and host filled in.
    static VOperationOrigin local(FrontEnd frontEnd);
    // Batch: the job list and row, with the local user and host.
    static VOperationOrigin batchRow(const QString &jobList, int row, const QString &modemName = QString());

    // A stable lower-case name: "window", "command-line", "batch".
    static QString frontEndName(FrontEnd frontEnd);
};
