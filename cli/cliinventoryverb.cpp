/*
 * Carries out the subcommands of "inventory" and reports each result as text or CSV and as JSON
 * fields. run() checks the words of the command line, resolves the location, opens the inventory
 * and writes waiting spool records into it, then hands it to one method. The key file commands
 * need no inventory and leave before that; init and sync open it themselves. The methods share one
 * pattern: check the options, find the modem, ask the inventory, print. A failure in any of these
 * prints its error and mostly ends with the Usage status.
 */
#include "cli/cliinventoryverb.h"

#include "batch/vbatchreportimport.h"
#include "cli/clicsv.h"
#include "cli/clioutput.h"
#include "cli/clisettingsfile.h"
#include "inventory/vinventory.h"
#include "inventory/vinventoryreports.h"
#include "inventory/vinventoryschema.h"
#include "inventory/vinventorytime.h"
#include "inventory/vsecretskey.h"
#include "inventory/vinventoryspool.h"
#include "settings/vsecretkeys.h"
#include "settings/vsettingsfile.h"

#include <QCommandLineParser>
#include <QJsonArray>
#include <QJsonObject>
#include <QSet>
#include <QTextCodec>

namespace {

// The parser finds an option by its text and only warns about an unknown one at run time. One
// constant for the declaration in addOptions() and for the lookups keeps the two from drifting
// apart.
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
const QString UntilOption = QStringLiteral("until");
const QString KeyOption = QStringLiteral("key");
const QString RunOption = QStringLiteral("run");
const QString SecretsKeyOption = QStringLiteral("secrets-key");

// The words the records hold as names ("backup", "done", "batch"), as the
// person at the terminal reads them. CSV and JSON keep the names.
const char *const RecordWords[][2] = {
    {"read", QT_TRANSLATE_NOOP("CliInventoryVerb", "read")},
    {"write", QT_TRANSLATE_NOOP("CliInventoryVerb", "write")},
    {"verify", QT_TRANSLATE_NOOP("CliInventoryVerb", "verify")},
    {"backup", QT_TRANSLATE_NOOP("CliInventoryVerb", "backup")},
    {"info", QT_TRANSLATE_NOOP("CliInventoryVerb", "info")},
    {"firmware", QT_TRANSLATE_NOOP("CliInventoryVerb", "firmware")},
    {"password", QT_TRANSLATE_NOOP("CliInventoryVerb", "password change")},
    {"reset", QT_TRANSLATE_NOOP("CliInventoryVerb", "reset")},
    {"defaults", QT_TRANSLATE_NOOP("CliInventoryVerb", "defaults")},
    {"signal", QT_TRANSLATE_NOOP("CliInventoryVerb", "signal")},
    {"batch", QT_TRANSLATE_NOOP("CliInventoryVerb", "batch")},
    {"done", QT_TRANSLATE_NOOP("CliInventoryVerb", "done")},
    {"refused", QT_TRANSLATE_NOOP("CliInventoryVerb", "refused")},
    {"login-refused", QT_TRANSLATE_NOOP("CliInventoryVerb", "login refused")},
    {"login refused", QT_TRANSLATE_NOOP("CliInventoryVerb", "login refused")},
    {"mismatch", QT_TRANSLATE_NOOP("CliInventoryVerb", "mismatch")},
    {"link failed", QT_TRANSLATE_NOOP("CliInventoryVerb", "link failed")},
    {"link-failed", QT_TRANSLATE_NOOP("CliInventoryVerb", "link failed")},
    {"cancelled", QT_TRANSLATE_NOOP("CliInventoryVerb", "cancelled")},
    {"failed", QT_TRANSLATE_NOOP("CliInventoryVerb", "failed")},
    {"window", QT_TRANSLATE_NOOP("CliInventoryVerb", "window")},
    {"command line", QT_TRANSLATE_NOOP("CliInventoryVerb", "command line")},
    {"verified-write", QT_TRANSLATE_NOOP("CliInventoryVerb", "verified write")},
    {"come-back", QT_TRANSLATE_NOOP("CliInventoryVerb", "come-back check")},
    {"restore", QT_TRANSLATE_NOOP("CliInventoryVerb", "restore")},
    {"halt", QT_TRANSLATE_NOOP("CliInventoryVerb", "halt")},
};

// Gives the translated form of a stored name. A name the table does not hold comes back unchanged,
// so a record with an unfamiliar word is still shown. For "import site.vcfg" the 7 characters of
// "import " are cut off and the rest goes into the translated pattern.
QString word(const QString &name)
{
    // The table only marks its texts for translation; the lookup in the translator happens here,
    // at each call. So the table can be a constant built before any translator is installed.
    for (const auto &pair : RecordWords) {
        if (name == QLatin1String(pair[0]))
            return QCoreApplication::translate("CliInventoryVerb", pair[1]);
    }
    // "import NAME.vcfg" and the like: the file name stays as it is.
    if (name.startsWith(QLatin1String("import ")))
        return QCoreApplication::translate("CliInventoryVerb", "import %1").arg(name.mid(7));
    return name;
}

// The sign is one character where the locale's encoding has it and three dots elsewhere. Callers
// that cut a text must therefore subtract its size() and not a fixed 1.
QString ellipsis()
{
    // Decided once, at the first call; a later change of the locale's codec is not noticed.
    static const QString text = QTextCodec::codecForLocale()->canEncode(QChar(0x2026)) ? QString(QChar(0x2026))
                                                                                       : QStringLiteral("...");
    return text;
}

// A text table: each column as wide as its widest cell up to a limit,
// longer cells cut with an ellipsis, control characters made visible.
class TextTable
{
public:
    // One limit per column, from the left. A row may hold more cells than there are limits; the
    // extra ones are neither cut nor padded.
    explicit TextTable(QVector<int> limits)
        : m_limits(std::move(limits))
    {
    }
    // Takes the cells by value because it rewrites them. An empty cell becomes "-", so that a
    // column never looks skipped.
    void add(QStringList cells)
    {
        for (QString &cell : cells) {
            // Made printable before it is stored: the visible form of a control character is
            // longer than the character, and both the widths and the cuts in lines() have to count
            // what is really shown.
            cell = CliOutput::printable(cell);
            if (cell.isEmpty())
                cell = QStringLiteral("-");
        }
        m_rows << cells;
    }
    // Works in two passes, since the width of a column is known only when all rows are there. Rows
    // of different lengths may be mixed.
    QStringList lines() const
    {
        // Each width starts at 1 and grows to the widest cell, but not past the column's limit.
        // With a limit of 16, cells of 5 and 40 characters give a width of 16.
        QVector<int> widths(m_limits.size(), 1);
        for (const QStringList &row : m_rows)
            for (int i = 0; i < row.size() && i < widths.size(); ++i)
                widths[i] = qMax(widths[i], qMin(row.at(i).size(), m_limits.at(i)));
        QStringList out;
        for (const QStringList &row : m_rows) {
            QString line;
            for (int i = 0; i < row.size(); ++i) {
                QString cell = row.at(i);
                // The ellipsis counts towards the limit: at 16 a long cell keeps 15 characters and
                // the one-character sign, or 13 and three dots.
                if (i < m_limits.size() && cell.size() > m_limits.at(i))
                    cell = cell.left(m_limits.at(i) - ellipsis().size()) + ellipsis();
                // The last cell is not padded, so lines do not end in blanks. For a column without
                // a limit widths.value() gives 0, and padding to 0 leaves the cell as it is.
                const bool last = i == row.size() - 1;
                line += last ? cell : cell.leftJustified(widths.value(i)) + QStringLiteral("  ");
            }
            out << line;
        }
        return out;
    }

private:
    // Fixed by the constructor; the number of limits is also the number of columns that are
    // aligned.
    QVector<int> m_limits;
    QVector<QStringList> m_rows;
};

// Reads an option that holds a time. It returns true with an invalid *time when the option is
// absent, which callers pass on as "no bound"; true with the time when it parses; and false when
// it does not. The error is already printed then, so the caller only returns its status.
bool timeOption(const QCommandLineParser &parser, const QString &option, QDateTime *time, CliOutput &output)
{
    *time = QDateTime();
    if (!parser.isSet(option))
        return true;
    QString error;
    if (VInventoryTime::parse(parser.value(option), QStringLiteral("--") + option, time, &error))
        return true;
    output.error(CliOutput::printable(error));
    return false;
}

// Local time to the second, for people. The form is 19 characters long, which is the limit the
// tables give their time columns, so a time is not cut.
QString shownTime(const QDateTime &time)
{
    return time.isValid() ? time.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : QStringLiteral("-");
}

// The form for programs. An invalid time becomes null and not an empty text, and a valid one has
// the same form as in the CSV columns.
QJsonValue jsonTime(const QDateTime &time)
{
    return time.isValid() ? QJsonValue(VInventory::timeText(time)) : QJsonValue(QJsonValue::Null);
}


// Says why a secret cannot be shown. An empty token means that no value was stored at all; any
// other token is a sealed value that could not be opened here.
QString sealedText(const QString &token)
{
    return token.isEmpty()
               ? QCoreApplication::translate("CliInventoryVerb", "(not kept: recorded without a secrets key)")
               : QCoreApplication::translate("CliInventoryVerb", "(sealed; no secrets key to open it)");
}

// The JSON form of a modem for both list and show; show adds the settings to it. A change of a
// member here reaches the output of both.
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
        {QStringLiteral("signalDbm"),
         modem.signalDbm.isNull() ? QJsonValue(QJsonValue::Null) : QJsonValue(modem.signalDbm.toInt())},
    };
    // These two members are left out when there is nothing to tell, so a script tests whether they
    // are present.
    if (!modem.driftKeys.isEmpty())
        object.insert(QStringLiteral("differs"), QJsonArray::fromStringList(modem.driftKeys));
    if (!modem.conflict.isEmpty())
        object.insert(QStringLiteral("conflict"), modem.conflict);
    return object;
}

