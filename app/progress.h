#pragma once

#include <QDialog>
#include <QScopedPointer>

class QTimer;

namespace Ui {
class Progress;
}

// The one progress and cancel sink of the program. Work that ends within
// half a second never shows the dialog.
class Progress : public QDialog
{
    Q_OBJECT

public:
    explicit Progress(QWidget *parent = nullptr);
    ~Progress() override;

    void start();
    void report(double fraction, const QString &text);
    void stop();
    bool isCancelled() const;

private slots:
    void on_btnCancel_clicked();

private:
    // Connected to the show timer directly (not a by-name slot).
    void on_timeout();

    QScopedPointer<Ui::Progress> ui;
    bool cancelled = false;
    QTimer *showTimer = nullptr;
};
