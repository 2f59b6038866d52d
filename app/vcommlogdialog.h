#pragma once

#include <QDialog>
#include <QScopedPointer>

class VCommLog;
class VCommLogView;

namespace Ui {
class VCommLogDialog;
}

// The non-modal window that shows the channel traffic.
class VCommLogDialog : public QDialog
{
    Q_OBJECT

public:
    explicit VCommLogDialog(QWidget *parent = nullptr);
    ~VCommLogDialog() override;

    VCommLog *commLog() const { return m_log; }
    VCommLogView *logView() const { return m_view; }

    // Writes the log as a text file, every block headed by its time; false,
    // after telling the user why, when the file cannot be written.
    bool saveLog(const QString &path);

protected:
    void changeEvent(QEvent *event) override;

private slots:
    void on_pushButton_clicked();
    void on_btnSave_clicked();
    void on_btnCopy_clicked();
    void on_chkTimestamps_toggled(bool checked);

private:
    void fitWholeLines();
    QScopedPointer<Ui::VCommLogDialog> ui;
    VCommLog *m_log = nullptr;
    VCommLogView *m_view = nullptr;
};
