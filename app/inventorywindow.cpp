/*
 * Shows the modems of an inventory in a filtered, sorted table, the selected modem's history in a
 * tree and one snapshot's values beside it, with the fleet's changes on a second tab. Database
 * calls are handed to the worker as lambdas, and their answers fill the model or m_entries.
 * Selection drives the rest: a new current row runs showHistory, which rebuilds the tree and
 * selects the newest snapshot, and that in turn runs showSnapshot. Tree items carry indexes into
 * m_entries, so tree and list must be rebuilt together. An inventory has to be open before refresh
 * can list it; if none is, refresh opens the default one.
 */
#include "app/inventorywindow.h"

#include "app/inventorychangesview.h"
#include "app/inventorymodel.h"
#include "app/inventoryworker.h"
#include "settings/vsettings.h"
#include "settings/vsettingsschema.h"

#include <QShortcut>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFont>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QSortFilterProxyModel>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// Where a history item keeps its snapshot's index in m_entries (-1: an
// operation, or the operations since the last snapshot).
constexpr int EntryRole = Qt::UserRole + 1;
const QColor ChangedBackground(0xff, 0xf0, 0xb0);
} // namespace

// The widgets, both models and the worker are children of the window, so Qt deletes them with it.
// Texts are left empty here and set by retranslate at the end, once all the widgets it touches
// exist.
InventoryWindow::InventoryWindow(QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_model(new InventoryModel(this))
    , m_proxy(new QSortFilterProxyModel(this))
    , m_worker(new InventoryWorker(this))
{
    setObjectName(QStringLiteral("InventoryWindow"));
    // Escape closes it as it closes a dialog.
    connect(new QShortcut(QKeySequence::Cancel, this), &QShortcut::activated, this, &QWidget::close);
    m_proxy->setSourceModel(m_model);
    // The proxy compares SortRole values but filters on the display text, its default filter role,
    // so a user finds what the cells show while times and signals sort by value.
    m_proxy->setSortRole(InventoryModel::SortRole);
    // -1 makes the filter look in all columns instead of the first one alone.
    m_proxy->setFilterKeyColumn(-1);
    m_proxy->setFilterCaseSensitivity(Qt::CaseInsensitive);

    m_filterLabel = new QLabel(this);
    m_filter = new QLineEdit(this);
    m_filter->setObjectName(QStringLiteral("inventoryFilter"));
    m_filterLabel->setBuddy(m_filter);
    m_templateLabel = new QLabel(this);
    m_templateButton = new QPushButton(this);
    m_clearTemplateButton = new QPushButton(this);
    m_refreshButton = new QPushButton(this);
    auto *top = new QHBoxLayout;
    top->addWidget(m_filterLabel);
    top->addWidget(m_filter, 1);
    top->addSpacing(12);
    top->addWidget(m_templateLabel, 1);
    top->addWidget(m_templateButton);
    top->addWidget(m_clearTemplateButton);
    top->addWidget(m_refreshButton);

    m_table = new QTableView(this);
    // Tab leaves a table for the next input; the arrows go from cell to cell.
    m_table->setTabKeyNavigation(false);
    m_table->setModel(m_proxy);
    m_table->setSortingEnabled(true);
    m_table->sortByColumn(InventoryModel::ModemColumn, Qt::AscendingOrder);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setAlternatingRowColors(true);
    m_table->verticalHeader()->hide();
    // One line of text per row: a fleet is long.
    const int rowHeight = fontMetrics().height() + 6;
    m_table->verticalHeader()->setDefaultSectionSize(rowHeight);
    m_table->horizontalHeader()->setStretchLastSection(true);
    // The viewport's width decides whether the last column can stretch, so eventFilter watches the
    // viewport and not the table.
    m_table->viewport()->installEventFilter(this);

    m_historyLabel = new QLabel(this);
    m_history = new QTreeWidget(this);
    m_history->setColumnCount(3);
    m_history->setRootIsDecorated(true);
    m_history->setUniformRowHeights(true);
    m_values = new QTableWidget(this);
    m_values->setTabKeyNavigation(false);
    m_values->setColumnCount(2);
    m_values->verticalHeader()->hide();
    m_values->verticalHeader()->setDefaultSectionSize(rowHeight);
    m_values->horizontalHeader()->setStretchLastSection(true);
    m_values->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_values->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_loadButton = new QPushButton(this);
    m_loadButton->setEnabled(false);

    auto *historyBox = new QWidget(this);
    auto *historyLayout = new QVBoxLayout(historyBox);
    historyLayout->setContentsMargins(0, 0, 0, 0);
    historyLayout->addWidget(m_historyLabel);
    historyLayout->addWidget(m_history);
    auto *valuesBox = new QWidget(this);
    auto *valuesLayout = new QVBoxLayout(valuesBox);
    valuesLayout->setContentsMargins(0, 0, 0, 0);
    valuesLayout->addWidget(m_values);
    auto *loadRow = new QHBoxLayout;
    loadRow->addStretch();
    loadRow->addWidget(m_loadButton);
    valuesLayout->addLayout(loadRow);
    auto *lower = new QSplitter(Qt::Horizontal, this);
    lower->addWidget(historyBox);
    lower->addWidget(valuesBox);
    // The history's details (outcome, origin, user and host) run long,
    // in Russian most; a key and its value need less room.
    lower->setStretchFactor(0, 2);
    lower->setStretchFactor(1, 1);
    auto *splitter = new QSplitter(Qt::Vertical, this);
    splitter->addWidget(m_table);
    splitter->addWidget(lower);
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 2);

    m_status = new QLabel(this);
    m_status->setWordWrap(true);
    m_status->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto *modems = new QWidget(this);
    auto *modemsLayout = new QVBoxLayout(modems);
    modemsLayout->addLayout(top);
    modemsLayout->addWidget(splitter, 1);
    modemsLayout->addWidget(m_status);
    m_changes = new InventoryChangesView(this);
    // The view keeps pointers to this window's inventory and worker, so both tabs ask through the
    // same ones.
    m_changes->setInventory(&m_inventory, m_worker);
    m_tabs = new QTabWidget(this);
    // Modems must stay tab 0 and changes tab 1: retranslate and the modemChosen handler address
    // them by number.
    m_tabs->addTab(modems, QString());
    m_tabs->addTab(m_changes, QString());
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs);
    // Tab goes as the eye reads: the tabs, the line above the table, the
    // table, the history and the snapshot's values.
    const QList<QWidget *> order{m_tabs,  m_filter,  m_templateButton, m_clearTemplateButton, m_refreshButton,
                                 m_table, m_history, m_values,         m_loadButton};
    for (int i = 1; i < order.size(); ++i)
        setTabOrder(order.at(i - 1), order.at(i));
    connect(m_changes, &InventoryChangesView::modemChosen, this, [this](const QString &identity) {
        // selectModem searches the rows the proxy lets through, so the filter goes first;
        // otherwise a modem hidden by it could not be selected.
        m_filter->clear();
        m_tabs->setCurrentIndex(0);
        selectModem(identity);
    });
    // The changes are asked for when the tab is first looked at.
    connect(m_tabs, &QTabWidget::currentChanged, this, [this](int index) {
        // An empty status line counts as not asked yet. Once there is text in it, coming back to
        // the tab does not ask again; that is left to the view's own refresh.
        if (m_tabs->widget(index) == m_changes && m_changes->statusText().isEmpty())
            m_changes->refresh();
    });

    // Must be connected before showCount: slots run in the order of their connection, and the
    // count has to see the proxy already filtered.
    connect(m_filter, &QLineEdit::textChanged, m_proxy, &QSortFilterProxyModel::setFilterFixedString);
    // The count below the table is of the rows the filter leaves.
    connect(m_filter, &QLineEdit::textChanged, this, &InventoryWindow::showCount);
    connect(m_templateButton, &QPushButton::clicked, this, &InventoryWindow::browseTemplate);
    connect(m_clearTemplateButton, &QPushButton::clicked, this, [this] { setTemplateFile(QString()); });
    connect(m_refreshButton, &QPushButton::clicked, this, &InventoryWindow::refresh);
    // setModel created this selection model, so the connection has to come after it. Another
    // setModel on the table would bring a new selection model without this connection.
    connect(m_table->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &InventoryWindow::showHistory);
    connect(m_history, &QTreeWidget::currentItemChanged, this, &InventoryWindow::showSnapshot);
    connect(m_loadButton, &QPushButton::clicked, this, &InventoryWindow::loadSelected);

    retranslate();
    resize(980, 640);
}

