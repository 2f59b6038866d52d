/*
 * Checks the progress dialog's life between start() and stop(): it shows only after a delay, so
 * short work never makes it flash up, and a cancel request lasts until the next start() or stop().
 * In between, report() sets the bar and the message.
 */
#include "app/progress.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QtTest>

class TstProgress : public QObject
{
    Q_OBJECT

private slots:
    void startStopWithinDelayNeverShows()
    {
        Progress p;
        p.start();
        QTest::qWait(100);
        p.stop();
        // Waits on after stop(), so that a show still pending would come up now and fail the test.
        QTest::qWait(600);
        QVERIFY(!p.isVisible());
    }

    void showsAfterDelay()
    {
        Progress p;
        p.start();
        QTRY_VERIFY_WITH_TIMEOUT(p.isVisible(), 2000);
        p.stop();
        QVERIFY(!p.isVisible());
    }

    void busyThenFraction()
    {
        Progress p;
        auto *bar = p.findChild<QProgressBar *>("progressBar");
        auto *label = p.findChild<QLabel *>("lblMessage");
        QVERIFY(bar && label);
        QCOMPARE(label->text(), QString());
        p.start();
        p.report(-1, "Connecting...");
        // A maximum of 0 puts QProgressBar in its busy state; a negative fraction asks for that.
        QCOMPARE(bar->maximum(), 0);
        QCOMPARE(label->text(), QString("Connecting..."));
        // An empty message keeps the one before it, so the fraction can change alone.
        p.report(0.5, QString());
        QCOMPARE(bar->maximum(), 100);
        QCOMPARE(bar->value(), 50);
        QCOMPARE(label->text(), QString("Connecting..."));
        p.report(0.999, "x");
        // 99.9 is cut, not rounded, so the bar does not read 100 before the work is done.
        QCOMPARE(bar->value(), 99);
        p.start();
        QCOMPARE(label->text(), QString());
        p.stop();
    }

    void cancelIsClearedByStartAndStop()
    {
        Progress p;
        auto *cancel = p.findChild<QPushButton *>("btnCancel");
        QVERIFY(cancel);
        p.start();
        // The button works before the dialog has appeared.
        cancel->click();
        QVERIFY(p.isCancelled());
        p.start();
        QVERIFY(!p.isCancelled());
        cancel->click();
        p.stop();
        QVERIFY(!p.isCancelled());
    }

    // Escape and the title bar's close button are Cancel; the dialog stays
    // up until the work has stopped.
    void escapeAndCloseCancel_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Escape") << "escape";
        QTest::newRow("close button") << "close";
    }

    void escapeAndCloseCancel()
    {
        QFETCH(QString, how);
        Progress p;
        p.start();
        QTRY_VERIFY_WITH_TIMEOUT(p.isVisible(), 2000);
        // Waits until the window is really on screen, so that the key press has a window to go to.
        QVERIFY(QTest::qWaitForWindowExposed(&p));
        if (how == "escape")
            QTest::keyClick(&p, Qt::Key_Escape);
        else
            QVERIFY(!p.close());
        QVERIFY(p.isCancelled());
        QVERIFY(p.isVisible());
        QCOMPARE(p.findChild<QLabel *>("lblMessage")->text(), QString("Cancelling..."));
        p.stop();
        QVERIFY(!p.isVisible());
        QVERIFY(!p.isCancelled());
    }
};

QTEST_MAIN(TstProgress)
#include "tst_progress.moc"
