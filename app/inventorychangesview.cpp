#include "app/inventorychangesview.h"

#include "app/inventorymodel.h"
#include "app/inventoryworker.h"
#include "inventory/vinventorytime.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

InventoryChangesView::InventoryChangesView(QWidget *parent)
    : QWidget(parent)
    , m_model(new QStandardItemModel(0, ColumnCount, this))
{
    m_sinceLabel = new QLabel(this);
    m_since = new QLineEdit(this);
    m_since->setObjectName(QStringLiteral("changesSince"));
    // A week back: what a team looks at on a Monday.
    m_since->setText(QDate::currentDate().addDays(-7).toString(Qt::ISODate));
    m_sinceLabel->setBuddy(m_since);
    m_untilLabel = new QLabel(this);
    m_until = new QLineEdit(this);
    m_until->setObjectName(QStringLiteral("changesUntil"));
    m_untilLabel->setBuddy(m_until);
    m_keyLabel = new QLabel(this);
    m_keys = new QLineEdit(this);
    m_keys->setObjectName(QStringLiteral("changesKeys"));
    m_keyLabel->setBuddy(m_keys);
    m_showButton = new QPushButton(this);
    auto *top = new QHBoxLayout;
    top->addWidget(m_sinceLabel);
    top->addWidget(m_since, 1);
    top->addWidget(m_untilLabel);
    top->addWidget(m_until, 1);
    top->addWidget(m_keyLabel);
    top->addWidget(m_keys, 1);
    top->addWidget(m_showButton);

    m_table = new QTableView(this);
    m_table->setModel(m_model);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setAlternatingRowColors(true);
    m_table->verticalHeader()->hide();
    m_table->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->setSortingEnabled(true);
    // Newest first, as the history.
    m_table->sortByColumn(TimeColumn, Qt::DescendingOrder);

    m_status = new QLabel(this);
    m_status->setWordWrap(true);
    m_status->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_table, 1);
    layout->addWidget(m_status);

    for (QLineEdit *field : {m_since, m_until, m_keys})
        connect(field, &QLineEdit::returnPressed, this, &InventoryChangesView::refresh);
    connect(m_showButton, &QPushButton::clicked, this, &InventoryChangesView::refresh);
    connect(m_table, &QTableView::doubleClicked, this, [this](const QModelIndex &index) {
        emit modemChosen(m_model->index(index.row(), ModemColumn).data().toString());
    });
    retranslate();
}

void InventoryChangesView::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QWidget::changeEvent(event);
}

void InventoryChangesView::retranslate()
{
    m_sinceLabel->setText(tr("&From:"));
    m_untilLabel->setText(tr("T&o:"));
    m_keyLabel->setText(tr("&Keys:"));
    const QString forms = VInventoryTime::forms();
    m_since->setToolTip(forms);
    m_until->setToolTip(forms);
    m_until->setPlaceholderText(tr("now"));
    m_keys->setPlaceholderText(tr("all, or APN1, PSW1, ..."));
    m_showButton->setText(tr("&Show"));
    m_model->setHorizontalHeaderLabels(
        {tr("Time"), tr("Modem"), tr("Name"), tr("Key"), tr("Before"), tr("After"), tr("Made by")});
    if (m_shown >= 0)
        showStatus(tr("%n change(s)", nullptr, m_shown));
}

void InventoryChangesView::showStatus(const QString &text)
{
    m_status->setText(text);
}

QString InventoryChangesView::statusText() const
{
    return m_status->text();
}

void InventoryChangesView::setInventory(const VInventory *inventory, InventoryWorker *worker)
{
    m_inventory = inventory;
    m_worker = worker;
}

bool InventoryChangesView::setFilter(const QString &since, const QString &until, const QString &keys)
{
    m_since->setText(since);
    m_until->setText(until);
    m_keys->setText(keys);
    return refresh();
}

bool InventoryChangesView::refresh()
{
    m_model->removeRows(0, m_model->rowCount());
    m_shown = -1;
    if (!m_inventory || !m_worker || !m_inventory->isOpen()) {
        showStatus(tr("No inventory is open."));
        return false;
    }
    VInventoryReports::Range range;
    QString error;
    if (!m_since->text().trimmed().isEmpty()
        && !VInventoryTime::parse(m_since->text(), tr("From"), &range.since, &error)) {
        showStatus(error);
        return false;
    }
    if (!m_until->text().trimmed().isEmpty()
        && !VInventoryTime::parse(m_until->text(), tr("To"), &range.until, &error)) {
        showStatus(error);
        return false;
    }
    for (const QString &key : m_keys->text().split(QRegularExpression(QStringLiteral("[,;\\s]+")), Qt::SkipEmptyParts))
        range.keys << key;
    QVector<VInventoryReports::Change> changes;
    const bool busy = m_worker->isBusy();
    if (!m_worker->run([&] { return VInventoryReports::changes(*m_inventory, range, &changes, &error); })) {
        // Another question still runs: this one is asked again by the user.
        showStatus(busy ? tr("The inventory is busy; try again.") : error);
        return false;
    }
    m_table->setSortingEnabled(false);
    for (const VInventoryReports::Change &change : qAsConst(changes)) {
        const auto value = [&change](bool present, const QString &text) {
            if (change.sealed)
                return tr("(sealed)");
            if (!present)
                return tr("(none)");
            return change.secret && !text.isEmpty() ? VInventory::mask() : text;
        };
        QString by;
        if (!change.by.kind.isEmpty()) {
            by = change.by.origin == QLatin1String("window")         ? tr("window")
                 : change.by.origin == QLatin1String("command line") ? tr("command line")
                 : change.by.origin == QLatin1String("batch")        ? tr("batch run")
                                                                     : change.by.origin;
            if (change.by.jobRow >= 0)
                by += QLatin1Char(' ') + tr("row %1").arg(change.by.jobRow + 1);
            if (!change.by.user.isEmpty() || !change.by.host.isEmpty())
                by += QStringLiteral(", ") + change.by.user
                      + (change.by.user.isEmpty() || change.by.host.isEmpty() ? QString() : QStringLiteral("@"))
                      + change.by.host;
            if (!change.by.role.isEmpty())
                by += QStringLiteral(", ") + tr("role %1").arg(change.by.role);
        }
        QList<QStandardItem *> row;
        // The time's text (yyyy-MM-dd HH:mm:ss) sorts as time does.
        row << new QStandardItem(InventoryModel::timeText(change.when)) << new QStandardItem(change.identity)
            << new QStandardItem(change.name) << new QStandardItem(change.key)
            << new QStandardItem(value(change.hadBefore, change.before))
            << new QStandardItem(value(change.hasAfter, change.after)) << new QStandardItem(by);
        m_model->appendRow(row);
    }
    m_table->setSortingEnabled(true);
    m_table->resizeColumnsToContents();
    m_shown = changes.size();
    showStatus(tr("%n change(s)", nullptr, m_shown));
    return true;
}