// Closing happens in the destructor's body because the worker and m_inventory both still exist
// here. The members go right after the body, and the worker, as a child, later still with the
// QWidget base.
InventoryWindow::~InventoryWindow()
{
    // The connections go where they were made.
    m_worker->runBlocking([this] { m_inventory.close(); });
}

void InventoryWindow::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QWidget::changeEvent(event);
}

// Sets the texts that depend on the language, and those that also depend on state: the template's
// file name and the modem whose history is shown. setTemplateFile calls it for that reason,
// without any change of language.
void InventoryWindow::retranslate()
{
    setWindowTitle(tr("Inventory"));
    m_tabs->setTabText(0, tr("&Modems"));
    m_tabs->setTabText(1, tr("&Changes"));
    // The headers' words change with the language: their room too.
    emit m_model->headerDataChanged(Qt::Horizontal, 0, InventoryModel::ColumnCount - 1);
    fitColumns();
    m_filterLabel->setText(tr("&Filter:"));
    m_filter->setPlaceholderText(tr("modem, name, firmware, ..."));
    m_templateLabel->setText(m_templateFile.isEmpty() ? tr("Template: none")
                                                      : tr("Template: %1").arg(QFileInfo(m_templateFile).fileName()));
    m_templateButton->setText(tr("&Template..."));
    m_clearTemplateButton->setText(tr("&No Template"));
    m_refreshButton->setText(tr("&Refresh"));
    m_historyLabel->setText(m_shownModem.isEmpty() ? tr("History") : tr("History of %1").arg(m_shownModem));
    m_history->setHeaderLabels({tr("Time"), tr("Event"), tr("Details")});
    m_values->setHorizontalHeaderLabels({tr("Key"), tr("Value")});
    m_loadButton->setText(tr("&Load into Form"));
    m_loadButton->setToolTip(tr("Put this snapshot's values into the main window's form as an unsaved change"));
    // The tree's items hold text translated when they were made, so the history is asked for and
    // built again. This also brings the selection back to the newest snapshot.
    if (!m_shownModem.isEmpty())
        showHistory();
}

