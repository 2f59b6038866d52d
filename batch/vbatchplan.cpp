#include "batch/vbatchplan.h"

#include "batch/vjoblist.h"
#include "channels/vfiletrust.h"
#include "channels/vprivatefile.h"
#include "protocol/vfirmwareupgrade.h"
#include "settings/vsettingssendcheck.h"
#include "settings/vsettings.h"
#include "settings/vsettingscheck.h"
#include "settings/vsettingsschema.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QPair>

#include <algorithm>


namespace {
QString fileIdentity(const QString &path)
{
    return VFileTrust::identity(path);
}
} // namespace


QStringList VBatchPlan::prepare(const VJobList &list)
{
    QStringList findings;
    jobListFile = list.fileName();
    // The steps run in their fixed order, whatever order they were given in.
    std::sort(steps.begin(), steps.end());
    steps.erase(std::unique(steps.begin(), steps.end()), steps.end());
    if (steps.isEmpty())
        findings << tr("no step chosen");
    if (jobs < 1 || jobs > MaxJobs)
        findings << tr("the number of modems at once must be from 1 to %1").arg(MaxJobs);
    if (retries < 0 || retries > MaxRetries)
        findings << tr("the number of retries must be from 0 to %1").arg(MaxRetries);

    templateValues.clear();
    if (!templateFile.isEmpty()) {
        VSettings store;
        if (!store.load(templateFile)) {
            findings << tr("cannot load the template: %1").arg(store.errorText());
        } else {
            templateValues = VSettingsSchema::textValues(store.map());
            // The same rule as check and write: a file that names no setting
            // of the modem is not a settings file, and none of its keys go out.
            if (!VSettingsCheck::namesModemSetting(templateValues.keys())) {
                findings << tr("%1 is not a settings file: it names no setting of the modem").arg(templateFile);
                templateValues.clear();
            }
            // A template may come from a modem newer than this program and
            // hold keys or values the form does not know; those go out as
            // they are, as Write Settings sends them. Only what no command
            // can carry stops the run.
            const QHash<QString, int> lines = VSettingsCheck::keyLines(templateFile);
            for (auto it = templateValues.cbegin(); it != templateValues.cend(); ++it) {
                const QString where = QStringLiteral("%1:%2").arg(templateFile).arg(lines.value(it.key()));
                if (!VSettingsSendCheck::canSendKey(it.key()))
                    findings << tr("%1: the key \"%2\" holds characters other than Latin letters, digits and \"_\"")
                                    .arg(where, it.key());
                else if (!VSettingsSendCheck::canSendValue(it.value()))
                    findings << tr("%1: %2").arg(where, VSettingsSendCheck::valuesText({it.key()}));
                else if (const QStringList address = VSettingsSendCheck::addressProblems({{it.key(), it.value()}});
                         !address.isEmpty())
                    findings << tr("%1: %2").arg(where, address.first());
            }
            if (templateValues.isEmpty() && store.map().isEmpty())
                findings << tr("%1: the template holds no settings").arg(templateFile);
        }
    }
    if ((has(VBatchStep::Write) || has(VBatchStep::Verify)) && templateFile.isEmpty() && list.settingKeys().isEmpty())
        findings << tr("write and verify need a template or settings columns in the job list");

    if (has(VBatchStep::Firmware)) {
        QByteArray image;
        quint8 hardwareVersion = 0;
        QString why;
        if (firmwareFile.isEmpty())
            findings << tr("the firmware step needs a firmware file");
        else if (!VFirmwareUpgrade::readFile(firmwareFile, &image, &hardwareVersion, &why))
            findings << tr("%1: %2").arg(firmwareFile, why);
    }

    // Made private when they are not there; one that is there must be
    // trusted (VFileTrust): another user's folder, or one others can
    // write, is refused.
    QString why;
    if (has(VBatchStep::Backup)) {
        if (backupDir.isEmpty())
            findings << tr("the backup step needs a backup folder");
        else if (!VPrivateFile::makeFolder(backupDir, &why))
            findings << tr("%1: cannot use the backup folder: %2").arg(backupDir, why);
    }
    if (!logDir.isEmpty() && !VPrivateFile::makeFolder(logDir, &why))
        findings << tr("%1: cannot use the log folder: %2").arg(logDir, why);

    record = VBatchRunRecord();
    for (VBatchStep::Step step : qAsConst(steps))
        record.steps << VBatchStep::name(step);
    record.jobListDigest = VBatchRunRecord::jobsDigest(list.jobs());
    record.id = VBatchRunRecord::newId();
    if (!templateFile.isEmpty())
        record.templateDigest = VBatchRunRecord::fileDigest(templateFile);
    if (has(VBatchStep::Firmware) && !firmwareFile.isEmpty())
        record.firmwareDigest = VBatchRunRecord::fileDigest(firmwareFile);
    return findings;
}

