// Tools > Inventory through the real main window: an inventory filled by
// the inventory's own calls in a temporary SQLite file, shown, filtered,
// its history with the changed keys, and Load into Form into the window's
// settings store.

#include "app/inventorychangesview.h"
#include "app/inventorymodel.h"
#include "app/inventorywindow.h"
#include "app/mainwindow.h"
#include "inventory/vinventory.h"
#include "inventory/vsecretskey.h"
#include "settings/vpreferences.h"
#include "settings/vsettings.h"
#include "support/pgserver.h"

#include <QAction>
#include <QHeaderView>
#include <QScopeGuard>
#include <QSettings>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QDir>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <csignal>
#include <QLineEdit>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

namespace {

// As text, Old sorts before North and North before South, which is the order the sorted column
// checks expect.
const QString North = QStringLiteral("356938035643809");
const QString South = QStringLiteral("356938035643817");
const QString Old = QStringLiteral("356938035640001");

QDateTime at(const QString &text)
{
    // The text names no zone and is read as local time. Changing the spec keeps the clock reading
    // and makes it UTC, so 09:00 stays 09:00 in whatever zone the test runs.
    QDateTime time = QDateTime::fromString(text, Qt::ISODate);
    time.setTimeSpec(Qt::UTC);
    return time;
}

QMap<QString, QString> values(const QString &apn)
{
    // Only APN1 varies between calls, so two snapshots made here differ in that key alone. PSW1 is
    // the secret used to test masking.
    return {{"APN1", apn}, {"LOG1", "user"}, {"PSW1", "s3cret"}, {"SCH1", "dns.google:8080"}};
}

QStringList column(const QAbstractItemModel &model, int column)
{
    QStringList texts;
    for (int row = 0; row < model.rowCount(); ++row)
        texts << model.index(row, column).data().toString();
    // Sorted so that the checks do not depend on the order of the table. The price is that a
    // column check no longer tells which modem a text belongs to.
    texts.sort();
    return texts;
}

} // namespace

class TstInventoryWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void showsFiltersAndLoadsIntoTheForm();
    void marksDriftFromATemplate();
    void countFollowsTheFilterAndTimesHaveSeconds();
    void lastHeaderFits_data();
    void lastHeaderFits();
    void changesViewFilters();
    void sealedSecretsStayOut();
    void staysDrawnWhileTheServerHangs();
    void groupsAVerifyWithItsSnapshotAndMarksConflicts();

private:
    InventoryWindow *openFromMenu(MainWindow &window);

    QTemporaryDir m_folder;
};

void TstInventoryWindow::initTestCase()
{
    QVERIFY(m_folder.isValid());
    const QString file = m_folder.filePath("inventory.sqlite");
    qputenv("BRENOX_INVENTORY", file.toUtf8());
    VInventory inventory;
    VInventoryLocation location;
    QString error;
    QVERIFY(VInventoryLocation::parse(file, &location, &error));
    QVERIFY2(inventory.open(location, &error), qPrintable(error));
    const VInventory::Origin window = VInventory::Origin::here(VInventory::Origin::Kind::Window);
    QVERIFY(inventory.modemReached(North, "4A", "2.13", "tcp:10.0.0.7:5000", at("2024-05-01T09:00:00"), &error));
    QVERIFY(inventory.setModemName(North, "north-substation", &error));
    QVERIFY(inventory.operationFinished(North, "read", at("2024-05-01T09:00:01"), 800, "done",
                                        VInventory::Outcome::Done, QString(), window, &error));
    QVERIFY(inventory.settingsSnapshot(North, values("internet.old"), "read", at("2024-05-01T09:00:02"), &error));
    QVERIFY(inventory.operationFinished(North, "write", at("2024-05-02T10:00:00"), 900, "done",
                                        VInventory::Outcome::Done, QString(), window, &error));
    QVERIFY(
        inventory.settingsSnapshot(North, values("internet.new"), "verified-write", at("2024-05-02T10:00:02"), &error));
    QVERIFY(inventory.modemReached(South, "3C", "2.13", "tcp:10.0.0.8:5000", at("2024-05-01T11:00:00"), &error));
    QVERIFY(inventory.setModemName(South, "south-pump", &error));
    QVERIFY(inventory.settingsSnapshot(South, values("internet.old"), "backup", at("2024-05-01T11:00:02"), &error));
    QVERIFY(inventory.modemReached(Old, "3C", "2.9", "serial:/dev/ttyUSB0", at("2024-04-01T08:00:00"), &error));
    QVERIFY(inventory.operationFinished(Old, "info", at("2024-04-01T08:00:00"), 300, "link-failed",
                                        VInventory::Outcome::LinkFailed, "Modem is not responding", window, &error));
}

