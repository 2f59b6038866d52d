#pragma once

#include "channels/vconnectionspec.h"
#include "protocol/vsignalreading.h"
#include "settings/vsettingsdiff.h"
#include "vocabulary/vmodemcommands.h"
#include "protocol/vmodeminfo.h"
#include "workflow/voperationorigin.h"
#include "workflow/voutcome.h"
#include "workflow/vsessionrecorder.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVector>

#include <functional>
#include <limits>
#include <memory>

class ProgressSink;
class VChannel;
class VCommLog;
class VProtocol;
class VSettings;

// A session on one modem: the channel, its progress sink and traffic log,
// and the steps every front end runs on it (read, write with verify,
// backup, info, firmware, password change, reset, defaults, a signal
// reading). Each step hands its operation to VProtocol::run, which checks
// it, marks the channel busy, opens the link and closes one that does not
// stay up; where that run stopped (VProtocol::failedAt) tells a refusal
// before opening, a failed opening and a refused command apart, and the
// step ends in a VOutcome decided in one place. The window, the command line and batch runs only
// choose the steps and show what came back.
//
// Built from a connection description, the session makes the channel
// (VConnectionSpec::createChannel, when first needed), owns it and closes
// it properly in finish() (START on a cable, the hang-up of a call, the TCP
// goodbye). Built around a channel the caller owns (the window keeps one
// between operations), it uses it and leaves it to its owner.
//
// With a recorder set, every step is reported to it after it ended, from
// one place (see VSessionRecorder); recording never changes an outcome.
// So that the records know the modem by its IMEI, a session with a
// recorder asks INFO once on every new link, as the channel reports it
// connected and before the step's own command: another modem may answer
// behind the same address or cable on the next link. The session names
// the link by the channel's own description (VChannel::connectionSpec())
// until then.
class VModemSession : public QObject
{
    Q_OBJECT

public:
    VModemSession(const VConnectionSpec &connection, const QString &password, QObject *parent = nullptr);
    explicit VModemSession(VChannel *channel, QObject *parent = nullptr);
    ~VModemSession() override;

    // Where progress goes and where Cancel comes from; set on the channel.
    void setProgress(ProgressSink *progress);
    ProgressSink *progress() const { return m_progress; }
    void setCommLog(VCommLog *log);
    // Whether the user or the run asked to stop, as the outcome's judge;
    // by default the progress sink's isCancelled(). A batch run asks its
    // own flag, which also holds between two pieces of work.
    void setCancelCheck(std::function<bool()> cancelRequested);
    void setRecorder(VSessionRecorder *recorder, const VOperationOrigin &origin);
    // An overall time limit for everything this session does from now on
    // (a batch row's): a step under way when it passes fails with text, a
    // step that would begin after it fails at once.
    void setDeadline(qint64 limitMs, const QString &text);
    bool deadlinePassed() const;

    // The channel; null until the first step or open() when the session
    // makes it, and when it could not be made.
    VChannel *channel() const;
    // The connection text the records name the modem by until INFO told
    // its IMEI; the description's text for a session that made its channel.
    QString connectionText() const { return m_modem.connection; }
    void setConnectionText(const QString &text) { m_modem.connection = text; }
    // What the last INFO of this session said (of the last link that was
    // asked); empty before one.
    const VModemInfo &lastInfo() const { return m_info; }

    // Makes the channel if need be and opens the link unless it is up.
    VOutcome open();
    // Closes the link if it is up (a batch run before another attempt);
    // the channel stays.
    void closeLink();
    // Ends the session: an owned channel is closed and deleted; a channel
    // of the caller's is left as it is. Also done by the destructor.
    void finish();
    // What went wrong when the link was last closed (a dial-up call the
    // local modem did not confirm hung up); empty otherwise.
    QString closingProblem() const { return m_closingProblem; }

    VOutcome readSettings(VSettings *out);

