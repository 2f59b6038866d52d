/*
 * Schedules a click on the dialog's btnCancel; the button is the timer's context, so no click
 * follows its destruction.
 */
#include "support/testwidgets.h"

#include "app/progress.h"

#include <QPushButton>
#include <QTimer>

void pressCancelAfter(Progress &progress, int ms)
{
    auto *cancel = requireChild<QPushButton>(&progress, QStringLiteral("btnCancel"));
    QTimer::singleShot(ms, cancel, &QPushButton::click);
}
