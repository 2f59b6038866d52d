/*
 * Maps the steps of a batch run to their words and titles, and turns a typed list into steps. The
 * enum's numeric order is the run order, and parseList and all() both produce it by counting up
 * from zero.
 */
#include "batch/vbatchstep.h"

namespace {
// Indexed by the enum value, so the words must stand in the enum's order.
const char *const Names[VBatchStep::Count] = {"backup", "info", "firmware", "write", "verify", "passwd", "reset"};
} // namespace

QString VBatchStep::name(Step step)
{
    return QString::fromLatin1(Names[step]);
}

QString VBatchStep::title(Step step)
{
    switch (step) {
    case Backup:
        return tr("Backup");
    case Info:
        return tr("Info");
    case Firmware:
        return tr("Firmware");
    case Write:
        return tr("Write");
    case Verify:
        return tr("Verify");
    case Passwd:
        return tr("Password");
    case Reset:
        return tr("Reset");
    }
    // Reached only for a value outside the enum.
    return QString();
}

int VBatchStep::fromName(const QString &name)
{
    for (int i = 0; i < Count; ++i) {
        if (name.compare(QLatin1String(Names[i]), Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

bool VBatchStep::parseList(const QString &text, QList<Step> *steps, QString *error)
{
    // One flag per step drops repeats and restores run order: "verify,write,write" gives write,
    // verify.
    bool chosen[Count] = {};
    const QStringList words = text.split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (const QString &word : words) {
        const int step = fromName(word.trimmed());
        // An empty piece was skipped by the split, but one of blanks only arrives here as an empty
        // word and is refused. *steps is still untouched at this point.
        if (step < 0) {
            QStringList known;
            for (const char *n : Names)
                known << QString::fromLatin1(n);
            *error = tr("unknown step \"%1\"; the steps are %2").arg(word.trimmed(), known.join(QLatin1String(", ")));
            return false;
        }
        chosen[step] = true;
    }
    steps->clear();
    for (int i = 0; i < Count; ++i) {
        if (chosen[i])
            steps->append(Step(i));
    }
    if (steps->isEmpty()) {
        *error = tr("no step chosen");
        return false;
    }
    return true;
}

QList<VBatchStep::Step> VBatchStep::all()
{
    QList<Step> steps;
    for (int i = 0; i < Count; ++i)
        steps.append(Step(i));
    return steps;
}

bool VBatchStep::changesModem(Step step)
{
    // Backup, info and verify only read; a new step that alters the modem has to be added here.
    return step == Firmware || step == Write || step == Passwd || step == Reset;
}
