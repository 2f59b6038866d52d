/*
 * Checks the settings store, its views, the table of defaults, the list of secret keys and the
 * default passwords held in the preferences. Most tests attach a RecordingView or two to a fresh
 * store, change the store and compare refresh counts. Attaching a view refreshes it once, so the
 * expected counts start from 1 unless a test resets them. A view's report reaches the store
 * through the updated() signal and spares the reporter, while setValue(), assign() and
 * refreshViews() reach all attached views.
 */
#include "settings/vdefaultsettings.h"
#include "settings/vpreferences.h"
#include "settings/vsecretkeys.h"
#include "settings/vsettings.h"
#include "settings/vsettingsview.h"

#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QtTest>

namespace {

// Counts refreshes and remembers what the store held each time. When
// `echoKey` is set it reports `echoValue` under that key from inside its own
// refresh, as a form does when a widget normalises a value it was given.
class RecordingView : public VSettingsView
{
    Q_OBJECT

public:
    using VSettingsView::VSettingsView;

    void refresh(VSettings *settings) override
    {
        // Count and copy come before the report below. The report can lead straight back into
        // other views' refreshes, and by then this one must already be on record.
        ++refreshes;
        seen = settings->map();
        if (!echoKey.isEmpty())
            emit updated(this, echoKey, echoValue);
    }

    // Plays the part of a user's edit. The view passes itself as the sender, which is how the
    // store knows whom to leave out of the refresh that follows.
    void edit(const QString &key, const QVariant &value) { emit updated(this, key, value); }

    int refreshes = 0;
    // A copy taken at the latest refresh, so it shows what the view was told and not what the
    // store holds now.
    QMap<QString, QVariant> seen;
    // Empty means no echo.
    QString echoKey;
    QVariant echoValue;
};

} // namespace

class TstSettings : public QObject
{
    Q_OBJECT

private slots:
    // Has to run before anything asks QStandardPaths for a location, so that the answers point to
    // test directories and not to the user's own.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // The list the log masks by must name real settings: the access point
    // passwords and the SIM PINs.
    void secretKeysAreSettings()
    {
        const QMap<QString, QVariant> table = defaultSettingsTable();
        // The comparison covers the order as well as the names, so a new secret key has to be
        // added here in the same place.
        QCOMPARE(VSecretKeys::all(), (QStringList{"PSW1", "PSW2", "PIN1", "PIN2"}));
        for (const QString &key : VSecretKeys::all()) {
            QVERIFY2(table.contains(key), qPrintable(key));
            QVERIFY(VSecretKeys::contains(key.toLatin1()));
        }
        // contains() takes both a QByteArray and a QString. The loop covers the first form with
        // secret keys, and these two lines cover both forms with keys that are not secret.
        QVERIFY(!VSecretKeys::contains(QByteArray("APN1")));
        QVERIFY(!VSecretKeys::contains(QStringLiteral("LOG1")));
    }

    void defaultTableHasEveryKeyOnce()
    {
        const QMap<QString, QVariant> table = defaultSettingsTable();
        // The map keeps one value for a key, so a key entered twice shows only as a total that
        // falls short. Adding or removing a setting means changing this number.
        QCOMPARE(table.size(), 101);
        const QRegularExpression keyForm(QStringLiteral("^[A-Z0-9]{4}$"));
        for (auto it = table.cbegin(); it != table.cend(); ++it) {
            QVERIFY2(keyForm.match(it.key()).hasMatch(), qPrintable(it.key()));
            const int type = it.value().userType();
            QVERIFY2(type == QMetaType::Int || type == QMetaType::QString, qPrintable(it.key()));
        }
        // One digit keeps the names at four characters: PHN0 to PHN9 and GRP0 to GRP9.
        for (int n = 0; n < 10; ++n) {
            QCOMPARE(table.value(QStringLiteral("PHN%1").arg(n)), QVariant(QStringLiteral("+7")));
            QCOMPARE(table.value(QStringLiteral("GRP%1").arg(n)), QVariant(QStringLiteral("0000000000")));
        }
        // Only the port is fixed here. Together with the next check this says that some host
        // stands before ":8080", whichever it is.
        QVERIFY(table.value("SCH1").toString().endsWith(":8080"));
        QVERIFY(!table.value("SCH1").toString().startsWith(':'));
        QCOMPARE(table.value("SCH2"), QVariant(QStringLiteral("8.8.8.8:8080")));
        for (const char *key : {"NTP1", "NTP2", "NTP3"}) {
            // "host:123" gives exactly two parts. A missing port would give one part, and a second
            // colon three.
            const QStringList parts = table.value(key).toString().split(':');
            QCOMPARE(parts.size(), 2);
            QVERIFY(!parts.at(0).isEmpty());
            QCOMPARE(parts.at(1), QStringLiteral("123"));
        }
        QVERIFY(!table.value("IPP1").toString().isEmpty());
        QVERIFY(!table.value("IPP2").toString().isEmpty());
        QCOMPARE(table.value("NTPZ"), QVariant(QStringLiteral("+12")));
        QCOMPARE(table.value("WMIT"), QVariant(10));
    }

