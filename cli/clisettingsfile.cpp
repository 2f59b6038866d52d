#include "cli/clisettingsfile.h"

#include "channels/vfiletrust.h"
#include "settings/vsettings.h"
#include "settings/vsettingscheck.h"

#include <QFile>
#include <QFileInfo>

namespace {
bool isText(const QByteArray &bytes)
{
    // What a firmware image or any other binary file gives itself away by.
    for (const char c : bytes) {
        const uchar u = static_cast<uchar>(c);
        if (u < 0x20 && c != '\t' && c != '\r' && c != '\n')
            return false;
    }
    return true;
}
} // namespace

CliSettingsFile::Verdict CliSettingsFile::examine(const QString &fileName)
{
    Verdict verdict;
    const QFileInfo info(fileName);
    if (!info.exists()) {
        verdict.error = tr("%1: no such file").arg(fileName);
        return verdict;
    }
    if (!info.isFile()) {
        verdict.error = tr("%1: not a file").arg(fileName);
        return verdict;
    }
    QFile probe(fileName);
    if (!probe.open(QIODevice::ReadOnly)) {
        verdict.error = tr("%1: %2").arg(fileName, probe.errorString());
        return verdict;
    }
    const QByteArray head = probe.read(VSettingsFile::MaxSize + 1);
    probe.close();

    verdict.file = VSettingsFile::read(fileName);
    if (!verdict.file.ok) {
        // Messages name the file as the user gave it; the reader's own
        // error names only its last part.
        if (verdict.file.line > 0 && isText(head)) {
            verdict.settingsFile = true;
            verdict.error =
                tr("%1, line %2: %3").arg(fileName, QString::number(verdict.file.line), verdict.file.reason);
        } else if (verdict.file.noSettings) {
            verdict.error = tr("%1 is not a settings file: it holds no setting").arg(fileName);
        } else {
            verdict.error = tr("%1 is not a settings file: %2").arg(fileName, verdict.file.reason);
        }
        return verdict;
    }
    if (VSettingsCheck::namesModemSetting(verdict.file.values.keys())) {
        verdict.settingsFile = true;
        return verdict;
    }
    verdict.error = tr("%1 is not a settings file: it names no setting of the modem").arg(fileName);
    return verdict;
}

bool CliSettingsFile::load(const QString &fileName, VSettings &settings, QString *error)
{
    const Verdict verdict = examine(fileName);
    if (!verdict.error.isEmpty()) {
        *error = verdict.error;
        return false;
    }
    settings.clear();
    for (auto it = verdict.file.values.cbegin(); it != verdict.file.values.cend(); ++it)
        settings.setValue(it.key(), it.value());
    return true;
}

bool CliSettingsFile::checkWritable(const QString &fileName, QString *error)
{
    const QString problem = VFileTrust::outputProblem(fileName);
    if (!problem.isEmpty()) {
        *error = problem;
        return false;
    }
    const QFileInfo info(fileName);
    if (info.exists() && !info.isWritable()) {
        *error = tr("%1: not writable").arg(fileName);
        return false;
    }
    // A settings file is replaced whole; anything else (a firmware image
    // named by mistake) is kept.
    VSettings existing;
    QString notSettings;
    if (info.exists() && info.size() > 0 && !load(fileName, existing, &notSettings)) {
        *error = tr("%1 exists and is not a settings file; it is left as it is").arg(fileName);
        // A broken settings file may be the only copy of something: it is
        // not replaced, and the user can move it away or choose another name.
        return false;
    }
    const QFileInfo folder(info.absolutePath());
    if (!folder.isDir() || !folder.isWritable()) {
        *error = tr("%1: cannot write into the folder %2").arg(fileName, info.absolutePath());
        return false;
    }
    return true;
}

bool CliSettingsFile::save(const VSettings &settings, const QString &fileName, QString *error)
{
    if (!checkWritable(fileName, error))
        return false;
    if (!settings.save(fileName, VSettings::SaveMode::Whole)) {
        *error = settings.errorText();
        return false;
    }
    return true;
}

QByteArray CliSettingsFile::text(const VSettings &settings)
{
    return settings.text();
}