// Without an open inventory the status line keeps what it says, such as the reason why opening
// failed.
void InventoryWindow::showCount()
{
    if (!m_inventory.isOpen())
        return;
    // The model counts the whole fleet, the proxy what the filter leaves: with 40 modems and 3
    // matches the line reads "3 of 40". The plural form follows the fleet's number, not the
    // matches.
    const int all = m_model->rowCount();
    const int shown = m_proxy->rowCount();
    if (shown == all)
        showStatus(tr("%n modem(s) in %1", nullptr, all).arg(m_inventory.location().displayName()));
    else
        showStatus(
            tr("%1 of %n modem(s) shown, in %2", nullptr, all).arg(shown).arg(m_inventory.location().displayName()));
}

// Measures the columns for their present contents. It has to run again whenever rows or header
// words change; a mere change of the window's width needs fitLastColumn alone.
void InventoryWindow::fitColumns()
{
    QHeaderView *header = m_table->horizontalHeader();
    // Stretching goes off first, so that the last column is measured by its contents and not by
    // the space it happened to fill. The width is kept in m_lastColumnWidth, because later resizes
    // can no longer read it from a stretched section.
    header->setStretchLastSection(false);
    m_table->resizeColumnsToContents();
    m_lastColumnWidth = header->count() > 0 ? header->sectionSize(header->count() - 1) : 0;
    fitLastColumn();
}

