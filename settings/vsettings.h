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
// or toString, so 1 and "1" mean the same. Keys the tool does not know are
// kept and written back out; keys a command cannot carry are refused where
// they come in (a settings file, the modem's answer) and before a write.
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

    // How save treats a file already at the name: KeepOthers keeps its
    // entries the store lacks (the window's Save), Whole replaces it with
    // the store alone, New (a backup) never touches an existing file.
    enum class SaveMode { KeepOthers, Whole, New };

    // Both leave the store unchanged on failure and say why in errorText,
    // naming the file (and the line at fault). A save goes through
    // VPrivateFile: private, complete or not at all, never through a link.
    bool load(const QString &fileName);
    bool save(const QString &fileName, SaveMode mode = SaveMode::KeepOthers) const;
    // The store as a settings file; with base (a settings file's bytes),
    // base's entries the store lacks are kept. Empty with errorText set
    // when it cannot be made.
    QByteArray text(const QByteArray &base = QByteArray()) const;
    QString errorText() const { return m_errorText; }

    // While set, edits reported by views are dropped (the form reports its
    // own refilling during a language switch).
    bool locked = false;

public slots:
    void update(VSettingsView *sender, const QString &key, const QVariant &value);

private:
    void notifyViews(VSettingsView *skip);

    QMap<QString, QVariant> m_map;
    // Why the last load or save failed; a save does not change the settings.
    mutable QString m_errorText;
    // A view that goes away before its store must not be called again.
    QList<QPointer<VSettingsView>> m_views;
};
