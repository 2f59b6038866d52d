#include "workflow/vmodemsession.h"

#include "channels/progresssink.h"
#include "channels/vchannel.h"
#include "channels/vconnectionspec.h"
#include "channels/vprivatefile.h"
#include "protocol/vcommand.h"
#include "protocol/vfirmwareupgrade.h"
#include "protocol/vpasswordchange.h"
#include "protocol/vreadsettings.h"
#include "protocol/vwritesettings.h"
#include "settings/vsettings.h"
#include "settings/vsettingsschema.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QRegularExpression>

Q_LOGGING_CATEGORY(lcSession, "brenox.session", QtWarningMsg)

// The session's own texts are in its context; those it shares with the
// class whose words they are (an operation's, the information dialog's
// "Info") are asked in that class's.

namespace {
const QString StampFormat = QStringLiteral("yyyyMMdd-HHmmss");
const QString UnknownModem = QStringLiteral("modem");

} // namespace

VModemSession::VModemSession(const VConnectionSpec &connection, const QString &password, QObject *parent)
    : QObject(parent)
    , m_spec(connection)
    , m_password(password)
    , m_ownsChannel(true)
{
    m_modem.connection = connection.text();
}

VModemSession::VModemSession(VChannel *channel, QObject *parent)
    : QObject(parent)
    , m_channel(channel)
{
    // Named in the records by the text a job list gives the same
    // connection until the modem's IMEI is known: without it a modem that
    // never answered would be recorded under no name at all.
    if (channel)
        m_modem.connection = channel->connectionSpec().text();
    watchLinks();
}

void VModemSession::watchLinks()
{
    if (!m_channel)
        return;
    // Emitted as each link comes up (VChannel::open() of a new TCP
    // connection, cable opening or call), not for a link that is still up.
    connect(m_channel, &VChannel::connected, this, [this](bool up) {
        if (up) {
            linkCameUp();
            identify();
        } else {
            m_linkWentDown = true;
        }
    });
}

void VModemSession::forgetModem()
{
    m_reached = false;
    m_modem.imei.clear();
    m_modem.hardwareVersion.clear();
    m_modem.firmwareVersion.clear();
}

void VModemSession::linkCameUp()
{
    // Who is at the other end is not known on a new link until it says:
    // another modem may stand behind the same address or cable now.
    ++m_link;
    m_spareInfo = false;
    forgetModem();
}

VModemSession::~VModemSession()
{
    finish();
}

VChannel *VModemSession::channel() const
{
    return m_channel;
}

void VModemSession::setProgress(ProgressSink *progress)
{
    m_progress = progress;
    if (m_channel)
        m_channel->setProgress(progress);
}

void VModemSession::setCommLog(VCommLog *log)
{
    m_commLog = log;
    if (m_channel)
        m_channel->setCommLog(log);
}

void VModemSession::setCancelCheck(std::function<bool()> cancelRequested)
{
    m_cancelRequested = std::move(cancelRequested);
}

void VModemSession::setRecorder(VSessionRecorder *recorder, const VOperationOrigin &origin)
{
    m_recorder = recorder;
    m_origin = origin;
}

void VModemSession::setDeadline(qint64 limitMs, const QString &text)
{
    m_deadline = QDeadlineTimer(limitMs, Qt::CoarseTimer);
    m_deadlineText = text;
}

bool VModemSession::deadlinePassed() const
{
    return !m_deadline.isForever() && m_deadline.hasExpired();
}

bool VModemSession::cancelRequested() const
{
    if (m_cancelRequested)
        return m_cancelRequested();
    return m_progress && m_progress->isCancelled();
}

bool VModemSession::ensureChannel(VOutcome *outcome)
{
    if (m_channel)
        return true;
    if (!m_ownsChannel) {
        *outcome = VOutcome::classify(
            VFailure(VFailure::Kind::NoConnection,
                     QCoreApplication::translate("VProtocol", "Communication Channel is not provided")));
        return false;
    }
    QString error;
    m_channel = m_spec.createChannel(m_password, this, &error);
    if (!m_channel) {
        *outcome = VOutcome::classify(VFailure(VFailure::Kind::NoConnection, error));
        return false;
    }
    m_channel->setProgress(m_progress);
    m_channel->setCommLog(m_commLog);
    watchLinks();
    return true;
}