void InventoryWindow::fitLastColumn()
{
    // The last column stretches to the window's edge; where the others
    // leave it less room than its header needs, it keeps what the header
    // needs and the table scrolls, rather than cut the header's words.
    QHeaderView *header = m_table->horizontalHeader();
    const int last = header->count() - 1;
    if (last < 0)
        return;
    int others = 0;
    for (int column = 0; column < last; ++column)
        others += header->sectionSize(column);
    const int needed = qMax(header->sectionSizeHint(last), m_lastColumnWidth);
    // With 780 pixels in the other columns and 150 needed, a viewport of 940 lets the last column
    // stretch to 160. At 900 the sum of 930 does not fit, so the column is set to 150 and the
    // table scrolls sideways.
    header->setStretchLastSection(others + needed <= m_table->viewport()->width());
    if (!header->stretchLastSection())
        header->resizeSection(last, needed);
}

bool InventoryWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_table->viewport() && event->type() == QEvent::Resize)
        fitLastColumn();
    // The base class does not consume the event, so the viewport still handles its own resize.
    return QWidget::eventFilter(watched, event);
}

void InventoryWindow::showStatus(const QString &text)
{
    m_status->setText(text);
}

QString InventoryWindow::statusText() const
{
    return m_status->text();
}

// Goes on to openInventory and from there to refresh. refresh comes here when nothing is open, and
// the two do not call each other in circles because openInventory returns to refresh only after
// open has succeeded.
bool InventoryWindow::openDefault()
{
    VInventoryLocation location;
    QString error;
    if (!VInventoryLocation::resolve(QString(), &location, &error)) {
        showStatus(error);
        return false;
    }
    return openInventory(location);
}

// The optional first step runs in the same worker job as the opening, directly before it, so it is
// done in the worker and nothing comes between the two.
bool InventoryWindow::openInventory(const VInventoryLocation &location, const std::function<void()> &first)
{
    QString error;
    // Read before run, so that a failure can be told apart afterwards. If the worker was already
    // occupied, rows and status stay untouched; otherwise the opening itself failed, and the table
    // is emptied and the reason shown.
    const bool busy = m_worker->isBusy();
    // The lambda takes location and error by reference, and the code below uses them as soon as
    // run returns, so this relies on the job being finished by then. The other calls to run do the
    // same.
    if (!m_worker->run([&] {
            if (first)
                first();
            return m_inventory.open(location, &error);
        })) {
        if (busy)
            return false;
        m_model->setRows({}, !m_template.isEmpty());
        showStatus(error);
        return false;
    }
    return refresh();
}

// Both questions are answered before the model is touched, so if either fails the old rows stay
// and the status line gives the error.
bool InventoryWindow::refresh()
{
    if (!m_inventory.isOpen())
        return openDefault();
    // Noted before setRows, whose reset loses the table's current row.
    const QString selected = selectedModem();
    QString error;
    QVector<VInventory::Modem> modems;
    if (!m_worker->run([&] { return m_inventory.list(VInventory::Filter(), &modems, &error); })) {
        showStatus(error);
        return false;
    }
    // The drift column comes from a second question with the template as
    // its filter, which judges each distinct snapshot once.
    QHash<QString, QStringList> drift;
    if (!m_template.isEmpty()) {
        VInventory::Filter filter;
        filter.driftTemplate = m_template;
        QVector<VInventory::Modem> differing;
        if (!m_worker->run([&] { return m_inventory.list(filter, &differing, &error); })) {
            showStatus(error);
            return false;
        }
        // Joined to the full list by identity. If modems A, B and C are listed and B alone
        // differs, B gets its keys from here, while A and C keep the driftKeys of the first
        // answer, shown as "no" when empty.
        for (const VInventory::Modem &modem : qAsConst(differing))
            drift.insert(modem.identity, modem.driftKeys);
    }
    QVector<InventoryModel::Row> rows;
    rows.reserve(modems.size());
    for (const VInventory::Modem &modem : qAsConst(modems)) {
        InventoryModel::Row row;
        row.modem = modem;
        const auto found = drift.constFind(modem.identity);
        // A modem without a snapshot lacks every key of the template.
        if (found != drift.constEnd())
            row.modem.driftKeys = found.value();
        rows << row;
    }
    m_model->setRows(rows, !m_template.isEmpty());
    // Widths and count depend on the new rows, so both follow setRows.
    fitColumns();
    showCount();
    // Making the row current again also runs showHistory, so the history is refreshed along with
    // the table. A modem that is gone or filtered out is not selected.
    if (!selected.isEmpty())
        selectModem(selected);
    return true;
}

