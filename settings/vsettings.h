#pragma once

#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

class VSettingsView;

// The modem's settings: four-letter keys mapped to values, plus the views
// that show them. Values are ints or strings; consumers convert with toInt
// or toString, so 1 and "1" mean the same. Keys are never checked: whatever
// a file or the modem supplies is kept and written back out.
class VSettings : public QObject
{
    Q_OBJECT

public:
    explicit VSettings(QObject *parent = nullptr);

    // The process-wide store holding the built-in defaults.
    static VSettings *defaults();

    QVariant value(const QString &key, const QVariant &defaultValue = QVariant()) const;
    void setValue(const QString &key, const QVariant &value);
    // Views are not told: callers clear before refilling.
    void clear();
    // Takes over other's whole map; views and locked stay as they are.
    void assign(const VSettings &other);
    const QMap<QString, QVariant> &map() const { return m_map; }

    void addView(VSettingsView *view);
    void refreshViews();

    bool load(const QString &fileName);
    bool save(const QString &fileName) const;

    // While set, edits reported by views are dropped (the form reports its
    // own refilling during a language switch).
    bool locked = false;

public slots:
    void update(VSettingsView *sender, const QString &key, const QVariant &value);

private:
    void notifyViews(VSettingsView *skip);

    QMap<QString, QVariant> m_map;
    // A view that goes away before its store must not be called again.
    QList<QPointer<VSettingsView>> m_views;
};