VOutcome VModemSession::open()
{
    VOutcome outcome;
    if (!ensureChannel(&outcome))
        return outcome;
    // The window stays responsive during an operation: a second one must
    // not open the link under the first.
    if (m_channel->isBusy())
        return VOutcome::classify(VFailure(
            VFailure::Kind::Busy, QCoreApplication::translate("VProtocol", "Another operation is still running")));
    if (cancelRequested())
        return VOutcome::classify(VFailure(VFailure::Kind::Cancelled, QString()), true);
    if (deadlinePassed())
        return VOutcome::classify(VFailure(VFailure::Kind::TimedOut, m_deadlineText));
    m_channel->setBusy(true);
    const bool wasUp = m_channel->isConnected();
    m_linkWentDown = false;
    const VChannel::OperationDeadline sessionLimit(m_channel, m_deadline.isForever() ? -1 : m_deadline.remainingTime(),
                                                   m_deadlineText);
    // An opening of its own (a batch row's, before its step) is bounded
    // as an exchange is.
    const VChannel::OperationDeadline openingLimit(m_channel, VProtocol::ExchangeDeadlineMs);
    // A new link is asked who it is as it comes up (identify()); a link
    // that was up already, if it was not asked yet.
    const bool opened = m_channel->open();
    if (opened && wasUp)
        identify();
    m_channel->setBusy(false);
    if (!opened)
        return openingFailed(wasUp);
    return VOutcome::done();
}

VOutcome VModemSession::openingFailed(bool wasUp)
{
    // A link that did not come up says nothing of who is there now: not
    // the modem of the link before (a swapped modem that refuses the login
    // is not the old one). Recorded under the connection.
    if (!wasUp || m_linkWentDown)
        forgetModem();
    return VOutcome::openFailed(m_channel->failure(), cancelRequested());
}

bool VModemSession::identityOwed() const
{
    return (m_recorder || m_identityWanted) && m_askedLink != m_link && !m_identifying;
}

void VModemSession::identify()
{
    // INFO is the step under way: it tells the records who this is.
    if (m_identifying || !m_channel || !m_channel->isConnected())
        return;
    // The records know a modem by its IMEI: with a recorder (or for a
    // backup named by the IMEI), INFO is asked on every new link before
    // anything of it is recorded, since another modem may be behind the
    // same address, cable or number now; once per link, answered or not.
    // Its outcome is no step's: a modem that does not answer it is
    // recorded under the connection text, and the step goes on. It runs
    // within the opening, on the link the step then takes: on a cable a
    // link of its own would cost a STOP ... START.
    if (identityOwed()) {
        m_askedLink = m_link;
        m_spareInfo = askInfo(nullptr, QString(), InfoLink::OpenNow).isDone();
    }
    recordReached();
}

void VModemSession::closeLink()
{
    // Outside a piece of work a batch run's sink reports no Cancel, so the
    // closing (START, the TCP goodbye) goes out even in a cancelled run.
    m_spareInfo = false;
    if (m_channel && m_channel->isConnected()) {
        m_channel->close();
        m_closingProblem = m_channel->closingProblem();
    }
}

void VModemSession::finish()
{
    if (!m_ownsChannel || !m_channel)
        return;
    closeLink();
    delete m_channel.data();
    m_channel = nullptr;
}

VOutcome VModemSession::run(VProtocol &operation)
{
    // The operation checks its own data, marks the channel busy, opens the
    // link and closes a link that does not stay up (VProtocol::run); the
    // session tells from where it stopped what kind of end it was.
    if (cancelRequested())
        return VOutcome::classify(VFailure(VFailure::Kind::Cancelled, QString()), true);
    if (deadlinePassed())
        return VOutcome::classify(VFailure(VFailure::Kind::TimedOut, m_deadlineText));
    const VChannel::OperationDeadline sessionLimit(m_channel, m_deadline.isForever() ? -1 : m_deadline.remainingTime(),
                                                   m_deadlineText);
    const bool wasUp = m_channel->isConnected();
    // A link up since before a recorder was set is asked who it is now,
    // unless another operation holds it or the operation is refused on its
    // own data (then nothing at all goes out).
    if (wasUp && identityOwed() && !m_channel->isBusy() && operation.check()) {
        m_channel->setBusy(true);
        identify();
        m_channel->setBusy(false);
    }
    m_linkWentDown = false;
    if (operation.run())
        return VOutcome::done();
    switch (operation.failedAt()) {
    case VProtocol::FailedAt::Check:
        // Refused on its own data: the modem was not disturbed at all.
    case VProtocol::FailedAt::Busy:
        return VOutcome::classify(operation.failure());
    case VProtocol::FailedAt::Opening:
        return openingFailed(wasUp);
    case VProtocol::FailedAt::Nothing:
    case VProtocol::FailedAt::Exchange:
        break;
    }
    return VOutcome::classify(operation.failure(), cancelRequested());
}