    void defaultStoreIsOneFilledStore()
    {
        // Both calls must return the same object, so a change made through this pointer would be
        // seen by later callers. The tests here only read from it.
        VSettings *first = VSettings::defaults();
        QCOMPARE(VSettings::defaults(), first);
        QCOMPARE(first->map(), defaultSettingsTable());
        // A port field left empty is empty text, which counts as 0.
        QCOMPARE(first->value("PTC1").userType(), int(QMetaType::QString));
        QCOMPARE(first->value("PTC1").toString(), QString());
        QCOMPARE(first->value("PTC1").toInt(), 0);
    }

    void valueOfAbsentKeyLeavesStoreAlone()
    {
        VSettings store;
        // The fallback is handed back but not stored: the second lookup, without a fallback, gives
        // an invalid QVariant and the map is still empty.
        QCOMPARE(store.value("PSW1", "fallback"), QVariant("fallback"));
        QVERIFY(!store.value("PSW1").isValid());
        QVERIFY(store.map().isEmpty());
    }

    void addViewRefreshesThatViewOnce()
    {
        VSettings store;
        // Set before the view is attached, so the single refresh counted below can come only from
        // addView(), and it must already show this value.
        store.setValue("MODE", 2);
        RecordingView view;
        store.addView(&view);
        QCOMPARE(view.refreshes, 1);
        QCOMPARE(view.seen.value("MODE"), QVariant(2));
    }

    void reportingViewIsNotRefreshed()
    {
        VSettings store;
        RecordingView a, b, c;
        store.addView(&a);
        store.addView(&b);
        store.addView(&c);

        // Attaching brought each view to 1. The report takes a and c to 2 and leaves b, which sent
        // it, at 1.
        b.edit("APN1", "internet");

        QCOMPARE(store.value("APN1"), QVariant("internet"));
        QCOMPARE(a.refreshes, 2);
        QCOMPARE(b.refreshes, 1);
        QCOMPARE(c.refreshes, 2);
        QCOMPARE(a.seen.value("APN1"), QVariant("internet"));
    }

    void setValueAssignAndRefreshViewsRefreshEveryView()
    {
        VSettings store;
        RecordingView a, b;
        store.addView(&a);
        store.addView(&b);

        store.setValue("MODE", 1);
        QCOMPARE(a.refreshes, 2);
        QCOMPARE(b.refreshes, 2);

        VSettings other;
        other.setValue("BDRT", "9");
        // Replaces the whole map in one step with one refresh for each view. MODE is gone
        // afterwards and only BDRT is left, so nothing is merged.
        store.assign(other);
        QCOMPARE(a.refreshes, 3);
        QCOMPARE(b.refreshes, 3);
        QCOMPARE(store.map(), other.map());

        store.refreshViews();
        QCOMPARE(a.refreshes, 4);
        QCOMPARE(b.refreshes, 4);
    }

    void setValueRefreshesTheViewThatCausedIt()
    {
        // Unlike a report through updated(), a direct setValue does not know
        // who is behind it, so every view hears of it.
        VSettings store;
        RecordingView a;
        store.addView(&a);
        // A second listener on the same signal. For the report of MODE the store itself skips a,
        // which stays at 1; the listener then calls setValue for MODEX, and that takes a to 2. The
        // refresh does not report again, because echoKey is empty.
        connect(&a, &VSettingsView::updated, &store,
                [&store](VSettingsView *, const QString &key, const QVariant &value) {
                    store.setValue(key + "X", value);
                });
        a.edit("MODE", 2);
        QCOMPARE(store.value("MODEX"), QVariant(2));
        QCOMPARE(a.refreshes, 2);
    }

    void clearDoesNotNotify()
    {
        VSettings store;
        store.setValue("MODE", 1);
        RecordingView a;
        store.addView(&a);
        // The view keeps showing MODE until something else refreshes it. Assigning an empty store,
        // tested next, empties the map and does notify.
        store.clear();
        QVERIFY(store.map().isEmpty());
        QCOMPARE(a.refreshes, 1);
    }