// An empty name removes the template, which is how the button for no template uses it.
bool InventoryWindow::setTemplateFile(const QString &fileName)
{
    // Cleared before loading, so a file that cannot be read leaves no template set instead of the
    // former one under a new error.
    m_templateFile.clear();
    m_template.clear();
    if (!fileName.isEmpty()) {
        VSettings settings;
        if (!settings.load(fileName)) {
            showStatus(tr("The template %1 cannot be read: %2").arg(fileName, settings.errorText()));
            // Puts the label back to no template. Returning without refresh keeps the error in the
            // status line, where the modem count would replace it.
            retranslate();
            return false;
        }
        m_templateFile = fileName;
        m_template = VSettingsSchema::textValues(settings.map());
    }
    retranslate();
    return refresh();
}

void InventoryWindow::browseTemplate()
{
    const QString fileName = QFileDialog::getOpenFileName(this, tr("Template"), QFileInfo(m_templateFile).path(),
                                                          tr("Settings files (*.vcfg);;All files (*)"));
    // A cancelled dialog returns an empty name, which setTemplateFile would take as the wish to
    // remove the template.
    if (!fileName.isEmpty())
        setTemplateFile(fileName);
}

void InventoryWindow::setFilterText(const QString &text)
{
    // Setting the text emits textChanged if it differs, so proxy and count follow as if the user
    // had typed it.
    m_filter->setText(text);
}

// Returns false, with the selection unchanged, if no row the filter leaves has this identity.
// Otherwise the new current row brings up the modem's history through currentRowChanged.
bool InventoryWindow::selectModem(const QString &identity)
{
    for (int row = 0; row < m_proxy->rowCount(); ++row) {
        const QModelIndex index = m_proxy->index(row, 0);
        if (index.data(InventoryModel::IdentityRole).toString() == identity) {
            m_table->setCurrentIndex(index);
            m_table->scrollTo(index);
            return true;
        }
    }
    return false;
}

QString InventoryWindow::selectedModem() const
{
    const QModelIndex index = m_table->currentIndex();
    // Any column will do, since the model answers IdentityRole for all of them.
    return index.isValid() ? index.data(InventoryModel::IdentityRole).toString() : QString();
}

QString InventoryWindow::operationText(const VInventory::Operation &operation)
{
    // The map is built once and holds source strings that are merely marked for translation. tr
    // runs at each call, so the words follow a later change of language. A kind not in the map is
    // shown as it is.
    static const QMap<QString, const char *> kinds{
        {QStringLiteral("read"), QT_TR_NOOP("Read")},
        {QStringLiteral("write"), QT_TR_NOOP("Write")},
        {QStringLiteral("verify"), QT_TR_NOOP("Verify")},
        {QStringLiteral("backup"), QT_TR_NOOP("Backup")},
        {QStringLiteral("info"), QT_TR_NOOP("Info")},
        {QStringLiteral("firmware"), QT_TR_NOOP("Firmware update")},
        {QStringLiteral("password"), QT_TR_NOOP("Password change")},
        {QStringLiteral("reset"), QT_TR_NOOP("Reset")},
        {QStringLiteral("defaults"), QT_TR_NOOP("Default settings")},
        {QStringLiteral("signal"), QT_TR_NOOP("Signal reading")},
        {QStringLiteral("batch"), QT_TR_NOOP("Batch run")},
    };
    const auto found = kinds.constFind(operation.kind);
    return found == kinds.constEnd() ? operation.kind : tr(found.value());
}

