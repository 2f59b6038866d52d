#pragma once

#include "inventory/vinventoryreports.h"

#include <QVector>
#include <QWidget>

class InventoryWorker;
class QLabel;
class QLineEdit;
class QPushButton;
class QStandardItemModel;
class QTableView;

// The inventory window's "Changes" view: every settings change across the
// fleet in a time (from, to, and the keys asked for), as
// `brenox-cli inventory changes` lists them: when, which modem, which key,
// old and new value, and the operation that made it (who and from where).
// Secrets are masked; one sealed with a key this program does not hold
// shows as changed.
class InventoryChangesView : public QWidget
{
    Q_OBJECT

public:
    enum Column { TimeColumn, ModemColumn, NameColumn, KeyColumn, BeforeColumn, AfterColumn, ByColumn, ColumnCount };

    explicit InventoryChangesView(QWidget *parent = nullptr);

    // The inventory asked (owned by the window; null: nothing to ask),
    // through the window's worker, so that the GUI thread never waits on
    // the database (and the connection stays in the worker's thread).
    void setInventory(const VInventory *inventory, InventoryWorker *worker);
    // Fills the fields as a user types them and asks; false with the
    // reason in the view's status line.
    bool setFilter(const QString &since, const QString &until, const QString &keys);
    // Asks the inventory again with the fields as they stand.
    bool refresh();

    QStandardItemModel *model() const { return m_model; }
    QTableView *table() const { return m_table; }
    QString statusText() const;

signals:
    // A change was double-clicked: the window shows that modem's history.
    void modemChosen(const QString &identity);

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslate();
    void showStatus(const QString &text);

    const VInventory *m_inventory = nullptr;
    InventoryWorker *m_worker = nullptr;
    QLabel *m_sinceLabel = nullptr;
    QLineEdit *m_since = nullptr;
    QLabel *m_untilLabel = nullptr;
    QLineEdit *m_until = nullptr;
    QLabel *m_keyLabel = nullptr;
    QLineEdit *m_keys = nullptr;
    QPushButton *m_showButton = nullptr;
    QTableView *m_table = nullptr;
    QStandardItemModel *m_model = nullptr;
    QLabel *m_status = nullptr;
    int m_shown = -1; // changes shown, -1 before the first question
};
