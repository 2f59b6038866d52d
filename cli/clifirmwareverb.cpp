/*
 * Flashes a firmware image, optionally after saving the modem's settings to a file. The image and
 * the backup's target are checked before the session is prepared, and every failure up to the
 * backup's saving returns before the flash call. After the flash call the run goes on to its end
 * whatever the result, so that the session is finished and the advice is shown.
 */
#include "cli/clifirmwareverb.h"

#include "cli/clioutput.h"
#include "cli/cliprogress.h"
#include "cli/clisession.h"
#include "cli/clisettingsfile.h"
#include "protocol/vfirmwareupgrade.h"
#include "settings/vsettings.h"
#include "workflow/vmodemsession.h"

#include <QCommandLineParser>
#include <QFile>
#include <QFileInfo>

namespace {
const QString EraseSettingsOption = QStringLiteral("erase-settings");
const QString BackupOption = QStringLiteral("backup");
} // namespace

QString CliFirmwareVerb::summary() const
{
    return tr("Upgrade the modem's firmware with FILE.vka.");
}

void CliFirmwareVerb::addOptions(QCommandLineParser &parser) const
{
    parser.addOptions({
        {EraseSettingsOption, tr("Also erase the modem's settings (ERS), as the firmware dialog's "
                                 "\"Reset settings\" does.")},
        {BackupOption,
         tr("First read the settings and save them to FILE; nothing is flashed "
            "if that fails."),
         tr("FILE")},
    });
}

// Looks at the image as a file only, not at its contents. On success *size holds its length, which
// the progress uses later; on failure *error holds the text to show. A file of exactly
// HardwareVersionOffset bytes is refused too: its last byte sits just before that offset.
bool CliFirmwareVerb::checkImage(const QString &fileName, qint64 *size, QString *error)
{
    QFile file(fileName);
    // A folder fails here and gets the same text as a missing file.
    if (!QFileInfo(fileName).isFile()) {
        *error = tr("%1: no such file").arg(fileName);
        return false;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        *error = tr("%1: %2").arg(fileName, file.errorString());
        return false;
    }
    *size = file.size();
    // The hardware version the upgrade checks sits at this offset.
    if (*size <= VFirmwareUpgrade::HardwareVersionOffset) {
        *error = tr("%1 is not a firmware file: it is too short to hold a hardware version").arg(fileName);
        return false;
    }
    return true;
}

CliExitStatus CliFirmwareVerb::run(const QCommandLineParser &parser, const QStringList &arguments, CliOutput &output)
{
    const QString image = arguments.first();
    const QString backup = parser.value(BackupOption);
    qint64 size = 0;
    QString error;
    // The backup file is looked at only when --backup was given and the image passed, so one error
    // is reported at a time.
    if (!checkImage(image, &size, &error) || (!backup.isEmpty() && !CliSettingsFile::checkWritable(backup, &error))) {
        output.error(error);
        return CliExitStatus::Usage;
    }

    CliSession session(parser, output);
    CliExitStatus status = session.prepare();
    if (status != CliExitStatus::Done)
        return status;

    if (!backup.isEmpty()) {
        // The command line's own file writing (-o's rules); the reading is
        // the session's.
        VSettings settings;
        status = session.report(session.modem().readSettings(&settings));
        if (status != CliExitStatus::Done)
            return status;
        // A modem that answers GET with nothing gives no backup to go back to.
        if (settings.map().isEmpty()) {
            output.error(tr("The modem sent no settings, so there is no backup; nothing is flashed"));
            return CliExitStatus::Refused;
        }
        if (!CliSettingsFile::save(settings, backup, &error)) {
            output.error(error);
            return CliExitStatus::Usage;
        }
        output.setField(QStringLiteral("backup"), backup);
        output.message(tr("Settings saved to %1").arg(backup));
    }

    // The progress needs the image's size to measure against; it is set back to 0 as soon as the
    // call returns, so that nothing later is measured against this image.
    session.progress()->setTotalBytes(size);
    VModemSession::FirmwareReport flashed;
    status = session.report(session.modem().firmware(image, parser.isSet(EraseSettingsOption), &flashed));
    session.progress()->setTotalBytes(0);
    session.finish();
    // What the modem holds now, and what to do, after an update that
    // touched the flash and did not finish.
    if (status != CliExitStatus::Done && !flashed.advice().isEmpty())
        output.error(flashed.advice());
    // This is the size of the image, set after a failed update as well; it does not tell how much
    // was sent.
    output.setField(QStringLiteral("bytes"), size);
    if (status == CliExitStatus::Done)
        output.message(tr("Update Done"));
    return status;
}
