// The rules of a roll-out by themselves: which row runs in which wave, when
// the run halts and what it says, the maintenance window's clock, the
// come-back time.

#include "batch/vbatchcomeback.h"
#include "batch/vbatchhaltrule.h"
#include "batch/vbatchplan.h"
#include "batch/vbatchrolloutchoices.h"
#include "batch/vbatchrestore.h"
#include "batch/vbatchwaveplan.h"
#include "batch/vbatchwindow.h"

#include <QtTest>

// QtTest calls each slot named X_data first and then runs X once for every row it filled, so a new
// case is mostly a new row. The class holds no fields, which leaves the slots free of any order
// between them. No slot needs a modem: the rules get plain values, and the come-back check gets
// its steps as lambdas.
class TstRolloutRules : public QObject
{
    Q_OBJECT

private slots:
    // In every row the sizes add up to the number of rows, as each row has to land in exactly one
    // wave. The column sizes lists only waves that got rows.
    void waveSizes_data()
    {
        QTest::addColumn<QString>("waves");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QVector<int>>("sizes");
        // A share is taken of all rows, not of those still left: 10 % of 200 is 20, where 10 % of
        // the 189 left after 1 and 10 would give 19 at most. The rest is 200 - 1 - 10 - 20 = 169.
        QTest::newRow("counts, share, rest") << "1,10,10%,rest" << 200 << QVector<int>{1, 10, 20, 169};
        // Both shares come out whole: 1 % of 10000 is 100 and 10 % is 1000. Taken of the 9899 rows
        // left after two waves, the second share could not pass 990, so this row also holds the
        // share to the whole list.
        QTest::newRow("share rounds up") << "1,1%,10%,rest" << 10000 << QVector<int>{1, 100, 1000, 8899};
        // 1 % of 20 rows is 0.2, which would leave the first wave empty; a share yields at least
        // one row.
        QTest::newRow("small share is one") << "1%,rest" << 20 << QVector<int>{1, 19};
        // Without "rest" at the end the last size is used again until the rows run out: 2 + 5 + 5
        // leaves 1 of 13, and that last wave is simply short.
        QTest::newRow("last size repeats") << "2,5" << 13 << QVector<int>{2, 5, 5, 1};
        // The second wave asks for 10 rows but finds 3, and "rest" then finds none. No empty wave
        // is made for it, so two sizes are expected from three entries.
        QTest::newRow("fewer rows than waves") << "1,10,rest" << 4 << QVector<int>{1, 3};
        QTest::newRow("rest alone") << "rest" << 7 << QVector<int>{7};
    }

    // What a front end's fields give, read by the command line's rules and
    // checked against the steps: the first finding, or none.
    void rolloutChoices_data()
    {
        QTest::addColumn<QString>("steps");
        QTest::addColumn<QString>("waves");
        QTest::addColumn<QString>("comeBack");
        QTest::addColumn<bool>("restore");
        // 0 stands for no pause; a wave to pause after is given from 1 up.
        QTest::addColumn<int>("pauseAfter");
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("zone");
        QTest::addColumn<QString>("finding"); // the start of the first; empty: none
        QTest::newRow("nothing chosen") << "write"
                                        << ""
                                        << "" << false << 0 << ""
                                        << ""
                                        << "";
        // The one row that passes with everything chosen, and so the one that gives the
        // comparisons at the end of the test real values. A change to its waves or its come-back
        // time has to be matched by the numbers expected there.
        QTest::newRow("all of it") << "backup,write,verify,reset"
                                   << "1,10%,rest"
                                   << "10m" << true << 1 << "01:00-05:00"
                                   << "UTC"
                                   << "";
        // The findings of the three parsed fields are held only to their label, here "Waves: ",
        // which leaves the parser's own words after it free to change.
        QTest::newRow("bad waves") << "write"
                                   << "1,x"
                                   << "" << false << 0 << ""
                                   << ""
                                   << "Waves: ";
        // The steps include reset on purpose, so that the unreadable time is the only trouble and
        // no finding about a missing step can come first.
        QTest::newRow("bad come-back time") << "write,reset"
                                            << ""
                                            << "soon" << false << 0 << ""
                                            << ""
                                            << "Come back within: ";
        // "5s" is a good time in itself, so what is left to complain about is the step it depends
        // on.
        QTest::newRow("come-back without reset") << "write"
                                                 << ""
                                                 << "5s" << false << 0 << ""
                                                 << ""
                                                 << "the come-back check needs the reset step";
        QTest::newRow("restore without backup") << "write,verify"
                                                << ""
                                                << "" << true << 0 << ""
                                                << ""
                                                << "restore on failure needs the backup step";
        QTest::newRow("pause without waves") << "write"
                                             << ""
                                             << "" << false << 1 << ""
                                             << ""
                                             << "a pause after a wave needs waves";
        QTest::newRow("bad window") << "write"
                                    << ""
                                    << "" << false << 0 << "1-5"
                                    << ""
                                    << "Maintenance window: ";
        // The window's hours are good here. An unknown zone is reported under the window's label,
        // not under one of its own.
        QTest::newRow("unknown zone") << "write"
                                      << ""
                                      << "" << false << 0 << "01:00-05:00"
                                      << "Mars/Olympus"
                                      << "Maintenance window: ";
        QTest::newRow("zone without window") << "write"
                                             << ""
                                             << "" << false << 0 << ""
                                             << "UTC"
                                             << "a time zone needs a maintenance window";
    }

