#pragma once

#include "settings/vsettingsview.h"

// A view that shows nothing: attached to a settings store, it reports every
// change of the store's values (an edit in the form, a read, a load), so
// that the window can tell whether the form still matches its file.
class VSettingsWatch : public VSettingsView
{
    Q_OBJECT

public:
    explicit VSettingsWatch(QObject *parent = nullptr)
        : VSettingsView(parent)
    {
    }

    void refresh(VSettings *) override { emit changed(); }

signals:
    void changed();
};
