/*
 * Turns what identifies a batch run into one line of text and back, and computes the SHA-256
 * digests that stand in it. toText and fromText share the field names below, so renaming one makes
 * lines written before unreadable in that field. Equality and differencesFrom compare the same
 * four values, steps and three digests, and leave the id out. A digest is compared only as text,
 * so it can tell that an input changed but not what changed in it.
 */
#include "batch/vbatchrunrecord.h"

#include "settings/vsecretkeys.h"

#include "batch/vbatchjob.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QRandomGenerator>
#include <QFile>

namespace {
const QString StepsField = QStringLiteral("steps");
const QString JobsField = QStringLiteral("jobs");
const QString TemplateField = QStringLiteral("template");
const QString FirmwareField = QStringLiteral("firmware");
const QString IdField = QStringLiteral("id");
} // namespace

// Must cover the same fields as differencesFrom; otherwise two records could be unequal with no
// difference to show for it.
bool VBatchRunRecord::operator==(const VBatchRunRecord &other) const
{
    return steps == other.steps && jobListDigest == other.jobListDigest && templateDigest == other.templateDigest
           && firmwareDigest == other.firmwareDigest;
}

QString VBatchRunRecord::toText() const
{
    // One arg call fills all eight places in a single pass, so a percent sign inside a value is
    // not taken for a place marker.
    QString text = QStringLiteral("%1=%2;%3=%4;%5=%6;%7=%8")
                       .arg(StepsField, steps.join(QLatin1Char('+')), JobsField, jobListDigest, TemplateField,
                            templateDigest, FirmwareField, firmwareDigest);
    // Last, so that a program that knows no id reads the rest as before.
    if (!id.isEmpty())
        text += QLatin1Char(';') + IdField + QLatin1Char('=') + id;
    return text;
}

QString VBatchRunRecord::newId()
{
    // Local time to the second, then four hex digits. The bound is exclusive, so the number is at
    // most ffff, and a small one is padded: 0x2f gives "002f".
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")) + QLatin1Char('-')
           + QString::number(QRandomGenerator::global()->bounded(0x10000), 16).rightJustified(4, QLatin1Char('0'));
}

VBatchRunRecord VBatchRunRecord::fromText(const QString &text)
{
    VBatchRunRecord record;
    const QStringList items = text.trimmed().split(QLatin1Char(';'));
    for (const QString &item : items) {
        const int eq = item.indexOf(QLatin1Char('='));
        // One piece without an equals sign rejects the whole text. That covers empty text, which
        // splits into a single empty piece, and a line ending in a semicolon.
        if (eq < 0)
            return VBatchRunRecord();
        const QString name = item.left(eq).trimmed();
        // Only the first equals sign divides, so a value may contain others.
        const QString value = item.mid(eq + 1).trimmed();
        // An unknown name is passed over, and of a repeated one the last value counts.
        if (name == StepsField)
            record.steps = value.split(QLatin1Char('+'), Qt::SkipEmptyParts);
        else if (name == JobsField)
            record.jobListDigest = value;
        else if (name == TemplateField)
            record.templateDigest = value;
        else if (name == FirmwareField)
            record.firmwareDigest = value;
        else if (name == IdField)
            record.id = value;
    }
    // Steps are required here, while isEmpty() goes by the job list digest: a text with steps but
    // no jobs value keeps its steps and still counts as empty.
    if (record.steps.isEmpty())
        return VBatchRunRecord();
    return record;
}

QStringList VBatchRunRecord::differencesFrom(const VBatchRunRecord &earlier) const
{
    // Called only when the two digests differ, so they are never both empty.
    const auto fileChange = [](const QString &before, const QString &now) {
        if (before.isEmpty())
            return tr("none then, one now");
        if (now.isEmpty())
            return tr("one then, none now");
        return tr("another file or changed since");
    };
    QStringList out;
    if (steps != earlier.steps) {
        out << tr("the steps (%1 then, %2 now)")
                   .arg(earlier.steps.join(QStringLiteral(", ")), steps.join(QStringLiteral(", ")));
    }
    if (jobListDigest != earlier.jobListDigest)
        out << tr("the job list (other rows, connections, settings or new passwords)");
    if (templateDigest != earlier.templateDigest)
        out << tr("the template (%1)").arg(fileChange(earlier.templateDigest, templateDigest));
    if (firmwareDigest != earlier.firmwareDigest)
        out << tr("the firmware file (%1)").arg(fileChange(earlier.firmwareDigest, firmwareDigest));
    return out;
}

QString VBatchRunRecord::fileDigest(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    // A readable file of zero bytes still has a digest of 64 hex digits; only a failed open or
    // read gives an empty one.
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file))
        return QString();
    return QString::fromLatin1(hash.result().toHex());
}

QString VBatchRunRecord::jobsDigest(const QVector<VBatchJob> &jobs)
{
    // Unit and record separators keep "ab","c" apart from "a","bc".
    const QChar unit(0x1F);
    const QChar record(0x1E);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // The digest stands in the report: no secret goes into it. An unsalted
    // hash of a short password is undone by trying them all, so a new
    // password and the value of a secret setting count only by being there.
    for (const VBatchJob &job : jobs) {
        QString text = job.name + unit + job.connection.text() + unit
                       + (job.newPassword.isEmpty() ? QString() : QStringLiteral("new password"));
        for (auto it = job.overrides.cbegin(); it != job.overrides.cend(); ++it) {
            // The key of a secret setting is hashed all the same, so adding or removing the
            // setting changes the digest while a new value for it does not.
            const bool secret = VSecretKeys::contains(it.key().toLatin1());
            text += unit + it.key() + QLatin1Char('=') + (secret ? QStringLiteral("secret") : it.value());
        }
        hash.addData((text + record).toUtf8());
    }
    // Even an empty job list gives a full digest here, which isEmpty() relies on.
    return QString::fromLatin1(hash.result().toHex());
}
