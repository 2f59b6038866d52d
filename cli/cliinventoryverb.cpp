#include "cli/cliinventoryverb.h"

#include "batch/vbatchreportimport.h"
#include "cli/clioutput.h"
#include "cli/clisettingsfile.h"
#include "inventory/vinventory.h"
#include "inventory/vinventoryschema.h"
#include "inventory/vinventoryspool.h"
#include "settings/vsecretkeys.h"
#include "settings/vsettingsfile.h"

#include <QCommandLineParser>
#include <QJsonArray>
#include <QJsonObject>

namespace {

const QString InventoryOption = QStringLiteral("inventory");
const QString CsvOption = QStringLiteral("csv");
const QString FirmwareBelowOption = QStringLiteral("firmware-below");
const QString NotSinceOption = QStringLiteral("not-reached-since");
const QString FailedOption = QStringLiteral("failed");
const QString DriftOption = QStringLiteral("drift");
const QString AtOption = QStringLiteral("at");
const QString OutputOption = QStringLiteral("output");
const QString WithSecretsOption = QStringLiteral("with-secrets");
const QString KeepOption = QStringLiteral("keep");
const QString OlderThanOption = QStringLiteral("older-than");
const QString OperationsOption = QStringLiteral("operations");
const QString ReadingsOption = QStringLiteral("readings");
const QString OwnerOption = QStringLiteral("owner");
const QString SinceOption = QStringLiteral("since");

// "2024-05-01" (the start of that day) or "2024-05-01T10:00[:00][Z]", local
// time unless it says otherwise.
QDateTime timeOfArgument(const QString &text)
{
    // QDate reads the date at the front of a longer text too, and would
    // drop the time of day: only a text that is a date alone is one.
    if (!text.contains(QLatin1Char('T'))) {
        const QDate date = QDate::fromString(text, Qt::ISODate);
        return date.isValid() ? date.startOfDay() : QDateTime();
    }
    return QDateTime::fromString(text, Qt::ISODate);
}

QString shownTime(const QDateTime &time)
{
    return time.isValid() ? time.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : QStringLiteral("-");
}

QJsonValue jsonTime(const QDateTime &time)
{
    return time.isValid() ? QJsonValue(VInventory::timeText(time)) : QJsonValue(QJsonValue::Null);
}

QString csvField(QString text)
{
    if (text.contains(QLatin1Char(',')) || text.contains(QLatin1Char('"')) || text.contains(QLatin1Char('\n'))) {
        text.replace(QLatin1Char('"'), QStringLiteral("\"\""));
        text = QLatin1Char('"') + text + QLatin1Char('"');
    }
    return text;
}

QJsonObject modemJson(const VInventory::Modem &modem)
{
    QJsonObject object{
        {QStringLiteral("modem"), modem.identity},
        {QStringLiteral("name"), modem.name},
        {QStringLiteral("hardware"), modem.hardware},
        {QStringLiteral("firmware"), modem.firmware},
        {QStringLiteral("firstReached"), jsonTime(modem.firstReached)},
        {QStringLiteral("lastReached"), jsonTime(modem.lastReached)},
        {QStringLiteral("lastConnection"), modem.lastConnection},
        {QStringLiteral("lastOutcome"), modem.lastOutcome},
        {QStringLiteral("lastOutcomeKind"), modem.lastOutcomeKind},
        {QStringLiteral("lastOutcomeTime"), jsonTime(modem.lastOutcomeTime)},
        {QStringLiteral("signalDbm"), modem.signalDbm.isNull() ? QJsonValue(QJsonValue::Null) : QJsonValue(modem.signalDbm.toInt())},
    };
    if (!modem.driftKeys.isEmpty())
        object.insert(QStringLiteral("differs"), QJsonArray::fromStringList(modem.driftKeys));
    if (!modem.conflict.isEmpty())
        object.insert(QStringLiteral("conflict"), modem.conflict);
    return object;
}

QJsonObject operationJson(const VInventory::Operation &operation)
{
    QJsonObject object{
        {QStringLiteral("kind"), operation.kind},
        {QStringLiteral("started"), jsonTime(operation.started)},
        {QStringLiteral("durationMs"), operation.durationMs},
        {QStringLiteral("outcome"), operation.outcome},
        {QStringLiteral("outcomeKind"), operation.outcomeKind},
        {QStringLiteral("error"), operation.error},
        {QStringLiteral("origin"), operation.origin},
        {QStringLiteral("user"), operation.user},
        {QStringLiteral("host"), operation.host},
        {QStringLiteral("role"), operation.role},
    };
    if (operation.jobRow >= 0)
        object.insert(QStringLiteral("jobRow"), operation.jobRow + 1);
    if (!operation.jobList.isEmpty())
        object.insert(QStringLiteral("jobList"), operation.jobList);
    return object;
}

QString operationLine(const VInventory::Operation &operation)
{
    QString line = QStringLiteral("  %1  %2  %3").arg(shownTime(operation.started), operation.kind, operation.outcomeKind);
    if (!operation.error.isEmpty())
        line += QStringLiteral(": ") + operation.error;
    QString origin = operation.origin;
    if (operation.jobRow >= 0)
        origin += QStringLiteral(" #%1").arg(operation.jobRow + 1);
    // Who: the account and the machine, and the database role beside them.
    if (!operation.user.isEmpty() || !operation.host.isEmpty())
        origin += QLatin1Char(' ') + (operation.user.isEmpty() ? QStringLiteral("-") : operation.user)
                  + (operation.host.isEmpty() ? QString() : QLatin1Char('@') + operation.host);
    if (!operation.role.isEmpty())
        origin += QLatin1Char(' ') + CliInventoryVerb::tr("role %1").arg(operation.role);
    return CliOutput::printable(line + QStringLiteral("  (") + origin + QLatin1Char(')'));
}

} // namespace