// --- steps ---------------------------------------------------------------------

VOutcome VModemSession::read(VSettings *out)
{
    VOutcome outcome;
    if (!ensureChannel(&outcome))
        return outcome;
    VReadSettings reading(m_channel, m_progress);
    outcome = run(reading);
    if (outcome.isDone() && out)
        out->assign(reading.settings);
    return outcome;
}

VOutcome VModemSession::readSettings(VSettings *out)
{
    const QDateTime started = QDateTime::currentDateTime();
    VSettings settings;
    const VOutcome outcome = read(&settings);
    if (outcome.isDone()) {
        recordSnapshot(settings, VSessionRecorder::SnapshotReason::Read);
        if (out)
            out->assign(settings);
    }
    return finishStep(VSessionRecorder::Step::Read, started, outcome);
}

QStringList VModemSession::WriteReport::differingKeys() const
{
    QStringList keys;
    for (const VSettingsDiff::Entry &entry : differences)
        keys << entry.key;
    return keys;
}

VOutcome VModemSession::writeSettings(const VSettings &settings, bool verify, WriteReport *report)
{
    WriteReport local;
    WriteReport &r = report ? *report : local;
    r = WriteReport();
    const QDateTime started = QDateTime::currentDateTime();
    VOutcome outcome;
    if (settings.map().isEmpty()) {
        // Nothing to send: the modem is not disturbed.
        r.written = true;
    } else if (ensureChannel(&outcome)) {
        VWriteSettings writer(m_channel, m_progress);
        writer.setSettings(settings);
        outcome = run(writer);
        r.keysAccepted = writer.keysAccepted();
        r.mayHoldMix = writer.mayHoldMix();
        r.written = outcome.isDone();
    }
    finishStep(VSessionRecorder::Step::Write, started, outcome);
    if (!outcome.isDone() || !verify)
        return outcome;
    const QDateTime verifyStarted = QDateTime::currentDateTime();
    VSettings readBack;
    outcome = compareWithModem(settings, &r.differences, &readBack, &r.readBack);
    if (r.readBack)
        recordSnapshot(readBack, VSessionRecorder::SnapshotReason::VerifiedWrite);
    return finishStep(VSessionRecorder::Step::Verify, verifyStarted, outcome);
}

VOutcome VModemSession::checkWrite(const VSettings &settings)
{
    VOutcome outcome;
    if (!ensureChannel(&outcome))
        return outcome;
    VWriteSettings writer(m_channel, m_progress);
    writer.setSettings(settings);
    if (!writer.check())
        return VOutcome::classify(writer.failure());
    return VOutcome::done();
}

VOutcome VModemSession::verifySettings(const VSettings &expected, QVector<VSettingsDiff::Entry> *differences,
                                       bool afterWrite)
{
    const QDateTime started = QDateTime::currentDateTime();
    QVector<VSettingsDiff::Entry> found;
    VSettings readBack;
    bool wasRead = false;
    const VOutcome outcome = compareWithModem(expected, &found, &readBack, &wasRead, afterWrite);
    if (wasRead)
        recordSnapshot(readBack, afterWrite ? VSessionRecorder::SnapshotReason::VerifiedWrite
                                            : VSessionRecorder::SnapshotReason::Read);
    if (differences)
        *differences = found;
    // A check against a template that found differences did what it was
    // asked: the modem is not failing, and its drift is the snapshot's.
    if (!afterWrite && wasRead && !found.isEmpty())
        return finishStep(VSessionRecorder::Step::Verify, started, outcome, VOutcome::done(), outcome.text());
    return finishStep(VSessionRecorder::Step::Verify, started, outcome);
}