void InventoryWindow::showHistory()
{
    // Items carry indexes into m_entries, so the tree, the values and the list are emptied
    // together. If the question below fails, or no modem is selected, no old snapshot can be
    // loaded into the form.
    m_history->clear();
    m_values->setRowCount(0);
    m_entries.clear();
    m_loadButton->setEnabled(false);
    m_shownModem = selectedModem();
    m_historyLabel->setText(m_shownModem.isEmpty() ? tr("History") : tr("History of %1").arg(m_shownModem));
    if (m_shownModem.isEmpty())
        return;
    QVector<VInventory::Operation> since;
    QString error;
    if (!m_worker->run([&] { return m_inventory.history(m_shownModem, &m_entries, &since, &error); })) {
        showStatus(error);
        return;
    }
    const auto addOperations = [](QTreeWidgetItem *parent, const QVector<VInventory::Operation> &operations) {
        // The lists come oldest first; walking them backwards puts the newest operation on top.
        for (int i = operations.size() - 1; i >= 0; --i) {
            const VInventory::Operation &operation = operations.at(i);
            QString origin = operation.origin == QLatin1String("window")         ? tr("window")
                             : operation.origin == QLatin1String("command line") ? tr("command line")
                             : operation.origin == QLatin1String("batch")        ? tr("batch run")
                                                                                 : operation.origin;
            // jobRow counts from 0 and is negative when there is none. A batch operation with
            // jobRow 4, user op, host pc1 and role writer gives "batch run row 5, op@pc1, role
            // writer".
            if (operation.jobRow >= 0)
                origin += QLatin1Char(' ') + tr("row %1").arg(operation.jobRow + 1);
            if (!operation.user.isEmpty() && !operation.host.isEmpty())
                origin += QStringLiteral(", %1@%2").arg(operation.user, operation.host);
            else if (!operation.user.isEmpty() || !operation.host.isEmpty())
                origin += QStringLiteral(", ") + operation.user + operation.host;
            // The database role the record was written as, beside the account.
            if (!operation.role.isEmpty())
                origin += QStringLiteral(", ") + tr("role %1").arg(operation.role);
            QString details = InventoryModel::outcomeText(operation.outcomeKind);
            if (!operation.error.isEmpty())
                details += QStringLiteral(": ") + operation.error;
            details += QStringLiteral(" (") + origin + QLatin1Char(')');
            auto *item = new QTreeWidgetItem(parent, {InventoryModel::timeText(operation.started),
                                                      operationText(operation), details});
            // Needed on every item that is not a snapshot: without it the role would be empty,
            // toInt would give 0, and the item would pass for the first snapshot.
            item->setData(0, EntryRole, -1);
            if (operation.outcomeKind != QLatin1String("done"))
                item->setForeground(2, QBrush(QColor(0xb0, 0x20, 0x20)));
        }
    };
    // Newest first: the operations since the last snapshot, then each
    // snapshot with the operations that led to it.
    if (!since.isEmpty()) {
        auto *item = new QTreeWidgetItem(m_history, {QString(), tr("Since the last snapshot"),
                                                     tr("%n operation(s)", nullptr, since.size())});
        item->setData(0, EntryRole, -1);
        addOperations(item, since);
        item->setExpanded(true);
    }
    static const QMap<QString, const char *> reasons{
        {QStringLiteral("read"), QT_TR_NOOP("Snapshot after a read")},
        {QStringLiteral("verified-write"), QT_TR_NOOP("Snapshot after a verified write")},
        {QStringLiteral("backup"), QT_TR_NOOP("Snapshot of a backup")},
    };
    // m_entries runs from oldest to newest, so the loop goes backwards as well, while each item
    // keeps the entry's real index.
    for (int i = m_entries.size() - 1; i >= 0; --i) {
        const VInventory::HistoryEntry &entry = m_entries.at(i);
        const auto reason = reasons.constFind(entry.snapshot.why);
        const QString event = reason == reasons.constEnd() ? tr("Snapshot") : tr(reason.value());
        // Entry 0 has no snapshot before it to compare with, so it gives its number of keys
        // instead of a list of changes.
        const QString changed = i == 0 ? tr("first snapshot, %n key(s)", nullptr, entry.snapshot.values.size())
                                : entry.changedKeys.isEmpty()
                                    ? tr("nothing changed")
                                    : tr("changed: %1").arg(entry.changedKeys.join(QStringLiteral(", ")));
        auto *item = new QTreeWidgetItem(m_history, {InventoryModel::timeText(entry.snapshot.taken), event, changed});
        item->setData(0, EntryRole, i);
        QFont bold = item->font(1);
        bold.setBold(true);
        item->setFont(1, bold);
        addOperations(item, entry.operations);
        // Only the newest snapshot starts unfolded, so a long history stays readable.
        item->setExpanded(i == m_entries.size() - 1);
    }
    m_history->resizeColumnToContents(0);
    m_history->resizeColumnToContents(1);
    // Fires currentItemChanged, through which showSnapshot fills the values and enables the load
    // button.
    if (!m_entries.isEmpty())
        selectSnapshot(m_entries.size() - 1);
}