QString CliInventoryVerb::summary() const
{
    return tr("The fleet inventory: list the modems (filters: --firmware-below, --not-reached-since, --failed, "
              "--drift FILE.vcfg), show one, its history, its signal readings, export a snapshot as a settings "
              "file, import backups and batch reports, prune old snapshots, forget a modem, merge one modem's "
              "records into another's (or rename it).");
}

QString CliInventoryVerb::syntax() const
{
    return QStringLiteral("list | show MODEM | history MODEM | signal MODEM | export MODEM -o FILE.vcfg | import DIR"
                          " | prune --keep N | --older-than TIME | forget MODEM | merge MODEM INTO | init [--owner ROLE] | sync");
}

void CliInventoryVerb::addOptions(QCommandLineParser &parser) const
{
    parser.addOptions({
        {InventoryOption, tr("The inventory: an SQLite file or postgresql://USER@HOST:PORT/DATABASE (no password; "
                             "libpq reads ~/.pgpass). Default: BRENOX_INVENTORY, the preferences, or the file in the "
                             "user's data folder."),
         tr("URL")},
        {CsvOption, tr("list: print CSV instead of a table.")},
        {FirmwareBelowOption, tr("list: only modems whose firmware is below VERSION (compared number by number)."),
         tr("VERSION")},
        {NotSinceOption, tr("list: only modems not reached since TIME (yyyy-MM-dd or yyyy-MM-ddTHH:mm)."), tr("TIME")},
        {FailedOption, tr("list: only modems whose last operation did not succeed.")},
        {DriftOption, tr("list: only modems whose newest snapshot differs from the settings of FILE.vcfg."),
         tr("FILE.vcfg")},
        {AtOption, tr("export: the newest snapshot taken at or before TIME instead of the newest of all."), tr("TIME")},
        {{QStringLiteral("o"), OutputOption}, tr("export: the settings file to write."), tr("FILE.vcfg")},
        {WithSecretsOption, tr("show, history, export: show or write the access point passwords and PINs as stored.")},
        {KeepOption, tr("prune: how many of each modem's newest snapshots to keep."), tr("N")},
        {OlderThanOption, tr("prune: only snapshots (and with --operations, --readings: operations, signal readings) "
                             "taken before TIME; each modem's newest snapshot stays."),
         tr("TIME")},
        {OperationsOption, tr("prune: also the operations started before --older-than.")},
        {ReadingsOption, tr("prune: also the signal readings taken before --older-than.")},
        {OwnerOption, tr("init (PostgreSQL): the role that owns the tables, one the team's login roles are members of "
                         "(default: the database's owner)."),
         tr("ROLE")},
        {SinceOption, tr("signal: only the readings taken at or after TIME."), tr("TIME")},
    });
}