InventoryWindow *TstInventoryWindow::openFromMenu(MainWindow &window)
{
    auto *action = window.findChild<QAction *>("actionInventory");
    if (!action)
        return nullptr;
    action->trigger();
    auto *inventory = window.findChild<InventoryWindow *>();
    // Waits until the window is really on screen, since the tests go on to send it key presses and
    // mouse clicks. The caller gets a null pointer if the action or the window is missing or the
    // window does not appear in time.
    if (inventory && !QTest::qWaitForWindowExposed(inventory))
        return nullptr;
    return inventory;
}

void TstInventoryWindow::showsFiltersAndLoadsIntoTheForm()
{
    MainWindow window;
    window.show();
    InventoryWindow *inventory = openFromMenu(window);
    QVERIFY(inventory);
    QVERIFY(inventory->isVisible());
    QSortFilterProxyModel &table = *inventory->proxy();
    QCOMPARE(table.rowCount(), 3);
    QCOMPARE(column(table, InventoryModel::ModemColumn), (QStringList{Old, North, South}));
    // The empty text belongs to Old, which was never given a name, and sorts first.
    QCOMPARE(column(table, InventoryModel::NameColumn), (QStringList{"", "north-substation", "south-pump"}));
    // Sorted as text and not as versions, so "2.13" comes before "2.9".
    QCOMPARE(column(table, InventoryModel::FirmwareColumn), (QStringList{"2.13", "2.13", "2.9"}));
    QCOMPARE(column(table, InventoryModel::LastOutcomeColumn), (QStringList{"", "done", "link failed"}));

    // Typed into the filter field, as a user would.
    auto *filter = inventory->findChild<QLineEdit *>("inventoryFilter");
    QVERIFY(filter);
    QTest::keyClicks(filter, "south");
    QCOMPARE(table.rowCount(), 1);
    QCOMPARE(table.index(0, InventoryModel::ModemColumn).data().toString(), South);
    filter->clear();
    // Matches the hardware column, which Old and South share, so the filter looks beyond number
    // and name. The field is cleared first because typed keys are added to what is there.
    QTest::keyClicks(filter, "3C");
    QCOMPARE(column(table, InventoryModel::ModemColumn), (QStringList{Old, South}));
    filter->clear();
    QCOMPARE(table.rowCount(), 3);

    // The history: newest snapshot first, its changed key highlighted,
    // the secret masked.
    QVERIFY(inventory->selectModem(North));
    QTreeWidget *history = inventory->historyView();
    QCOMPARE(history->topLevelItemCount(), 2);
    QCOMPARE(history->topLevelItem(0)->text(2), QStringLiteral("changed: APN1"));
    QCOMPARE(history->topLevelItem(0)->childCount(), 1); // the write between the two
    QCOMPARE(history->topLevelItem(0)->child(0)->text(1), QStringLiteral("Write"));
    QTableWidget *shown = inventory->valuesView();
    // All four keys of the snapshot are listed, not only the changed one; the changed one is told
    // apart by its bold font.
    QCOMPARE(shown->rowCount(), 4);
    QMap<QString, QString> cells;
    QStringList highlighted;
    for (int row = 0; row < shown->rowCount(); ++row) {
        cells.insert(shown->item(row, 0)->text(), shown->item(row, 1)->text());
        if (shown->item(row, 0)->font().bold())
            highlighted << shown->item(row, 0)->text();
    }
    QCOMPARE(highlighted, QStringList{"APN1"});
    QCOMPARE(cells.value("APN1"), QStringLiteral("internet.new"));
    QCOMPARE(cells.value("PSW1"), VInventory::mask());

    // Load into Form: the older snapshot's values, secrets as the modem
    // holds them, as an unsaved change and not as a file.
    QVERIFY(inventory->selectSnapshot(0));
    QVERIFY(inventory->loadButton()->isEnabled());
    QTest::mouseClick(inventory->loadButton(), Qt::LeftButton);
    QCOMPARE(window.settings()->value("APN1").toString(), QStringLiteral("internet.old"));
    // The table shows this value masked, but the form has to get the real one: loading the mask
    // would put it in place of the password.
    QCOMPARE(window.settings()->value("PSW1").toString(), QStringLiteral("s3cret"));
    QVERIFY(window.hasUnsavedChanges());
    QVERIFY(window.currentFile().isEmpty());
    QVERIFY(window.windowTitle().startsWith('*'));
}

