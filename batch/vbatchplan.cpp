#include "batch/vbatchplan.h"

#include "batch/vjoblist.h"
#include "protocol/vfirmwareupgrade.h"
#include "vocabulary/vmodemcommands.h"
#include "settings/vsettings.h"
#include "settings/vsettingscheck.h"
#include "settings/vsettingsschema.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>


QStringList VBatchPlan::prepare(const VJobList &list)
{
    QStringList findings;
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
            // A template may come from a modem newer than this program and
            // hold keys or values the form does not know; those go out as
            // they are, as Write Settings sends them. Only what no command
            // can carry stops the run.
            const QHash<QString, int> lines = VSettingsCheck::keyLines(templateFile);
            for (auto it = templateValues.cbegin(); it != templateValues.cend(); ++it) {
                const QString where = QStringLiteral("%1:%2").arg(templateFile).arg(lines.value(it.key()));
                if (!VModemCommands::canCarryKey(it.key()))
                    findings << tr("%1: the key \"%2\" holds characters other than Latin letters, digits and \"_\"")
                                    .arg(where, it.key());
                else if (!VModemCommands::canCarryValue(it.value()))
                    findings << tr("%1: the value of %2 cannot be sent to the modem: it contains \";\", a line "
                                   "break or a character outside Latin-1").arg(where, it.key());
            }
            if (templateValues.isEmpty())
                findings << tr("%1: the template holds no settings").arg(templateFile);
        }
    }
    if ((has(VBatchStep::Write) || has(VBatchStep::Verify)) && templateFile.isEmpty()
        && list.settingKeys().isEmpty())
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

    if (has(VBatchStep::Backup)) {
        if (backupDir.isEmpty())
            findings << tr("the backup step needs a backup folder");
        else if (!QDir().mkpath(backupDir))
            findings << tr("%1: cannot create the backup folder").arg(backupDir);
    }
    if (!logDir.isEmpty() && !QDir().mkpath(logDir))
        findings << tr("%1: cannot create the log folder").arg(logDir);
    return findings;
}

QMap<QString, QString> VBatchPlan::targetSettings(const QMap<QString, QString> &overrides) const
{
    QMap<QString, QString> target = templateValues;
    for (auto it = overrides.cbegin(); it != overrides.cend(); ++it)
        target.insert(it.key(), it.value());
    return target;
}