CliExitStatus CliInventoryVerb::run(const QCommandLineParser &parser, const QStringList &arguments, CliOutput &output)
{
    const QString action = arguments.first();
    const QString argument = arguments.value(1);
    const bool needsTwo = action == QLatin1String("merge");
    const bool needsArgument = needsTwo || action == QLatin1String("show") || action == QLatin1String("history")
                               || action == QLatin1String("export") || action == QLatin1String("import")
                               || action == QLatin1String("signal") || action == QLatin1String("forget");
    const bool known = needsArgument || action == QLatin1String("list") || action == QLatin1String("prune")
                       || action == QLatin1String("init") || action == QLatin1String("sync");
    if (!known) {
        output.error(tr("Unknown inventory command \"%1\"; one of list, show, history, signal, export, import, prune, "
                        "forget, merge, init, sync.").arg(action));
        return CliExitStatus::Usage;
    }
    if (needsTwo && arguments.size() != 3) {
        output.error(tr("inventory merge needs the modem and the modem (or new identity) to merge it into"));
        return CliExitStatus::Usage;
    }
    if (!needsTwo && arguments.size() > 2) {
        output.error(tr("Too many arguments for inventory %1: %2").arg(action, arguments.mid(1).join(QLatin1Char(' '))));
        return CliExitStatus::Usage;
    }
    if (needsArgument && argument.isEmpty()) {
        output.error(tr("inventory %1 needs %2").arg(action, action == QLatin1String("import") ? tr("a folder") : tr("a modem")));
        return CliExitStatus::Usage;
    }
    if (!needsArgument && !argument.isEmpty()) {
        output.error(tr("Too many arguments for inventory %1: %2").arg(action, argument));
        return CliExitStatus::Usage;
    }
    output.setField(QStringLiteral("action"), action);

    VInventoryLocation location;
    QString error;
    if (!VInventoryLocation::resolve(parser.value(InventoryOption), &location, &error)) {
        output.error(error);
        return CliExitStatus::Usage;
    }
    if (action == QLatin1String("init"))
        return init(parser, location, output);
    if (action == QLatin1String("sync"))
        return sync(location, output);
    VInventory inventory;
    if (!inventory.open(location, &error)) {
        output.error(error);
        return CliExitStatus::Usage;
    }
    if (!inventory.readOnlyReason().isEmpty()) {
        output.message(tr("Inventory %1: read only: %2").arg(location.displayName(), inventory.readOnlyReason()));
    } else {
        // Records an earlier run could not write go in first (the next
        // program that opens the inventory writes them).
        int written = 0;
        int left = 0;
        QString spoolError;
        VInventorySpool(location).drain(inventory, &written, &left, &spoolError);
        if (written > 0)
            output.message(tr("%n record(s) from the spool written into the inventory", nullptr, written));
        if (left > 0)
            output.message(tr("%n record(s) still wait in the spool: %1", nullptr, left).arg(spoolError));
    }
    if (action == QLatin1String("list"))
        return list(parser, inventory, output);
    if (action == QLatin1String("show"))
        return show(parser, inventory, argument, output);
    if (action == QLatin1String("history"))
        return history(parser, inventory, argument, output);
    if (action == QLatin1String("export"))
        return exportSnapshot(parser, inventory, argument, output);
    if (action == QLatin1String("import"))
        return import(inventory, argument, output);
    if (action == QLatin1String("signal"))
        return signalReadings(parser, inventory, argument, output);
    if (action == QLatin1String("forget"))
        return forget(inventory, argument, output);
    if (action == QLatin1String("merge"))
        return merge(inventory, argument, arguments.value(2), output);
    return prune(parser, inventory, output);
}

