/*
 * Shows how far a piece of work has come and carries the wish to cancel back to it. start() only
 * arms a single-shot timer, which shows the dialog if stop() has not come first. Cancelling merely
 * sets a flag: the work has to poll isCancelled() and end by itself.
 */
#include "app/progress.h"
#include "ui_progress.h"

#include <QLoggingCategory>
#include <QTimer>

Q_LOGGING_CATEGORY(lcProgress, "brenox.progress", QtWarningMsg)

namespace {
constexpr int ShowDelayMs = 500;
}

Progress::Progress(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::Progress)
{
    ui->setupUi(this);
    cancelled = false;
    ui->lblMessage->setText(QString());
    setModal(true);
    // Blocks the main window only, so the rest of the desktop stays usable.
    setWindowModality(Qt::WindowModal);

    showTimer = new QTimer(this);
    showTimer->setInterval(ShowDelayMs);
    showTimer->setSingleShot(true);
    connect(showTimer, &QTimer::timeout, this, &Progress::on_timeout);
}

Progress::~Progress() = default;

void Progress::start()
{
    ui->progressBar->setMaximum(100);
    showTimer->start();
    // Once cancel() has set ending, each later piece of work starts out already cancelled.
    cancelled = ending;
    ui->lblMessage->clear();
}

void Progress::report(double fraction, const QString &text)
{
    qCDebug(lcProgress) << "Report progress" << fraction;
    // A negative fraction means the length is unknown: a range of 0 to 0 makes the bar a busy
    // indicator. The next fraction from 0 up restores 100, so 0.25 gives 25.
    if (fraction < 0) {
        ui->progressBar->setMaximum(0);
        ui->progressBar->setValue(0);
    } else {
        if (ui->progressBar->maximum() == 0)
            ui->progressBar->setMaximum(100);
        const int value = static_cast<int>(ui->progressBar->maximum() * fraction);
        qCDebug(lcProgress) << "Report progress (value)" << value;
        ui->progressBar->setValue(value);
    }
    if (!text.isEmpty())
        ui->lblMessage->setText(text);
}

void Progress::stop()
{
    cancelled = false;
    showTimer->stop();
    hide();
}

bool Progress::isCancelled() const
{
    return cancelled;
}

void Progress::on_btnCancel_clicked()
{
    requestCancel();
}

void Progress::reject()
{
    // Not hidden: a dialog gone while the work goes on would leave the
    // window looking idle.
    requestCancel();
}

void Progress::requestCancel()
{
    if (cancelled)
        return;
    cancelled = true;
    ui->lblMessage->setText(tr("Cancelling..."));
}

void Progress::on_timeout()
{
    show();
}
