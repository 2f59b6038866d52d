#pragma once

#include "batch/vbatchresult.h"
#include "batch/vbatchrunrecord.h"

#include <QCoreApplication>
#include <QMap>
#include <QString>
#include <QVector>

// The report of a batch run: one row per modem that has an outcome, in job
// list order, as CSV or JSON by the file's extension. The file is rewritten
// whole (a temporary file renamed over it, flushed to disk first) every time
// a row finishes, so a run that is cut short leaves a correct report of the
// rows that finished.
class VBatchReport
{
    Q_DECLARE_TR_FUNCTIONS(VBatchReport)

public:
    enum class Format { Csv, Json };

    // False, with the reason, for a name that ends neither in .csv nor .json.
    static bool formatFor(const QString &fileName, Format *format, QString *error);

    explicit VBatchReport(const QString &fileName = QString());

    QString fileName() const { return m_fileName; }
    void setFileName(const QString &fileName) { m_fileName = fileName; }

    // Adds or replaces the row of result's name.
    void record(const VBatchResult &result);
    const QVector<VBatchResult> &rows() const { return m_rows; }
    void clear() { m_rows.clear(); }

    // What the run was; CSV repeats it in every row's "run" column, JSON
    // keeps it once beside the rows.
    const VBatchRunRecord &runRecord() const { return m_runRecord; }
    void setRunRecord(const VBatchRunRecord &record) { m_runRecord = record; }

    // Writes every row now; false with the reason.
    bool write(QString *error) const;
    bool writeTo(const QString &fileName, QString *error) const;

    // The rows of an earlier report, and what run it was (empty for a
    // report of a version that did not record it, or one without rows);
    // false with the reason when the file cannot be read or is no report.
    static bool read(const QString &fileName, QVector<VBatchResult> *rows, QString *error,
                     VBatchRunRecord *record = nullptr);

    // The CSV columns, in order.
    static QStringList csvColumns();

private:
    QByteArray csvText() const;
    QByteArray jsonText() const;

    QString m_fileName;
    QVector<VBatchResult> m_rows;
    VBatchRunRecord m_runRecord;
};
