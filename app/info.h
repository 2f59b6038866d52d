#pragma once

#include <QDialog>
#include <QScopedPointer>
#include <QStringList>

class Progress;
class VChannel;
class VModemInfo;
class VModemSession;

namespace Ui {
class frmInfo;
}

// Shows the modem's identity and radio status (INFO) as aligned
// label/value lines; the query runs already in the constructor.
class Info : public QDialog
{
    Q_OBJECT

public:
    // Asks through the caller's session (the window's).
    explicit Info(VModemSession &session, QWidget *parent = nullptr);
    // Asks through a session of its own around channel.
    Info(VChannel *channel, Progress *progress, QWidget *parent = nullptr);
    ~Info() override;

    void refresh();
    void showInfo(const QStringList &lines);
    void showInfo(const VModemInfo &info);

private slots:
    void on_btnRefresh_clicked();
    void on_btnCopy_clicked();

private:
    void setUp();

    QScopedPointer<Ui::frmInfo> ui;
    QScopedPointer<VModemSession> m_ownSession;
    VModemSession *m_session = nullptr;
};
