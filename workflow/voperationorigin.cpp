/*
 * Builds the origin that goes with an operation's records. batchRow() starts from local(), so both
 * take the user and host from VLocalAccount.
 */
#include "workflow/voperationorigin.h"

#include "inventory/vlocalaccount.h"

#include <QtGlobal>

VOperationOrigin VOperationOrigin::local(FrontEnd frontEnd)
{
    VOperationOrigin origin;
    origin.frontEnd = frontEnd;
    origin.user = VLocalAccount::userName();
    origin.host = VLocalAccount::hostName();
    return origin;
}

VOperationOrigin VOperationOrigin::batchRow(const QString &jobList, int row, const QString &modemName)
{
    VOperationOrigin origin = local(FrontEnd::Batch);
    // The run and wave keep their defaults here, an empty id and 0. The row is stored as given, so
    // the first row stays 0.
    origin.jobList = jobList;
    origin.jobRow = row;
    origin.modemName = modemName;
    return origin;
}

QString VOperationOrigin::frontEndName(FrontEnd frontEnd)
{
    switch (frontEnd) {
    case FrontEnd::Window:
        return QStringLiteral("window");
    case FrontEnd::CommandLine:
        return QStringLiteral("command-line");
    case FrontEnd::Batch:
        return QStringLiteral("batch");
    }
    return QString();
}
