#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>

class QTimer;
class QWidget;

// Answers the modal dialogs that come up while a test runs a window's
// action: exec() returns only when the dialog closes, so the test cannot
// act on it in line. Every new modal dialog is recorded by class name and
// handed to the handler, which must close it (the default rejects it).
// The progress dialog is left alone: it belongs to the work, not to the
// question being asked. A dialog still up after a long while is rejected,
// so that a test fails instead of hanging.
class ModalDriver : public QObject
{
    Q_OBJECT

public:
    using Handler = std::function<void(QWidget *dialog)>;

    explicit ModalDriver(Handler handler = Handler(), QObject *parent = nullptr);
    ~ModalDriver() override;

    void setHandler(Handler handler) { m_handler = std::move(handler); }
    // Class names of the modal dialogs seen, in order; "stuck:" marks one
    // that had to be closed by force.
    QStringList seen;

    static void reject(QWidget *dialog);

private:
    void poll();

    Handler m_handler;
    QTimer *m_timer = nullptr;
    QPointer<QWidget> m_current;
    int m_pollsOnCurrent = 0;
};

// Fills the connection dialog for the direct serial channel with a typed
// port path and the modem password, and presses OK. False (the dialog
// rejected) when the dialog does not look as expected.
bool acceptDirectSerial(QWidget *dialog, const QString &port, const QString &password);

// The value of every editable widget below root (text, number, index,
// check state, enabled state), one "name=value" entry each, in a fixed
// order; unnamed widgets are named by class and position.
QStringList formSnapshot(QWidget *root);
