#include "batch/vjoblist.h"

#include "batch/vcsvreader.h"
#include "channels/vfiletrust.h"
#include "vocabulary/vmodemcommands.h"
#include "settings/vpreferences.h"
#include "settings/vsettingsschema.h"
#include "settings/vsettingssendcheck.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

namespace {

// Names become file names (backups, logs): nothing a file system refuses.
const QString NameForbidden = QStringLiteral("/\\:*?\"<>|");

// Returns an empty string for a usable name, else the translated reason. The caller passes the
// name already trimmed, so a cell of blanks counts as empty here.
QString nameProblem(const QString &name)
{
    if (name.isEmpty())
        return VJobList::tr("the name is empty");
    for (const QChar c : name) {
        // Codes below 0x20 cover tabs and line breaks, which a quoted CSV field can carry into a
        // name.
        if (c.unicode() < 0x20 || NameForbidden.contains(c))
            return VJobList::tr("the name \"%1\" holds \"%2\", which a file name cannot hold").arg(name, QString(c));
    }
    if (name == QLatin1String(".") || name == QLatin1String(".."))
        return VJobList::tr("the name \"%1\" cannot be a file name").arg(name);
    return QString();
}

// A password file holds the password on its first line; the line end is not
// part of it. A job list may come from anyone: it names only files in its
// own folder (links followed) that are the user's own and private, so it
// cannot send a local secret (~/.pgpass) to a host of its choosing.
bool readPasswordFile(const QString &path, const QString &listFolder, QString *password, QString *error)
{
    const QString problem = VFileTrust::secretFileProblem(path, listFolder);
    if (!problem.isEmpty()) {
        *error = VJobList::tr("the password file is refused: %1").arg(problem);
        return false;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = VJobList::tr("cannot read the password file \"%1\": %2").arg(path, file.errorString());
        return false;
    }
    QByteArray bytes = file.readLine(4096);
    while (bytes.endsWith('\n') || bytes.endsWith('\r'))
        bytes.chop(1);
    *password = QString::fromUtf8(bytes);
    if (password->isEmpty()) {
        *error = VJobList::tr("the password file \"%1\" is empty").arg(path);
        return false;
    }
    return true;
}

// The offset of the first byte that does not begin a well-formed UTF-8
// sequence (overlong forms, surrogates and code points past U+10FFFF are not
// well-formed); -1 when the whole text is UTF-8.
int firstInvalidUtf8(const QByteArray &bytes)
{
    const int size = bytes.size();
    for (int i = 0; i < size;) {
        const auto b = static_cast<uchar>(bytes.at(i));
        // The lead byte settles three things: how long the sequence is, the lowest code point that
        // needs that length, and the first payload bits.
        int length = 0;
        uint lowest = 0;
        uint code = 0;
        if (b < 0x80) {
            ++i;
            continue;
        } else if ((b & 0xE0) == 0xC0) {
            length = 2, lowest = 0x80, code = b & 0x1F;
        } else if ((b & 0xF0) == 0xE0) {
            length = 3, lowest = 0x800, code = b & 0x0F;
        } else if ((b & 0xF8) == 0xF0) {
            length = 4, lowest = 0x10000, code = b & 0x07;
        } else {
            // A continuation byte (0x80 to 0xBF) without a lead, or 0xF8 and above, cannot begin a
            // sequence.
            return i;
        }
        // A sequence cut off by the end of the text is reported at its lead byte. The test also
        // keeps the reads below inside the array.
        if (i + length > size)
            return i;
        for (int k = 1; k < length; ++k) {
            const auto c = static_cast<uchar>(bytes.at(i + k));
            if ((c & 0xC0) != 0x80)
                return i;
            // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC, the euro
            // sign.
            code = (code << 6) | (c & 0x3F);
        }
        // C0 80 decodes to 0, below the 0x80 that two bytes need, so it is overlong; ED A0 80
        // decodes to 0xD800, a surrogate.
        if (code < lowest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return i;
        i += length;
    }
    return -1;
}

// Line and column (1-based, in characters, as the CSV reader counts them)
// of a byte offset in text that is UTF-8 up to there.
void lineAndColumn(const QByteArray &bytes, int offset, int *line, int *column)
{
    // A byte order mark takes no column, so the first visible character stays at column 1. The
    // column is counted on decoded text: a two-byte letter moves it by one, not two.
    int lineStart = bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    *line = 1;
    for (int i = lineStart; i < offset; ++i) {
        const char c = bytes.at(i);
        if (c == '\n' || (c == '\r' && (i + 1 >= bytes.size() || bytes.at(i + 1) != '\n'))) {
            ++*line;
            lineStart = i + 1;
        }
    }
    *column = QString::fromUtf8(bytes.constData() + lineStart, offset - lineStart).size() + 1;
}

// Returns the schema's own spelling of the key, or an empty string when there is none. The header
// check relies on this: "apn1" and "APN1" come back as the same key and so count as duplicates.
QString schemaKey(const QString &column)
{
    const VSettingsSchema &schema = VSettingsSchema::instance();
    if (schema.find(column))
        return column;
    // Spreadsheet users write apn1 as readily as APN1.
    const QStringList keys = schema.keys();
    for (const QString &key : keys) {
        if (key.compare(column, Qt::CaseInsensitive) == 0)
            return key;
    }
    return QString();
}

} // namespace

// Leaves out the parts that are 0: "jobs.csv:3:12: text", "jobs.csv:3: text" or "jobs.csv: text".
QString VJobList::Error::toString() const
{
    if (line <= 0)
        return QStringLiteral("%1: %2").arg(file, text);
    if (column <= 0)
        return QStringLiteral("%1:%2: %3").arg(file).arg(line).arg(text);
    return QStringLiteral("%1:%2:%3: %4").arg(file).arg(line).arg(column).arg(text);
}

// Takes the file name from the member, so load() must set that before it reports anything.
void VJobList::addError(int line, int column, const QString &text)
{
    m_errors.append(Error{m_fileName, line, column, text});
}

QString VJobList::passwordProblem(const QString &password)
{
    // The one rule every password passes, worded for a job list's line.
    switch (VModemCommands::passwordProblem(password)) {
    case VModemCommands::PasswordProblem::None:
        return QString();
    case VModemCommands::PasswordProblem::LineBreak:
        return tr("the password holds a line break, which would end the login command");
    case VModemCommands::PasswordProblem::NotLatin1:
        return tr("the password holds a character the modem cannot receive");
    // These cases share the general wording below, which carries the message from VModemCommands.
    case VModemCommands::PasswordProblem::Empty:
    case VModemCommands::PasswordProblem::Separator:
    case VModemCommands::PasswordProblem::ControlCharacter:
    case VModemCommands::PasswordProblem::TooLong:
        break;
    }
    return tr("the password cannot be used: %1").arg(VModemCommands::passwordError(password));
}

// Where each fixed column of the header stands (-1: absent) and which
// settings key each other column names.
struct VJobList::Columns
{
    int name = -1;
    int connection = -1;
    int password = -1;
    int passwordFile = -1;
    int newPassword = -1;
    QHash<int, QString> keys; // field index -> settings key
    int count = 0;
};

// What the rows of one list share: its folder, the names used so far and
// the password files, each read once.
struct VJobList::RowContext
{
    QDir listDir;
    QHash<QString, int> nameLines;
    QHash<QString, QString> passwordFiles; // path -> password
};

namespace {

QString cellText(const VCsvReader::Record &record, int column)
{
    return column < 0 ? QString() : record.fields.at(column).text;
}

int cellColumn(const VCsvReader::Record &record, int column)
{
    return column < 0 ? 0 : record.fields.at(column).column;
}

} // namespace

bool VJobList::load(const QString &fileName, const Options &options)
{
    m_fileName = fileName;
    m_jobs.clear();
    m_errors.clear();
    m_settingKeys.clear();

    QString text;
    if (!readText(&text))
        return false;

    QVector<VCsvReader::Problem> problems;
    const QVector<VCsvReader::Record> records = VCsvReader::parse(text, &problems);
    for (const VCsvReader::Problem &p : qAsConst(problems))
        addError(p.line, p.column, p.text);

    int headerAt = 0;
    while (headerAt < records.size() && records.at(headerAt).isBlank())
        ++headerAt;
    if (headerAt >= records.size()) {
        addError(0, 0, tr("the job list has no header row"));
        return false;
    }
    Columns columns;
    if (!readHeader(records.at(headerAt), options, &columns))
        return false;

    RowContext context;
    context.listDir = QFileInfo(fileName).absoluteDir();
    for (int r = headerAt + 1; r < records.size(); ++r) {
        if (!records.at(r).isBlank())
            readRow(records.at(r), columns, options, &context);
    }
    if (m_jobs.isEmpty() && m_errors.isEmpty())
        addError(0, 0, tr("the job list has no rows"));
    return m_errors.isEmpty();
}

bool VJobList::readText(QString *text)
{
    QFile file(m_fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        addError(0, 0, tr("cannot read the job list: %1").arg(file.errorString()));
        return false;
    }
    const QByteArray bytes = file.readAll();
    const int invalidAt = firstInvalidUtf8(bytes);
    if (invalidAt >= 0) {
        int line = 0, column = 0;
        lineAndColumn(bytes, invalidAt, &line, &column);
        addError(line, column,
                 tr("the job list is not UTF-8 text: byte 0x%1 cannot stand here; save the file as UTF-8")
                     .arg(static_cast<uchar>(bytes.at(invalidAt)), 2, 16, QLatin1Char('0')));
        return false;
    }
    *text = QString::fromUtf8(bytes);
    return true;
}

bool VJobList::readHeader(const VCsvReader::Record &header, const Options &options, Columns *columns)
{
    QHash<QString, int> seen;
    columns->count = header.fields.size();
    for (int i = 0; i < header.fields.size(); ++i) {
        const VCsvReader::Field &field = header.fields.at(i);
        const QString title = field.text.trimmed();
        const QString lower = title.toLower();
        QString identity = lower;
        int *fixed = nullptr;
        if (lower == QLatin1String(NameColumn))
            fixed = &columns->name;
        else if (lower == QLatin1String(ConnectionColumn))
            fixed = &columns->connection;
        else if (lower == QLatin1String(PasswordColumn))
            fixed = &columns->password;
        else if (lower == QLatin1String(PasswordFileColumn))
            fixed = &columns->passwordFile;
        else if (lower == QLatin1String(NewPasswordColumn))
            fixed = &columns->newPassword;

        if (fixed) {
            *fixed = i;
        } else if (title.isEmpty()) {
            addError(header.line, field.column, tr("column %1 has no name").arg(i + 1));
            continue;
        } else {
            const QString key = schemaKey(title);
            if (key.isEmpty()) {
                addError(header.line, field.column,
                         tr("unknown column \"%1\": not a settings key, nor one of name, connection, password, "
                            "password-file, new-password")
                             .arg(title));
                continue;
            }
            identity = key;
            columns->keys.insert(i, key);
            m_settingKeys.append(key);
        }
        if (seen.contains(identity)) {
            addError(header.line, field.column,
                     tr("column \"%1\" appears twice (first as column %2)").arg(title).arg(seen.value(identity) + 1));
            if (fixed)
                *fixed = seen.value(identity);
            columns->keys.remove(i);
            continue;
        }
        seen.insert(identity, i);
    }
    if (columns->name < 0)
        addError(header.line, 0, tr("the header has no \"name\" column"));
    if (columns->connection < 0)
        addError(header.line, 0, tr("the header has no \"connection\" column"));
    const bool hasPassword = columns->password >= 0 || columns->passwordFile >= 0;
    if (!hasPassword)
        addError(header.line, 0, tr("the header has neither a \"password\" nor a \"password-file\" column"));
    if (options.newPasswordRequired && columns->newPassword < 0)
        addError(header.line, 0, tr("the passwd step needs a \"new-password\" column"));
    return columns->name >= 0 && columns->connection >= 0 && hasPassword;
}

void VJobList::readRow(const VCsvReader::Record &record, const Columns &columns, const Options &options,
                       RowContext *context)
{
    if (record.fields.size() != columns.count) {
        // Where the row goes wrong: its first extra field, or its end.
        const int at = record.fields.size() > columns.count ? record.fields.at(columns.count).column
                                                            : record.fields.last().column;
        addError(record.line, at,
                 tr("the row has %1 fields, the header %2").arg(record.fields.size()).arg(columns.count));
        return;
    }
    const int errorsBefore = m_errors.size();

    VBatchJob job;
    job.line = record.line;
    job.name = cellText(record, columns.name).trimmed();
    const QString badName = nameProblem(job.name);
    if (!badName.isEmpty()) {
        addError(record.line, cellColumn(record, columns.name), badName);
    } else if (context->nameLines.contains(job.name)) {
        addError(
            record.line, cellColumn(record, columns.name),
            tr("the name \"%1\" is already used on line %2").arg(job.name).arg(context->nameLines.value(job.name)));
    } else {
        context->nameLines.insert(job.name, record.line);
    }

    QString why;
    job.connection = VConnectionSpec::parse(cellText(record, columns.connection), &why);
    if (job.connection.medium() == VConnectionSpec::Medium::Opto)
        job.connection.setMeterPassword(VPreferences::defaultMeterPassword());
    if (!job.connection.isValid())
        addError(record.line, cellColumn(record, columns.connection), tr("bad connection: %1").arg(why));

    readPasswords(record, columns, options, context, &job);
    readOverrides(record, columns, &job);

    if (m_errors.size() == errorsBefore) {
        job.index = m_jobs.size();
        m_jobs.append(job);
    }
}

void VJobList::readPasswords(const VCsvReader::Record &record, const Columns &columns, const Options &options,
                             RowContext *context, VBatchJob *job)
{
    const QString password = cellText(record, columns.password);
    const QString passwordFile = cellText(record, columns.passwordFile).trimmed();
    QString why;
    if (!password.isEmpty() && !passwordFile.isEmpty()) {
        addError(record.line, cellColumn(record, columns.passwordFile),
                 tr("both a password and a password file are given"));
    } else if (!passwordFile.isEmpty()) {
        const QString path = QDir::cleanPath(context->listDir.absoluteFilePath(passwordFile));
        job->passwordFile = path;
        if (context->passwordFiles.contains(path)) {
            job->password = context->passwordFiles.value(path);
        } else if (readPasswordFile(path, context->listDir.absolutePath(), &job->password, &why)) {
            context->passwordFiles.insert(path, job->password);
        } else {
            addError(record.line, cellColumn(record, columns.passwordFile), why);
        }
    } else if (!password.isEmpty()) {
        job->password = password;
    } else {
        addError(record.line, cellColumn(record, columns.password >= 0 ? columns.password : columns.passwordFile),
                 tr("no password for \"%1\"").arg(job->name));
    }
    if (!job->password.isEmpty()) {
        const QString problem = passwordProblem(job->password);
        if (!problem.isEmpty())
            addError(record.line,
                     cellColumn(record,
                                columns.password >= 0 && !password.isEmpty() ? columns.password : columns.passwordFile),
                     problem);
    }

    job->newPassword = cellText(record, columns.newPassword);
    if (options.newPasswordRequired && columns.newPassword >= 0) {
        if (job->newPassword.isEmpty())
            addError(record.line, cellColumn(record, columns.newPassword), tr("no new password for the passwd step"));
        else if (const QString problem = VModemCommands::passwordError(job->newPassword); !problem.isEmpty())
            addError(record.line, cellColumn(record, columns.newPassword),
                     tr("the new password cannot be used: %1").arg(problem));
    }
}

void VJobList::readOverrides(const VCsvReader::Record &record, const Columns &columns, VBatchJob *job)
{
    for (auto it = columns.keys.cbegin(); it != columns.keys.cend(); ++it) {
        const QString value = record.fields.at(it.key()).text;
        if (value.isEmpty())
            continue;
        // As the window's form would take it, and as PUT can carry it.
        const QString formProblem = VSettingsSchema::instance().problem(it.value(), value);
        if (!formProblem.isEmpty())
            addError(record.line, record.fields.at(it.key()).column, tr("%1: %2").arg(it.value(), formProblem));
        if (!VSettingsSendCheck::canSendValue(value))
            addError(record.line, record.fields.at(it.key()).column,
                     tr("%1: %2").arg(it.value(), VSettingsSendCheck::valueText()));
        job->overrides.insert(it.value(), value);
    }
}

bool VJobList::parseShard(const QString &text, int *index, int *count, QString *error)
{
    const QStringList parts = text.split(QLatin1Char('/'));
    bool okIndex = false, okCount = false;
    if (parts.size() == 2) {
        *index = parts.at(0).trimmed().toInt(&okIndex, 10);
        *count = parts.at(1).trimmed().toInt(&okCount, 10);
    }
    // The order matters: the outputs are compared only once both numbers were parsed, since a text
    // without exactly one slash leaves them unset. They may have been written even when this
    // returns false.
    if (!okIndex || !okCount || *count < 1 || *index < 0 || *index >= *count) {
        *error = tr("shard \"%1\": expected I/N with 0 <= I < N, such as 0/4").arg(text);
        return false;
    }
    return true;
}

// Needs index >= 0 and count >= 1, as parseShard() ensures; a count of 0 would never leave the
// loop. With 10 jobs, 1/4 takes 1, 5 and 9, and the four shards together hold each job once. An
// index past the end gives an empty list.
QVector<VBatchJob> VJobList::shard(const QVector<VBatchJob> &jobs, int index, int count)
{
    QVector<VBatchJob> out;
    for (int i = index; i < jobs.size(); i += count)
        out.append(jobs.at(i));
    return out;
}