void TstInventoryWindow::marksDriftFromATemplate()
{
    MainWindow window;
    window.show();
    InventoryWindow *inventory = openFromMenu(window);
    QVERIFY(inventory);
    const QString templateFile = m_folder.filePath("template.vcfg");
    // The template names one key only. The other three keys of the snapshots are not in it and
    // must not be reported as drift.
    VSettings wanted;
    wanted.setValue("APN1", "internet.new");
    QVERIFY2(wanted.save(templateFile), qPrintable(wanted.errorText()));
    QVERIFY2(inventory->setTemplateFile(templateFile), qPrintable(inventory->statusText()));
    QMap<QString, QString> drift;
    const QAbstractItemModel &table = *inventory->proxy();
    // Collected by modem number, so the checks below do not depend on the row order.
    for (int row = 0; row < table.rowCount(); ++row)
        drift.insert(table.index(row, InventoryModel::ModemColumn).data().toString(),
                     table.index(row, InventoryModel::DriftColumn).data().toString());
    // North is judged by its newest snapshot, which has internet.new; the older one with
    // internet.old does not count. South's only snapshot still has internet.old, so APN1 is named.
    QCOMPARE(drift.value(North), QStringLiteral("no"));
    QCOMPARE(drift.value(South), QStringLiteral("APN1"));
    QCOMPARE(drift.value(Old), QStringLiteral("APN1")); // no snapshot: nothing of the template
}

// The line below the table counts the modems the filter leaves, and the
// times show their seconds (two operations of one minute told apart).
void TstInventoryWindow::countFollowsTheFilterAndTimesHaveSeconds()
{
    MainWindow window;
    window.show();
    InventoryWindow *inventory = openFromMenu(window);
    QVERIFY(inventory);
    QVERIFY2(inventory->statusText().startsWith("3 modems in "), qPrintable(inventory->statusText()));
    auto *filter = inventory->findChild<QLineEdit *>("inventoryFilter");
    QTest::keyClicks(filter, "south");
    QVERIFY2(inventory->statusText().startsWith("1 of 3 modems shown"), qPrintable(inventory->statusText()));
    filter->clear();
    QVERIFY2(inventory->statusText().startsWith("3 modems in "), qPrintable(inventory->statusText()));
    QVERIFY(inventory->selectModem(North));
    const QString shown = inventory->historyView()->topLevelItem(0)->text(0);
    QCOMPARE(shown, at("2024-05-02T10:00:02").toLocalTime().toString("yyyy-MM-dd HH:mm:ss"));
}

void TstInventoryWindow::lastHeaderFits_data()
{
    QTest::addColumn<QString>("language");
    QTest::newRow("English") << "en";
    QTest::newRow("Russian") << "ru";
}

// However long the headers run (Russian ones most), the last column's
// header is never cut at the window's edge at the window's own size: the
// table scrolls instead.
void TstInventoryWindow::lastHeaderFits()
{
    QFETCH(QString, language);
    QSettings preferences(QLatin1String(VPreferences::Organization), QLatin1String(VPreferences::Application));
    preferences.setValue(QLatin1String(VPreferences::LanguageKey), language);
    preferences.sync();
    {
        MainWindow window;
        window.show();
        InventoryWindow *inventory = openFromMenu(window);
        QVERIFY(inventory);
        const QString templateFile = m_folder.filePath("template.vcfg");
        VSettings wanted;
        wanted.setValue("APN1", "internet.new");
        QVERIFY(wanted.save(templateFile));
        QVERIFY(inventory->setTemplateFile(templateFile));
        // Narrower than the columns need, as on a laptop beside another window.
        inventory->resize(640, inventory->height());
        QHeaderView *header = inventory->table()->horizontalHeader();
        const int last = InventoryModel::DriftColumn;
        const auto fits = [header](int column) {
            return header->sectionSize(column) >= header->sectionSizeHint(column);
        };
        const auto why = [header](int column) {
            return QStringLiteral("%1: %2 < %3")
                .arg(header->model()->headerData(column, Qt::Horizontal).toString())
                .arg(header->sectionSize(column))
                .arg(header->sectionSizeHint(column));
        };
        QTRY_VERIFY2(fits(last), qPrintable(why(last)));
        // The other language chosen while the window is open: the headers'
        // new words get their room too.
        auto *other = window.findChild<QAction *>(language == "ru" ? "actionEnglish" : "actionRussian");
        QVERIFY(other);
        other->trigger();
        for (int column = 0; column <= last; ++column)
            QTRY_VERIFY2(fits(column), qPrintable(why(column)));
        // Made wide, it stretches to the edge again.
        inventory->resize(2400, inventory->height());
        QTRY_VERIFY(header->stretchLastSection());
    }
    preferences.remove(QLatin1String(VPreferences::LanguageKey));
    preferences.sync();
}

