#include "app/comparedialog.h"

#include "app/comparemodel.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

CompareDialog::CompareDialog(const QVector<VSettingsDiff::Entry> &entries, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("CompareDialog"));
    setWindowTitle(tr("Compare with Modem"));

    auto *summary = new QLabel(tr("%n setting(s) differ between the modem and the form.", nullptr, entries.size()),
                               this);
    summary->setObjectName(QStringLiteral("lblSummary"));

    m_model = new CompareModel(entries, this);
    m_table = new QTableView(this);
    m_table->setTabKeyNavigation(false);
    m_table->setObjectName(QStringLiteral("tblDifferences"));
    m_table->setModel(m_model);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->verticalHeader()->hide();
    m_table->setWordWrap(false);
    // The values are what the user decides on: they keep their width and
    // the names take what is left, shortened with an ellipsis when long
    // (the full name and key are in the tool tip), so the Form column is
    // never pushed out of sight.
    m_table->resizeColumnsToContents();
    // Wide enough for the names as well when the screen allows.
    int wanted = m_table->frameWidth() * 2 + 40;
    for (int column = 0; column < CompareModel::ColumnCount; ++column)
        wanted += m_table->columnWidth(column);
    QHeaderView *header = m_table->horizontalHeader();
    header->setSectionResizeMode(CompareModel::NameColumn, QHeaderView::Stretch);
    header->setSectionResizeMode(CompareModel::ModemColumn, QHeaderView::ResizeToContents);
    header->setSectionResizeMode(CompareModel::FormColumn, QHeaderView::ResizeToContents);
    m_table->setTextElideMode(Qt::ElideMiddle);

    auto *buttons = new QDialogButtonBox(this);
    QPushButton *take = buttons->addButton(tr("&Take Modem Values"), QDialogButtonBox::ActionRole);
    take->setObjectName(QStringLiteral("btnTakeModemValues"));
    QPushButton *write = buttons->addButton(tr("&Write Form Values"), QDialogButtonBox::ActionRole);
    write->setObjectName(QStringLiteral("btnWriteFormValues"));
    QPushButton *close = buttons->addButton(tr("&Close"), QDialogButtonBox::RejectRole);
    close->setObjectName(QStringLiteral("btnClose"));
    // Enter is the harmless answer: nothing taken, nothing written.
    close->setDefault(true);
    connect(take, &QPushButton::clicked, this, [this] { done(TakeModemValues); });
    connect(write, &QPushButton::clicked, this, [this] { done(WriteFormValues); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(summary);
    layout->addWidget(m_table);
    layout->addWidget(buttons);
    resize(qBound(560, wanted, 900), 360);
}