VOutcome VModemSession::compareWithModem(const VSettings &expected, QVector<VSettingsDiff::Entry> *differences,
                                         VSettings *readBack, bool *wasRead, bool afterWrite)
{
    differences->clear();
    *wasRead = false;
    if (expected.map().isEmpty())
        return VOutcome::done();
    const VOutcome outcome = read(readBack);
    if (!outcome.isDone())
        return outcome;
    *wasRead = true;
    // Only what was written counts; the modem holds more. Compared as text.
    const QVector<VSettingsDiff::Entry> entries = VSettingsDiff::compare(*readBack, expected);
    for (const VSettingsDiff::Entry &entry : entries) {
        if (entry.inRight)
            differences->append(entry);
    }
    if (differences->isEmpty())
        return VOutcome::done();
    QStringList keys;
    for (const VSettingsDiff::Entry &entry : qAsConst(*differences))
        keys << entry.key;
    if (!afterWrite)
        return VOutcome::classify(VFailure(VFailure::Kind::Mismatch,
                                           tr("Differs from the template in %1").arg(keys.join(QStringLiteral(", ")))));
    return VOutcome::classify(
        VFailure(VFailure::Kind::Mismatch,
                 tr("Read back differs from what was written in %1").arg(keys.join(QStringLiteral(", ")))));
}

VOutcome VModemSession::backup(const QString &path, VSettings *out)
{
    const QDateTime started = QDateTime::currentDateTime();
    VSettings settings;
    VOutcome outcome = read(&settings);
    if (outcome.isDone()) {
        outcome = saveBackup(settings, path);
        if (outcome.isDone() && out)
            out->assign(settings);
    }
    return finishStep(VSessionRecorder::Step::Backup, started, outcome);
}

VOutcome VModemSession::backupToFolder(const QString &folder, const QString &name, QString *savedPath)
{
    const QDateTime started = QDateTime::currentDateTime();
    VSettings settings;
    // The IMEI that names the backup is asked on the read's own link.
    m_identityWanted = name.isEmpty();
    VOutcome outcome = read(&settings);
    m_identityWanted = false;
    if (outcome.isDone()) {
        QString modem = name;
        if (modem.isEmpty()) {
            // A modem that does not tell its IMEI is backed up all the
            // same; what another link's modem said does not name it.
            modem = backupName(m_infoLink == m_link ? m_info.imei() : QString());
        }
        const QString path = backupPath(folder, modem, QDateTime::currentDateTime());
        QString why;
        if (!VPrivateFile::makeFolder(folder, &why)) {
            outcome = VOutcome::classify(VFailure(VFailure::Kind::File, why));
        } else {
            outcome = saveBackup(settings, path);
            if (outcome.isDone() && savedPath)
                *savedPath = path;
        }
    }
    return finishStep(VSessionRecorder::Step::Backup, started, outcome);
}

VOutcome VModemSession::saveBackup(const VSettings &settings, const QString &path)
{
    // A modem that answers GET with nothing gives nothing to go back to:
    // that is a failed backup, and what depends on it does not go on.
    if (settings.map().isEmpty())
        return VOutcome::classify(
            VFailure(VFailure::Kind::BadAnswer, tr("The modem sent no settings; no backup was saved")));
    if (!settings.save(path, VSettings::SaveMode::New))
        return VOutcome::classify(VFailure(VFailure::Kind::File, !settings.errorText().isEmpty()
                                                                     ? settings.errorText()
                                                                     : tr("Cannot save the backup to %1").arg(path)));
    recordSnapshot(settings, VSessionRecorder::SnapshotReason::Backup);
    return VOutcome::done();
}

QString VModemSession::backupPath(const QString &folder, const QString &name, const QDateTime &taken)
{
    const QDir dir(folder);
    const QString stamp = taken.toString(StampFormat);
    QString path = dir.filePath(QStringLiteral("%1-%2.vcfg").arg(name, stamp));
    // A second backup within the same second must not replace the first.
    for (int n = 2; QFileInfo::exists(path) || QFileInfo(path).isSymLink(); ++n)
        path = dir.filePath(QStringLiteral("%1-%2-%3.vcfg").arg(name, stamp).arg(n));
    return path;
}

