#pragma once

#include <QObject>
#include <QString>
#include <QVariant>

class VSettings;

// Something that shows part of a settings store and lets the user edit it.
// The store calls refresh() whenever its values change; the view reports the
// user's edits through updated().
class VSettingsView : public QObject
{
    Q_OBJECT

public:
    explicit VSettingsView(QObject *parent = nullptr)
        : QObject(parent)
    {
    }

    // Re-read every key this view shows.
    virtual void refresh(VSettings *settings) = 0;

signals:
    void updated(VSettingsView *sender, QString key, QVariant value);
};
