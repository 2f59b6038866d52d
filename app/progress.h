#pragma once

#include "channels/progresssink.h"

#include <QDialog>
#include <QScopedPointer>

class QTimer;

namespace Ui {
class Progress;
}

// The one progress and cancel sink of the program. Work that ends within
// half a second never shows the dialog.
class Progress : public QDialog, public ProgressSink
{
    Q_OBJECT

public:
    explicit Progress(QWidget *parent = nullptr);
    ~Progress() override;

    void start() override;
    void report(double fraction, const QString &text) override;
    void stop() override;
    bool isCancelled() const override;
    // Cancel from outside the dialog (a signal that ends the program), as
    // the Cancel button does; it holds for every later piece of work too.
    void cancel()
    {
        cancelled = true;
        ending = true;
    }

    // Escape and the title bar's close button mean Cancel: the work stops
    // as Cancel stops it (START and all), and the dialog stays up until it
    // has.
    void reject() override;

private slots:
    void on_btnCancel_clicked();

private:
    void requestCancel();
    // Connected to the show timer directly (not a by-name slot).
    void on_timeout();

    QScopedPointer<Ui::Progress> ui;
    bool cancelled = false;
    bool ending = false;
    QTimer *showTimer = nullptr;
};