    struct WriteReport
    {
        bool written = false; // every packet acknowledged
        int keysAccepted = 0; // keys of the packets the modem acknowledged
        // The write failed after the modem took (or may have taken) part
        // of it: its settings may be a mix (VWriteSettings::mixedWarning).
        bool mayHoldMix = false;
        bool readBack = false; // verification read the modem back
        // The written keys whose values the modem does not hold (left: the
        // modem, right: what was written); only after a read-back.
        QVector<VSettingsDiff::Entry> differences;
        QStringList differingKeys() const;
    };
    // Sends every setting; with verify, reads them back and compares the
    // keys that were sent. Refused before the link is opened when a key
    // or value cannot be sent. The outcome is the write's when it failed,
    // else the read-back's, else refused "Read back differs ..." when the
    // modem kept other values (report.written tells the cases apart).
    // Records Write, and Verify when asked for.
    VOutcome writeSettings(const VSettings &settings, bool verify, WriteReport *report = nullptr);
    // Whether every setting can be written (what PUT can carry, with the
    // password the packets carry), without anything sent: what a front end
    // asks before it takes a backup for the write. Not recorded: the write
    // that follows is.
    VOutcome checkWrite(const VSettings &settings);
    // Reads the modem and compares the keys of expected (nothing is read
    // when it is empty); refused "Read back differs ..." on a difference.
    // Not after a write (a check against a template alone): refused
    // "Differs from the template ...", and the snapshot is a read's.
    VOutcome verifySettings(const VSettings &expected, QVector<VSettingsDiff::Entry> *differences = nullptr,
                            bool afterWrite = true);

    // Reads the settings and saves them to path (replaced whole).
    VOutcome backup(const QString &path, VSettings *out = nullptr);
    // Reads the settings and saves them into folder (made if missing) as
    // "<name>-<yyyyMMdd-HHmmss>.vcfg", never over an existing file. With
    // an empty name, the modem's IMEI (INFO is asked when this session has
    // not asked it yet; a modem that does not tell it is backed up as
    // "modem").
    VOutcome backupToFolder(const QString &folder, const QString &name, QString *savedPath = nullptr);
    // The first free "<name>-<stamp>.vcfg" (then "-2", "-3", ...) in folder.
    static QString backupPath(const QString &folder, const QString &name, const QDateTime &taken);
    // A modem-given name as a file name part: letters, digits and "_";
    // "modem" when nothing is left.
    static QString backupName(const QString &imei);

    // INFO; the progress line shows progressText (by default "Info").
    VOutcome info(VModemInfo *out = nullptr, const QString &progressText = QString());
    // Records a piece of work its caller did with this session's steps (a
    // batch row's come-back check, its restore) as one operation of its
    // own, started at started, under the modem the session knows; gives
    // outcome back.
    VOutcome recordOperation(VSessionRecorder::Step step, const QDateTime &started, const VOutcome &outcome);
    // What a firmware run left in the modem, for the words after it.
    struct FirmwareReport
    {
        // Whether the flash was erased (or may have been: ERF went out
        // without its answer), how many of the image's blocks the modem
        // acknowledged, and whether ENF was acknowledged.
        bool erased = false;
        bool mayBeErased = false;
        bool complete = false;
        int blocksWritten = 0;
        int blocksTotal = 0;
        // After the update the modem answered VER for the same hardware
        // (the protocol cannot read the image back).
        bool checkedAfter = false;
        // What the modem's state means and what to do; empty when the old
        // firmware is untouched or the update went through.
        QString advice() const;
    };
    // After a failed or cancelled run, the report says what the flash holds
    // (the front ends show its advice beside the outcome).
    VOutcome firmware(const QString &fileName, bool eraseSettings, FirmwareReport *report = nullptr);
    // Whether the file is a firmware image for this modem's hardware (the
    // file, then VER), without changing anything: what a front end asks
    // before it takes a backup for the update. Not recorded: the update
    // that follows is.
    VOutcome checkFirmware(const QString &fileName);
    // PSW. When an earlier change on this channel lost its answer and the
    // modem now refuses the old password, the new one is tried: taken, the
    // change had gone through.
    // Which password the modem holds after a change that did not end as
    // done: the old one, the new one, or not known.
    enum class PasswordAfterChange { Old, New, Unknown };
    VOutcome changePassword(const QString &newPassword, PasswordAfterChange *holds = nullptr);
    VOutcome reset();
    VOutcome defaults();
    // leaveLinkUp: a link that closes after every step (a cable) stays up
    // after a reading that went through, for the next one; the caller
    // closes it (closeLink()) when it is done.
    VOutcome signalReading(VSignalReading *out, bool leaveLinkUp = false);

signals:
    // INFO on a new link told another IMEI than the modem this session
    // last met: another modem stands behind the same connection now (its
    // records are its own).
    void otherModem(const QString &previousImei, const QString &imei);

private:
    bool cancelRequested() const;
    // Makes the channel when the session makes its own; false (with the
    // outcome) when it cannot be made.
    bool ensureChannel(VOutcome *outcome);
    // Runs one exchange (VProtocol::run checks, opens and closes); the outcome.
    VOutcome run(VProtocol &operation);
    VOutcome read(VSettings *out);
    // Saves a backup the step has read and records its snapshot.
    VOutcome saveBackup(const VSettings &settings, const QString &path);
    VOutcome compareWithModem(const VSettings &expected, QVector<VSettingsDiff::Entry> *differences,
                              VSettings *readBack, bool *wasRead, bool afterWrite = true);
    VOutcome command(VModemCommands::Command command, const QString &progressText);
    // Where INFO goes: a link of its own (closed after it on a cable), a
    // link left up for the step that follows, or the link that came up
    // just now, within its opening (identify()).
    enum class InfoLink { OwnLink, LeaveUp, OpenNow };
    VOutcome askInfo(VModemInfo *out, const QString &progressText, InfoLink link = InfoLink::OwnLink);
    // Asks the modem who it is on the link that is up, once per link, when
    // the records (or a backup named by the IMEI) want it; then tells the
    // recorder the modem was reached.
    void identify();
    // Whether identify() would ask: wanted, and not asked on this link yet.
    bool identityOwed() const;
    // The outcome of an opening that failed; wasUp: the link was up before.
    VOutcome openingFailed(bool wasUp);

