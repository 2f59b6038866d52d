#pragma once

#include "batch/vbatchresult.h"
#include "batch/vbatchstep.h"

#include <QCoreApplication>
#include <QString>

// Whether a failed row gets its backup written back (--restore-on-failure),
// and the report's word for what became of it. A row is restored when it
// was changed and still answers: its write failed part-way (some packets
// taken), its verify differs, or it came back after reset with other
// values. A modem that did not come back cannot be restored: it is for a
// visit, with its connection and backup file.
class VBatchRestore
{
    Q_DECLARE_TR_FUNCTIONS(VBatchRestore)

public:
    enum class Verdict { Restore, NotNeeded, Visit };
    static Verdict judge(const VBatchResult &result);

    // The report's words of the restored column.
    static QString yes() { return QStringLiteral("yes"); }
    static QString failed() { return QStringLiteral("failed"); }
    static QString no() { return QStringLiteral("no"); }
};
