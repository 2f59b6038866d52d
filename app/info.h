#pragma once

#include <QDialog>
#include <QScopedPointer>
#include <QStringList>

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
    VModemSession *m_session = nullptr;
};