QString VModemSession::backupName(const QString &imei)
{
    // The IMEI comes from the modem: only what is safe in a file name stays.
    QString name = imei;
    name.remove(QRegularExpression(QStringLiteral("[^A-Za-z0-9_]")));
    return name.isEmpty() ? UnknownModem : name;
}

VOutcome VModemSession::askInfo(VModemInfo *out, const QString &progressText, InfoLink link)
{
    VOutcome outcome;
    if (!ensureChannel(&outcome))
        return outcome;
    VCommand command(VModemCommands::Command::Info,
                     progressText.isEmpty() ? QCoreApplication::translate("Info", "Info") : progressText, m_channel,
                     m_progress);
    command.multiLine = true;
    command.setLeavesLinkUp(link != InfoLink::OwnLink);
    // Opening the link for INFO asks no second INFO for the records.
    const bool wasIdentifying = m_identifying;
    m_identifying = true;
    if (link == InfoLink::OpenNow) {
        if (command.runOnOpenLink()) {
            outcome = VOutcome::done();
        } else {
            outcome = VOutcome::classify(command.failure(), cancelRequested());
            // A late answer must not be taken for the next command's.
            m_channel->discardStaleInput();
        }
    } else {
        outcome = run(command);
    }
    m_identifying = wasIdentifying;
    if (!outcome.isDone()) {
        if (m_channel && m_channel->isConnected())
            recordReached();
        return outcome;
    }
    // An echoing line would carry the password into the items shown,
    // recorded and written.
    QStringList lines;
    for (const QString &line : qAsConst(command.lines))
        lines << m_channel->scrubbed(line);
    m_info = VModemInfo::parse(lines);
    m_infoLink = m_link;
    if (out)
        *out = m_info;
    // Another IMEI than the last link's: another modem on this connection.
    const QString imei = m_info.imei();
    if (!imei.isEmpty()) {
        const QString before = m_lastImei;
        m_lastImei = imei;
        if (!before.isEmpty() && before != imei)
            emit otherModem(before, imei);
    }
    // Who the modem is, for the records: told again with what INFO says.
    if (m_modem.imei != m_info.imei() || m_modem.hardwareVersion != m_info.hardwareVersion()
        || m_modem.firmwareVersion != m_info.firmwareVersion()) {
        m_modem.imei = m_info.imei();
        m_modem.hardwareVersion = m_info.hardwareVersion();
        m_modem.firmwareVersion = m_info.firmwareVersion();
        m_reached = false;
    }
    recordReached();
    return outcome;
}

VOutcome VModemSession::info(VModemInfo *out, const QString &progressText)
{
    const QDateTime started = QDateTime::currentDateTime();
    VOutcome outcome;
    if (m_spareInfo && m_channel && m_channel->isConnected()) {
        m_spareInfo = false;
        if (out)
            *out = m_info;
        outcome = VOutcome::done();
    } else {
        outcome = askInfo(out, progressText);
    }
    // The radio status INFO carries is a signal reading like any other.
    if (outcome.isDone() && !m_info.signal().isEmpty())
        recordSignal(m_info.signalReading(QDateTime::currentDateTime()));
    return finishStep(VSessionRecorder::Step::Info, started, outcome);
}

VOutcome VModemSession::signalReading(VSignalReading *out, bool leaveLinkUp)
{
    const QDateTime started = QDateTime::currentDateTime();
    VModemInfo info;
    const VOutcome outcome = askInfo(&info, QCoreApplication::translate("VSignalMonitor", "Reading signal..."),
                                     leaveLinkUp ? InfoLink::LeaveUp : InfoLink::OwnLink);
    if (outcome.isDone()) {
        const VSignalReading reading = info.signalReading(QDateTime::currentDateTime());
        recordSignal(reading);
        if (out)
            *out = reading;
    }
    return finishStep(VSessionRecorder::Step::SignalReading, started, outcome);
}

