#pragma once

#include <QDialog>
#include <QMap>
#include <QScopedPointer>
#include <QVariant>

class Progress;
class VChannel;

namespace Ui {
class frmInfo;
}

// Shows the modem's identity and radio status (INFO) as aligned
// label/value lines; the query runs already in the constructor.
class Info : public QDialog
{
    Q_OBJECT

public:
    Info(VChannel *channel, Progress *progress, QWidget *parent = nullptr);
    ~Info() override;

    void refresh();
    void showInfo(const QStringList &lines);

private slots:
    void on_btnRefresh_clicked();
    void on_btnCopy_clicked();

private:
    QScopedPointer<Ui::frmInfo> ui;
    VChannel *m_channel = nullptr;
    Progress *m_progress = nullptr;
    QMap<QString, QVariant> m_labels;
};