CliExitStatus CliInventoryVerb::list(const QCommandLineParser &parser, VInventory &inventory, CliOutput &output)
{
    VInventory::Filter filter;
    filter.firmwareBelow = parser.value(FirmwareBelowOption);
    if (parser.isSet(FirmwareBelowOption) && VInventorySchema::firmwareKey(filter.firmwareBelow).isEmpty()) {
        output.error(tr("--firmware-below: \"%1\" is no version number").arg(filter.firmwareBelow));
        return CliExitStatus::Usage;
    }
    if (parser.isSet(NotSinceOption)) {
        filter.notReachedSince = timeOfArgument(parser.value(NotSinceOption));
        if (!filter.notReachedSince.isValid()) {
            output.error(tr("--not-reached-since: \"%1\" is no time (yyyy-MM-dd or yyyy-MM-ddTHH:mm)")
                             .arg(parser.value(NotSinceOption)));
            return CliExitStatus::Usage;
        }
    }
    filter.lastFailed = parser.isSet(FailedOption);
    if (parser.isSet(DriftOption)) {
        const VSettingsFile::Result file = VSettingsFile::read(parser.value(DriftOption));
        if (!file.ok) {
            output.error(file.error);
            return CliExitStatus::Usage;
        }
        for (auto it = file.values.cbegin(); it != file.values.cend(); ++it)
            filter.driftTemplate.insert(it.key(), it.value().toString());
    }
    QVector<VInventory::Modem> modems;
    QString error;
    if (!inventory.list(filter, &modems, &error)) {
        output.error(error);
        return CliExitStatus::Usage;
    }
    QJsonArray array;
    const bool drift = !filter.driftTemplate.isEmpty();
    if (parser.isSet(CsvOption)) {
        QStringList header{QStringLiteral("modem"), QStringLiteral("name"), QStringLiteral("hardware"),
                           QStringLiteral("firmware"), QStringLiteral("first_reached"), QStringLiteral("last_reached"),
                           QStringLiteral("last_connection"), QStringLiteral("last_outcome"), QStringLiteral("signal_dbm")};
        if (drift)
            header << QStringLiteral("differs");
        header << QStringLiteral("conflict");
        output.result(header.join(QLatin1Char(',')));
    }
    for (const VInventory::Modem &modem : qAsConst(modems)) {
        array.append(modemJson(modem));
        const QString signal = modem.signalDbm.isNull() ? QString() : QString::number(modem.signalDbm.toInt());
        if (parser.isSet(CsvOption)) {
            QStringList fields{modem.identity, modem.name, modem.hardware, modem.firmware,
                               modem.firstReached.isValid() ? VInventory::timeText(modem.firstReached) : QString(),
                               modem.lastReached.isValid() ? VInventory::timeText(modem.lastReached) : QString(),
                               modem.lastConnection, modem.lastOutcomeKind, signal};
            if (drift)
                fields << modem.driftKeys.join(QLatin1Char(' '));
            fields << modem.conflict;
            for (QString &field : fields)
                field = csvField(field);
            output.result(fields.join(QLatin1Char(',')));
        } else {
            QString line = QStringLiteral("%1  %2  %3  %4  %5  %6  %7")
                               .arg(modem.identity, -16)
                               .arg(modem.name.isEmpty() ? QStringLiteral("-") : modem.name, -12)
                               .arg(modem.hardware.isEmpty() ? QStringLiteral("-") : modem.hardware, -4)
                               .arg(modem.firmware.isEmpty() ? QStringLiteral("-") : modem.firmware, -18)
                               .arg(shownTime(modem.lastReached), -19)
                               .arg(modem.lastOutcomeKind.isEmpty() ? QStringLiteral("-") : modem.lastOutcomeKind, -11)
                               .arg(signal.isEmpty() ? QStringLiteral("-") : tr("%1 dBm").arg(signal));
            if (drift)
                line += QStringLiteral("  ") + tr("differs: %1").arg(modem.driftKeys.join(QLatin1Char(' ')));
            if (!modem.conflict.isEmpty())
                line += QStringLiteral("  ") + tr("CONFLICT: two modems under one identity");
            output.result(CliOutput::printable(line));
        }
    }
    output.setField(QStringLiteral("modems"), array);
    output.message(tr("%n modem(s)", nullptr, modems.size()));
    // Like diff: a script can tell a fleet that holds the template.
    return drift && !modems.isEmpty() ? CliExitStatus::Differences : CliExitStatus::Done;
}

