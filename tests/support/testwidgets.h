#pragma once

#include <QObject>
#include <QString>

class Progress;

// The named child of root; a missing one ends the test program at once, as
// every later step would dereference it.
template<typename T>
T *requireChild(const QObject *root, const QString &name)
{
    T *child = root->findChild<T *>(name);
    if (!child)
        qFatal("no %s named %s", T::staticMetaObject.className(), qPrintable(name));
    return child;
}

// Clicks the progress dialog's Cancel button ms milliseconds from now, as
// a user would while the work runs.
void pressCancelAfter(Progress &progress, int ms);