// The JSON form of an operation for history, changes and audit. It keeps the stored names
// untranslated, so scripts do not depend on the language of the user.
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
    // Rows are stored from 0 and a negative number means that the operation came from no job list.
    // People count from 1: stored row 0 is written as 1, and -1 is left out.
    if (operation.jobRow >= 0)
        object.insert(QStringLiteral("jobRow"), operation.jobRow + 1);
    if (!operation.jobList.isEmpty())
        object.insert(QStringLiteral("jobList"), operation.jobList);
    if (!operation.run.isEmpty())
        object.insert(QStringLiteral("run"), operation.run);
    // Waves count from 1, so 0 means that there was none and no adding is needed, unlike the row.
    if (operation.wave > 0)
        object.insert(QStringLiteral("wave"), operation.wave);
    return object;
}

// One line of history, indented by two blanks: time, kind and outcome, then ": " and the error if
// there is one, and the origin in brackets, such as "(batch #1 user@host role ops)".
QString operationLine(const VInventory::Operation &operation)
{
    // All three values go into a single arg() call, which replaces the markers in one pass. A
    // value that itself contains %2 is then not taken for a marker.
    QString line = QStringLiteral("  %1  %2  %3")
                       .arg(shownTime(operation.started), word(operation.kind), word(operation.outcomeKind));
    if (!operation.error.isEmpty())
        line += QStringLiteral(": ") + operation.error;
    // Built piece by piece, each with its own leading blank, so missing parts leave no gaps. With
    // a host but no user the account is shown as "-", giving "-@host".
    QString origin = word(operation.origin);
    if (operation.jobRow >= 0)
        origin += QStringLiteral(" #%1").arg(operation.jobRow + 1);
    // Who: the account and the machine, and the database role beside them.
    if (!operation.user.isEmpty() || !operation.host.isEmpty())
        origin += QLatin1Char(' ') + (operation.user.isEmpty() ? QStringLiteral("-") : operation.user)
                  + (operation.host.isEmpty() ? QString() : QLatin1Char('@') + operation.host);
    if (!operation.role.isEmpty())
        origin += QLatin1Char(' ') + CliInventoryVerb::tr("role %1").arg(operation.role);
    // The finished line is made printable as a whole, which covers the error text, the account and
    // the host together. A piece added after this call would escape that.
    return CliOutput::printable(line + QStringLiteral("  (") + origin + QLatin1Char(')'));
}

} // namespace

QString CliInventoryVerb::summary() const
{
    return tr("The fleet inventory: list the modems (filters: --firmware-below, --not-reached-since, --failed, "
              "--drift FILE.vcfg), show one, its history, its signal readings, export a snapshot as a settings "
              "file, import backups and batch reports, prune old snapshots, forget a modem, merge one modem's "
              "records into another's (or rename it); what changed across the fleet (changes), two modems or "
              "snapshots side by side (diff), who did what (audit), the database's check (check), the secrets "
              "key (key new, key id, key seal).");
}

QString CliInventoryVerb::syntax() const
{
    return QStringLiteral(
        "list | show MODEM | history MODEM | signal MODEM | export MODEM -o FILE.vcfg | import DIR"
        " | prune --keep N | --older-than TIME | forget MODEM | merge MODEM INTO | init [--owner ROLE] | sync"
        " | check | changes --since TIME | --run RUN | diff MODEM[@TIME] MODEM[@TIME] | audit --since TIME"
        " | key new [FILE] | key id | key seal");
}

// One set of options serves all the subcommands, and the parser cannot tell which belongs to
// which. An option of another subcommand, such as --keep with list, is accepted and simply not
// read.
void CliInventoryVerb::addOptions(QCommandLineParser &parser) const
{
    parser.addOptions({
        {InventoryOption,
         tr("The inventory: an SQLite file or postgresql://USER@HOST:PORT/DATABASE (no password; "
            "libpq reads ~/.pgpass). Default: BRENOX_INVENTORY, the preferences, or the file in the "
            "user's data folder."),
         tr("URL")},
        {CsvOption, tr("list, changes, diff, audit: print CSV instead of a table.")},
        {FirmwareBelowOption, tr("list: only modems whose firmware is below VERSION (compared number by number)."),
         tr("VERSION")},
        {NotSinceOption, tr("list: only modems not reached since TIME (%1).").arg(VInventoryTime::forms()), tr("TIME")},
        {FailedOption, tr("list: only modems whose last operation did not succeed.")},
        {DriftOption, tr("list: only modems whose newest snapshot differs from the settings of FILE.vcfg."),
         tr("FILE.vcfg")},
        {AtOption, tr("export: the newest snapshot taken at or before TIME instead of the newest of all."), tr("TIME")},
        {{QStringLiteral("o"), OutputOption}, tr("export: the settings file to write."), tr("FILE.vcfg")},
        {WithSecretsOption, tr("show, history, export: show or write the access point passwords and PINs as stored.")},
        {KeepOption, tr("prune: how many of each modem's newest snapshots to keep."), tr("N")},
        {OlderThanOption,
         tr("prune: only snapshots (and with --operations, --readings: operations, signal readings) "
            "taken before TIME; each modem's newest snapshot stays."),
         tr("TIME")},
        {OperationsOption, tr("prune: also the operations started before --older-than.")},
        {ReadingsOption, tr("prune: also the signal readings taken before --older-than.")},
        {OwnerOption,
         tr("init (PostgreSQL): the role that owns the tables, one the team's login roles are members of "
            "(default: the database's owner)."),
         tr("ROLE")},
        {SinceOption, tr("signal, changes, audit: from TIME on (%1).").arg(VInventoryTime::forms()), tr("TIME")},
        {UntilOption, tr("changes, audit: up to TIME."), tr("TIME")},
        {KeyOption, tr("changes: only this settings key (may be given more than once)."), tr("KEY")},
        {RunOption,
         tr("changes: only what the batch run RUN changed, modem by modem (the id its summary and "
            "report give)."),
         tr("RUN")},
        {SecretsKeyOption,
         tr("The key file that seals and opens the secrets the inventory keeps (mode 0600). "
            "Default: BRENOX_SECRETS_KEY_FILE, or the user's own key file."),
         tr("FILE")},
    });
}

