/*
 * Collects the results of a batch run, one row per modem name, and turns them into a CSV or JSON
 * report and back. record() keeps the rows in job list order, and writeTo() picks the format from
 * the file name's suffix, builds the whole text in memory and hands it to VPrivateFile. read()
 * goes the other way: both formats are reduced to the same map of column name to text, which
 * fromFields() turns into a row. So a field added to one writer needs its counterpart in the other
 * and in fromFields(). The run record travels along, once in JSON and in each row in CSV.
 */
#include "batch/vbatchreport.h"

#include "batch/vcsvreader.h"
#include "channels/vprivatefile.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace {

// The CSV header, in the order in which csvText() lists its fields. The two must change together:
// read() pairs a value with its column by position, so a name added in the middle here alone would
// shift the values after it.
const char *const Columns[] = {"name",         "connection",  "status",           "step", "error",
                               "keys_written", "differences", "backup",           "info", "started",
                               "duration_ms",  "attempts",    "password_changed", "run",  "outcome",
                               "restored"};
// The text form of true. False is written as an empty field, and read() turns JSON booleans into
// the same two texts.
const QString Yes = QStringLiteral("yes");

// Converts to a fixed offset first, because Qt writes a local time in ISO form without any offset.
// At two hours ahead of UTC the text ends in "+02:00", so the moment stays the same when the
// report is read in another time zone. An invalid time gives an empty text, which reads back as
// invalid.
QString timeText(const QDateTime &when)
{
    return when.isValid() ? when.toOffsetFromUtc(when.offsetFromUtc()).toString(Qt::ISODateWithMs) : QString();
}

// One row as a JSON object, under the same keys as the CSV columns, so that fromFields() can read
// both.
QJsonObject toJson(const VBatchResult &row)
{
    QJsonObject info;
    for (const QString &item : row.info) {
        const int eq = item.indexOf(QLatin1Char('='));
        // Splits at the first "=" only: "a=b=c" becomes key "a" with value "b=c". An item without
        // "=" becomes a key with an empty value, and of two items with the same key the last one
        // stays.
        info.insert(eq < 0 ? item : item.left(eq), eq < 0 ? QString() : item.mid(eq + 1));
    }
    QJsonObject o;
    o.insert(QStringLiteral("name"), row.name);
    o.insert(QStringLiteral("connection"), row.connection);
    o.insert(QStringLiteral("status"), VBatchResult::statusName(row.status));
    o.insert(QStringLiteral("step"), row.step);
    o.insert(QStringLiteral("error"), row.error);
    o.insert(QStringLiteral("keys_written"), row.keysWritten);
    o.insert(QStringLiteral("differences"), QJsonArray::fromStringList(row.differences));
    o.insert(QStringLiteral("backup"), row.backupFile);
    o.insert(QStringLiteral("info"), info);
    o.insert(QStringLiteral("started"), timeText(row.started));
    o.insert(QStringLiteral("duration_ms"), double(row.durationMs));
    o.insert(QStringLiteral("attempts"), row.attempts);
    o.insert(QStringLiteral("password_changed"), row.passwordChanged);
    // Left out when empty, as are restored and visit below when unset; fromFields() takes a
    // missing key as an empty text, so the row reads back the same.
    if (!row.outcome.isEmpty())
        o.insert(QStringLiteral("outcome"), row.outcome);
    if (!row.restored.isEmpty())
        o.insert(QStringLiteral("restored"), row.restored);
    if (row.needsVisit)
        o.insert(QStringLiteral("visit"), true);
    return o;
}

