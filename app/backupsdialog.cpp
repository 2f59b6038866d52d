/*
 * Fills a table with a row for each backup ModemBackups::list() returns and gives the path of the
 * one picked back to the caller. The constructor builds and connects the widgets and calls fill()
 * last. The button and a double click both end in loadSelected(), which stores the path and then
 * accepts. The path travels as item data in the row's first column, so the texts shown are not
 * parsed back.
 */
#include "app/backupsdialog.h"

#include "app/modembackups.h"
#include "settings/vpreferences.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QSettings>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
// ColumnCount stands last and so equals the number of columns, 3; a new column goes before it and
// needs its header label in the same place.
enum Column { ModemColumn, DateColumn, FileColumn, ColumnCount };

// Dates read in the language chosen under Tools > Language, which may not
// be the system's; with none chosen, the system's way.
QLocale chosenLocale()
{
    const QString language = QSettings(QLatin1String(VPreferences::Organization),
                                       QLatin1String(VPreferences::Application))
                                 .value(QLatin1String(VPreferences::LanguageKey))
                                 .toString();
    // With "de" chosen and a default locale "de_AT" the default is kept, since it carries the
    // country and with it that country's date format; QLocale("de") would fall back to the
    // language's default country.
    if (language.isEmpty() || QLocale().name().startsWith(language))
        return QLocale();
    return QLocale(language);
}
} // namespace

BackupsDialog::BackupsDialog(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("BackupsDialog"));
    setWindowTitle(tr("Backups"));

    auto *where = new QLabel(tr("Settings saved from the modem before each write, default settings "
                                "or firmware update, in %1")
                                 .arg(QDir::toNativeSeparators(ModemBackups::folder())),
                             this);
    where->setWordWrap(true);
    where->setTextInteractionFlags(Qt::TextSelectableByMouse);

    m_table = new QTableWidget(0, ColumnCount, this);
    m_table->setObjectName(QStringLiteral("tblBackups"));
    m_table->setHorizontalHeaderLabels({tr("Modem"), tr("Date"), tr("File")});
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->setWordWrap(false);

    auto *buttons = new QDialogButtonBox(this);
    m_load = buttons->addButton(tr("&Load into Form"), QDialogButtonBox::AcceptRole);
    m_load->setObjectName(QStringLiteral("btnLoadIntoForm"));
    QPushButton *close = buttons->addButton(tr("&Close"), QDialogButtonBox::RejectRole);
    close->setObjectName(QStringLiteral("btnClose"));
    connect(m_load, &QPushButton::clicked, this, &BackupsDialog::loadSelected);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_table, &QTableWidget::cellDoubleClicked, this, &BackupsDialog::loadSelected);
    // Deselecting the row, for example with Ctrl and a click, disables the button again.
    connect(m_table, &QTableWidget::itemSelectionChanged, this,
            [this] { m_load->setEnabled(!m_table->selectedItems().isEmpty()); });

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(where);
    layout->addWidget(m_table);
    layout->addWidget(buttons);
    resize(620, 340);

    fill();
}

void BackupsDialog::fill()
{
    const QVector<ModemBackups::Entry> entries = ModemBackups::list();
    m_table->setRowCount(entries.size());
    for (int row = 0; row < entries.size(); ++row) {
        const ModemBackups::Entry &entry = entries.at(row);
        auto *modem = new QTableWidgetItem(entry.modem.isEmpty() ? tr("(unknown)") : entry.modem);
        // The File column shows only the file's name, so the full path is kept here for
        // loadSelected().
        modem->setData(Qt::UserRole, entry.path);
        m_table->setItem(row, ModemColumn, modem);
        m_table->setItem(row, DateColumn,
                         new QTableWidgetItem(chosenLocale().toString(entry.taken, QLocale::ShortFormat)));
        auto *file = new QTableWidgetItem(QFileInfo(entry.path).fileName());
        file->setToolTip(QDir::toNativeSeparators(entry.path));
        m_table->setItem(row, FileColumn, file);
    }
    m_table->resizeColumnsToContents();
    if (!entries.isEmpty())
        m_table->selectRow(0);
    // Set by hand as well: with no rows the selection does not change, no signal comes and the
    // button would stay enabled.
    m_load->setEnabled(!entries.isEmpty());
}

void BackupsDialog::loadSelected()
{
    const QList<QTableWidgetItem *> selected = m_table->selectedItems();
    if (selected.isEmpty())
        return;
    // A selected row yields one item per cell; whichever comes first gives the row, and its
    // ModemColumn item holds the path.
    m_selectedFile = m_table->item(selected.first()->row(), ModemColumn)->data(Qt::UserRole).toString();
    accept();
}