CliExitStatus CliInventoryVerb::show(const QCommandLineParser &parser, VInventory &inventory, const QString &modemText,
                                     CliOutput &output)
{
    VInventory::Modem modem;
    QString error;
    if (!inventory.find(modemText, &modem, &error)) {
        output.error(error);
        return CliExitStatus::Usage;
    }
    QJsonObject object = modemJson(modem);
    const QList<QPair<QString, QString>> lines{
        {tr("Modem"), modem.identity},
        {tr("Name"), modem.name},
        {tr("Hardware"), modem.hardware},
        {tr("Firmware"), modem.firmware},
        {tr("First reached"), shownTime(modem.firstReached)},
        {tr("Last reached"), shownTime(modem.lastReached)},
        {tr("Connection"), modem.lastConnection},
        {tr("Last outcome"), modem.lastOutcomeKind.isEmpty() ? QString()
                                                             : modem.lastOutcomeKind + QStringLiteral(" (") + modem.lastOutcome + QLatin1Char(')')},
        {tr("Signal"), modem.signalDbm.isNull() ? QString() : tr("%1 dBm at %2").arg(modem.signalDbm.toInt()).arg(shownTime(modem.signalTime))},
    };
    if (!modem.conflict.isEmpty())
        output.result(CliOutput::printable(tr("CONFLICT: two modems were recorded under this identity (%1); "
                                              "inventory forget or merge once you know which is which")
                                               .arg(modem.conflict)));
    for (const auto &line : lines)
        output.result(CliOutput::printable(line.first + QStringLiteral(": ") + (line.second.isEmpty() ? QStringLiteral("-") : line.second)));
    VInventory::Snapshot snapshot;
    if (inventory.snapshot(modem.identity, QDateTime(), &snapshot, &error)) {
        const auto values = parser.isSet(WithSecretsOption) ? snapshot.values : VInventory::masked(snapshot.values);
        output.result(tr("Settings (%1, %2):").arg(shownTime(snapshot.taken), snapshot.why));
        QJsonObject settings;
        for (auto it = values.cbegin(); it != values.cend(); ++it) {
            output.result(CliOutput::printable(QStringLiteral("  %1=%2").arg(it.key(), it.value())));
            settings.insert(it.key(), it.value());
        }
        object.insert(QStringLiteral("settings"), settings);
        object.insert(QStringLiteral("settingsTaken"), jsonTime(snapshot.taken));
    }
    output.setField(QStringLiteral("modem"), object);
    return CliExitStatus::Done;
}

CliExitStatus CliInventoryVerb::history(const QCommandLineParser &parser, VInventory &inventory, const QString &modemText,
                                        CliOutput &output)
{
    VInventory::Modem modem;
    QString error;
    if (!inventory.find(modemText, &modem, &error)) {
        output.error(error);
        return CliExitStatus::Usage;
    }
    QVector<VInventory::HistoryEntry> entries;
    QVector<VInventory::Operation> since;
    if (!inventory.history(modem.identity, &entries, &since, &error)) {
        output.error(error);
        return CliExitStatus::Usage;
    }
    const bool secrets = parser.isSet(WithSecretsOption);
    QJsonArray array;
    QMap<QString, QString> before;
    for (const VInventory::HistoryEntry &entry : qAsConst(entries)) {
        QJsonArray operations;
        for (const VInventory::Operation &operation : entry.operations) {
            output.result(operationLine(operation));
            operations.append(operationJson(operation));
        }
        const auto after = secrets ? entry.snapshot.values : VInventory::masked(entry.snapshot.values);
        output.result(CliOutput::printable(tr("%1  snapshot (%2): %n key(s) changed", nullptr, entry.changedKeys.size())
                                               .arg(shownTime(entry.snapshot.taken), entry.snapshot.why)));
        QJsonArray changes;
        for (const QString &key : entry.changedKeys) {
            const QString old = before.contains(key) ? before.value(key) : QStringLiteral("-");
            const QString now = after.contains(key) ? after.value(key) : QStringLiteral("-");
            output.result(CliOutput::printable(QStringLiteral("    %1: %2 -> %3").arg(key, old, now)));
            changes.append(QJsonObject{{QStringLiteral("key"), key},
                                       {QStringLiteral("before"), before.contains(key) ? QJsonValue(old) : QJsonValue(QJsonValue::Null)},
                                       {QStringLiteral("after"), after.contains(key) ? QJsonValue(now) : QJsonValue(QJsonValue::Null)}});
        }
        array.append(QJsonObject{{QStringLiteral("taken"), jsonTime(entry.snapshot.taken)},
                                 {QStringLiteral("why"), entry.snapshot.why},
                                 {QStringLiteral("changes"), changes},
                                 {QStringLiteral("operationsBefore"), operations}});
        before = after;
    }
    QJsonArray trailing;
    for (const VInventory::Operation &operation : qAsConst(since)) {
        output.result(operationLine(operation));
        trailing.append(operationJson(operation));
    }
    output.setField(QStringLiteral("modem"), modem.identity);
    output.setField(QStringLiteral("snapshots"), array);
    output.setField(QStringLiteral("operationsSince"), trailing);
    return CliExitStatus::Done;
}

