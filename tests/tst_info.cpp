/*
 * Drives the Info dialog and checks what ends up in its status label and text box. Answers come
 * from a simulator on a serial port, from a scripted modem behind a test channel, or from lines
 * handed straight to showInfo(). The dialog queries the modem while it is being constructed, so
 * the channel, the scripted answer and the session have to be ready before the Info object is
 * created. Later queries go through the refresh button, with the scripted answer replaced just
 * before the click. Expected lines carry the label padded to 33 characters, then the value.
 */
#include "app/progress.h"
#include "channels/vchanneldirectserial.h"
#include "app/info.h"
#include "support/modemsim.h"
#include "support/windowsession.h"
#include "support/scriptedmodem.h"
#include "support/testchannel.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

namespace {
QPlainTextEdit *infoText(Info &info)
{
    return info.findChild<QPlainTextEdit *>(QStringLiteral("txtInfo"));
}

// The lookup goes by object name and the result is dereferenced unchecked, so renaming the label
// in the dialog crashes the tests instead of failing them.
QString status(Info &info)
{
    return info.findChild<QLabel *>(QStringLiteral("lblStatus"))->text();
}

// The dialog writes CR LF lines; the text edit gives them back as paragraphs.
QString shown(const QStringList &lines)
{
    // Every line ends in a newline, the last one too: {"a", "b"} gives "a\nb\n". An empty list
    // would give "\n", not an empty string.
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}
} // namespace