// The Changes tab: every change of the fleet in a time, the keys asked
// for, who made it; a time it cannot read is named.
void TstInventoryWindow::changesViewFilters()
{
    MainWindow window;
    window.show();
    InventoryWindow *inventory = openFromMenu(window);
    QVERIFY(inventory);
    inventory->tabs()->setCurrentWidget(inventory->changesView());
    InventoryChangesView *changes = inventory->changesView();
    QVERIFY2(changes->setFilter("2024-05-01", "", ""), qPrintable(changes->statusText()));
    QStandardItemModel *model = changes->model();
    QCOMPARE(model->rowCount(), 1);
    QCOMPARE(model->item(0, InventoryChangesView::ModemColumn)->text(), North);
    QCOMPARE(model->item(0, InventoryChangesView::KeyColumn)->text(), QStringLiteral("APN1"));
    QCOMPARE(model->item(0, InventoryChangesView::BeforeColumn)->text(), QStringLiteral("internet.old"));
    QCOMPARE(model->item(0, InventoryChangesView::AfterColumn)->text(), QStringLiteral("internet.new"));
    QVERIFY2(model->item(0, InventoryChangesView::ByColumn)->text().startsWith("window"),
             qPrintable(model->item(0, InventoryChangesView::ByColumn)->text()));
    QCOMPARE(changes->statusText(), QStringLiteral("1 change"));
    // A change opens its modem's history.
    const QModelIndex row = changes->model()->index(0, InventoryChangesView::KeyColumn);
    changes->table()->scrollTo(row);
    const QRect cell = changes->table()->visualRect(row);
    QVERIFY(cell.isValid());
    // A double click as the window system delivers it: a click, then the
    // second press that makes it a double one.
    QTest::mouseClick(changes->table()->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    QTest::mouseDClick(changes->table()->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    QTRY_COMPARE(inventory->tabs()->currentIndex(), 0);
    QCOMPARE(inventory->selectedModem(), North);
    inventory->tabs()->setCurrentWidget(changes);
    // Typed as the tool prints times; the key filter leaves it out.
    QVERIFY(changes->setFilter("2024-05-01 00:00:00", "2024-05-03", "PSW1"));
    QCOMPARE(model->rowCount(), 0);
    QVERIFY(changes->setFilter("2024-05-01", "2024-05-02T09:00Z", ""));
    QCOMPARE(model->rowCount(), 0);
    QVERIFY(!changes->setFilter("2024-05-01garbage", "", ""));
    QVERIFY2(changes->statusText().contains("\"2024-05-01garbage\" is no time"), qPrintable(changes->statusText()));
}

// With another key than the one the secrets were recorded with, the window
// shows them as sealed (not masked: no value is at hand) and Load into Form
// leaves them out; the history still sees which changed.
void TstInventoryWindow::sealedSecretsStayOut()
{
    const QString other = m_folder.filePath("other.key");
    QString error;
    QVERIFY2(VSecretsKey::make(other, &error), qPrintable(error));
    qputenv(VSecretsKey::EnvironmentVariable, QFile::encodeName(other));
    const auto restore = qScopeGuard([] { qunsetenv(VSecretsKey::EnvironmentVariable); });
    MainWindow window;
    window.show();
    InventoryWindow *inventory = openFromMenu(window);
    QVERIFY(inventory);
    QVERIFY(inventory->selectModem(North));
    QCOMPARE(inventory->historyView()->topLevelItem(0)->text(2), QStringLiteral("changed: APN1"));
    QTableWidget *shown = inventory->valuesView();
    QMap<QString, QString> cells;
    for (int row = 0; row < shown->rowCount(); ++row)
        cells.insert(shown->item(row, 0)->text(), shown->item(row, 1)->text());
    QCOMPARE(cells.value("PSW1"), QStringLiteral("(sealed)"));
    QCOMPARE(cells.value("APN1"), QStringLiteral("internet.new"));
    QVERIFY(inventory->selectSnapshot(0));
    QTest::mouseClick(inventory->loadButton(), Qt::LeftButton);
    QCOMPARE(window.settings()->value("APN1").toString(), QStringLiteral("internet.old"));
    QVERIFY(window.settings()->value("PSW1").toString() != QStringLiteral("s3cret"));
}

// A server that stops answering holds the window's question, not the
// window: its event loop goes on (timers fire, it is drawn) while the
// database is asked, and the question ends with the connection's time-out.
void TstInventoryWindow::staysDrawnWhileTheServerHangs()
{
    PgServer server;
    QString why;
    if (!server.start(&why) || !server.createDatabase(QStringLiteral("hangs"), &why))
        QSKIP(qPrintable(QStringLiteral("no PostgreSQL server: %1").arg(why)));
    VInventoryLocation location;
    QVERIFY(VInventoryLocation::parse(server.url(QStringLiteral("hangs")), &location, &why));
    const pid_t postmaster = static_cast<pid_t>(server.postmasterPid());
    QVERIFY(postmaster > 0);
    QCOMPARE(::kill(postmaster, SIGSTOP), 0);
    InventoryWindow window;
    window.show();
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&ticks] { ++ticks; });
    ticker.start(50);
    QElapsedTimer clock;
    clock.start();
    const bool opened = window.openInventory(location);
    const qint64 elapsed = clock.elapsed();
    ::kill(postmaster, SIGCONT);
    QVERIFY(!opened);
    QVERIFY2(elapsed < (VInventory::ConnectTimeoutS + 5) * 1000, qPrintable(QString::number(elapsed)));
    // The GUI thread went on all along.
    QVERIFY2(ticks >= elapsed / 50 / 3, qPrintable(QStringLiteral("%1 ticks in %2 ms").arg(ticks).arg(elapsed)));
    QVERIFY2(window.statusText().contains(location.displayName()), qPrintable(window.statusText()));
    // Once the server answers, so does the window.
    QVERIFY2(window.openInventory(location), qPrintable(window.statusText()));
}

