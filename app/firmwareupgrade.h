#pragma once

#include <QDialog>
#include <QScopedPointer>

#include <functional>

class VModemSession;

namespace Ui {
class FirmwareUpgrade;
}

// Picks a firmware file and runs the upgrade on the current channel.
class FirmwareUpgrade : public QDialog
{
    Q_OBJECT

public:
    // Updates through the caller's session (the window's).
    explicit FirmwareUpgrade(VModemSession &session, QWidget *parent = nullptr);
    ~FirmwareUpgrade() override;

    QString fileName() const { return m_fileName; }
    // What the file dialog does with its answer; also usable without it.
    void setFileName(const QString &fileName);
    // Runs just before the update starts, once the file and the modem's
    // hardware version are known to fit (the window backs up the modem's
    // settings there); false leaves the modem alone.
    void setBeforeUpdate(std::function<bool()> beforeUpdate) { m_beforeUpdate = std::move(beforeUpdate); }
    // Asks before anything is erased (the file and the hardware it is for,
    // the modem's hardware and firmware, not to power the modem off), and
    // after an update that did not finish says that the modem may have no
    // complete firmware. The window asks; off by default.
    void setAskBeforeFlashing(bool ask) { m_askBeforeFlashing = ask; }
    // The outcome of the last update, as the dialog shows it.
    QString statusText() const;
    // Not while an update runs: the dialog stays until it has ended.
    void reject() override;

signals:
    // The dialog's status line changed: the window repeats it in its own.
    void statusChanged(const QString &text);

private slots:
    void on_btnSelectFirmware_clicked();
    void on_btnUpgrade_clicked();

private:
    bool confirmFlashing(quint8 fileHardwareVersion);
    void reportIncompleteUpdate(const QString &reason);
    void setRunning(bool running);
    // The status line is narrow: its tool tip holds a long message whole.
    void showStatus(const QString &text);
    QScopedPointer<Ui::FirmwareUpgrade> ui;
    VModemSession *m_session = nullptr;
    QString m_fileName;
    std::function<bool()> m_beforeUpdate;
    bool m_askBeforeFlashing = false;
    bool m_running = false;
};