// Needs at least one argument, the subcommand's name. The checks go from the words themselves to
// the location and then to the database, so a mistyped command ends before anything is opened. The
// order of the returns in the middle matters: each step below relies on what the ones above have
// ruled out.
CliExitStatus CliInventoryVerb::run(const QCommandLineParser &parser, const QStringList &arguments, CliOutput &output)
{
    const QString action = arguments.first();
    const QString argument = arguments.value(1);
    // "key seal" rewrites secrets in the database and so takes the long way through the open
    // inventory. The other key commands work on a key file alone and leave at once. They get the
    // list without the word "key": "key new FILE" arrives as "new", "FILE".
    const bool sealing = action == QLatin1String("key") && arguments.value(1) == QLatin1String("seal");
    if (action == QLatin1String("key") && !sealing)
        return key(parser, arguments.mid(1), output);
    // Subcommands fall into three groups: those with two arguments, those with one, and those with
    // none. known is built from the first two groups and the names of the third, so a new name has
    // to be entered in just one of them.
    const bool needsTwo = action == QLatin1String("merge") || action == QLatin1String("diff");
    const bool needsArgument = needsTwo || action == QLatin1String("show") || action == QLatin1String("history")
                               || action == QLatin1String("export") || action == QLatin1String("import")
                               || action == QLatin1String("signal") || action == QLatin1String("forget");
    const bool known = needsArgument || sealing || action == QLatin1String("list") || action == QLatin1String("prune")
                       || action == QLatin1String("init") || action == QLatin1String("sync")
                       || action == QLatin1String("check") || action == QLatin1String("changes")
                       || action == QLatin1String("audit");
    if (!known) {
        output.error(tr("Unknown inventory command \"%1\"; one of list, show, history, signal, export, import, prune, "
                        "forget, merge, init, sync, check, changes, diff, audit, key.")
                         .arg(action));
        return CliExitStatus::Usage;
    }
    // The size counts the subcommand's name too: "merge A B" has 3.
    if (needsTwo && arguments.size() != 3) {
        output.error(action == QLatin1String("diff")
                         ? tr("inventory diff needs two modems or snapshots: MODEM[@TIME] MODEM[@TIME]")
                         : tr("inventory merge needs the modem and the modem (or new identity) to merge it into"));
        return CliExitStatus::Usage;
    }
    // The same count with one argument less. "key seal" has exactly 2, and a further word after it
    // is refused here. "list x" passes this test with 2 and is caught below.
    if (!needsTwo && arguments.size() > 2) {
        output.error(
            tr("Too many arguments for inventory %1: %2").arg(action, arguments.mid(1).join(QLatin1Char(' '))));
        return CliExitStatus::Usage;
    }
    // An argument given as an empty text counts as missing. This also covers the first argument of
    // merge and diff, whose number was checked above.
    if (needsArgument && argument.isEmpty()) {
        output.error(tr("inventory %1 needs %2")
                         .arg(action, action == QLatin1String("import") ? tr("a folder") : tr("a modem")));
        return CliExitStatus::Usage;
    }
    // Sealing is excepted because its second word, "seal", would look like an argument too many.
    if (!needsArgument && !sealing && !argument.isEmpty()) {
        output.error(tr("Too many arguments for inventory %1: %2").arg(action, argument));
        return CliExitStatus::Usage;
    }
    output.setField(QStringLiteral("action"), action);

    // The key file's name is set before the inventory is opened, so that whatever needs the key
    // afterwards finds the name in place. Without --secrets-key the value is empty.
    VSecretsKey::setExplicitFile(parser.value(SecretsKeyOption));
    VInventoryLocation location;
    QString error;
    // Without --inventory the value is empty, and resolve() falls back on the defaults.
    if (!VInventoryLocation::resolve(parser.value(InventoryOption), &location, &error)) {
        output.error(CliOutput::printable(error));
        return CliExitStatus::Usage;
    }
    // These two leave before the open below. init prepares the inventory itself, and sync has to
    // report the waiting records even when the inventory cannot be opened.
    if (action == QLatin1String("init"))
        return init(parser, location, output);
    if (action == QLatin1String("sync"))
        return sync(location, output);
    // Lives until run() returns; the methods below only borrow it by reference.
    VInventory inventory;
    if (!inventory.open(location, &error)) {
        output.error(CliOutput::printable(error));
        return CliExitStatus::Usage;
    }
    // Writing the spool into an inventory needs write access, so one that is read only keeps its
    // records waiting. The command goes on after telling the reason.
    if (!inventory.readOnlyReason().isEmpty()) {
        output.message(tr("Inventory %1: read only: %2").arg(location.displayName(), inventory.readOnlyReason()));
    } else {
        // Records an earlier run could not write go in first (the next
        // program that opens the inventory writes them).
        int written = 0;
        int left = 0;
        QString spoolError;
        // The result is not tested. The two counts decide what is said, and records that stay
        // behind do not stop the command: list still shows what the inventory holds.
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
    if (action == QLatin1String("check"))
        return check(inventory, output);
    if (action == QLatin1String("changes"))
        return changes(parser, inventory, output);
    if (action == QLatin1String("diff"))
        return diff(parser, inventory, arguments.at(1), arguments.at(2), output);
    if (action == QLatin1String("audit"))
        return audit(parser, inventory, output);
    if (sealing)
        return sealSecrets(inventory, output);
    // What is left is prune, because known let no other word through. A name added to known
    // without a branch of its own above would end up here and remove snapshots.
    return prune(parser, inventory, output);
}

// Turns the options into a filter, lets the inventory choose the modems, and prints them in three
// forms: a JSON array in any case, and either CSV or a table.
CliExitStatus CliInventoryVerb::list(const QCommandLineParser &parser, VInventory &inventory, CliOutput &output)
{
    VInventory::Filter filter;
    filter.firmwareBelow = parser.value(FirmwareBelowOption);
    // Tested only when the option was given: without it the value is empty too, and that must not
    // be refused. A text that yields no version key is refused here and not handed on as a filter.
    if (parser.isSet(FirmwareBelowOption) && VInventorySchema::firmwareKey(filter.firmwareBelow).isEmpty()) {
        output.error(tr("--firmware-below: \"%1\" is no version number").arg(filter.firmwareBelow));
        return CliExitStatus::Usage;
    }
    if (!timeOption(parser, NotSinceOption, &filter.notReachedSince, output))
        return CliExitStatus::Usage;
    filter.lastFailed = parser.isSet(FailedOption);
    // The template is read from the file alone, before the inventory is asked, and its values are
    // turned into text, the form the filter holds. A modem that agrees with it is not in the
    // result.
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
        output.error(CliOutput::printable(error));
        return CliExitStatus::Usage;
    }
    QJsonArray array;
    // Follows the keys read and not the option. A settings file without any key gives no "differs"
    // column, and the run then ends with Done.
    const bool drift = !filter.driftTemplate.isEmpty();
    // The header comes before the loop, so an empty result still gives a CSV with its column
    // names. Its order must stay that of the fields below: "differs", when present, stands between
    // the signal and the conflict in both.
    if (parser.isSet(CsvOption)) {
        QStringList header{QStringLiteral("modem"),           QStringLiteral("name"),
                           QStringLiteral("hardware"),        QStringLiteral("firmware"),
                           QStringLiteral("first_reached"),   QStringLiteral("last_reached"),
                           QStringLiteral("last_connection"), QStringLiteral("last_outcome"),
                           QStringLiteral("signal_dbm")};
        if (drift)
            header << QStringLiteral("differs");
        header << QStringLiteral("conflict");
        output.result(header.join(QLatin1Char(',')));
    }
    // The identity holds a connection text when the IMEI is unknown
    // ("tcp:192.168.100.200:7000"), names and firmware run long.
    TextTable table({48, 24, 16, 24, 19, 11, 12, 200});
    // CSV lines go out as the loop meets each modem, while table rows wait until all the widths
    // are known.
    for (const VInventory::Modem &modem : qAsConst(modems)) {
        array.append(modemJson(modem));
        // Null is tested first because toInt() gives 0 for it, which would read as a signal of 0
        // dBm.
        const QString signal = modem.signalDbm.isNull() ? QString() : QString::number(modem.signalDbm.toInt());
        if (parser.isSet(CsvOption)) {
            QStringList fields{modem.identity,
                               modem.name,
                               modem.hardware,
                               modem.firmware,
                               modem.firstReached.isValid() ? VInventory::timeText(modem.firstReached) : QString(),
                               modem.lastReached.isValid() ? VInventory::timeText(modem.lastReached) : QString(),
                               modem.lastConnection,
                               modem.lastOutcomeKind,
                               signal};
            if (drift)
                fields << modem.driftKeys.join(QLatin1Char(' '));
            // In CSV the conflict is a column of every row, empty or not, so that all rows have
            // the same number of fields. The table adds the cell only to a modem that has one.
            fields << modem.conflict;
            output.result(CliCsv::line(fields));
        } else {
            QStringList cells{modem.identity,
                              modem.name,
                              modem.hardware,
                              modem.firmware,
                              shownTime(modem.lastReached),
                              word(modem.lastOutcomeKind),
                              signal.isEmpty() ? QString() : tr("%1 dBm").arg(signal)};
            // This takes the eighth and last limit of the table. A conflict cell after it is the
            // ninth: it has no limit and is printed whole.
            if (drift)
                cells << tr("differs: %1").arg(modem.driftKeys.join(QLatin1Char(' ')));
            if (!modem.conflict.isEmpty())
                cells << tr("CONFLICT: two modems under one identity");
            table.add(cells);
        }
    }
    // Prints nothing in CSV mode, since no row was added then.
    for (const QString &line : table.lines())
        output.result(line);
    output.setField(QStringLiteral("modems"), array);
    output.message(tr("%n modem(s)", nullptr, modems.size()));
    // Like diff: a script can tell a fleet that holds the template.
    return drift && !modems.isEmpty() ? CliExitStatus::Differences : CliExitStatus::Done;
}