    // The plan gets its steps first, then the choices are applied to it, and the result is either
    // findings or a filled plan. Rows that expect a finding end there: what applyTo leaves in the
    // plan after a finding is not tested.
    void rolloutChoices()
    {
        QFETCH(QString, steps);
        QFETCH(QString, waves);
        QFETCH(QString, comeBack);
        QFETCH(bool, restore);
        QFETCH(int, pauseAfter);
        QFETCH(QString, window);
        QFETCH(QString, zone);
        QFETCH(QString, finding);
        VBatchPlan plan;
        QString error;
        // Has to come before applyTo, which looks at plan.steps to tell whether the reset and
        // backup steps that some choices depend on are there.
        QVERIFY(VBatchStep::parseList(steps, &plan.steps, &error));
        VBatchRolloutChoices choices;
        choices.waves = waves;
        // The halt rule is the same in all rows and never causes a finding. The percentage has a
        // fraction so that a cut to a whole number would show below, and it differs from the
        // minimum so that a mix-up of the two would show as well.
        choices.halt = true;
        choices.haltPercent = 7.5;
        choices.haltMinimum = 2;
        choices.comeBack = comeBack;
        choices.restoreOnFailure = restore;
        choices.pauseAfterWave = pauseAfter;
        choices.window = window;
        choices.windowTimeZone = zone;
        // Set in all rows, also in those without a window, to show below that the plan drops it
        // when there is no window whose end could stop anything.
        choices.windowEndStops = true;
        const QStringList findings = choices.applyTo(&plan);
        if (finding.isEmpty()) {
            QVERIFY2(findings.isEmpty(), qPrintable(findings.join('\n')));
        } else {
            // Further findings may follow the first; the table fixes only which one leads.
            QVERIFY(!findings.isEmpty());
            QVERIFY2(findings.first().startsWith(finding), qPrintable(findings.first()));
            return;
        }
        QCOMPARE(plan.waves.isEmpty(), waves.isEmpty());
        QCOMPARE(plan.halt.percent(), 7.5);
        QCOMPARE(plan.halt.minimum(), 2);
        // 600000 ms is the "10m" of the only row that gets this far with a come-back time. A new
        // passing row with another time would need its own expected value in the table.
        QCOMPARE(plan.comeBackMs, comeBack.isEmpty() ? 0 : 600000);
        QCOMPARE(plan.restoreOnFailure, restore);
        QCOMPARE(plan.pauseAfterWave, pauseAfter);
        QCOMPARE(plan.window.isSet(), !window.isEmpty());
        QCOMPARE(plan.windowEndStops, !window.isEmpty());
        // With "1,10%,rest" the 20 rows fall into waves of 1, 2 and 17. Waves count from 0, so the
        // last row is in wave 2; without waves every row keeps wave 0. The expectation below holds
        // for these waves only.
        QVector<VBatchJob> rows(20);
        plan.assignWaves(&rows);
        QCOMPARE(rows.last().wave, waves.isEmpty() ? 0 : 2);
    }

    // assign returns one wave number per row, in row order; the test counts the rows behind each
    // number and compares the counts with the table.
    void waveSizes()
    {
        QFETCH(QString, waves);
        QFETCH(int, rows);
        QFETCH(QVector<int>, sizes);
        VBatchWavePlan plan;
        QString error;
        QVERIFY2(VBatchWavePlan::parse(waves, &plan, &error), qPrintable(error));
        const QVector<int> assigned = plan.assign(rows);
        QCOMPARE(assigned.size(), rows);
        QVector<int> counted;
        for (int i = 0; i < assigned.size(); ++i) {
            // Along the list a wave number stays the same or goes up by one. A step back would
            // mean that a row runs in an earlier wave than the row above it, and a jump would mean
            // a wave without rows.
            QVERIFY(i == 0 || assigned.at(i) == assigned.at(i - 1) || assigned.at(i) == assigned.at(i - 1) + 1);
            // As numbers start at 0 and rise by one at most, a single append is enough to make
            // room for a new wave's count.
            if (assigned.at(i) >= counted.size())
                counted.append(0);
            ++counted[assigned.at(i)];
        }
        QCOMPARE(counted, sizes);
    }