CliExitStatus CliInventoryVerb::exportSnapshot(const QCommandLineParser &parser, VInventory &inventory,
                                               const QString &modemText, CliOutput &output)
{
    const QString fileName = parser.value(OutputOption);
    if (fileName.isEmpty()) {
        output.error(tr("inventory export needs -o FILE.vcfg"));
        return CliExitStatus::Usage;
    }
    QDateTime at;
    if (parser.isSet(AtOption)) {
        at = timeOfArgument(parser.value(AtOption));
        if (!at.isValid()) {
            output.error(tr("--at: \"%1\" is no time (yyyy-MM-dd or yyyy-MM-ddTHH:mm)").arg(parser.value(AtOption)));
            return CliExitStatus::Usage;
        }
    }
    VInventory::Modem modem;
    VInventory::Snapshot snapshot;
    QString error;
    if (!inventory.find(modemText, &modem, &error) || !inventory.snapshot(modem.identity, at, &snapshot, &error)) {
        output.error(error);
        return CliExitStatus::Usage;
    }
    QStringList leftOut;
    // read -o's rules: replaced whole, never through a link or over a file
    // that is not a settings file.
    if (!CliSettingsFile::checkWritable(fileName, &error)
        || !VInventory::exportSnapshot(snapshot, fileName, parser.isSet(WithSecretsOption), &leftOut, &error)) {
        output.error(error);
        return CliExitStatus::Usage;
    }
    output.setField(QStringLiteral("file"), fileName);
    output.setField(QStringLiteral("taken"), jsonTime(snapshot.taken));
    output.setField(QStringLiteral("leftOut"), QJsonArray::fromStringList(leftOut));
    output.message(tr("%1: the settings of %2 as of %3").arg(fileName, modem.identity, shownTime(snapshot.taken)));
    if (!leftOut.isEmpty())
        output.message(tr("Left out (secret; --with-secrets writes them): %1").arg(leftOut.join(QStringLiteral(", "))));
    return CliExitStatus::Done;
}

CliExitStatus CliInventoryVerb::import(VInventory &inventory, const QString &folder, CliOutput &output)
{
    VInventory::ImportSummary summary;
    QString error;
    if (!VBatchReportImport::importFolder(inventory, folder, &summary, &error)) {
        output.error(error);
        return CliExitStatus::Usage;
    }
    for (const QString &problem : qAsConst(summary.problems))
        output.message(CliOutput::printable(problem));
    output.setField(QStringLiteral("snapshots"), summary.snapshots);
    output.setField(QStringLiteral("operations"), summary.operations);
    output.setField(QStringLiteral("skipped"), summary.skipped);
    output.setField(QStringLiteral("problems"), QJsonArray::fromStringList(summary.problems));
    // One count per text, so that each takes its own plural form.
    output.result(tr("Imported %1 and %2; %3 already there; %4 not taken")
                      .arg(tr("%n snapshot(s)", nullptr, summary.snapshots),
                           tr("%n operation(s)", nullptr, summary.operations),
                           QString::number(summary.skipped),
                           tr("%n file(s)", nullptr, summary.problems.size())));
    return CliExitStatus::Done;
}