// Builds a row from column texts, whichever format they came from. Only a missing name or an
// unknown status is refused, with the reason in error, which must not be null; the row may be
// partly filled by then. Other missing columns give empty texts, and a number that cannot be
// parsed gives 0. The row's index is not set here, since a report does not hold it.
bool fromFields(const QMap<QString, QString> &f, VBatchResult *row, QString *error)
{
    row->name = f.value(QStringLiteral("name"));
    if (row->name.isEmpty()) {
        *error = VBatchReport::tr("a row has no name");
        return false;
    }
    const QString status = f.value(QStringLiteral("status"));
    if (!VBatchResult::statusFromName(status, &row->status)) {
        *error = VBatchReport::tr("row \"%1\": unknown status \"%2\"").arg(row->name, status);
        return false;
    }
    row->connection = f.value(QStringLiteral("connection"));
    row->step = f.value(QStringLiteral("step"));
    row->error = f.value(QStringLiteral("error"));
    row->keysWritten = f.value(QStringLiteral("keys_written")).toInt();
    // Undoes the join with spaces, so an item must not hold a space itself; info below depends on
    // "; " in the same way.
    row->differences = f.value(QStringLiteral("differences")).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    row->backupFile = f.value(QStringLiteral("backup"));
    row->info = f.value(QStringLiteral("info")).split(QStringLiteral("; "), Qt::SkipEmptyParts);
    row->started = QDateTime::fromString(f.value(QStringLiteral("started")), Qt::ISODateWithMs);
    row->durationMs = f.value(QStringLiteral("duration_ms")).toLongLong();
    row->attempts = f.value(QStringLiteral("attempts")).toInt();
    const QString changed = f.value(QStringLiteral("password_changed"));
    row->passwordChanged = changed == Yes || changed == QLatin1String("true");
    row->outcome = f.value(QStringLiteral("outcome"));
    row->restored = f.value(QStringLiteral("restored"));
    const QString visit = f.value(QStringLiteral("visit"));
    row->needsVisit = visit == Yes || visit == QLatin1String("true");
    return true;
}

} // namespace

QStringList VBatchReport::csvColumns()
{
    QStringList columns;
    for (const char *c : Columns)
        columns << QString::fromLatin1(c);
    return columns;
}

// Only the last suffix counts, in any case: "run.CSV" is CSV, while "run.csv.bak" is refused. On
// refusal format is left unset, and error may be null.
bool VBatchReport::formatFor(const QString &fileName, Format *format, QString *error)
{
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix == QLatin1String("csv")) {
        *format = Format::Csv;
        return true;
    }
    if (suffix == QLatin1String("json")) {
        *format = Format::Json;
        return true;
    }
    if (error)
        *error = tr("%1: a report is written as .csv or .json").arg(fileName);
    return false;
}

VBatchReport::VBatchReport(const QString &fileName)
    : m_fileName(fileName)
{
}

// A name has one row at most: a later result for the same modem replaces the earlier one in its
// place, as when a row from an earlier report is run again.
void VBatchReport::record(const VBatchResult &result)
{
    auto same = std::find_if(m_rows.begin(), m_rows.end(),
                             [&result](const VBatchResult &row) { return row.name == result.name; });
    if (same != m_rows.end()) {
        *same = result;
    } else {
        // Job list order; rows known only from an earlier report go last.
        auto after = std::find_if(m_rows.begin(), m_rows.end(), [&result](const VBatchResult &row) {
            // Finds the first row that belongs behind the new one. With rows of index 0, 3 and -1,
            // a result of index 2 goes before the 3 and one of index 5 before the -1. A result
            // with a negative index matches nothing and is put at the end.
            return result.index >= 0 && (row.index < 0 || row.index > result.index);
        });
        m_rows.insert(after, result);
    }
}

QByteArray VBatchReport::csvText() const
{
    QByteArray out = csvColumns().join(QLatin1Char(',')).toUtf8() + '\n';
    for (const VBatchResult &row : m_rows) {
        // Same order as Columns. The run record is repeated in each row, because a CSV file has no
        // other place for it.
        const QStringList fields{row.name,
                                 row.connection,
                                 VBatchResult::statusName(row.status),
                                 row.step,
                                 row.error,
                                 QString::number(row.keysWritten),
                                 row.differences.join(QLatin1Char(' ')),
                                 row.backupFile,
                                 row.info.join(QStringLiteral("; ")),
                                 timeText(row.started),
                                 QString::number(row.durationMs),
                                 QString::number(row.attempts),
                                 row.passwordChanged ? Yes : QString(),
                                 m_runRecord.toText(),
                                 row.outcome,
                                 row.restored};
        QStringList quoted;
        // Quoting comes before the join, since error texts and file names can hold commas
        // themselves.
        for (const QString &field : fields)
            quoted << VCsvReader::quoted(field);
        out += quoted.join(QLatin1Char(',')).toUtf8() + '\n';
    }
    return out;
}