// Prints what is known of one modem, then its newest settings. A modem without a snapshot is a
// normal case and ends with Done, just without the settings part.
CliExitStatus CliInventoryVerb::show(const QCommandLineParser &parser, VInventory &inventory, const QString &modemText,
                                     CliOutput &output)
{
    VInventory::Modem modem;
    QString error;
    if (!inventory.find(modemText, &modem, &error)) {
        output.error(CliOutput::printable(error));
        return CliExitStatus::Usage;
    }
    // Starts as the same object list prints for a modem; the settings are added to it below and
    // the whole is set as one field at the end.
    QJsonObject object = modemJson(modem);
    // Label and value side by side, so that one loop prints them and puts "-" for each empty
    // value. The signal is tested for null here for the same reason as in list.
    const QList<QPair<QString, QString>> lines{
        {tr("Modem"), modem.identity},
        {tr("Name"), modem.name},
        {tr("Hardware"), modem.hardware},
        {tr("Firmware"), modem.firmware},
        {tr("First reached"), shownTime(modem.firstReached)},
        {tr("Last reached"), shownTime(modem.lastReached)},
        {tr("Connection"), modem.lastConnection},
        {tr("Last outcome"), modem.lastOutcomeKind.isEmpty() ? QString()
                                                             : word(modem.lastOutcomeKind) + QStringLiteral(" (")
                                                                   + word(modem.lastOutcome) + QLatin1Char(')')},
        {tr("Signal"), modem.signalDbm.isNull()
                           ? QString()
                           : tr("%1 dBm at %2").arg(modem.signalDbm.toInt()).arg(shownTime(modem.signalTime))},
    };
    // Comes before the other lines, since with a conflict they may mix the data of two modems.
    if (!modem.conflict.isEmpty())
        output.result(CliOutput::printable(tr("CONFLICT: two modems were recorded under this identity (%1); "
                                              "inventory forget or merge once you know which is which")
                                               .arg(modem.conflict)));
    for (const auto &line : lines)
        output.result(CliOutput::printable(line.first + QStringLiteral(": ")
                                           + (line.second.isEmpty() ? QStringLiteral("-") : line.second)));
    VInventory::Snapshot snapshot;
    // Tells two failures apart: no snapshot was ever taken, or there is one that could not be
    // read. Only the first lets the command go on. The invalid time passed below asks for the
    // newest snapshot.
    bool missing = false;
    const bool found = inventory.snapshot(modem.identity, QDateTime(), &snapshot, &error, &missing);
    if (!found && !missing) {
        // Damaged settings are an error, never a modem shown without them.
        output.error(CliOutput::printable(error));
        return CliExitStatus::Usage;
    }
    if (found) {
        // Masked once, before the loop. Text and JSON both take their values from this copy, so
        // neither can show a secret the other hides.
        const auto values = parser.isSet(WithSecretsOption) ? snapshot.values : VInventory::masked(snapshot.values);
        output.result(
            CliOutput::printable(tr("Settings (%1, %2):").arg(shownTime(snapshot.taken), word(snapshot.why))));
        QJsonObject settings;
        for (auto it = values.cbegin(); it != values.cend(); ++it) {
            output.result(CliOutput::printable(QStringLiteral("  %1=%2").arg(it.key(), it.value())));
            settings.insert(it.key(), it.value());
        }
        // Secrets it cannot open are not shown, not even masked: the mask
        // would say a value is at hand.
        for (auto it = snapshot.sealed.cbegin(); it != snapshot.sealed.cend(); ++it)
            output.result(CliOutput::printable(QStringLiteral("  %1 ").arg(it.key()) + sealedText(it.value())));
        // JSON gets just the names of these keys; their tokens are not printed anywhere.
        if (!snapshot.sealed.isEmpty())
            object.insert(QStringLiteral("sealed"), QJsonArray::fromStringList(snapshot.sealed.keys()));
        // Set only when a snapshot was found. A script can tell a modem without snapshots, which
        // has no such member, from one whose settings are empty.
        object.insert(QStringLiteral("settings"), settings);
        object.insert(QStringLiteral("settingsTaken"), jsonTime(snapshot.taken));
    }
    output.setField(QStringLiteral("modem"), object);
    return CliExitStatus::Done;
}

