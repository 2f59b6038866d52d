#pragma once

#include "inventory/vinventory.h"
#include "inventory/vinventorylocation.h"

#include <QMap>
#include <QString>
#include <QVector>
#include <QWidget>

#include <functional>

class InventoryChangesView;
class InventoryModel;
class InventoryWorker;
class QLabel;
class QLineEdit;
class QPushButton;
class QSortFilterProxyModel;
class QTabWidget;
class QTableView;
class QTableWidget;
class QTreeWidget;

// Tools > Inventory: the fleet's modems in a table (filter field, sortable
// columns, which of them differ from a template file), and for the selected
// modem its history: each settings snapshot with the keys that changed
// against the one before highlighted, the operations between them, and
// "Load into Form", which hands a snapshot's values to the main window.
// Secret values are shown masked; the values handed on are the modem's.
// A second tab, "Changes", lists what changed across the fleet in a time.
class InventoryWindow : public QWidget
{
    Q_OBJECT

public:
    explicit InventoryWindow(QWidget *parent = nullptr);
    ~InventoryWindow() override;

    // Opens the inventory the preferences name (the default file unless
    // BRENOX_INVENTORY or Inventory/Url says otherwise) and fills the table.
    bool openDefault();
    // Opens this one; false with the reason shown in the window. The
    // database is asked in a thread of the window's own (InventoryWorker):
    // the window stays drawn while it answers. first runs there before.
    bool openInventory(const VInventoryLocation &location, const std::function<void()> &first = {});
    // Reads the table again from the inventory.
    bool refresh();
    // Judges every modem against this settings file (empty: no template).
    bool setTemplateFile(const QString &fileName);

    void setFilterText(const QString &text);
    // Selects the modem of this identity; false when it is not shown.
    bool selectModem(const QString &identity);
    // Selects the snapshot of the selected modem's history, 0 the oldest.
    bool selectSnapshot(int index);
    QString selectedModem() const;

    QSortFilterProxyModel *proxy() const { return m_proxy; }
    InventoryModel *model() const { return m_model; }
    QTreeWidget *historyView() const { return m_history; }
    QTableWidget *valuesView() const { return m_values; }
    QPushButton *loadButton() const { return m_loadButton; }
    QTableView *table() const { return m_table; }
    QString statusText() const;
    // The "Changes" tab: what changed across the fleet in a time.
    InventoryChangesView *changesView() const { return m_changes; }
    QTabWidget *tabs() const { return m_tabs; }

signals:
    // The values of the chosen snapshot, as the modem held them.
    void loadIntoForm(const QMap<QString, QString> &values);

protected:
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void retranslate();
    void browseTemplate();
    void showHistory();
    void showSnapshot();
    void loadSelected();
    void showStatus(const QString &text);
    void showCount();
    void fitColumns();
    void fitLastColumn();
    static QString operationText(const VInventory::Operation &operation);

    VInventory m_inventory;
    InventoryModel *m_model = nullptr;
    QSortFilterProxyModel *m_proxy = nullptr;
    InventoryWorker *m_worker = nullptr;
    QLabel *m_filterLabel = nullptr;
    QLineEdit *m_filter = nullptr;
    QLabel *m_templateLabel = nullptr;
    QPushButton *m_templateButton = nullptr;
    QPushButton *m_clearTemplateButton = nullptr;
    QPushButton *m_refreshButton = nullptr;
    QTableView *m_table = nullptr;
    QLabel *m_historyLabel = nullptr;
    QTreeWidget *m_history = nullptr;
    QTableWidget *m_values = nullptr;
    QPushButton *m_loadButton = nullptr;
    QLabel *m_status = nullptr;
    QTabWidget *m_tabs = nullptr;
    InventoryChangesView *m_changes = nullptr;
    int m_lastColumnWidth = 0; // what the last column's contents need

    QString m_templateFile;
    QMap<QString, QString> m_template;
    QString m_shownModem;
    QVector<VInventory::HistoryEntry> m_entries;
};
