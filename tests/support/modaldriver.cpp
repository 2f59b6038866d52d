/*
 * Answers modal dialogs while the code under test is blocked in their event loops. A timer polls
 * for the active modal widget; each change to another one is noted in seen and passed to the
 * handler, or rejected when there is none. The free functions serve such handlers and tests: one
 * fills in and accepts the connection dialog, the other turns a form into comparable text.
 */
#include "support/modaldriver.h"

#include "app/connect.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>

namespace {
constexpr int PollMs = 10;
constexpr int StuckAfterPolls = 1000; // 10 s
} // namespace

ModalDriver::ModalDriver(Handler handler, QObject *parent)
    : QObject(parent)
    , m_handler(std::move(handler))
{
    m_timer = new QTimer(this);
    m_timer->setInterval(PollMs);
    connect(m_timer, &QTimer::timeout, this, &ModalDriver::poll);
    m_timer->start();
}

ModalDriver::~ModalDriver() = default;

void ModalDriver::reject(QWidget *dialog)
{
    // reject() also ends an exec() with the Rejected result; a modal widget that is no QDialog can
    // only be closed.
    if (auto *d = qobject_cast<QDialog *>(dialog))
        d->reject();
    else
        dialog->close();
}

void ModalDriver::poll()
{
    QWidget *modal = QApplication::activeModalWidget();
    // A Progress window is neither recorded nor handled, and however long it stays it does not
    // count as stuck.
    if (!modal || qstrcmp(modal->metaObject()->className(), "Progress") == 0)
        return;
    if (modal == m_current) {
        // Equality makes this happen once per stay: if the dialog survives the reject, the count
        // runs on past the limit without a second entry.
        if (++m_pollsOnCurrent == StuckAfterPolls) {
            seen << QStringLiteral("stuck:") + QLatin1String(modal->metaObject()->className());
            reject(modal);
        }
        return;
    }
    // Only the latest dialog is remembered. When polls have seen a nested dialog and then its
    // parent on top again, the parent counts as new: it is recorded and handled once more, so a
    // handler must bear a second call.
    m_current = modal;
    m_pollsOnCurrent = 0;
    seen << QLatin1String(modal->metaObject()->className());
    // Handled after this poll returns: a handler may bring up a nested
    // dialog (a question asked on accept), and a timer does not fire
    // again while its own slot is still running.
    QPointer<QWidget> dialog(modal);
    QTimer::singleShot(0, this, [this, dialog] {
        // The dialog may have been deleted between the poll and this call; the QPointer is null
        // then.
        if (!dialog)
            return;
        if (m_handler)
            m_handler(dialog);
        else
            reject(dialog);
    });
}

bool acceptDirectSerial(QWidget *dialog, const QString &port, const QString &password)
{
    auto *connectDialog = qobject_cast<Connect *>(dialog);
    auto *group = dialog->findChild<QGroupBox *>(QStringLiteral("groupSerialPort"));
    auto *optical = dialog->findChild<QCheckBox *>(QStringLiteral("chkOpticalMode"));
    auto *ports = dialog->findChild<QComboBox *>(QStringLiteral("cmbSerialPort"));
    auto *passwordEdit = dialog->findChild<QLineEdit *>(QStringLiteral("txtPassword"));
    auto *ok = dialog->findChild<QPushButton *>(QStringLiteral("btnOk"));
    if (!connectDialog || !group || !optical || !ports || !passwordEdit || !ok) {
        ModalDriver::reject(dialog);
        return false;
    }
    // Called by name through the meta-object, which works whatever the slot's access. A renamed
    // slot would still compile and fail only at run time, and the result is not looked at here.
    if (!group->isChecked())
        QMetaObject::invokeMethod(connectDialog, "on_groupSerialPort_clicked");
    optical->setChecked(false);
    ports->setEditText(port);
    passwordEdit->setText(password);
    ok->click();
    // Still visible after the click means the dialog did not accept the input. It is rejected so
    // that its event loop ends, and the caller gets false.
    if (connectDialog->isVisible()) {
        ModalDriver::reject(dialog);
        return false;
    }
    return true;
}

QStringList formSnapshot(QWidget *root)
{
    QStringList entries;
    const QList<QWidget *> widgets = root->findChildren<QWidget *>();
    for (int i = 0; i < widgets.size(); ++i) {
        QWidget *w = widgets.at(i);
        QString value;
        if (auto *edit = qobject_cast<QLineEdit *>(w)) {
            // The editors inside spin and combo boxes are reported there.
            if (qobject_cast<QAbstractSpinBox *>(w->parent()) || qobject_cast<QComboBox *>(w->parent()))
                continue;
            value = edit->text();
        } else if (auto *spin = qobject_cast<QSpinBox *>(w)) {
            value = QString::number(spin->value());
        } else if (auto *combo = qobject_cast<QComboBox *>(w)) {
            // The index, not the text: -1 stands for no selection, and text typed into an editable
            // box does not show.
            value = QString::number(combo->currentIndex());
        } else if (auto *button = qobject_cast<QAbstractButton *>(w)) {
            if (!button->isCheckable())
                continue;
            value = button->isChecked() ? QStringLiteral("checked") : QStringLiteral("unchecked");
        } else if (auto *group = qobject_cast<QGroupBox *>(w)) {
            if (!group->isCheckable())
                continue;
            value = group->isChecked() ? QStringLiteral("checked") : QStringLiteral("unchecked");
        } else {
            continue;
        }
        // An unnamed widget gets its class and its place among all child widgets, as in
        // "QLineEdit#7". Adding or removing a widget before it changes that name, so compare
        // snapshots of the same form only.
        const QString name = w->objectName().isEmpty()
                                 ? QStringLiteral("%1#%2").arg(QLatin1String(w->metaObject()->className())).arg(i)
                                 : w->objectName();
        // One arg() call with all three strings fills the places in a single pass, so a "%1"
        // inside a value stays as it is. A disabled box reads "name=2 (disabled)".
        entries << QStringLiteral("%1=%2%3").arg(name, value,
                                                 w->isEnabled() ? QString() : QStringLiteral(" (disabled)"));
    }
    return entries;
}