// Against a modem that answers at once, a read, its snapshot, a write, its
// verify and the verify's snapshot share one millisecond: the history puts
// each operation under the snapshot it led to, by the order of the records.
// A modem seen with two hardware versions under one identity is marked.
void TstInventoryWindow::groupsAVerifyWithItsSnapshotAndMarksConflicts()
{
    const QString file = m_folder.filePath("quick.sqlite");
    VInventoryLocation location;
    QString error;
    QVERIFY(VInventoryLocation::parse(file, &location, &error));
    {
        VInventory inventory;
        QVERIFY2(inventory.open(location, &error), qPrintable(error));
        const VInventory::Origin window = VInventory::Origin::here(VInventory::Origin::Kind::Window);
        const QDateTime now = at("2027-01-03T13:16:25.417");
        QVERIFY(inventory.modemReached(North, "4A", "2.13", "tcp:10.0.0.7:5000", now, &error));
        // As a session records them: each step's operation, then the
        // snapshot it took.
        int snapshots = 0;
        for (const char *kind : {"read", "", "write", "verify", "", "info"}) {
            if (*kind)
                QVERIFY(inventory.operationFinished(North, kind, now, 0, "done", VInventory::Outcome::Done, QString(),
                                                    window, &error));
            else {
                ++snapshots;
                QVERIFY(inventory.settingsSnapshot(North, values(QStringLiteral("apn.%1").arg(snapshots)),
                                                   snapshots == 1 ? "read" : "verified-write", now, &error));
            }
        }
        // Another hardware version under the same IMEI.
        QVERIFY(inventory.modemReached(North, "5B", "3.01", "tcp:10.0.0.9:5000", now.addSecs(60), &error));
    }
    MainWindow window;
    window.show();
    InventoryWindow *inventory = openFromMenu(window);
    QVERIFY(inventory);
    QVERIFY2(inventory->openInventory(location), qPrintable(inventory->statusText()));
    QVERIFY(inventory->selectModem(North));
    QTreeWidget *history = inventory->historyView();
    // Newest first: the info since the last snapshot, the snapshot of the
    // write with its verify and write, the read's with its read.
    QCOMPARE(history->topLevelItemCount(), 3);
    const auto children = [](QTreeWidgetItem *item) {
        QStringList texts;
        for (int i = 0; i < item->childCount(); ++i)
            texts << item->child(i)->text(1);
        return texts;
    };
    QCOMPARE(children(history->topLevelItem(0)), QStringList{"Info"});
    QCOMPARE(children(history->topLevelItem(1)), (QStringList{"Verify", "Write"}));
    QCOMPARE(children(history->topLevelItem(2)), QStringList{"Read"});

    const QAbstractItemModel &table = *inventory->proxy();
    QCOMPARE(table.rowCount(), 1);
    const QString tip = table.index(0, InventoryModel::ModemColumn).data(Qt::ToolTipRole).toString();
    QVERIFY2(tip.contains("4A") && tip.contains("5B"), qPrintable(tip));
}

// Unlike the command line test, this one needs a full QApplication, as it shows real windows.
QTEST_MAIN(TstInventoryWindow)
#include "tst_inventorywindow.moc"