QString VModemSession::FirmwareReport::advice() const
{
    if (complete || (!erased && !mayBeErased))
        return QString();
    if (!erased) {
        return QCoreApplication::translate(
            "VFirmwareUpgrade",
            "The modem may have erased its firmware (ERF went out, its answer did not come): do not reset it or "
            "switch it off; run the update again with the same file.");
    }
    return QCoreApplication::translate("VFirmwareUpgrade",
                                       "The modem's firmware is erased and %1 of %2 blocks were written: the modem "
                                       "has no complete firmware now. Do not reset it or switch it off; run the "
                                       "update again with the same file (see the guide's firmware recovery).")
        .arg(blocksWritten)
        .arg(blocksTotal);
}

QString VModemSession::infoHardware()
{
    // Asked on this link: the modem behind it may not be the last one.
    if (m_infoLink != m_link && m_channel && m_channel->isConnected())
        askInfo(nullptr, QString(), InfoLink::LeaveUp);
    return m_infoLink == m_link ? m_info.hardwareVersion() : QString();
}

VOutcome VModemSession::firmware(const QString &fileName, bool eraseSettings, FirmwareReport *report)
{
    const QDateTime started = QDateTime::currentDateTime();
    VOutcome outcome;
    FirmwareReport local;
    FirmwareReport &r = report ? *report : local;
    r = FirmwareReport();
    if (ensureChannel(&outcome)) {
        VFirmwareUpgrade upgrade(m_channel, m_progress);
        upgrade.setFileName(fileName);
        upgrade.setResetSettings(eraseSettings);
        if (!upgrade.check()) {
            outcome = VOutcome::classify(upgrade.failure());
        } else {
            // INFO's HARD against VER: asked on the link the update takes.
            outcome = open();
            if (outcome.isDone()) {
                upgrade.setInfoHardware(infoHardware());
                outcome = run(upgrade);
            }
        }
        using State = VFirmwareUpgrade::FlashState;
        r.mayBeErased = upgrade.flashState() == State::MayBeErased;
        r.erased = upgrade.flashState() == State::Erased || upgrade.flashState() == State::Complete;
        r.complete = upgrade.flashState() == State::Complete;
        r.blocksWritten = upgrade.blocksWritten();
        r.blocksTotal = upgrade.blocksTotal();
        r.checkedAfter = upgrade.checkedAfterUpdate();
    }
    return finishStep(VSessionRecorder::Step::Firmware, started, outcome);
}

VOutcome VModemSession::checkFirmware(const QString &fileName)
{
    VOutcome outcome;
    if (!ensureChannel(&outcome))
        return outcome;
    VFirmwareUpgrade check(m_channel, m_progress);
    check.setFileName(fileName);
    check.setCheckOnly(true);
    if (!check.check())
        return VOutcome::classify(check.failure());
    outcome = open();
    if (!outcome.isDone())
        return outcome;
    check.setInfoHardware(infoHardware());
    return run(check);
}

VOutcome VModemSession::changePassword(const QString &newPassword, PasswordAfterChange *holds)
{
    PasswordAfterChange local;
    PasswordAfterChange &after = holds ? *holds : local;
    after = PasswordAfterChange::Old;
    const QDateTime started = QDateTime::currentDateTime();
    VOutcome outcome;
    if (!ensureChannel(&outcome))
        return finishStep(VSessionRecorder::Step::PasswordChange, started, outcome);
    // Refused before even logging in: a password the login could never
    // send back would lock the modem out.
    if (VPasswordChange::checkNewPassword(newPassword) != VPasswordChange::PasswordProblem::None)
        return finishStep(VSessionRecorder::Step::PasswordChange, started,
                          VOutcome::classify(
                              VFailure(VFailure::Kind::NotSendable,
                                       QCoreApplication::translate("VPasswordChange",
                                                                   "The new password cannot be sent to the modem"))));
    // An earlier change whose answer was lost may have gone through: a
    // login refused with the old password but taken with the new one says
    // it did.
    const bool mayHaveChanged = m_channel->passwordMayHaveChanged();
    outcome = open();
    if (outcome.kind() == VOutcome::Kind::LoginRefused && mayHaveChanged) {
        const QString oldPassword = m_channel->password();
        m_channel->setPassword(newPassword);
        outcome = open();
        if (outcome.isDone()) {
            qCDebug(lcSession) << "the lost password change had gone through";
            after = PasswordAfterChange::New;
            return finishStep(VSessionRecorder::Step::PasswordChange, started, outcome);
        }
        m_channel->setPassword(oldPassword);
    }
    if (outcome.isDone()) {
        VPasswordChange change(m_channel, m_progress);
        change.setNewPassword(newPassword);
        outcome = run(change);
        switch (change.result()) {
        case VPasswordChange::Result::NotSent:
        case VPasswordChange::Result::Kept:
            after = PasswordAfterChange::Old;
            break;
        case VPasswordChange::Result::Changed:
            after = PasswordAfterChange::New;
            break;
        case VPasswordChange::Result::Unknown:
            after = PasswordAfterChange::Unknown;
            break;
        }
    } else if (mayHaveChanged && outcome.kind() != VOutcome::Kind::LoginRefused) {
        after = PasswordAfterChange::Unknown;
    }
    return finishStep(VSessionRecorder::Step::PasswordChange, started, outcome);
}

