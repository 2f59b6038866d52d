#include "cli/clibatchverb.h"

#include "cli/clibatchcommand.h"
#include "cli/cliinterrupt.h"
#include "cli/clioutput.h"
#include "cli/clipassword.h"

#include <QCommandLineParser>
#include <QJsonObject>

#include <cstdio>
#include <unistd.h>

namespace {
// The first interrupt starts no further modem and cancels the running ones,
// whose links then close; a second cancels the closing too; a third ends
// the process at once.
constexpr int InterruptsToQuit = 3;
} // namespace

QString CliBatchVerb::summary() const
{
    return CliBatchCommand::summary();
}

QString CliBatchVerb::syntax() const
{
    return CliBatchCommand::syntax();
}

void CliBatchVerb::addOptions(QCommandLineParser &parser) const
{
    CliBatchCommand::addOptions(parser);
}

CliExitStatus CliBatchVerb::run(const QCommandLineParser &parser, const QStringList &arguments, CliOutput &output)
{
    // One modem's options would be taken for all of them, or ignored.
    for (const char *option :
         {"serial", "opto", "dial", "number", "baud", "tcp", "password-file", "meter-password-file", "log"}) {
        if (parser.isSet(QLatin1String(option))) {
            output.error(tr("batch: --%1 does not apply: each row of the job list names its connection and "
                            "password; --log-dir keeps each modem's traffic")
                             .arg(QLatin1String(option)));
            return CliExitStatus::Usage;
        }
    }
    CliBatchCommand::Output words;
    // Rows name modem errors, which may quote the modem's answer.
    // A line as each modem finishes, not all of them at the end: a run may
    // take hours, and a script may follow it.
    words.result = [&output](const QString &line) {
        output.result(CliOutput::printable(line));
        fflush(stdout);
    };
    words.message = [&output](const QString &line) { output.message(line); };
    words.error = [&output](const QString &line) { output.error(line); };
    CliBatchCommand command(words);

    CliInterrupt interrupt;
    QObject::connect(&interrupt, &CliInterrupt::interrupted, &command, [&command, &output](int count) {
        if (count >= InterruptsToQuit)
            _exit(static_cast<int>(CliExitStatus::Interrupted));
        if (count == 1)
            output.message(tr("Interrupted: no further modem is started; the running ones stop and close "
                              "their links..."));
        command.interrupt();
    });

    // A reader of the results that went away (batch ... | head -1) stops
    // the run as an interrupt does: the report keeps every finished row.
    output.setOnOutputClosed([&command] { command.interrupt(); });
    // Passwords of a whole fleet are held from here on.
    CliPassword::protectProcess();

    const CliExitStatus status = command.run(parser, arguments);
    output.setOnOutputClosed(nullptr);
    const CliBatchCommand::Counts counts = command.counts();
    QJsonObject rows;
    rows.insert(QStringLiteral("done"), counts.done);
    rows.insert(QStringLiteral("failed"), counts.failed);
    rows.insert(QStringLiteral("cancelled"), counts.cancelled);
    rows.insert(QStringLiteral("skipped"), counts.skipped);
    rows.insert(QStringLiteral("notStarted"), counts.notStarted);
    output.setField(QStringLiteral("rows"), rows);
    if (!command.reportFile().isEmpty())
        output.setField(QStringLiteral("report"), command.reportFile());

    return status;
}
