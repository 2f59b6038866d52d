// The settings schema against the form it describes: every key the form
// binds has its entry, the values the form reports pass the schema's check,
// and the names and order follow the form.

#include "app/vsettingsgui.h"
#include "settings/vsettings.h"
#include "settings/vsettingsschema.h"
#include "ui_mainwindow.h"

#include <QRegularExpression>
#include <QSet>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

namespace {

struct Report
{
    QString key;
    QString value;
};

// The main window's form with its settings view attached to a store at the
// defaults, as the main window sets them up.
struct BoundForm
{
    BoundForm()
    {
        ui.setupUi(&window);
        view = new VSettingsGUI(&ui, &window);
        QObject::connect(view, &VSettingsView::updated, view,
                         [this](VSettingsView *, const QString &key, const QVariant &value) {
                             reports.append({key, value.toString()});
                         });
        store.assign(*VSettings::defaults());
        store.addView(view);
    }

    // Changes every editing widget once, as a user could: whatever the form
    // binds reports its key.
    void changeEveryField()
    {
        const auto widgets = window.findChildren<QWidget *>();
        for (QWidget *w : widgets) {
            if (auto *edit = qobject_cast<QLineEdit *>(w)) {
                // A spin box's own editor is the spin box's business.
                // A server's address field refuses "1": it gets a name.
                if (!qobject_cast<QAbstractSpinBox *>(edit->parentWidget())) {
                    QString one = QStringLiteral("1"), two = QStringLiteral("2");
                    int pos = 0;
                    if (edit->validator() && edit->validator()->validate(one, pos) != QValidator::Acceptable) {
                        one = QStringLiteral("h1");
                        two = QStringLiteral("h2");
                    }
                    edit->setText(edit->text() == one ? two : one);
                }
            } else if (auto *spin = qobject_cast<QSpinBox *>(w)) {
                spin->setValue(spin->value() < spin->maximum() ? spin->value() + 1 : spin->value() - 1);
            } else if (auto *combo = qobject_cast<QComboBox *>(w)) {
                combo->setCurrentIndex((combo->currentIndex() + 1) % combo->count());
            } else if (auto *button = qobject_cast<QAbstractButton *>(w)) {
                if (button->isCheckable())
                    button->setChecked(!button->isChecked());
            } else if (auto *group = qobject_cast<QGroupBox *>(w)) {
                if (group->isCheckable())
                    group->setChecked(!group->isChecked());
            }
        }
    }

    // Every text the form shows: labels, buttons, group titles, tab titles
    // and combo box items.
    QSet<QString> shownTexts() const
    {
        static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
        QSet<QString> texts;
        for (const QLabel *label : window.findChildren<QLabel *>())
            texts << QString(label->text()).remove(tag).trimmed();
        for (const QAbstractButton *button : window.findChildren<QAbstractButton *>())
            texts << button->text();
        for (const QGroupBox *group : window.findChildren<QGroupBox *>())
            texts << group->title();
        for (int i = 0; i < ui.tabWidget->count(); ++i)
            texts << ui.tabWidget->tabText(i);
        for (const QComboBox *combo : window.findChildren<QComboBox *>()) {
            for (int i = 0; i < combo->count(); ++i)
                texts << combo->itemText(i);
        }
        texts.remove(QString());
        return texts;
    }

    QMainWindow window;
    Ui::MainWindow ui;
    VSettings store;
    VSettingsGUI *view = nullptr;
    QVector<Report> reports;
};

} // namespace

class TstSettingsSchemaForm : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Preferences of this test's own (the form's SIM1 password fallback
        // reads them).
        QVERIFY(preferencesDir.isValid());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, preferencesDir.path());
    }

    // Every key the form binds is found by changing every field of it; the
    // only key of the schema left over is the one no field shows.
    void everyKeyTheFormBindsHasAnEntry()
    {
        BoundForm form;
        form.changeEveryField();
        const VSettingsSchema &schema = VSettingsSchema::instance();
        QSet<QString> bound;
        for (const Report &report : qAsConst(form.reports)) {
            QVERIFY2(schema.find(report.key), qPrintable(report.key));
            bound << report.key;
        }
        QSet<QString> unbound;
        for (const VSettingDef &def : schema.definitions()) {
            if (!bound.contains(def.key))
                unbound << def.key;
            QCOMPARE(def.shownInWindow, bound.contains(def.key));
        }
        QCOMPARE(unbound, QSet<QString>{QStringLiteral("WMIT")});
    }

    // The schema must not refuse what the form itself writes.
    void valuesTheFormReportsPassTheCheck()
    {
        BoundForm form;
        form.changeEveryField();
        QVERIFY(form.reports.size() > 100);
        for (const Report &report : qAsConst(form.reports)) {
            const QString problem = VSettingsSchema::instance().problem(report.key, report.value);
            QVERIFY2(problem.isEmpty(),
                     qPrintable(report.key + QLatin1Char('=') + report.value + QLatin1String(": ") + problem));
        }
    }

    // Labels, tabs and groups are texts the form shows, and the keys come
    // tab by tab in the order of the window's tabs.
    void namesAndOrderFollowTheForm()
    {
        BoundForm form;
        const QSet<QString> shown = form.shownTexts();
        QStringList tabs;
        for (int i = 0; i < form.ui.tabWidget->count(); ++i)
            tabs << form.ui.tabWidget->tabText(i);

        int lastTab = 0;
        for (const VSettingDef &def : VSettingsSchema::instance().definitions()) {
            const int tab = tabs.indexOf(def.tab.toString());
            QVERIFY2(tab >= lastTab, qPrintable(def.key + QLatin1String(": ") + def.tab.toString()));
            lastTab = tab;
            QVERIFY2(def.box.isEmpty() || shown.contains(def.box.toString()), qPrintable(def.key));
            // The schema names the two fields that have no label of their own.
            if (def.key != QLatin1String("WMTP") && def.key != QLatin1String("WMIT"))
                QVERIFY2(shown.contains(def.label.toString()),
                         qPrintable(def.key + QLatin1String(": ") + def.label.toString()));
            for (const VSettingDef::Choice &choice : def.choices)
                QVERIFY2(shown.contains(choice.label.toString()), qPrintable(def.key));
        }
        QCOMPARE(VSettingsSchema::instance().keys().first(), QStringLiteral("MODE"));
    }

private:
    QTemporaryDir preferencesDir;
};

QTEST_MAIN(TstSettingsSchemaForm)
#include "tst_settingsschemaform.moc"