QStringList VBatchPlan::outputProblems(const VJobList &list, const QString &reportFile) const
{
    QHash<QString, QString> inputs; // identity -> what the file is to the run
    const auto addInput = [&inputs](const QString &path, const QString &role) {
        const QString identity = fileIdentity(path);
        if (!identity.isEmpty() && !inputs.contains(identity))
            inputs.insert(identity, role);
    };
    addInput(list.fileName(), tr("the job list %1").arg(list.fileName()));
    if (!templateFile.isEmpty())
        addInput(templateFile, tr("the template %1").arg(templateFile));
    if (has(VBatchStep::Firmware) && !firmwareFile.isEmpty())
        addInput(firmwareFile, tr("the firmware file %1").arg(firmwareFile));
    for (const VBatchJob &job : list.jobs()) {
        if (!job.passwordFile.isEmpty())
            addInput(job.passwordFile, tr("the password file %1").arg(job.passwordFile));
    }

    QStringList findings;
    const QString report = inputs.value(fileIdentity(reportFile));
    if (!report.isEmpty())
        findings << tr("the report %1 is %2: the run would overwrite it; give the report another name")
                        .arg(reportFile, report);
    else if (!reportFile.isEmpty()) {
        const QString problem = VFileTrust::outputProblem(reportFile);
        if (!problem.isEmpty())
            findings << tr("the report cannot be written: %1").arg(problem);
    }
    if (!logDir.isEmpty()) {
        const QDir dir(logDir);
        for (const VBatchJob &job : list.jobs()) {
            const QString log = dir.filePath(job.name + QStringLiteral(".log"));
            const QString role = inputs.value(fileIdentity(log));
            if (!role.isEmpty()) {
                findings << tr("the traffic log %1 is %2: the run would write into it; choose another log folder")
                                .arg(log, role);
                continue;
            }
            // A link planted in the log folder (m1.log -> ~/.bashrc) or
            // another user's file is never appended to.
            const QString problem = VFileTrust::outputProblem(log);
            if (!problem.isEmpty())
                findings << tr("the traffic log cannot be written: %1").arg(problem);
        }
    }
    return findings;
}

QMap<QString, QString> VBatchPlan::targetSettings(const QMap<QString, QString> &overrides) const
{
    // Works on a copy, as templateValues serves every modem. An override replaces the template's
    // value or adds a new key: a template of A=1, B=2 with the override B=3 gives A=1, B=3. An
    // empty override still replaces.
    QMap<QString, QString> target = templateValues;
    for (auto it = overrides.cbegin(); it != overrides.cend(); ++it)
        target.insert(it.key(), it.value());
    return target;
}

qint64 VBatchPlan::rowTimeLimit() const
{
    // The wait for a modem to come back after its reset comes on top.
    const qint64 limit = rowTimeLimitMs + (has(VBatchStep::Reset) ? comeBackMs : 0);
    if (!has(VBatchStep::Firmware) || firmwareFile.isEmpty())
        return limit;
    const qint64 blocks = (QFileInfo(firmwareFile).size() + 511) / 512;
    return limit + blocks * FirmwareBlockLimitMs;
}

void VBatchPlan::assignWaves(QVector<VBatchJob> *rows) const
{
    const QVector<int> assigned = waves.assign(rows->size());
    for (int i = 0; i < rows->size(); ++i)
        (*rows)[i].wave = assigned.value(i);
}