// Tells the modem's records in the order they come: the operations that led to a snapshot, then
// the snapshot with its changed keys, and at the end the operations after the last one. Old values
// are not stored with a change; the loop takes them from the entry before.
CliExitStatus CliInventoryVerb::history(const QCommandLineParser &parser, VInventory &inventory,
                                        const QString &modemText, CliOutput &output)
{
    VInventory::Modem modem;
    QString error;
    if (!inventory.find(modemText, &modem, &error)) {
        output.error(CliOutput::printable(error));
        return CliExitStatus::Usage;
    }
    QVector<VInventory::HistoryEntry> entries;
    QVector<VInventory::Operation> since;
    if (!inventory.history(modem.identity, &entries, &since, &error)) {
        output.error(CliOutput::printable(error));
        return CliExitStatus::Usage;
    }
    const bool secrets = parser.isSet(WithSecretsOption);
    QJsonArray array;
    // Empty before the first entry, so every key of the first snapshot is shown as new: "- ->
    // value".
    QMap<QString, QString> before;
    // The keys that were sealed in the entry before, needed because those have no readable old
    // value.
    QSet<QString> sealedKeys;
    for (const VInventory::HistoryEntry &entry : qAsConst(entries)) {
        QJsonArray operations;
        for (const VInventory::Operation &operation : entry.operations) {
            output.result(operationLine(operation));
            operations.append(operationJson(operation));
        }
        // Which keys changed comes with the entry and is not found by comparing these texts. A
        // changed PIN is therefore still listed, though both sides may show the same mask.
        const auto after = secrets ? entry.snapshot.values : VInventory::masked(entry.snapshot.values);
        output.result(CliOutput::printable(tr("%1  snapshot (%2): %n key(s) changed", nullptr, entry.changedKeys.size())
                                               .arg(shownTime(entry.snapshot.taken), word(entry.snapshot.why))));
        QJsonArray changes;
        for (const QString &key : entry.changedKeys) {
            // A secret sealed with a key this program does not hold: its
            // token tells that it changed, nothing tells what it was.
            if (sealedKeys.contains(key) || entry.snapshot.sealed.contains(key)) {
                output.result(
                    CliOutput::printable(QStringLiteral("    %1: ").arg(key) + tr("changed (sealed; no secrets key)")));
                changes.append(QJsonObject{{QStringLiteral("key"), key}, {QStringLiteral("sealed"), true}});
                // Skips the lines below, which would find no value on the sealed side and show
                // "-", as if the key had been absent.
                continue;
            }
            const QString old = before.contains(key) ? before.value(key) : QStringLiteral("-");
            const QString now = after.contains(key) ? after.value(key) : QStringLiteral("-");
            output.result(CliOutput::printable(QStringLiteral("    %1: %2 -> %3").arg(key, old, now)));
            // A missing key is null in JSON and "-" only in the text, so a script can tell it from
            // a setting whose value really is "-".
            changes.append(QJsonObject{
                {QStringLiteral("key"), key},
                {QStringLiteral("before"), before.contains(key) ? QJsonValue(old) : QJsonValue(QJsonValue::Null)},
                {QStringLiteral("after"), after.contains(key) ? QJsonValue(now) : QJsonValue(QJsonValue::Null)}});
        }
        // Replaced and not added to, as a change is only ever measured against the entry just
        // before. A key sealed there and readable now is still reported without values, because
        // the old one is unknown.
        sealedKeys = QSet<QString>(entry.snapshot.sealed.keyBegin(), entry.snapshot.sealed.keyEnd());
        array.append(QJsonObject{{QStringLiteral("taken"), jsonTime(entry.snapshot.taken)},
                                 {QStringLiteral("why"), entry.snapshot.why},
                                 {QStringLiteral("changes"), changes},
                                 {QStringLiteral("operationsBefore"), operations}});
        // Has to come after the loop over the keys, which still needs the older values. It hands
        // on the masked copy when secrets are hidden, so the next entry's old values are masked
        // too.
        before = after;
    }
    // Operations after the newest snapshot belong to no entry and would otherwise be lost from the
    // output. For a modem without snapshots the loop above does not run at all.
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

// Writes one snapshot as a settings file. The options are checked first, then the modem and the
// snapshot are looked up, and only then is the target looked at, so a failed search leaves the
// file as it was.
CliExitStatus CliInventoryVerb::exportSnapshot(const QCommandLineParser &parser, VInventory &inventory,
                                               const QString &modemText, CliOutput &output)
{
    const QString fileName = parser.value(OutputOption);
    if (fileName.isEmpty()) {
        output.error(tr("inventory export needs -o FILE.vcfg"));
        return CliExitStatus::Usage;
    }
    // Stays invalid without --at, which asks for the newest snapshot.
    QDateTime at;
    if (!timeOption(parser, AtOption, &at, output))
        return CliExitStatus::Usage;
    VInventory::Modem modem;
    VInventory::Snapshot snapshot;
    QString error;
    // The order counts: find() fills in the identity that snapshot() is asked for. A modem without
    // a snapshot is an error here, unlike in show, because there is nothing to write.
    if (!inventory.find(modemText, &modem, &error) || !inventory.snapshot(modem.identity, at, &snapshot, &error)) {
        output.error(CliOutput::printable(error));
        return CliExitStatus::Usage;
    }
    // Receives the keys that were withheld because --with-secrets was not given.
    QStringList leftOut;
    // read -o's rules: replaced whole, never through a link or over a file
    // that is not a settings file.
    if (!CliSettingsFile::checkWritable(fileName, &error)
        || !VInventory::exportSnapshot(snapshot, fileName, parser.isSet(WithSecretsOption), &leftOut, &error)) {
        output.error(CliOutput::printable(error));
        return CliExitStatus::Usage;
    }
    output.setField(QStringLiteral("file"), fileName);
    output.setField(QStringLiteral("taken"), jsonTime(snapshot.taken));
    output.setField(QStringLiteral("leftOut"), QJsonArray::fromStringList(leftOut));
    output.message(CliOutput::printable(
        tr("%1: the settings of %2 as of %3").arg(fileName, modem.identity, shownTime(snapshot.taken))));
    // Two different reasons for a gap in the file are told separately. These keys can be had by
    // repeating the command with --with-secrets.
    if (!leftOut.isEmpty())
        output.message(tr("Left out (secret; --with-secrets writes them): %1").arg(leftOut.join(QStringLiteral(", "))));
    // For these that option does not help, as this run had no key that opens them. The user learns
    // that the file is not a complete copy of the snapshot.
    if (!snapshot.sealed.isEmpty()) {
        output.setField(QStringLiteral("sealed"), QJsonArray::fromStringList(snapshot.sealed.keys()));
        output.message(tr("Left out (sealed; the secrets key they were recorded with opens them): %1")
                           .arg(QStringList(snapshot.sealed.keys()).join(QStringLiteral(", "))));
    }
    return CliExitStatus::Done;
}

// Takes in a folder of earlier results. A file that could not be taken is reported and counted,
// but it does not fail the command: the status is Done as long as importFolder() itself succeeds.
CliExitStatus CliInventoryVerb::import(VInventory &inventory, const QString &folder, CliOutput &output)
{
    VInventory::ImportSummary summary;
    QString error;
    if (!VBatchReportImport::importFolder(inventory, folder, &summary, &error)) {
        output.error(CliOutput::printable(error));
        return CliExitStatus::Usage;
    }
    // Goes out as messages, apart from the result line below, which only gives their number.
    for (const QString &problem : qAsConst(summary.problems))
        output.message(CliOutput::printable(problem));
    output.setField(QStringLiteral("snapshots"), summary.snapshots);
    output.setField(QStringLiteral("operations"), summary.operations);
    output.setField(QStringLiteral("skipped"), summary.skipped);
    output.setField(QStringLiteral("problems"), QJsonArray::fromStringList(summary.problems));
    // One count per text, so that each takes its own plural form.
    output.result(tr("Imported %1 and %2; %3 already there; %4 not taken")
                      .arg(tr("%n snapshot(s)", nullptr, summary.snapshots),
                           tr("%n operation(s)", nullptr, summary.operations), QString::number(summary.skipped),
                           tr("%n file(s)", nullptr, summary.problems.size())));
    return CliExitStatus::Done;
}

// Removes old records. Nothing is deleted until the request has passed all the checks, since a
// removal cannot be taken back.
CliExitStatus CliInventoryVerb::prune(const QCommandLineParser &parser, VInventory &inventory, CliOutput &output)
{
    VInventory::PruneRequest request;
    if (parser.isSet(KeepOption)) {
        bool ok = false;
        request.keep = parser.value(KeepOption).toInt(&ok);
        // Words, numbers too large for an int, 0 and negative numbers all end here. A 0 must not
        // pass, as it would ask to keep no snapshot at all.
        if (!ok || request.keep < 1) {
            output.error(tr("inventory prune: --keep needs N at least 1, not \"%1\"").arg(parser.value(KeepOption)));
            return CliExitStatus::Usage;
        }
    }
    if (!timeOption(parser, OlderThanOption, &request.olderThan, output))
        return CliExitStatus::Usage;
    request.operations = parser.isSet(OperationsOption);
    request.readings = parser.isSet(ReadingsOption);
    // At least one limit has to be given; a plain "prune" is refused and does not fall back on a
    // default that deletes.
    if (request.keep < 1 && !request.olderThan.isValid()) {
        output.error(tr("inventory prune needs --keep N with N at least 1, or --older-than TIME"));
        return CliExitStatus::Usage;
    }
    // --keep counts snapshots and so sets no limit for operations and readings. "--keep 5
    // --operations" is refused, while adding --older-than TIME makes it valid.
    if ((request.operations || request.readings) && !request.olderThan.isValid()) {
        output.error(tr("inventory prune: --operations and --readings need --older-than TIME"));
        return CliExitStatus::Usage;
    }
    VInventory::PruneResult result;
    QString error;
    if (!inventory.prune(request, &result, &error)) {
        output.error(CliOutput::printable(error));
        return CliExitStatus::Usage;
    }
    // The JSON fields hold all three counts in any case; the text lines below name operations and
    // readings only when they were asked for.
    output.setField(QStringLiteral("removed"), result.snapshots);
    output.setField(QStringLiteral("operations"), result.operations);
    output.setField(QStringLiteral("readings"), result.readings);
    output.result(tr("Removed %n snapshot(s)", nullptr, result.snapshots));
    if (request.operations)
        output.result(tr("Removed %n operation(s)", nullptr, result.operations));
    if (request.readings)
        output.result(tr("Removed %n signal reading(s)", nullptr, result.readings));
    // A negative size means that there is no file to measure. Otherwise both sizes are shown, and
    // a file that did not shrink shows as such. As doubles, whole byte counts stay exact up to
    // 2^53.
    if (result.bytesBefore >= 0) {
        output.setField(QStringLiteral("bytesBefore"), double(result.bytesBefore));
        output.setField(QStringLiteral("bytesAfter"), double(result.bytesAfter));
        output.message(tr("The file: %1 bytes before, %2 bytes after").arg(result.bytesBefore).arg(result.bytesAfter));
    } else if (result.snapshots + result.operations + result.readings > 0) {
        // Shown only when something was removed: the space is then free for new rows, but the
        // database does not get smaller on disk by itself.
        output.message(
            tr("PostgreSQL's autovacuum reuses the space freed; VACUUM FULL (run by the tables' owner) gives "
               "it back to the file system."));
    }
    return CliExitStatus::Done;
}

// Has three endings: Usage when the check could not be made, Done when it found nothing, and
// Differences when it found faults. A script can so tell a damaged inventory from one that could
// not be examined.
CliExitStatus CliInventoryVerb::check(VInventory &inventory, CliOutput &output)
{
    QStringList faults;
    QString error;
    if (!inventory.check(&faults, &error)) {
        output.error(CliOutput::printable(error));
        return CliExitStatus::Usage;
    }
    for (const QString &fault : qAsConst(faults))
        output.result(CliOutput::printable(fault));
    output.setField(QStringLiteral("faults"), QJsonArray::fromStringList(faults));
    if (faults.isEmpty()) {
        output.message(tr("%1: no fault found").arg(inventory.location().displayName()));
        return CliExitStatus::Done;
    }
    // Goes out as an error although the check itself went through, to match the status; the faults
    // themselves were printed as results above.
    output.error(tr("%1: %n fault(s) found", nullptr, faults.size()).arg(inventory.location().displayName()));
    return CliExitStatus::Differences;
}

namespace {

// Gives one side of a change as it may be shown. Presence is tested first, so a missing key is "-"
// whether secret or not. An empty secret stays empty, because a mask there would claim that a
// value is set.
QString changeValue(const VInventoryReports::Change &change, bool present, const QString &value, bool secrets)
{
    if (!present)
        return QStringLiteral("-");
    if (change.secret && !secrets)
        return value.isEmpty() ? value : VInventory::mask();
    return value;
}

// Names the source of an operation, for the tables of changes and audit: stored row 2 in wave 2 of
// a batch reads "batch #3 wave 2 user@host". The text is empty when no operation is known. It is
// not made printable here; the table does that when the row is added.
QString byText(const VInventory::Operation &by)
{
    if (by.kind.isEmpty())
        return QString();
    QString text = word(by.origin);
    if (by.jobRow >= 0)
        text += QStringLiteral(" #%1").arg(by.jobRow + 1);
    if (by.wave > 0)
        text += QLatin1Char(' ') + CliInventoryVerb::tr("wave %1").arg(by.wave);
    // A host without a user stands alone here, without the "-@" that history puts before it.
    if (!by.user.isEmpty())
        text += QLatin1Char(' ') + by.user + (by.host.isEmpty() ? QString() : QLatin1Char('@') + by.host);
    else if (!by.host.isEmpty())
        text += QLatin1Char(' ') + by.host;
    if (!by.role.isEmpty())
        text += QLatin1Char(' ') + CliInventoryVerb::tr("role %1").arg(by.role);
    return text;
}

} // namespace

// Lists changed keys across all modems, limited by time, by batch run, by key, or by several of
// these together. VInventoryReports finds the changes; this method only checks the limits and
// prints.
CliExitStatus CliInventoryVerb::changes(const QCommandLineParser &parser, VInventory &inventory, CliOutput &output)
{
    VInventoryReports::Range range;
    range.run = parser.value(RunOption);
    // One of the two is required, so that a bare "changes" does not list the whole history. With
    // --run alone the start time stays invalid, which means no bound.
    if (!parser.isSet(SinceOption) && range.run.isEmpty()) {
        output.error(tr("inventory changes needs --since TIME or --run RUN"));
        return CliExitStatus::Usage;
    }
    if (!timeOption(parser, SinceOption, &range.since, output)
        || !timeOption(parser, UntilOption, &range.until, output))
        return CliExitStatus::Usage;
    // The option may be repeated and may hold a list: "--key A,B --key C" gives three keys. Empty
    // parts are dropped, so a stray comma does not ask for a key without a name.
    for (const QString &key : parser.values(KeyOption))
        range.keys << key.split(QLatin1Char(','), Qt::SkipEmptyParts);
    QVector<VInventoryReports::Change> changes;
    QString error;
    if (!VInventoryReports::changes(inventory, range, &changes, &error)) {
        output.error(CliOutput::printable(error));
        return CliExitStatus::Usage;
    }
    const bool secrets = parser.isSet(WithSecretsOption);
    const bool csv = parser.isSet(CsvOption);
    // These 15 names must stay in step with the 15 fields written in the loop.
    if (csv)
        output.result(CliCsv::line({QStringLiteral("time"), QStringLiteral("modem"), QStringLiteral("name"),
                                    QStringLiteral("key"), QStringLiteral("before"), QStringLiteral("after"),
                                    QStringLiteral("operation"), QStringLiteral("origin"), QStringLiteral("job_list"),
                                    QStringLiteral("job_row"), QStringLiteral("user"), QStringLiteral("role"),
                                    QStringLiteral("host"), QStringLiteral("run"), QStringLiteral("wave")}));
    TextTable table({19, 48, 24, 12, 60, 200});
    QJsonArray array;
    for (const VInventoryReports::Change &change : qAsConst(changes)) {
        // Masked before the three forms part ways, so JSON, CSV and the table all get the same
        // hidden values.
        QString before = changeValue(change, change.hadBefore, change.before, secrets);
        QString after = changeValue(change, change.hasAfter, change.after, secrets);
        QJsonObject object{{QStringLiteral("time"), jsonTime(change.when)},
                           {QStringLiteral("modem"), change.identity},
                           {QStringLiteral("name"), change.name},
                           {QStringLiteral("key"), change.key},
                           {QStringLiteral("why"), change.why}};
        // A sealed change has no before and after in JSON, not even as null: null would say that
        // the key was missing, while here its value is unknown.
        if (change.sealed) {
            object.insert(QStringLiteral("sealed"), true);
        } else {
            object.insert(QStringLiteral("before"),
                          change.hadBefore ? QJsonValue(before) : QJsonValue(QJsonValue::Null));
            object.insert(QStringLiteral("after"), change.hasAfter ? QJsonValue(after) : QJsonValue(QJsonValue::Null));
        }
        // Some changes have no operation to go with them. They have no "by" member, and the table
        // shows the reason of the snapshot in its place.
        if (!change.by.kind.isEmpty())
            object.insert(QStringLiteral("by"), operationJson(change.by));
        array.append(object);
        if (csv) {
            // The names go out as stored, without word(), so the columns read the same in every
            // language. Row and wave are empty, not 0, when there are none, and the row counts
            // from 1 as in JSON.
            output.result(CliCsv::line(
                {change.when.isValid() ? VInventory::timeText(change.when) : QString(), change.identity, change.name,
                 change.key, change.sealed ? QStringLiteral("(sealed)") : before,
                 change.sealed ? QStringLiteral("(sealed)") : after, change.by.kind, change.by.origin,
                 change.by.jobList, change.by.jobRow >= 0 ? QString::number(change.by.jobRow + 1) : QString(),
                 change.by.user, change.by.role, change.by.host, change.by.run,
                 change.by.wave > 0 ? QString::number(change.by.wave) : QString()}));
            // The table stays empty in CSV mode.
            continue;
        }
        const QString what = change.sealed ? tr("changed (sealed; no secrets key)")
                                           : QStringLiteral("%1 -> %2").arg(before, after);
        table.add({shownTime(change.when), change.identity, change.name, change.key, what,
                   change.by.kind.isEmpty() ? word(change.why)
                                            : word(change.by.kind) + QLatin1Char(' ') + byText(change.by)});
    }
    for (const QString &line : table.lines())
        output.result(line);
    output.setField(QStringLiteral("changes"), array);
    output.message(tr("%n change(s)", nullptr, changes.size()));
    // Changes found are the expected result of this report, so the status is Done with or without
    // them, unlike in diff.
    return CliExitStatus::Done;
}

// Compares two stored snapshots, of two modems or of one modem at two times. Both are looked up by
// the same lambda, then the keys that differ are printed with both values.
CliExitStatus CliInventoryVerb::diff(const QCommandLineParser &parser, VInventory &inventory, const QString &first,
                                     const QString &second, CliOutput &output)
{
    // MODEM or MODEM@TIME: the newest snapshot, or the newest at or before TIME.
    const auto snapshotOf = [&](const QString &text, VInventory::Modem *modem, VInventory::Snapshot *snapshot) {
        // Split at the last @, so a name that itself contains one still works when a time follows.
        // An @ at the very start is no separator, since the name before it would be empty.
        const int at = text.lastIndexOf(QLatin1Char('@'));
        const QString name = at > 0 ? text.left(at) : text;
        QDateTime time;
        QString error;
        if (at > 0 && !VInventoryTime::parse(text.mid(at + 1), text, &time, &error)) {
            output.error(CliOutput::printable(error));
            return false;
        }
        // time is still invalid when no @TIME was given, and the newest snapshot is taken. A modem
        // without a fitting snapshot is an error, because there is nothing to compare.
        if (!inventory.find(name, modem, &error) || !inventory.snapshot(modem->identity, time, snapshot, &error)) {
            output.error(CliOutput::printable(error));
            return false;
        }
        return true;
    };
    VInventory::Modem modemA, modemB;
    VInventory::Snapshot a, b;
    // The second is not looked up once the first has failed. The lambda has already printed the
    // reason.
    if (!snapshotOf(first, &modemA, &a) || !snapshotOf(second, &modemB, &b))
        return CliExitStatus::Usage;
    const bool secrets = parser.isSet(WithSecretsOption);
    // The comparison is made on the stored contents, before any masking. Two different PINs are
    // therefore listed, though both sides then show the same mask.
    const QStringList keys = VInventory::changedKeys(VInventory::comparable(a), VInventory::comparable(b));
    // The order of the tests matters: a sealed key is asked for first, as it would otherwise pass
    // for a missing one and show "-". An empty secret is shown empty and not masked.
    const auto shown = [secrets](const VInventory::Snapshot &snapshot, const QString &key) {
        if (snapshot.sealed.contains(key))
            return tr("(sealed)");
        if (!snapshot.values.contains(key))
            return QStringLiteral("-");
        const QString value = snapshot.values.value(key);
        return VSecretKeys::contains(key) && !secrets && !value.isEmpty() ? VInventory::mask() : value;
    };
    const bool csv = parser.isSet(CsvOption);
    // Holds the time the snapshot was really taken and not the one asked for. With MODEM@TIME the
    // two usually differ, and the reader sees which snapshot was used.
    const QString nameA = modemA.identity + QLatin1Char('@') + shownTime(a.taken);
    const QString nameB = modemB.identity + QLatin1Char('@') + shownTime(b.taken);
    // In CSV the two names become the column titles; in a table they are a message of their own,
    // as they are too long for its head.
    if (csv)
        output.result(CliCsv::line({QStringLiteral("key"), nameA, nameB}));
    else
        output.message(CliOutput::printable(tr("%1 against %2").arg(nameA, nameB)));
    TextTable table({16, 60, 200});
    QJsonArray array;
    for (const QString &key : keys) {
        const QString left = shown(a, key);
        const QString right = shown(b, key);
        if (csv)
            output.result(CliCsv::line({key, left, right}));
        else
            table.add({key, left, right});
        // Holds the texts as shown, so "(sealed)", the mask and "-" appear in JSON too.
        array.append(
            QJsonObject{{QStringLiteral("key"), key}, {QStringLiteral("a"), left}, {QStringLiteral("b"), right}});
    }
    for (const QString &line : table.lines())
        output.result(line);
    output.setField(QStringLiteral("a"), QJsonObject{{QStringLiteral("modem"), modemA.identity},
                                                     {QStringLiteral("taken"), jsonTime(a.taken)}});
    output.setField(QStringLiteral("b"), QJsonObject{{QStringLiteral("modem"), modemB.identity},
                                                     {QStringLiteral("taken"), jsonTime(b.taken)}});
    output.setField(QStringLiteral("differences"), array);
    output.message(tr("%n key(s) differ", nullptr, keys.size()));
    // As diff of a settings file: a script can tell two that agree.
    return keys.isEmpty() ? CliExitStatus::Done : CliExitStatus::Differences;
}

// Lists the operations of all modems since a time. It uses the same range type as changes, but
// fills in only the two times.
CliExitStatus CliInventoryVerb::audit(const QCommandLineParser &parser, VInventory &inventory, CliOutput &output)
{
    VInventoryReports::Range range;
    // Checked before the times are parsed: timeOption() takes an absent option for "no bound" and
    // would let the whole record through.
    if (!parser.isSet(SinceOption)) {
        output.error(tr("inventory audit needs --since TIME"));
        return CliExitStatus::Usage;
    }
    if (!timeOption(parser, SinceOption, &range.since, output)
        || !timeOption(parser, UntilOption, &range.until, output))
        return CliExitStatus::Usage;
    QVector<VInventoryReports::AuditEntry> entries;
    QString error;
    if (!VInventoryReports::audit(inventory, range, &entries, &error)) {
        output.error(CliOutput::printable(error));
        return CliExitStatus::Usage;
    }
    const bool csv = parser.isSet(CsvOption);
    // These 16 names must match the fields below in number and order. The CSV column "outcome"
    // holds outcomeKind, which JSON calls by that name, and "outcome_detail" holds what JSON calls
    // "outcome".
    if (csv)
        output.result(CliCsv::line({QStringLiteral("started"), QStringLiteral("duration_ms"), QStringLiteral("modem"),
                                    QStringLiteral("name"), QStringLiteral("operation"), QStringLiteral("outcome"),
                                    QStringLiteral("outcome_detail"), QStringLiteral("error"), QStringLiteral("origin"),
                                    QStringLiteral("job_list"), QStringLiteral("job_row"), QStringLiteral("user"),
                                    QStringLiteral("role"), QStringLiteral("host"), QStringLiteral("run"),
                                    QStringLiteral("wave")}));
    TextTable table({19, 48, 16, 12, 200});
    QJsonArray array;
    for (const VInventoryReports::AuditEntry &entry : qAsConst(entries)) {
        const VInventory::Operation &operation = entry.operation;
        // Starts as the object history prints and gets the modem added, as entries here belong to
        // different ones. insert() replaces a member that exists, so the role is the entry's own
        // and not the operation's.
        QJsonObject object = operationJson(operation);
        object.insert(QStringLiteral("modem"), entry.identity);
        object.insert(QStringLiteral("name"), entry.name);
        object.insert(QStringLiteral("role"), entry.role);
        array.append(object);
        if (csv) {
            output.result(CliCsv::line({VInventory::timeText(operation.started), QString::number(operation.durationMs),
                                        entry.identity, entry.name, operation.kind, operation.outcomeKind,
                                        operation.outcome, operation.error, operation.origin, operation.jobList,
                                        operation.jobRow >= 0 ? QString::number(operation.jobRow + 1) : QString(),
                                        operation.user, entry.role, operation.host, operation.run,
                                        operation.wave > 0 ? QString::number(operation.wave) : QString()}));
            continue;
        }
        // Neither text is made printable here; table.add() does it for every cell. That matters
        // for the error text, which may hold what a modem answered.
        const QString who = byText(operation);
        QString what = word(operation.outcomeKind);
        if (!operation.error.isEmpty())
            what += QStringLiteral(": ") + operation.error;
        table.add({shownTime(operation.started), entry.identity, word(operation.kind), who, what});
    }
    for (const QString &line : table.lines())
        output.result(line);
    output.setField(QStringLiteral("operations"), array);
    output.message(tr("%n operation(s)", nullptr, entries.size()));
    return CliExitStatus::Done;
}

// Handles the key commands that need no inventory. arguments starts after the word "key"; with
// "key" alone the action is empty and falls through to the usage text at the end.
CliExitStatus CliInventoryVerb::key(const QCommandLineParser &parser, const QStringList &arguments, CliOutput &output)
{
    const QString action = arguments.value(0);
    if (action == QLatin1String("new")) {
        // The file is the one named after "new", else the one of --secrets-key, else the user's
        // default.
        const QString fileName = arguments.value(1, parser.isSet(SecretsKeyOption) ? parser.value(SecretsKeyOption)
                                                                                   : VSecretsKey::defaultFile());
        QString error;
        VSecretsKey key;
        // The new file is read back at once. That gives the id to print and shows that a later run
        // will be able to load it; only then is success reported.
        if (!VSecretsKey::make(fileName, &error) || !VSecretsKey::load(fileName, &key, &error)) {
            output.error(CliOutput::printable(error));
            return CliExitStatus::Usage;
        }
        output.setField(QStringLiteral("file"), fileName);
        output.setField(QStringLiteral("id"), key.id());
        output.result(tr("New secrets key %1 in %2").arg(key.id(), fileName));
        output.message(
            tr("Keep it private (it is 0600), keep a copy where it cannot be lost, and give it only to those "
               "who may restore modems: whoever holds it reads the secrets it seals."));
        return CliExitStatus::Done;
    }
    // The size is tested so that "key id" with a further word gets the usage text and the word is
    // not silently dropped.
    if (action == QLatin1String("id") && arguments.size() == 1) {
        // run() sets this name only after the key commands have left, so it has to be set here
        // before resolve().
        VSecretsKey::setExplicitFile(parser.value(SecretsKeyOption));
        VSecretsKey key;
        QString error;
        if (!VSecretsKey::resolve(&key, &error)) {
            output.error(CliOutput::printable(error));
            return CliExitStatus::Usage;
        }
        // resolve() also succeeds when there is simply no key. That is not a broken file, so it
        // gets its own text, which names the places where a key is looked for.
        if (!key.isValid()) {
            output.error(tr("No secrets key: none is named (--secrets-key, %1) and %2 does not exist.")
                             .arg(QLatin1String(VSecretsKey::EnvironmentVariable), VSecretsKey::defaultFile()));
            return CliExitStatus::Usage;
        }
        output.setField(QStringLiteral("file"), key.fileName());
        output.setField(QStringLiteral("id"), key.id());
        output.result(tr("%1  %2").arg(key.id(), key.fileName()));
        return CliExitStatus::Done;
    }
    output.error(tr("inventory key needs new [FILE], id or seal"));
    return CliExitStatus::Usage;
}

// Seals secrets that were stored in plain form, with the key the open inventory uses. Having none
// to seal is no error: the count is then 0 and the status Done.
CliExitStatus CliInventoryVerb::sealSecrets(VInventory &inventory, CliOutput &output)
{
    int sealed = 0;
    QString error;
    if (!inventory.sealPlainSecrets(&sealed, &error)) {
        output.error(CliOutput::printable(error));
        return CliExitStatus::Usage;
    }
    output.setField(QStringLiteral("sealed"), sealed);
    output.setField(QStringLiteral("id"), inventory.secretsKey().id());
    output.result(tr("Sealed the secrets of %n stored setting(s) with the key %1", nullptr, sealed)
                      .arg(inventory.secretsKey().id()));
    // PostgreSQL leaves the former version of a changed row in place until it is vacuumed, so the
    // plain values do not vanish from its storage at once. Nothing is said when no row was
    // changed.
    if (sealed > 0 && inventory.location().kind == VInventoryLocation::Kind::PostgreSQL)
        output.message(tr("The server keeps the old rows until its autovacuum (or VACUUM) reclaims them."));
    return CliExitStatus::Done;
    return CliExitStatus::Done;
}

// Prepares the inventory through an object of its own, as run() has not opened one at this point.
// Without --owner an empty role is passed on.
CliExitStatus CliInventoryVerb::init(const QCommandLineParser &parser, const VInventoryLocation &location,
                                     CliOutput &output)
{
    VInventory inventory;
    QString owner;
    QString error;
    if (!inventory.initialize(location, parser.value(OwnerOption), &owner, &error)) {
        output.error(CliOutput::printable(error));
        return CliExitStatus::Usage;
    }
    output.setField(QStringLiteral("schemaVersion"), VInventorySchema::CurrentVersion);
    // owner is filled in by initialize(). Where it stays empty, neither the JSON field nor the
    // text mentions an owner.
    if (!owner.isEmpty())
        output.setField(QStringLiteral("owner"), owner);
    output.result(
        owner.isEmpty()
            ? tr("Inventory %1: schema version %2").arg(location.displayName()).arg(VInventorySchema::CurrentVersion)
            : tr("Inventory %1: schema version %2, the tables owned by %3")
                  .arg(location.displayName())
                  .arg(VInventorySchema::CurrentVersion)
                  .arg(owner));
    return CliExitStatus::Done;
}

// Writes the waiting spool records into the inventory and reports how that went. run() does the
// same in passing before other commands; here it is the task itself, so its failure decides the
// status.
CliExitStatus CliInventoryVerb::sync(const VInventoryLocation &location, CliOutput &output)
{
    VInventorySpool spool(location);
    VInventory inventory;
    QString error;
    int written = 0;
    // Counted before the open, so the number is right even if the inventory cannot be reached:
    // with 5 records waiting and a failed open, the report says 0 written and 5 still waiting.
    int left = spool.count();
    int damaged = 0;
    // Kept apart from ok, because the status below depends on which step failed. Each step runs
    // only after the one before it succeeded, so error holds the text of the first failure.
    const bool opened = inventory.open(location, &error);
    // The WAL goes into the file too: after sync the file alone is whole
    // (to be copied, say).
    const bool ok = opened && spool.drain(inventory, &written, &left, &error, &damaged) && inventory.checkpoint(&error);
    // Reported before the failure is looked at: a drain that stopped halfway has still written
    // some records, and the user should see how many.
    output.setField(QStringLiteral("written"), written);
    output.setField(QStringLiteral("waiting"), left);
    output.setField(QStringLiteral("spool"), spool.fileName());
    if (damaged > 0)
        output.message(tr("%n damaged line(s) of the spool dropped", nullptr, damaged));
    output.result(tr("%1 written, %2 still waiting (%3)")
                      .arg(tr("%n record(s)", nullptr, written), QString::number(left), spool.fileName()));
    if (!ok) {
        output.error(error);
        // An inventory that did not open is a matter of the arguments; one that opened but did not
        // take everything leaves records unwritten.
        return opened ? CliExitStatus::NotRecorded : CliExitStatus::Usage;
    }
    // Records may still wait even though no step failed, and a script must not take that for a
    // finished sync.
    return left > 0 ? CliExitStatus::NotRecorded : CliExitStatus::Done;
}

// Lists the signal readings of one modem, from --since on or all of them. The lines are printed as
// they are read, with fixed widths, so no table is built.
CliExitStatus CliInventoryVerb::signalReadings(const QCommandLineParser &parser, VInventory &inventory,
                                               const QString &modemText, CliOutput &output)
{
    QDateTime since;
    if (!timeOption(parser, SinceOption, &since, output))
        return CliExitStatus::Usage;
    VInventory::Modem modem;
    QVector<VInventory::SignalReading> readings;
    QString error;
    if (!inventory.find(modemText, &modem, &error)
        || !inventory.signalReadings(modem.identity, since, &readings, &error)) {
        output.error(CliOutput::printable(error));
        return CliExitStatus::Usage;
    }
    const bool csv = parser.isSet(CsvOption);
    if (csv)
        output.result(QStringLiteral("taken,raw,dbm,operator,technology"));
    QJsonArray array;
    for (const VInventory::SignalReading &reading : qAsConst(readings)) {
        // A missing raw value is stored as a negative number, a missing dBm value as null. The two
        // are independent: either may be there without the other.
        const QString raw = reading.raw < 0 ? QString() : QString::number(reading.raw);
        const QString dbm = reading.dbm.isNull() ? QString() : QString::number(reading.dbm.toInt());
        // Missing numbers become null here, an empty field in CSV and "-" in the text, so in no
        // form can they be taken for a measured 0.
        array.append(QJsonObject{{QStringLiteral("taken"), jsonTime(reading.taken)},
                                 {QStringLiteral("raw"),
                                  reading.raw < 0 ? QJsonValue(QJsonValue::Null) : QJsonValue(reading.raw)},
                                 {QStringLiteral("dbm"), reading.dbm.isNull() ? QJsonValue(QJsonValue::Null)
                                                                              : QJsonValue(reading.dbm.toInt())},
                                 {QStringLiteral("operator"), reading.operatorName},
                                 {QStringLiteral("technology"), reading.technology}});
        if (csv) {
            output.result(CliCsv::line(
                {VInventory::timeText(reading.taken), raw, dbm, reading.operatorName, reading.technology}));
        } else {
            // A negative width pads on the right. The widths fit the usual contents: 19 for the
            // time and 8 for a text such as "-113 dBm". A longer text is not cut; it only pushes
            // the rest of its line along.
            output.result(CliOutput::printable(
                QStringLiteral("%1  %2  %3  %4  %5")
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

// Removes a modem with all its records, without asking back. The text is first resolved to one
// modem, and the removal goes by that modem's identity, so a text that finds nothing removes
// nothing.
CliExitStatus CliInventoryVerb::forget(VInventory &inventory, const QString &modemText, CliOutput &output)
{
    VInventory::Modem modem;
    QString error;
    int operations = 0;
    int snapshots = 0;
    if (!inventory.find(modemText, &modem, &error)
        || !inventory.forget(modem.identity, &operations, &snapshots, &error)) {
        output.error(CliOutput::printable(error));
        return CliExitStatus::Usage;
    }
    // The identity comes from the copy find() made, which is still there after the records are
    // gone.
    output.setField(QStringLiteral("modem"), modem.identity);
    output.setField(QStringLiteral("operations"), operations);
    output.setField(QStringLiteral("snapshots"), snapshots);
    output.result(tr("Forgot %1: %2 and %3")
                      .arg(CliOutput::printable(modem.identity), tr("%n operation(s)", nullptr, operations),
                           tr("%n snapshot(s)", nullptr, snapshots)));
    return CliExitStatus::Done;
}

// Moves the records of one modem to another identity. The first text must name a modem the
// inventory knows; the second may also be new, in which case the modem is renamed.
CliExitStatus CliInventoryVerb::merge(VInventory &inventory, const QString &fromText, const QString &intoText,
                                      CliOutput &output)
{
    VInventory::Modem from;
    QString error;
    if (!inventory.find(fromText, &from, &error)) {
        output.error(CliOutput::printable(error));
        return CliExitStatus::Usage;
    }
    // INTO is a modem of the inventory (by identity or name), else the new
    // identity FROM takes.
    VInventory::Modem into;
    // Receives the reason why INTO was not found. That is no failure here, so it must not
    // overwrite error or be shown.
    QString ignored;
    // A known modem given by its name is replaced by its identity, so the records do not end up
    // under the name. A new identity is taken as typed, without blanks around it.
    const QString target = inventory.find(intoText, &into, &ignored) ? into.identity : intoText.trimmed();
    // A second argument of blanks only gets this far, since run() checks just the number of
    // arguments for it.
    if (target.isEmpty()) {
        output.error(tr("inventory merge: the identity to merge into is empty"));
        return CliExitStatus::Usage;
    }
    // Set by merge(), which decides between the two cases; the text and the JSON field follow its
    // answer and not the lookup above.
    bool renamed = false;
    if (!inventory.merge(from.identity, target, &renamed, &error)) {
        output.error(CliOutput::printable(error));
        return CliExitStatus::Usage;
    }
    output.setField(QStringLiteral("modem"), from.identity);
    output.setField(QStringLiteral("into"), target);
    output.setField(QStringLiteral("renamed"), renamed);
    output.result(CliOutput::printable(renamed ? tr("Renamed %1 to %2").arg(from.identity, target)
                                               : tr("Merged the records of %1 into %2").arg(from.identity, target)));
    return CliExitStatus::Done;
}