QByteArray VBatchReport::jsonText() const
{
    QJsonArray rows;
    // Indexed by the status value, so the values of VBatchResult::Status must stay within 0 to 4;
    // a further status needs a larger array and a place in the summary.
    int counts[5] = {};
    for (const VBatchResult &row : m_rows) {
        rows.append(toJson(row));
        ++counts[int(row.status)];
    }
    QJsonObject summary;
    // These four are written even when their count is 0.
    for (auto status : {VBatchResult::Status::Done, VBatchResult::Status::Failed, VBatchResult::Status::Skipped,
                        VBatchResult::Status::Cancelled})
        summary.insert(VBatchResult::statusName(status), counts[int(status)]);
    // Only a halted or paused run has rows it did not start.
    if (const int notStarted = counts[int(VBatchResult::Status::NotStarted)])
        summary.insert(VBatchResult::statusName(VBatchResult::Status::NotStarted), notStarted);
    // Modems that did not come back after their reset: for a visit.
    QJsonArray visit;
    // Repeats what the rows already say, for whoever plans the visits; read() takes nothing from
    // the summary.
    for (const VBatchResult &row : m_rows) {
        if (!row.needsVisit)
            continue;
        QJsonObject modem;
        modem.insert(QStringLiteral("name"), row.name);
        modem.insert(QStringLiteral("connection"), row.connection);
        modem.insert(QStringLiteral("backup"), row.backupFile);
        visit.append(modem);
    }
    if (!visit.isEmpty())
        summary.insert(QStringLiteral("visit"), visit);
    // read() drops the whole record when steps is empty, so the digests count only together with
    // the steps.
    QJsonObject run;
    run.insert(QStringLiteral("steps"), QJsonArray::fromStringList(m_runRecord.steps));
    run.insert(QStringLiteral("jobs_sha256"), m_runRecord.jobListDigest);
    run.insert(QStringLiteral("template_sha256"), m_runRecord.templateDigest);
    run.insert(QStringLiteral("firmware_sha256"), m_runRecord.firmwareDigest);
    if (!m_runRecord.id.isEmpty())
        run.insert(QStringLiteral("id"), m_runRecord.id);
    QJsonObject root;
    root.insert(QStringLiteral("run"), run);
    root.insert(QStringLiteral("rows"), rows);
    root.insert(QStringLiteral("summary"), summary);
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

bool VBatchReport::write(QString *error) const
{
    return writeTo(m_fileName, error);
}

// The suffix of the given name decides the format, not that of the report's own name, so the same
// rows can also be written elsewhere in the other format. An unsuitable name is refused before
// anything is written.
bool VBatchReport::writeTo(const QString &fileName, QString *error) const
{
    Format format;
    if (!formatFor(fileName, &format, error))
        return false;
    // Written whole to a private temporary file, synced and renamed over
    // the report: a reader never sees half a report, and a full disk or a
    // crash leaves the previous one whole.
    QString why;
    if (!VPrivateFile::write(fileName, format == Format::Csv ? csvText() : jsonText(), &why)) {
        if (error)
            *error = tr("%1: cannot write the report: %2").arg(fileName, why);
        return false;
    }
    return true;
}

// Reads a report back into rows. Both rows and error must be given; runRecord may be null and is
// set only on success. The first bad row ends the reading with false, and rows may then still hold
// the ones before it.
bool VBatchReport::read(const QString &fileName, QVector<VBatchResult> *rows, QString *error,
                        VBatchRunRecord *runRecord)
{
    rows->clear();
    VBatchRunRecord found;
    // Set on every way out that succeeds.
    const auto done = [&] {
        if (runRecord)
            *runRecord = found;
        return true;
    };
    Format format;
    if (!formatFor(fileName, &format, error))
        return false;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = tr("%1: cannot read the report: %2").arg(fileName, file.errorString());
        return false;
    }
    const QByteArray bytes = file.readAll();
    QString why;
    if (format == Format::Json) {
        QJsonParseError parseError;
        const QJsonDocument doc = QJsonDocument::fromJson(bytes, &parseError);
        // Text that is not JSON gives a null document, which isObject() refuses as well.
        if (!doc.isObject() || !doc.object().value(QStringLiteral("rows")).isArray()) {
            *error = tr("%1: not a batch report: %2").arg(fileName, parseError.errorString());
            return false;
        }
        const QJsonObject run = doc.object().value(QStringLiteral("run")).toObject();
        for (const QJsonValue &step : run.value(QStringLiteral("steps")).toArray())
            found.steps << step.toString();
        found.jobListDigest = run.value(QStringLiteral("jobs_sha256")).toString();
        found.templateDigest = run.value(QStringLiteral("template_sha256")).toString();
        found.firmwareDigest = run.value(QStringLiteral("firmware_sha256")).toString();
        found.id = run.value(QStringLiteral("id")).toString();
        if (found.steps.isEmpty())
            found = VBatchRunRecord();
        const QJsonArray array = doc.object().value(QStringLiteral("rows")).toArray();
        for (const QJsonValue &value : array) {
            const QJsonObject o = value.toObject();
            QMap<QString, QString> fields;
            // Brings each value to the text the CSV would hold: the array ["a","b"] becomes "a b",
            // the object {"k":"v"} becomes "k=v", true becomes "yes".
            for (auto it = o.begin(); it != o.end(); ++it) {
                if (it.value().isArray()) {
                    QStringList items;
                    for (const QJsonValue &item : it.value().toArray())
                        items << item.toString();
                    fields.insert(it.key(), items.join(QLatin1Char(' ')));
                } else if (it.value().isObject()) {
                    const QJsonObject info = it.value().toObject();
                    QStringList items;
                    for (auto i = info.begin(); i != info.end(); ++i)
                        items << i.key() + QLatin1Char('=') + i.value().toString();
                    fields.insert(it.key(), items.join(QStringLiteral("; ")));
                } else if (it.value().isBool()) {
                    fields.insert(it.key(), it.value().toBool() ? Yes : QString());
                } else if (it.value().isDouble()) {
                    // By way of qint64, because QString::number() of a double keeps six digits:
                    // 1234567 would become "1.23457e+06", which toLongLong() in fromFields() reads
                    // as 0.
                    fields.insert(it.key(), QString::number(qint64(it.value().toDouble())));
                } else {
                    fields.insert(it.key(), it.value().toString());
                }
            }
            VBatchResult row;
            if (!fromFields(fields, &row, &why)) {
                *error = QStringLiteral("%1: %2").arg(fileName, why);
                return false;
            }
            rows->append(row);
        }
        return done();
    }

    QVector<VCsvReader::Problem> problems;
    const auto records = VCsvReader::parse(QString::fromUtf8(bytes), &problems);
    // One problem in the CSV refuses the whole file, and the message names the first one by line
    // and column.
    if (!problems.isEmpty()) {
        *error = QStringLiteral("%1:%2:%3: %4")
                     .arg(fileName)
                     .arg(problems.first().line)
                     .arg(problems.first().column)
                     .arg(problems.first().text);
        return false;
    }
    if (records.isEmpty()) {
        *error = tr("%1: not a batch report: empty").arg(fileName);
        return false;
    }
    QStringList header;
    for (const VCsvReader::Field &field : records.first().fields)
        header << field.text.trimmed();
    // Columns are found by name, so their order is free, and only these two are required.
    if (!header.contains(QLatin1String("name")) || !header.contains(QLatin1String("status"))) {
        *error = tr("%1: not a batch report: no name and status columns").arg(fileName);
        return false;
    }
    for (int r = 1; r < records.size(); ++r) {
        const VCsvReader::Record &record = records.at(r);
        if (record.isBlank())
            continue;
        // The loop below takes a field for each header column by position, so a shorter row would
        // be read past its end.
        if (record.fields.size() != header.size()) {
            *error = tr("%1:%2: the row has %3 fields, the header %4")
                         .arg(fileName)
                         .arg(record.line)
                         .arg(record.fields.size())
                         .arg(header.size());
            return false;
        }
        QMap<QString, QString> fields;
        for (int i = 0; i < header.size(); ++i)
            fields.insert(header.at(i), record.fields.at(i).text);
        VBatchResult row;
        if (!fromFields(fields, &row, &why)) {
            *error = QStringLiteral("%1:%2: %3").arg(fileName).arg(record.line).arg(why);
            return false;
        }
        // Every row of one report was written by one run; a report whose
        // rows disagree (pasted together by hand) is of no single run.
        const VBatchRunRecord rowRun = VBatchRunRecord::fromText(fields.value(QStringLiteral("run")));
        // Must be tested before the append below, as an empty list marks the first row. Once two
        // rows disagree the record stays empty: runs A, A, B, A end with no record, although the
        // last row matches the first.
        if (rows->isEmpty())
            found = rowRun;
        else if (rowRun != found)
            found = VBatchRunRecord();
        rows->append(row);
    }
    return done();
}