    // The threshold is a percentage and a least number of failures, and both have to be met before
    // the rule trips. Only rows that changed something on the modem enter the count, the good ones
    // as well as the failed ones.
    void haltRule()
    {
        VBatchHaltRule rule;
        rule.setThreshold(5, 1);
        // Builds a finished row with the two fields set that this test varies: how it ended and
        // whether the modem was changed.
        auto row = [](VBatchResult::Status status, bool changed) {
            VBatchResult result;
            result.status = status;
            result.changeMade = changed;
            return result;
        };
        // A failure before anything was sent says nothing.
        rule.record(row(VBatchResult::Status::Failed, false));
        // The row is left out of the total too, not only out of the failures. Had it counted, the
        // text below would speak of 4 of 12 instead of 3 of 11.
        QCOMPARE(rule.changed(), 0);
        QVERIFY(!rule.isTripped());
        // Eight good rows and then three failed ones make 11 changed modems, 3 / 11 = 27.3 % of
        // them failed, well over the 5 % allowed.
        for (int i = 0; i < 8; ++i)
            rule.record(row(VBatchResult::Status::Done, true));
        for (int i = 0; i < 3; ++i)
            rule.record(row(VBatchResult::Status::Failed, true));
        QVERIFY(rule.isTripped());
        // The wave number is printed as handed in, so the caller has to pass it the way a person
        // counts. The share of 27.3 % is shown as a whole number.
        QCOMPARE(rule.reason(2), QStringLiteral("halted after wave 2: 3 of 11 changed modems failed, 27 % > 5 %"));

        // Here the percentage is far exceeded from the first row on (1 of 1 is 100 %), so only the
        // minimum of 4 holds the rule back: three failures do not trip it, the fourth does.
        VBatchHaltRule atMinimum;
        atMinimum.setThreshold(5, 4);
        for (int i = 0; i < 3; ++i)
            atMinimum.record(row(VBatchResult::Status::Failed, true));
        QVERIFY(!atMinimum.isTripped());
        atMinimum.record(row(VBatchResult::Status::Failed, true));
        QVERIFY(atMinimum.isTripped());
        // A rule that was given no threshold and no rows must not halt a run.
        QVERIFY(!VBatchHaltRule().isTripped());
    }