    void assignFromEmptyStoreEmptiesAndRefreshes()
    {
        VSettings store;
        store.assign(*VSettings::defaults());
        RecordingView a, b;
        store.addView(&a);
        store.addView(&b);
        // The lock must neither stop assign() nor be changed by it: only the values come over from
        // the other store.
        store.locked = true;

        const VSettings empty;
        store.assign(empty);

        QVERIFY(store.map().isEmpty());
        QCOMPARE(a.refreshes, 2);
        QCOMPARE(b.refreshes, 2);
        QVERIFY(a.seen.isEmpty());
        QVERIFY(store.locked);
    }

    void lockedDropsReportsOnly()
    {
        VSettings store;
        RecordingView a, b;
        store.addView(&a);
        store.addView(&b);
        store.setValue("MODE", 1);
        store.locked = true;

        // Dropped altogether: the value stays 1, and b stays at the 2 it reached through addView()
        // and setValue().
        a.edit("MODE", 2);
        QCOMPARE(store.value("MODE"), QVariant(1));
        QCOMPARE(b.refreshes, 2);

        store.setValue("MODE", 3);
        QCOMPARE(store.value("MODE"), QVariant(3));
        VSettings other;
        other.setValue("BDRT", 5);
        store.assign(other);
        QCOMPARE(store.map(), other.map());
        store.clear();
        QVERIFY(store.map().isEmpty());
    }

    void feedbackDuringRefreshEndsAtTheReporter()
    {
        VSettings store;
        RecordingView plain;
        RecordingView normalising;
        normalising.echoKey = "BDRT";
        normalising.echoValue = -1;
        store.addView(&plain);
        store.addView(&normalising);
        // Attaching has already caused refreshes, and an echo from the second view. Counting
        // restarts so that only the setValue() below is measured.
        plain.refreshes = normalising.refreshes = 0;

        store.setValue("BDRT", 12);

        // The normalising view reported -1 from inside its refresh; the store
        // took it and refreshed the other view, but not the reporter again.
        QCOMPARE(store.value("BDRT"), QVariant(-1));
        QCOMPARE(normalising.refreshes, 1);
        // One refresh for the 12 and one for the -1 that answered it. Skipping the reporter is
        // what ends the exchange; otherwise each refresh would bring another report.
        QCOMPARE(plain.refreshes, 2);
        QCOMPARE(plain.seen.value("BDRT"), QVariant(-1));
    }

    void destroyedViewIsForgotten()
    {
        VSettings store;
        RecordingView survivor;
        {
            RecordingView gone;
            store.addView(&gone);
            store.addView(&survivor);
        }
        store.setValue("MODE", 1);
        store.refreshViews();
        // One refresh from addView(), one from setValue() and one from refreshViews(). The last
        // two must pass over the destroyed view.
        QCOMPARE(survivor.refreshes, 3);
    }

    void viewDeletedByAnotherViewsRefresh()
    {
        VSettings store;
        auto *victim = new RecordingView;
        struct Killer : RecordingView
        {
            RecordingView *victim = nullptr;
            void refresh(VSettings *settings) override
            {
                RecordingView::refresh(settings);
                delete victim;
                // Cleared so that a further refresh deletes a null pointer, which does nothing.
                victim = nullptr;
            }
        } killer;
        store.addView(&killer);
        // Set only after killer is attached, because addView() refreshes at once and would delete
        // the victim before it was ever added. Attaching the victim refreshes the victim alone, so
        // it survives until refreshViews().
        killer.victim = victim;
        store.addView(victim);
        // killer is refreshed first and deletes the victim before its turn.
        store.refreshViews();
        QCOMPARE(killer.refreshes, 2);
    }

    void preferencesHoldBuiltInPasswords()
    {
        QSettings preferences(QStringLiteral("Velkora"), QStringLiteral("Ostrelund"));
        // Start without stored passwords. A failed comparison returns from the test before the
        // clean-up at its end, so an earlier run may have left its values behind.
        preferences.remove(VPreferences::ApnPasswordKey);
        preferences.remove(VPreferences::MeterPasswordKey);
        preferences.sync();
        QCOMPARE(VPreferences::defaultApnPassword(), QStringLiteral("pelvo"));
        QCOMPARE(VPreferences::defaultMeterPassword(), QStringLiteral("13572468"));

        preferences.setValue(VPreferences::ApnPasswordKey, "other");
        preferences.setValue(VPreferences::MeterPasswordKey, "87654321");
        preferences.sync();
        QCOMPARE(VPreferences::defaultApnPassword(), QStringLiteral("other"));
        QCOMPARE(VPreferences::defaultMeterPassword(), QStringLiteral("87654321"));
        preferences.remove(QStringLiteral("Defaults"));
    }
};

// No widgets are involved, so a core application without a display is enough.
QTEST_GUILESS_MAIN(TstSettings)
#include "tst_settings.moc"