CliExitStatus CliInventoryVerb::prune(const QCommandLineParser &parser, VInventory &inventory, CliOutput &output)
{
    VInventory::PruneRequest request;
    if (parser.isSet(KeepOption)) {
        bool ok = false;
        request.keep = parser.value(KeepOption).toInt(&ok);
        if (!ok || request.keep < 1) {
            output.error(tr("inventory prune: --keep needs N at least 1, not \"%1\"").arg(parser.value(KeepOption)));
            return CliExitStatus::Usage;
        }
    }
    if (parser.isSet(OlderThanOption)) {
        request.olderThan = timeOfArgument(parser.value(OlderThanOption));
        if (!request.olderThan.isValid()) {
            output.error(tr("--older-than: \"%1\" is no time (yyyy-MM-dd or yyyy-MM-ddTHH:mm)").arg(parser.value(OlderThanOption)));
            return CliExitStatus::Usage;
        }
    }
    request.operations = parser.isSet(OperationsOption);
    request.readings = parser.isSet(ReadingsOption);
    if (request.keep < 1 && !request.olderThan.isValid()) {
        output.error(tr("inventory prune needs --keep N with N at least 1, or --older-than TIME"));
        return CliExitStatus::Usage;
    }
    if ((request.operations || request.readings) && !request.olderThan.isValid()) {
        output.error(tr("inventory prune: --operations and --readings need --older-than TIME"));
        return CliExitStatus::Usage;
    }
    VInventory::PruneResult result;
    QString error;
    if (!inventory.prune(request, &result, &error)) {
        output.error(error);
        return CliExitStatus::Usage;
    }
    output.setField(QStringLiteral("removed"), result.snapshots);
    output.setField(QStringLiteral("operations"), result.operations);
    output.setField(QStringLiteral("readings"), result.readings);
    output.result(tr("Removed %n snapshot(s)", nullptr, result.snapshots));
    if (request.operations)
        output.result(tr("Removed %n operation(s)", nullptr, result.operations));
    if (request.readings)
        output.result(tr("Removed %n signal reading(s)", nullptr, result.readings));
    if (result.bytesBefore >= 0) {
        output.setField(QStringLiteral("bytesBefore"), double(result.bytesBefore));
        output.setField(QStringLiteral("bytesAfter"), double(result.bytesAfter));
        output.message(tr("The file: %1 bytes before, %2 bytes after").arg(result.bytesBefore).arg(result.bytesAfter));
    } else if (result.snapshots + result.operations + result.readings > 0) {
        output.message(tr("PostgreSQL's autovacuum reuses the space freed; VACUUM FULL (run by the tables' owner) gives "
                          "it back to the file system."));
    }
    return CliExitStatus::Done;
}

CliExitStatus CliInventoryVerb::init(const QCommandLineParser &parser, const VInventoryLocation &location,
                                     CliOutput &output)
{
    VInventory inventory;
    QString owner;
    QString error;
    if (!inventory.initialize(location, parser.value(OwnerOption), &owner, &error)) {
        output.error(error);
        return CliExitStatus::Usage;
    }
    output.setField(QStringLiteral("schemaVersion"), VInventorySchema::CurrentVersion);
    if (!owner.isEmpty())
        output.setField(QStringLiteral("owner"), owner);
    output.result(owner.isEmpty() ? tr("Inventory %1: schema version %2").arg(location.displayName()).arg(VInventorySchema::CurrentVersion)
                                  : tr("Inventory %1: schema version %2, the tables owned by %3")
                                        .arg(location.displayName())
                                        .arg(VInventorySchema::CurrentVersion)
                                        .arg(owner));
    return CliExitStatus::Done;
}

CliExitStatus CliInventoryVerb::sync(const VInventoryLocation &location, CliOutput &output)
{
    VInventorySpool spool(location);
    VInventory inventory;
    QString error;
    int written = 0;
    int left = spool.count();
    int damaged = 0;
    const bool opened = inventory.open(location, &error);
    // The WAL goes into the file too: after sync the file alone is whole
    // (to be copied, say).
    const bool ok = opened && spool.drain(inventory, &written, &left, &error, &damaged) && inventory.checkpoint(&error);
    output.setField(QStringLiteral("written"), written);
    output.setField(QStringLiteral("waiting"), left);
    output.setField(QStringLiteral("spool"), spool.fileName());
    if (damaged > 0)
        output.message(tr("%n damaged line(s) of the spool dropped", nullptr, damaged));
    output.result(tr("%1 written, %2 still waiting (%3)")
                      .arg(tr("%n record(s)", nullptr, written), QString::number(left), spool.fileName()));
    if (!ok) {
        output.error(error);
        return opened ? CliExitStatus::NotRecorded : CliExitStatus::Usage;
    }
    return left > 0 ? CliExitStatus::NotRecorded : CliExitStatus::Done;
}