    // Each row gives a window, its zone and one moment, and expects two answers for that moment:
    // whether the window is open, and how many milliseconds remain until it opens, which is 0
    // while it is open.
    void window_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("zone");
        QTest::addColumn<QString>("at"); // UTC
        QTest::addColumn<bool>("open");
        QTest::addColumn<qint64>("untilOpen");
        // The start belongs to the window: at 01:00:00 sharp it is already open.
        QTest::newRow("inside") << "01:00-05:00"
                                << "UTC"
                                << "2027-01-03T01:00:00Z" << true << qint64(0);
        // The end does not belong to it: at 05:00:00 the window is shut, and the wait runs to
        // 01:00 of the next day, 20 hours on.
        QTest::newRow("end is out") << "01:00-05:00"
                                    << "UTC"
                                    << "2027-01-03T05:00:00Z" << false << qint64(20 * 3600000);
        QTest::newRow("before") << "01:00-05:00"
                                << "UTC"
                                << "2027-01-03T00:59:30Z" << false << qint64(30000);
        // A start later than the end means a window across midnight. This moment lies in its
        // evening part, the next row's in the morning part that belongs to the window opened the
        // day before.
        QTest::newRow("over midnight, late") << "22:00-04:00"
                                             << "UTC"
                                             << "2027-01-03T23:30:00Z" << true << qint64(0);
        QTest::newRow("over midnight, early") << "22:00-04:00"
                                              << "UTC"
                                              << "2027-01-03T03:59:59Z" << true << qint64(0);
        // Between the two parts the wait goes to the same day's 22:00, 10 hours from noon.
        QTest::newRow("over midnight, day") << "22:00-04:00"
                                            << "UTC"
                                            << "2027-01-03T12:00:00Z" << false << qint64(10 * 3600000);
        // Moscow is three hours ahead of UTC, so 23:30 UTC is 02:30 there and inside the window.
        // Read as UTC, the same moment would be outside.
        QTest::newRow("own zone") << "01:00-05:00"
                                  << "Europe/Moscow"
                                  << "2027-01-02T23:30:00Z" << true << qint64(0);
        QTest::newRow("seconds") << "01:00:30-01:00:40"
                                 << "UTC"
                                 << "2027-01-03T01:00:29Z" << false << qint64(1000);
    }

    void window()
    {
        QFETCH(QString, window);
        QFETCH(QString, zone);
        QFETCH(QString, at);
        QFETCH(bool, open);
        QFETCH(qint64, untilOpen);
        VBatchWindow parsed;
        QString error;
        QVERIFY2(VBatchWindow::parse(window, zone, &parsed, &error), qPrintable(error));
        // The "Z" at the end makes this a UTC moment, so the results do not hang on the time zone
        // of the machine that runs the test.
        const QDateTime when = QDateTime::fromString(at, Qt::ISODate);
        QVERIFY(when.isValid());
        QCOMPARE(parsed.contains(when), open);
        QCOMPARE(parsed.msUntilOpen(when), untilOpen);
    }

    void badWindows()
    {
        VBatchWindow window;
        QString error;
        // Equal start and end are refused rather than read as a whole day or as no time at all,
        // and 24:00 is not taken for midnight. Empty text is refused here as well, although an
        // empty window field in the roll-out's choices means no window.
        for (const char *text : {"1-5", "01:00", "01:00-01:00", "24:00-05:00", "01:00-05:00-06:00", ""})
            QVERIFY2(!VBatchWindow::parse(QString::fromLatin1(text), QString(), &window, &error), text);
        // The hours are good, so only the zone can make this fail, and the reason has to name the
        // zone as it was typed.
        QVERIFY(!VBatchWindow::parse("01:00-05:00", "Nowhere/Land", &window, &error));
        QVERIFY(error.contains("Nowhere/Land"));
    }

    // A time of -1 marks text that must be refused; the column shown is then not looked at.
    void comeBackTimes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("ms");
        QTest::addColumn<QString>("shown");
        QTest::newRow("minutes") << "10m" << qint64(600000) << "10 min";
        // Both spellings of minutes give the same time and therefore the same text back: what is
        // shown is made from the number, not from what was typed.
        QTest::newRow("min") << "10min" << qint64(600000) << "10 min";
        QTest::newRow("seconds") << "5s" << qint64(5000) << "5 s";
        // A bare number means seconds. 90 s is no whole number of minutes, so it stays in seconds
        // when shown, just as 1500 ms below stays in milliseconds.
        QTest::newRow("bare seconds") << "90" << qint64(90000) << "90 s";
        QTest::newRow("hours") << "1h" << qint64(3600000) << "1 h";
        QTest::newRow("milliseconds") << "1500ms" << qint64(1500) << "1500 ms";
        QTest::newRow("bad") << "soon" << qint64(-1) << "";
        // A time of zero is turned down as bad input and does not mean "no check".
        QTest::newRow("zero") << "0s" << qint64(-1) << "";
        // There is an upper limit somewhere above 1 h and below 25 h; this table does not fix
        // where.
        QTest::newRow("too long") << "25h" << qint64(-1) << "";
    }

    void comeBackTimes()
    {
        QFETCH(QString, text);
        QFETCH(qint64, ms);
        QFETCH(QString, shown);
        qint64 parsed = 0;
        QString error;
        QCOMPARE(VBatchComeBack::parseTimeout(text, &parsed, &error), ms >= 0);
        if (ms < 0)
            return;
        QCOMPARE(parsed, ms);
        QCOMPARE(VBatchComeBack::timeoutText(parsed), shown);
    }

    // The check gives up once the time is over, and goes on as soon as
    // the link is up.
    void comeBackRetries()
    {
        int opens = 0;
        int paused = 0;
        // The check reaches the outside only through these four steps, which is what lets the test
        // run it without a modem. The object is used for all runs below, with single steps
        // exchanged between them.
        VBatchComeBack::Steps steps;
        steps.letGo = [] {};
        // Returning true lets the check go on. The milliseconds asked for are added up to be
        // compared after the first run.
        steps.pause = [&paused](int ms) {
            paused += ms;
            QTest::qWait(ms);
            return true;
        };
        // The first two tries find no connection and the third succeeds, since opens is raised
        // before it is compared with 3.
        steps.open = [&opens] {
            return ++opens < 3 ? VOutcome::classify(VFailure(VFailure::Kind::NoConnection, "Connection refused"))
                               : VOutcome::done();
        };
        steps.check = [] { return VOutcome::done(); };
        QVERIFY(VBatchComeBack(10000, 50).run(steps).isDone());
        QCOMPARE(opens, 3);
        // Each try is preceded by a pause, the first one too, and each pause is twice the one
        // before: three tries take 50 + 100 + 200 = 350 ms.
        QCOMPARE(paused, 50 + 100 + 200);

        opens = 0;
        steps.open = [&opens] {
            ++opens;
            return VOutcome::classify(VFailure(VFailure::Kind::NoConnection, "Connection refused"));
        };
        // Pauses of 50, 100 and 200 ms fill 350 of the 400 ms. How many tries fit depends on the
        // clock, so below only a least number is asked for.
        const VOutcome lost = VBatchComeBack(400, 50).run(steps);
        QCOMPARE(lost.kind(), VOutcome::Kind::LinkFailed);
        QCOMPARE(lost.text(), QStringLiteral("did not come back within 400 ms after reset"));
        QVERIFY(opens >= 2);

        steps.open = [] {
            return VOutcome::classify(
                VFailure(VFailure::Kind::LoginRefused, "Login failed: Invalid password", -1, "Invalid password"));
        };
        // A modem that refuses the login has come back, and more waiting would not change its
        // answer. The check ends with that refusal at once instead of running into the 10 s limit,
        // which would give LinkFailed.
        QCOMPARE(VBatchComeBack(10000, 10).run(steps).kind(), VOutcome::Kind::LoginRefused);
        steps.pause = [](int) { return false; };
        // The open step still answers with a refused login, so Cancelled also shows that the pause
        // comes first and that its false ends the run before another try.
        QCOMPARE(VBatchComeBack(10000, 10).run(steps).kind(), VOutcome::Kind::Cancelled);
    }

    // The verdict depends on whether the modem holds new values and can still be reached: keys
    // written call for a restore, no keys written for nothing, and a modem that needs a visit for
    // neither.
    void restoreVerdicts_data()
    {
        QTest::addColumn<QString>("step");
        QTest::addColumn<int>("keysWritten");
        QTest::addColumn<QStringList>("differences");
        QTest::addColumn<bool>("visit");
        QTest::addColumn<int>("verdict");
        // The verdicts travel as int, which spares the enum a metatype declaration for the data
        // table.
        const int restore = int(VBatchRestore::Verdict::Restore);
        const int none = int(VBatchRestore::Verdict::NotNeeded);
        // Three keys had gone in before the write failed, so the modem is left with a mix of old
        // and new values.
        QTest::newRow("write part-way") << "write" << 3 << QStringList{} << false << restore;
        QTest::newRow("write refused at once") << "write" << 0 << QStringList{} << false << none;
        QTest::newRow("verify differs") << "verify" << 4 << QStringList{"APN1"} << false << restore;
        QTest::newRow("back with other values") << "reset" << 4 << QStringList{"APN1"} << false << restore;
        // Same step and same number of keys as the row above. What decides is needsVisit: a modem
        // that did not come back cannot be restored over its link.
        QTest::newRow("not back") << "reset" << 4 << QStringList{} << true << int(VBatchRestore::Verdict::Visit);
        QTest::newRow("backup failed") << "backup" << 0 << QStringList{} << false << none;
    }

    void restoreVerdicts()
    {
        QFETCH(QString, step);
        QFETCH(int, keysWritten);
        QFETCH(QStringList, differences);
        QFETCH(bool, visit);
        QFETCH(int, verdict);
        VBatchResult result;
        result.status = VBatchResult::Status::Failed;
        result.step = step;
        result.keysWritten = keysWritten;
        result.differences = differences;
        result.needsVisit = visit;
        // The name alone serves here; the test makes no such file.
        result.backupFile = QStringLiteral("b/m1.vcfg");
        QCOMPARE(int(VBatchRestore::judge(result)), verdict);
        // Without a backup there is nothing to restore from, so the rows that asked for a restore
        // now get NotNeeded. The row that needs a visit is left out, which leaves its verdict
        // without a backup untested.
        result.backupFile.clear();
        if (!visit)
            QCOMPARE(VBatchRestore::judge(result), VBatchRestore::Verdict::NotNeeded);
    }
};

QTEST_GUILESS_MAIN(TstRolloutRules)
#include "tst_rolloutrules.moc"