// An item's position is not its index: the order is reversed, and the item for later operations
// may stand first. With three entries and that item present, index 2 is at position 1, hence the
// search by EntryRole.
bool InventoryWindow::selectSnapshot(int index)
{
    for (int i = 0; i < m_history->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = m_history->topLevelItem(i);
        // Without the test for index >= 0, asking for -1 would match the item that gathers the
        // operations since the last snapshot.
        if (item->data(0, EntryRole).toInt() == index && index >= 0) {
            m_history->setCurrentItem(item);
            return true;
        }
    }
    return false;
}

// Follows the tree's current item. An operation, or no item at all, gives -1, which empties the
// table and disables the load button.
void InventoryWindow::showSnapshot()
{
    QTreeWidgetItem *item = m_history->currentItem();
    const int index = item ? item->data(0, EntryRole).toInt() : -1;
    m_loadButton->setEnabled(index >= 0);
    m_values->setRowCount(0);
    if (index < 0 || index >= m_entries.size())
        return;
    const VInventory::HistoryEntry &entry = m_entries.at(index);
    // Masking applies to this display copy; loadSelected sends the entry's own values.
    QMap<QString, QString> shown = VInventory::masked(entry.snapshot.values);
    // A secret sealed with a key this window does not hold: its token
    // tells whether it changed, nothing tells its value.
    for (auto it = entry.snapshot.sealed.cbegin(); it != entry.snapshot.sealed.cend(); ++it)
        shown.insert(it.key(), it.value().isEmpty() ? tr("(not kept)") : tr("(sealed)"));
    // The first snapshot's keys are all "changed"; highlighting them all
    // would say nothing.
    const QSet<QString> changed = index == 0 ? QSet<QString>()
                                             : QSet<QString>(entry.changedKeys.cbegin(), entry.changedKeys.cend());
    // Changed keys first, so that they are seen without scrolling.
    QStringList keys;
    for (auto it = shown.cbegin(); it != shown.cend(); ++it)
        if (changed.contains(it.key()))
            keys << it.key();
    // Sealed keys were put into shown above, so they are not taken for removed ones.
    for (const QString &key : entry.changedKeys)
        if (!shown.contains(key) && index > 0)
            keys << key; // removed since the snapshot before
    for (auto it = shown.cbegin(); it != shown.cend(); ++it)
        if (!changed.contains(it.key()))
            keys << it.key();
    // The rows must exist before setItem puts cells into them; the table then owns the items.
    m_values->setRowCount(keys.size());
    for (int row = 0; row < keys.size(); ++row) {
        const QString &key = keys.at(row);
        auto *keyItem = new QTableWidgetItem(key);
        // Tests for the key and not for an empty value, so a key kept with an empty value is not
        // shown as removed.
        auto *valueItem = new QTableWidgetItem(shown.contains(key) ? shown.value(key) : tr("(removed)"));
        if (changed.contains(key)) {
            for (QTableWidgetItem *cell : {keyItem, valueItem}) {
                QFont font = cell->font();
                font.setBold(true);
                cell->setFont(font);
                cell->setBackground(ChangedBackground);
                cell->setToolTip(tr("Changed against the snapshot before"));
            }
        }
        m_values->setItem(row, 0, keyItem);
        m_values->setItem(row, 1, valueItem);
    }
    m_values->resizeColumnToContents(0);
}

// Hands the snapshot's unmasked values to whoever listens to loadIntoForm, since masked ones would
// put the mask into the form. Keys listed in sealed are not added to them. The index is checked
// again here, apart from the button's state.
void InventoryWindow::loadSelected()
{
    QTreeWidgetItem *item = m_history->currentItem();
    const int index = item ? item->data(0, EntryRole).toInt() : -1;
    if (index < 0 || index >= m_entries.size())
        return;
    emit loadIntoForm(m_entries.at(index).snapshot.values);
}
