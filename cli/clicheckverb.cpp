#include "cli/clicheckverb.h"

#include "cli/clioutput.h"
#include "cli/clisettingscatalog.h"
#include "cli/clisettingsfile.h"
#include "settings/vsettings.h"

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
    VSettings settings;
    QString error;
    if (!CliSettingsFile::load(fileName, settings, &error)) {
        output.error(error);
        return CliExitStatus::Usage;
    }
    QJsonArray findings;
    const QMap<QString, QVariant> &map = settings.map();
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        const QStringList problems = CliSettingsCatalog::findings(it.key(), it.value());
        for (const QString &problem : problems) {
            output.result(tr("%1: %2").arg(it.key(), problem));
            findings.append(QJsonObject{{QStringLiteral("key"), it.key()},
                                        {QStringLiteral("problem"), problem}});
        }
    }
    output.setField(QStringLiteral("findings"), findings);
    if (!findings.isEmpty())
        return CliExitStatus::Differences;
    output.message(tr("%1: no problems found").arg(fileName));
    return CliExitStatus::Done;
}
