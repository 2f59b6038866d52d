#include "cli/cliinventoryverb.h"

#include "batch/vbatchreportimport.h"
#include "cli/clioutput.h"
#include "cli/clisettingsfile.h"
#include "inventory/vinventory.h"
#include "inventory/vinventoryschema.h"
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
    if (!operation.user.isEmpty())
        origin += QLatin1Char(' ') + operation.user + (operation.host.isEmpty() ? QString() : QLatin1Char('@') + operation.host);
    return CliOutput::printable(line + QStringLiteral("  (") + origin + QLatin1Char(')'));
}

} // namespace

QString CliInventoryVerb::summary() const
{
    return tr("The fleet inventory: list the modems (filters: --firmware-below, --not-reached-since, --failed, "
              "--drift FILE.vcfg), show one, its history, export a snapshot as a settings file, import "
              "backups and batch reports, prune old snapshots.");
}

QString CliInventoryVerb::syntax() const
{
    return QStringLiteral("list | show MODEM | history MODEM | export MODEM -o FILE.vcfg | import DIR | prune --keep N");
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
    });
}

CliExitStatus CliInventoryVerb::run(const QCommandLineParser &parser, const QStringList &arguments, CliOutput &output)
{
    const QString action = arguments.first();
    const QString argument = arguments.value(1);
    const bool needsArgument = action == QLatin1String("show") || action == QLatin1String("history")
                               || action == QLatin1String("export") || action == QLatin1String("import");
    const bool known = needsArgument || action == QLatin1String("list") || action == QLatin1String("prune");
    if (!known) {
        output.error(tr("Unknown inventory command \"%1\"; one of list, show, history, export, import, prune.").arg(action));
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
    VInventory inventory;
    if (!inventory.open(location, &error)) {
        output.error(error);
        return CliExitStatus::Usage;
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
    bool ok = false;
    const int keep = parser.value(KeepOption).toInt(&ok);
    if (!ok || keep < 1) {
        output.error(tr("inventory prune needs --keep N with N at least 1"));
        return CliExitStatus::Usage;
    }
    int removed = 0;
    QString error;
    if (!inventory.prune(keep, &removed, &error)) {
        output.error(error);
        return CliExitStatus::Usage;
    }
    output.setField(QStringLiteral("removed"), removed);
    output.result(tr("Removed %n snapshot(s)", nullptr, removed));
    return CliExitStatus::Done;
}
