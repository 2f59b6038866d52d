#pragma once

#include <QCoreApplication>
#include <QString>
#include <QStringList>
#include <QVector>

struct VBatchJob;

// What a batch run was, as its report records it: the steps and digests
// (SHA-256, hex) of the job list's work, the template and the firmware file.
// A resumed run skips the rows a report has as done only when the report is
// of the same run: a report of "info" says nothing about "write".
struct VBatchRunRecord
{
    Q_DECLARE_TR_FUNCTIONS(VBatchRunRecord)

public:
    QStringList steps; // in run order
    // Of the job list's rows as work: names, connections, settings and new
    // passwords in order, not the passwords that reach the modems (putting a
    // wrong one right before resuming is the same run). Never empty in a
    // record of a run.
    QString jobListDigest;
    QString templateDigest; // empty without a template
    QString firmwareDigest; // empty without a firmware file
    // The run's name in the fleet inventory ("20270103-081603-3fa2": when
    // it first started, and a random tail), on every operation it records.
    // A resumed run keeps the one of its report; no part of what makes two
    // records the same run.
    QString id;
    static QString newId();

    bool isEmpty() const { return jobListDigest.isEmpty(); }
    bool operator==(const VBatchRunRecord &other) const;
    bool operator!=(const VBatchRunRecord &other) const { return !(*this == other); }

    // One line, as the report's CSV column holds it:
    //   steps=write+verify;jobs=HEX;template=HEX;firmware=;id=ID
    QString toText() const;
    // Empty (isEmpty()) for a text that is no record.
    static VBatchRunRecord fromText(const QString &text);

    // What differs from an earlier run's record, in words (translated),
    // one item each: "the steps (info, now write, verify)".
    QStringList differencesFrom(const VBatchRunRecord &earlier) const;

    // SHA-256 of a file's bytes in hex; empty when the file cannot be read.
    static QString fileDigest(const QString &fileName);
    // The job list's digest, as above.
    static QString jobsDigest(const QVector<VBatchJob> &jobs);
};
