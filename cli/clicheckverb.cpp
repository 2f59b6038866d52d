#include "cli/clicheckverb.h"

#include "cli/clioutput.h"
#include "cli/clisettingsfile.h"
#include "settings/vsettingscheck.h"
#include "settings/vsettingsschema.h"

#include <QJsonArray>
#include <QJsonObject>

QString CliCheckVerb::summary() const
{
    return tr("Check a settings file without a modem: unknown keys, values out of range "
              "or not among the choices, values a command cannot carry.");
}

CliExitStatus CliCheckVerb::run(const QCommandLineParser &, const QStringList &arguments, CliOutput &output)
{
    const QString fileName = arguments.first();
    const CliSettingsFile::Verdict verdict = CliSettingsFile::examine(fileName);
    // Nothing to check in a missing file, a folder, a binary file or text
    // without a setting of the modem: the wrong file was named.
    if (!verdict.settingsFile) {
        output.error(verdict.error);
        return CliExitStatus::Usage;
    }

    QVector<VSettingsCheck::Finding> findings;
    if (!verdict.file.ok) {
        // The reader stops at the first line it cannot take: that line is
        // the one finding, and the rest of the file is not judged.
        findings << VSettingsCheck::Finding{verdict.file.line, QString(), verdict.file.reason};
    } else {
        findings = VSettingsCheck::check(VSettingsSchema::textValues(verdict.file.values), verdict.file.lines);
    }

    QJsonArray found;
    for (const VSettingsCheck::Finding &finding : qAsConst(findings)) {
        // "FILE:LINE: KEY: problem", as compilers and grep name a place.
        QString place = fileName + QLatin1Char(':');
        if (finding.line > 0)
            place += QString::number(finding.line) + QLatin1Char(':');
        const QString problem = finding.key.isEmpty() ? finding.text : tr("%1: %2").arg(finding.key, finding.text);
        output.result(CliOutput::printable(place + QLatin1Char(' ') + problem));
        QJsonObject object{{QStringLiteral("line"), finding.line}, {QStringLiteral("problem"), finding.text}};
        object.insert(QStringLiteral("key"), finding.key.isEmpty() ? QJsonValue(QJsonValue::Null) : finding.key);
        found.append(object);
    }
    output.setField(QStringLiteral("findings"), found);
    if (!found.isEmpty())
        return CliExitStatus::Differences;
    output.message(tr("%1: no problems found").arg(fileName));
    return CliExitStatus::Done;
}
