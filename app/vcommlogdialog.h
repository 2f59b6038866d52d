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

private slots:
    void on_pushButton_clicked();

private:
    QScopedPointer<Ui::VCommLogDialog> ui;
    VCommLog *m_log = nullptr;
    VCommLogView *m_view = nullptr;
};