    // The one place that tells the recorder; never lets it fail a step.
    VOutcome finishStep(VSessionRecorder::Step step, const QDateTime &started, const VOutcome &outcome);
    // The same, recording another outcome than the one returned (and a
    // note for one that went through).
    VOutcome finishStep(VSessionRecorder::Step step, const QDateTime &started, const VOutcome &outcome,
                        const VOutcome &recorded, const QString &note);
    void recordPendingSnapshot();
    void watchLinks();
    void linkCameUp();
    void forgetModem();
    void recordReached();
    void recordSnapshot(const VSettings &settings, VSessionRecorder::SnapshotReason why);
    void recordSignal(const VSignalReading &reading);

    VConnectionSpec m_spec;
    QString m_password;
    bool m_ownsChannel = false;
    QPointer<VChannel> m_channel;
    ProgressSink *m_progress = nullptr;
    VCommLog *m_commLog = nullptr;
    std::function<bool()> m_cancelRequested;
    VSessionRecorder *m_recorder = nullptr;
    VOperationOrigin m_origin;
    VSessionRecorder::Modem m_modem;
    bool m_reached = false;
    VModemInfo m_info;
    // Links counted as they come up; the one INFO last answered on.
    quint64 m_link = 0;
    quint64 m_infoLink = std::numeric_limits<quint64>::max();
    quint64 m_askedLink = std::numeric_limits<quint64>::max(); // the last link identify() asked
    QString m_lastImei; // the IMEI of the modem this session last met
    bool m_linkWentDown = false; // during the opening under way
    bool m_identityWanted = false; // a backup named by the IMEI: asked on the read's link
    struct PendingSnapshot
    {
        QMap<QString, QString> values;
        VSessionRecorder::SnapshotReason why;
        QDateTime taken;
    };
    std::unique_ptr<PendingSnapshot> m_pendingSnapshot; // taken by the step that runs
    // The INFO asked for the records as the link came up, not yet handed
    // to an info step: the step that follows on the same link takes it
    // rather than asking the modem a second time.
    bool m_spareInfo = false;
    bool m_identifying = false; // INFO is being asked: opening the link asks no other
    QString m_closingProblem;
    QDeadlineTimer m_deadline = QDeadlineTimer(QDeadlineTimer::Forever);
    QString m_deadlineText;
    // The hardware version INFO reported for the firmware step's check.
    QString infoHardware();
};