// Qt Test runs the private slots in the order they are declared; a slot with a matching _data
// function runs once per row of it.
class TstInfo : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before the tests, but after QTEST_MAIN has built the application object, so only
    // code that reads the variable from here on sees the temp directory.
    void initTestCase() { qputenv("XDG_RUNTIME_DIR", QDir::tempPath().toLocal8Bit()); }

    // The real answer over a serial line, an item the table does not know included.
    void simulatedModem()
    {
        ModemSim sim;
        // A fixed TIME keeps the expected text constant. The port path is read only after a
        // successful start.
        QVERIFY2(sim.start({"--info", "TIME=2026-12-15 06:00:00", "--info", "BAND=B1"}), qPrintable(sim.errorString()));
        VChannelDirectSerial channel;
        channel.setPortName(sim.ptyPath());
        channel.setPassword(QStringLiteral("1234"));
        Progress progress;
        channel.setProgress(&progress);

        WindowSession session(&channel, &progress);
        Info info(session);
        QCOMPARE(status(info), QStringLiteral("Done"));
        QCOMPARE(infoText(info)->toPlainText(),
                 shown({"Hardware ID                      3C", "Software ID                      V2.17 build 0412",
                        "Device Model                     Velkora GSM-3G", "Network Technology               3G",
                        "Module Type                      MX300", "Module Software ID               MX300R04A09",
                        "IMEI                             356938035643809",
                        "IMSI                             250011234567890",
                        "CCID                             89701011234567890123",
                        "Operator                         Example Mobile", "Signal Quality                   21,0",
                        "Date/Time                        2026-12-15 06:00:00",
                        "BAND                             B1"}));
    }

    void formatting_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QStringList>("lines");

        // SOFT stands before HARD here and in the expected lines, so the dialog must keep the
        // order of arrival. The closing OK ends the answer and is not shown.
        QTest::newRow("known codes in the modem's order")
            << QByteArray("SOFT=2.31\r\nHARD=V3\r\nSYGN=-71 dBm\r\nOK\r\n")
            << QStringList{"Software ID                      2.31", "Hardware ID                      V3",
                           "Signal Quality                   -71 dBm"};
        QTest::newRow("unknown code") << QByteArray("ABCD=42\r\nOK\r\n")
                                      << QStringList{"ABCD                             42"};
        // The line keeps its padding: 4 characters of code plus 29 blanks make 33, with nothing
        // after them.
        QTest::newRow("empty value") << QByteArray("IMSI=\r\nOK\r\n")
                                     << QStringList{"IMSI                             "};
        QTest::newRow("value trimmed, inner blanks kept")
            << QByteArray("OPER=  Velkora  Net \t\r\nOK\r\n")
            << QStringList{"Operator                         Velkora  Net"};
        // Passing the value through arg() or a printf-style format would replace %1 or %s.
        QTest::newRow("percent signs are text")
            << QByteArray("TIME=%s %1 100%\r\nOK\r\n") << QStringList{"Date/Time                        %s %1 100%"};
        // Without "=" the whole line is the code and the value is empty.
        QTest::newRow("short line") << QByteArray("CELL\r\nOK\r\n") << QStringList{"Network Technology               "};
        // The code runs up to the first "=", whatever its length.
        QTest::newRow("two-letter code") << QByteArray("XY=short\r\nOK\r\n")
                                         << QStringList{"XY                               short"};
        QTest::newRow("six-letter code") << QByteArray("SIGNAL=-60\r\nOK\r\n")
                                         << QStringList{"SIGNAL                           -60"};
        QTest::newRow("= in the value") << QByteArray("OPER=a=b\r\nOK\r\n")
                                        << QStringList{"Operator                         a=b"};
    }

    void formatting()
    {
        QFETCH(QByteArray, answer);
        QFETCH(QStringList, lines);

        TestChannel channel;
        channel.setPassword(QStringLiteral("pw"));
        ScriptedModem modem(&channel);
        modem.infoAnswer = answer;
        WindowSession session(&channel);
        Info info(session);

        // Comparing the whole list also proves that opening the dialog sends exactly one command.
        QCOMPARE(modem.commands, QStringList{"INFO=pw"});
        QCOMPARE(status(info), QStringLiteral("Done"));
        QCOMPARE(infoText(info)->toPlainText(), shown(lines));
    }

    // Labels are padded by characters, so translated (Cyrillic) labels keep
    // the value column where the English ones have it.
    void translatedLabelsLineUp()
    {
        QTranslator russian;
        QVERIFY(russian.load(QCoreApplication::applicationDirPath() + "/translations/app_ru"));
        QCoreApplication::installTranslator(&russian);
        {
            // The inner block destroys the dialog and session before the translator is removed.
            // With no channel there is no answer, so showInfo() supplies the lines.
            WindowSession session(nullptr);
            Info dialog(session);
            dialog.showInfo({"IMEI=356938035643809\r\n", "SYGN=23\r\n", "ZZZZ=x\r\n"});
            const QStringList lines = dialog.findChild<QPlainTextEdit *>()->toPlainText().split('\n',
                                                                                                Qt::SkipEmptyParts);
            QCOMPARE(lines.size(), 3);
            // Proves that the translation is in effect; with English labels the column checks
            // below would pass without testing anything.
            QVERIFY(lines.at(1).left(33).contains(QRegularExpression("[\\x{0400}-\\x{04FF}]")));
            // A value starting before character 33, as when padding counts UTF-8 bytes, would lose
            // its first characters here.
            QCOMPARE(lines.at(0).mid(33).trimmed(), QString("356938035643809"));
            QCOMPARE(lines.at(1).mid(33).trimmed(), QString("23"));
            QCOMPARE(lines.at(2).mid(33).trimmed(), QString("x"));
        }
        QCoreApplication::removeTranslator(&russian);
    }

    // A label as wide as the column or wider is neither cut nor padded:
    // the value follows it directly.
    void wideLabelIsNotCut_data()
    {
        QTest::addColumn<QString>("label");
        // The boundary case: 33 - 33 leaves no padding, while 40 would make it negative.
        QTest::newRow("33 characters") << QString(33, QLatin1Char('L'));
        QTest::newRow("40 characters") << QString(40, QLatin1Char('L'));
    }

    void wideLabelIsNotCut()
    {
        QFETCH(QString, label);

        struct WideOperator : QTranslator
        {
            QString text;
            // A QTranslator with no file loaded counts as empty, so this override declares that it
            // has something to offer.
            bool isEmpty() const override { return false; }
            QString translate(const char *context, const char *source, const char *, int) const override
            {
                // A null string means "not translated here", so the other labels, such as IMEI,
                // stay English.
                return qstrcmp(context, "Info") == 0 && qstrcmp(source, "Operator") == 0 ? text : QString();
            }
        } translator;
        translator.text = label;
        QCoreApplication::installTranslator(&translator);
        WindowSession session(nullptr);
        Info dialog(session);
        dialog.showInfo({"OPER=Velkora\r\n", "IMEI=1\r\n"});
        // Removed before the comparison, because a failing QCOMPARE returns at once. The text is
        // already built and keeps the wide label.
        QCoreApplication::removeTranslator(&translator);

        QCOMPARE(infoText(dialog)->toPlainText(), shown({label + "Velkora", "IMEI                             1"}));
    }

    void onlyOkEmptiesTheText()
    {
        TestChannel channel;
        channel.keeps = true;
        ScriptedModem modem(&channel);
        modem.infoAnswer = "IMEI=356938035643809\r\nOK\r\n";
        WindowSession session(&channel);
        Info info(session);
        // Makes sure there is text to lose, so the empty box below is the work of the refresh.
        QVERIFY(!infoText(info)->toPlainText().isEmpty());

        modem.infoAnswer = "OK\r\n";
        info.findChild<QPushButton *>(QStringLiteral("btnRefresh"))->click();
        QCOMPARE(status(info), QStringLiteral("Done"));
        QCOMPARE(infoText(info)->toPlainText(), QString());
    }

    void refreshAfterFailureKeepsText_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("error");

        QTest::newRow("error line") << QByteArray("ERROR: 7\r\n") << "Error: Unknown error code: 7";
        // A data line arrives but the closing OK does not, so the read times out and IMEI=1 must
        // not reach the text box.
        QTest::newRow("no OK") << QByteArray("IMEI=1\r\n") << "Error: Channel read timeout.";
    }

    void refreshAfterFailureKeepsText()
    {
        QFETCH(QByteArray, answer);
        QFETCH(QString, error);

        TestChannel channel;
        channel.timeoutMs = 1; // the INFO read adds 1000 ms
        ScriptedModem modem(&channel);
        modem.infoAnswer = "HARD=V3\r\nOK\r\n";
        WindowSession session(&channel);
        Info info(session);
        const QString before = infoText(info)->toPlainText();
        QCOMPARE(before, shown({"Hardware ID                      V3"}));

        modem.infoAnswer = answer;
        info.findChild<QPushButton *>(QStringLiteral("btnRefresh"))->click();
        QCOMPARE(status(info), error);
        QCOMPARE(infoText(info)->toPlainText(), before);

        // A failed query must not block the next one, and the new answer replaces the old text
        // instead of being appended.
        modem.infoAnswer = "SOFT=2\r\nOK\r\n";
        info.findChild<QPushButton *>(QStringLiteral("btnRefresh"))->click();
        QCOMPARE(status(info), QStringLiteral("Done"));
        QCOMPARE(infoText(info)->toPlainText(), shown({"Software ID                      2"}));
    }

    void failureAtOpening()
    {
        TestChannel channel;
        channel.failOpen = true;
        WindowSession session(&channel);
        Info info(session);
        QCOMPARE(status(info), QStringLiteral("Error: open failed"));
        QVERIFY(infoText(info)->toPlainText().isEmpty());

        // A session without a channel still gives a usable dialog, which reports the problem in
        // its status label.
        WindowSession noChannelSession(nullptr);
        Info noChannel(noChannelSession);
        QCOMPARE(status(noChannel), QStringLiteral("Error: Communication Channel is not provided"));
    }

    void copyToClipboard()
    {
        QClipboard *clipboard = QGuiApplication::clipboard();
        clipboard->setText(QStringLiteral("probe"));
        // Reads the probe back first, since some platforms drop clipboard text; the test is then
        // skipped, not failed.
        if (clipboard->text() != QStringLiteral("probe"))
            QSKIP("this platform has no working clipboard");

        TestChannel channel;
        ScriptedModem modem(&channel);
        modem.infoAnswer = "IMEI=356938035643809\r\nOPER=Velkora\r\nOK\r\n";
        WindowSession session(&channel);
        Info info(session);
        info.findChild<QPushButton *>(QStringLiteral("btnCopy"))->click();
        QCOMPARE(clipboard->text(QClipboard::Clipboard), infoText(info)->toPlainText());
        // Rules out a match of two empty strings in the comparison above.
        QVERIFY(clipboard->text().contains(QStringLiteral("Operator                         Velkora")));
    }

    void dialogForm()
    {
        WindowSession session(nullptr);
        Info info(session);
        QVERIFY(info.windowFlags() & Qt::MSWindowsFixedSizeDialogHint);
        QCOMPARE(info.objectName(), QStringLiteral("frmInfo"));
        QVERIFY(infoText(info)->isReadOnly());
        // Padding by characters lines up only in a fixed-pitch font. family() returns the
        // requested name, so the check does not need the font to be installed.
        QCOMPARE(infoText(info)->font().family(), QStringLiteral("Courier New"));
    }
};

// The class with Q_OBJECT is defined in a .cpp file, so the moc output has to be included after
// it.
QTEST_MAIN(TstInfo)
#include "tst_info.moc"