CliExitStatus CliInventoryVerb::signalReadings(const QCommandLineParser &parser, VInventory &inventory,
                                               const QString &modemText, CliOutput &output)
{
    QDateTime since;
    if (parser.isSet(SinceOption)) {
        since = timeOfArgument(parser.value(SinceOption));
        if (!since.isValid()) {
            output.error(tr("--since: \"%1\" is no time (yyyy-MM-dd or yyyy-MM-ddTHH:mm)").arg(parser.value(SinceOption)));
            return CliExitStatus::Usage;
        }
    }
    VInventory::Modem modem;
    QVector<VInventory::SignalReading> readings;
    QString error;
    if (!inventory.find(modemText, &modem, &error) || !inventory.signalReadings(modem.identity, since, &readings, &error)) {
        output.error(error);
        return CliExitStatus::Usage;
    }
    const bool csv = parser.isSet(CsvOption);
    if (csv)
        output.result(QStringLiteral("taken,raw,dbm,operator,technology"));
    QJsonArray array;
    for (const VInventory::SignalReading &reading : qAsConst(readings)) {
        const QString raw = reading.raw < 0 ? QString() : QString::number(reading.raw);
        const QString dbm = reading.dbm.isNull() ? QString() : QString::number(reading.dbm.toInt());
        array.append(QJsonObject{{QStringLiteral("taken"), jsonTime(reading.taken)},
                                 {QStringLiteral("raw"), reading.raw < 0 ? QJsonValue(QJsonValue::Null) : QJsonValue(reading.raw)},
                                 {QStringLiteral("dbm"), reading.dbm.isNull() ? QJsonValue(QJsonValue::Null) : QJsonValue(reading.dbm.toInt())},
                                 {QStringLiteral("operator"), reading.operatorName},
                                 {QStringLiteral("technology"), reading.technology}});
        if (csv) {
            QStringList fields{VInventory::timeText(reading.taken), raw, dbm, reading.operatorName, reading.technology};
            for (QString &field : fields)
                field = csvField(field);
            output.result(fields.join(QLatin1Char(',')));
        } else {
            output.result(CliOutput::printable(QStringLiteral("%1  %2  %3  %4  %5")
                                                   .arg(shownTime(reading.taken), -19)
                                                   .arg(raw.isEmpty() ? QStringLiteral("-") : raw, -3)
                                                   .arg(dbm.isEmpty() ? QStringLiteral("-") : tr("%1 dBm").arg(dbm), -8)
                                                   .arg(reading.operatorName.isEmpty() ? QStringLiteral("-") : reading.operatorName)
                                                   .arg(reading.technology.isEmpty() ? QStringLiteral("-") : reading.technology)));
        }
    }
    output.setField(QStringLiteral("modem"), modem.identity);
    output.setField(QStringLiteral("readings"), array);
    output.message(tr("%n signal reading(s) of %1", nullptr, readings.size()).arg(modem.identity));
    return CliExitStatus::Done;
}

CliExitStatus CliInventoryVerb::forget(VInventory &inventory, const QString &modemText, CliOutput &output)
{
    VInventory::Modem modem;
    QString error;
    int operations = 0;
    int snapshots = 0;
    if (!inventory.find(modemText, &modem, &error) || !inventory.forget(modem.identity, &operations, &snapshots, &error)) {
        output.error(error);
        return CliExitStatus::Usage;
    }
    output.setField(QStringLiteral("modem"), modem.identity);
    output.setField(QStringLiteral("operations"), operations);
    output.setField(QStringLiteral("snapshots"), snapshots);
    output.result(tr("Forgot %1: %2 and %3")
                      .arg(CliOutput::printable(modem.identity), tr("%n operation(s)", nullptr, operations),
                           tr("%n snapshot(s)", nullptr, snapshots)));
    return CliExitStatus::Done;
}

CliExitStatus CliInventoryVerb::merge(VInventory &inventory, const QString &fromText, const QString &intoText,
                                      CliOutput &output)
{
    VInventory::Modem from;
    QString error;
    if (!inventory.find(fromText, &from, &error)) {
        output.error(error);
        return CliExitStatus::Usage;
    }
    // INTO is a modem of the inventory (by identity or name), else the new
    // identity FROM takes.
    VInventory::Modem into;
    QString ignored;
    const QString target = inventory.find(intoText, &into, &ignored) ? into.identity : intoText.trimmed();
    if (target.isEmpty()) {
        output.error(tr("inventory merge: the identity to merge into is empty"));
        return CliExitStatus::Usage;
    }
    bool renamed = false;
    if (!inventory.merge(from.identity, target, &renamed, &error)) {
        output.error(error);
        return CliExitStatus::Usage;
    }
    output.setField(QStringLiteral("modem"), from.identity);
    output.setField(QStringLiteral("into"), target);
    output.setField(QStringLiteral("renamed"), renamed);
    output.result(CliOutput::printable(renamed ? tr("Renamed %1 to %2").arg(from.identity, target)
                                               : tr("Merged the records of %1 into %2").arg(from.identity, target)));
    return CliExitStatus::Done;
}
