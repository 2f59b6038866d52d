#pragma once

#include "batch/vbatchjob.h"
#include "batch/vcsvreader.h"

#include <QCoreApplication>
#include <QString>
#include <QStringList>
#include <QVector>

// A job list: a CSV file with a header row and one modem per row.
//
//   name,connection,password,APN1,MODE
//   north-01,tcp:10.0.0.11:5000,1234,internet.north,
//   north-02,serial:COM3,,internet.north,2      (password-file column instead)
//
// Columns: name, connection, password or password-file (a file holding the
// password, relative to the job list), new-password (for the passwd step),
// and any number of columns named by a settings key: a filled cell overrides
// the template for that row, an empty one leaves it. Every fault is found
// before anything is sent, each one named by file, line and column.
class VJobList
{
    Q_DECLARE_TR_FUNCTIONS(VJobList)

public:
    struct Error
    {
        QString file;
        int line = 0;
        int column = 0; // 0 when the fault concerns the whole row or file
        QString text; // translated
        QString toString() const;
    };

    struct Options
    {
        // The passwd step is chosen: every row needs a usable new password.
        bool newPasswordRequired = false;
    };

    // False when the file cannot be read or holds faults (all of them in
    // errors()); the rows that are sound are kept for showing either way.
    bool load(const QString &fileName, const Options &options);
    bool load(const QString &fileName) { return load(fileName, Options()); }

    const QVector<VBatchJob> &jobs() const { return m_jobs; }
    const QVector<Error> &errors() const { return m_errors; }
    bool hasErrors() const { return !m_errors.isEmpty(); }
    // The settings keys the list has columns for, in column order.
    const QStringList &settingKeys() const { return m_settingKeys; }
    QString fileName() const { return m_fileName; }

    static constexpr const char *NameColumn = "name";
    static constexpr const char *ConnectionColumn = "connection";
    static constexpr const char *PasswordColumn = "password";
    static constexpr const char *PasswordFileColumn = "password-file";
    static constexpr const char *NewPasswordColumn = "new-password";

    // Whether a text can be carried to the modem as a password (login, PSW);
    // empty when it can, else why not.
    static QString passwordProblem(const QString &password);

    // Every N-th row starting at I (0-based): "0/4" takes rows 0, 4, 8, ...
    // False with *error for a text that is not I/N with 0 <= I < N.
    static bool parseShard(const QString &text, int *index, int *count, QString *error);
    static QVector<VBatchJob> shard(const QVector<VBatchJob> &jobs, int index, int count);

private:
    struct Columns;
    struct RowContext;

    void addError(int line, int column, const QString &text);
    // The pieces of load, in its order: the file as UTF-8 text, the header
    // row, then each row with its passwords and its settings columns.
    bool readText(QString *text);
    bool readHeader(const VCsvReader::Record &header, const Options &options, Columns *columns);
    void readRow(const VCsvReader::Record &record, const Columns &columns, const Options &options, RowContext *context);
    void readPasswords(const VCsvReader::Record &record, const Columns &columns, const Options &options,
                       RowContext *context, VBatchJob *job);
    void readOverrides(const VCsvReader::Record &record, const Columns &columns, VBatchJob *job);

    QString m_fileName;
    QVector<VBatchJob> m_jobs;
    QVector<Error> m_errors;
    QStringList m_settingKeys;
};