VOutcome VModemSession::command(VModemCommands::Command command, const QString &progressText)
{
    VOutcome outcome;
    if (!ensureChannel(&outcome))
        return outcome;
    VCommand exchange(command, progressText, m_channel, m_progress);
    return run(exchange);
}

VOutcome VModemSession::reset()
{
    const QDateTime started = QDateTime::currentDateTime();
    return finishStep(VSessionRecorder::Step::Reset, started,
                      command(VModemCommands::Command::Reset, tr("Resetting Modem...")));
}

VOutcome VModemSession::defaults()
{
    const QDateTime started = QDateTime::currentDateTime();
    return finishStep(VSessionRecorder::Step::Defaults, started,
                      command(VModemCommands::Command::FactoryDefaults, tr("Writing default Modem settings...")));
}

// --- recording --------------------------------------------------------------------
// A recorder must not throw; if one does anyway, the modem operation goes
// on as if nothing was recorded.

VOutcome VModemSession::recordOperation(VSessionRecorder::Step step, const QDateTime &started, const VOutcome &outcome)
{
    return finishStep(step, started, outcome);
}

VOutcome VModemSession::finishStep(VSessionRecorder::Step step, const QDateTime &started, const VOutcome &outcome)
{
    return finishStep(step, started, outcome, outcome, QString());
}

VOutcome VModemSession::finishStep(VSessionRecorder::Step step, const QDateTime &started, const VOutcome &outcome,
                                   const VOutcome &recorded, const QString &note)
{
    if (!m_recorder)
        return outcome;
    VSessionRecorder::Operation operation;
    operation.step = step;
    operation.started = started;
    operation.finished = QDateTime::currentDateTime();
    operation.outcome = recorded;
    operation.note = note;
    operation.origin = m_origin;
    try {
        m_recorder->operationFinished(m_modem, operation);
    } catch (...) {
        qCWarning(lcSession) << "the recorder failed on" << VSessionRecorder::stepName(step);
    }
    // The step's snapshot after the step: the records keep the order in
    // which a step and what it took came about.
    recordPendingSnapshot();
    return outcome;
}

void VModemSession::recordPendingSnapshot()
{
    if (!m_pendingSnapshot)
        return;
    const PendingSnapshot pending = *m_pendingSnapshot;
    m_pendingSnapshot.reset();
    try {
        m_recorder->settingsSnapshot(m_modem, pending.values, pending.why, pending.taken);
    } catch (...) {
        qCWarning(lcSession) << "the recorder failed on a settings snapshot";
    }
}

void VModemSession::recordReached()
{
    if (!m_recorder || m_reached)
        return;
    m_reached = true;
    try {
        m_recorder->modemReached(m_modem, QDateTime::currentDateTime());
    } catch (...) {
        qCWarning(lcSession) << "the recorder failed on a reached modem";
    }
}

void VModemSession::recordSnapshot(const VSettings &settings, VSessionRecorder::SnapshotReason why)
{
    if (!m_recorder)
        return;
    // Recorded once the step's operation is (finishStep).
    recordPendingSnapshot();
    m_pendingSnapshot.reset(
        new PendingSnapshot{VSettingsSchema::textValues(settings.map()), why, QDateTime::currentDateTime()});
}

void VModemSession::recordSignal(const VSignalReading &reading)
{
    if (!m_recorder)
        return;
    try {
        m_recorder->signalReading(m_modem, reading);
    } catch (...) {
        qCWarning(lcSession) << "the recorder failed on a signal reading";
    }
}
