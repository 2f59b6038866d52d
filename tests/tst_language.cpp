// The Russian catalogue: complete, true to its sources' placeholders and
// punctuation, shown by the main window, and short enough for the forms.

#include "app/mainwindow.h"
#include "app/progress.h"
#include "app/connect.h"
#include "app/vcommlogdialog.h"
#include "app/firmwareupgrade.h"
#include "app/info.h"
#include "app/passwordchangedlg.h"
#include "support/windowsession.h"
#include "vocabulary/vmodemcommands.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QStatusBar>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTranslator>
#include <QXmlStreamReader>
#include <QtTest>

#include <memory>

namespace {

// One translated form of one message. A message with three number forms gives three entries that
// share context, source and type.
struct Entry
{
    QString context;
    QString source;
    QString translation;
    QString type; // the translation's type attribute, empty when finished
};

// Reads a .ts file as a stream. The error text is written only on failure, so the caller has to
// pass in an empty one. If the XML breaks off, the entries read up to that point are returned
// along with the error.
QList<Entry> readCatalogue(const QString &path, QString *error)
{
    QList<Entry> entries;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.errorString();
        return entries;
    }
    QXmlStreamReader xml(&file);
    // Kept outside the entry because the name comes once, ahead of all the messages of its
    // context.
    QString context;
    Entry entry;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.name() == QLatin1String("name")) {
            context = xml.readElementText();
        } else if (xml.name() == QLatin1String("message")) {
            // Starts from a blank entry so that a message lacking some element cannot inherit it
            // from the one before.
            entry = Entry();
            entry.context = context;
        } else if (xml.name() == QLatin1String("source")) {
            entry.source = xml.readElementText();
        } else if (xml.name() == QLatin1String("translation")) {
            // Has to be taken now: the attributes belong to the start element and are gone after
            // the next readNext().
            entry.type = xml.attributes().value(QLatin1String("type")).toString();
            // A message with %n holds one form per Russian number category
            // instead of text; each form is shown on its own, so each is an
            // entry of its own.
            QStringList forms;
            QString text;
            // readElementText() raises an error when it meets a child element, so a translation
            // that may hold numerusform children is walked by hand. atEnd() is also true after an
            // error, which ends this loop and the outer one on a damaged file.
            while (!xml.atEnd()) {
                xml.readNext();
                if (xml.isEndElement() && xml.name() == QLatin1String("translation"))
                    break;
                if (xml.isStartElement() && xml.name() == QLatin1String("numerusform"))
                    forms << xml.readElementText();
                else if (xml.isCharacters())
                    text += xml.text();
            }
            // Without number forms the collected text is the only form. It may be empty, and the
            // entry is added all the same so that the check can report it.
            if (forms.isEmpty())
                forms << text;
            for (const QString &form : qAsConst(forms)) {
                entry.translation = form;
                entries << entry;
            }
        }
    }
    if (xml.hasError())
        *error = xml.errorString();
    return entries;
}

// Finds "%1" to "%9" and "%0", but not "%n", which has its own forms in the catalogue.
QStringList placeholders(const QString &text)
{
    QStringList found;
    auto it = QRegularExpression(QStringLiteral("%\\d")).globalMatch(text);
    while (it.hasNext())
        found << it.next().captured();
    // Sorted because a translation may change the order: "%1 of %2" and "%2: %1" both give %1, %2.
    // A placeholder used twice is listed twice and so has to appear twice in the translation.
    found.sort();
    return found;
}

// What the program shows from these texts, or relies on, at the ends.
QString tail(const QString &text)
{
    // "Port: " gives a colon with its space and "Port:" the colon alone, so a lost trailing space
    // counts as a difference. For "Wait..." the match begins at the first dot and takes all three.
    static const QRegularExpression ending(QStringLiteral("(\\.\\.\\.|[.:;!?]|: |</p></body></html>|[\\r\\n]+)$"));
    return ending.match(text).captured();
}

QString head(const QString &text)
{
    // The paragraph tag is captured with its attributes, so a translation that changes the
    // alignment or style in it is reported.
    static const QRegularExpression opening(QStringLiteral("^(<html><head/><body><p[^>]*>|\\(|\\+)"));
    return opening.match(text).captured();
}

// One letter of the block U+0400 to U+04FF is enough, so a text with Latin names in it still
// counts as translated.
bool hasCyrillic(const QString &text)
{
    return text.contains(QRegularExpression(QStringLiteral("[\\x{0400}-\\x{04FF}]")));
}

// Texts that read the same in Russian: names, standards and numbers.
bool staysAsIs(const QString &text)
{
    // Anchored at both ends, so the whole text has to be one of these: "OK" passes and "OK now"
    // does not. The last alternative covers plain numbers, times and the empty text.
    static const QRegularExpression name(QStringLiteral(
        "^(Brenox [0-9.]+|English|APN|PING|CSD|NTP|IMEI|IMSI|CCID|OK|SIM[12]?|[23]G|RS232|RS485\\(RS422\\)|"
        "\\+79X+|\\.\\.\\.|[0-9:., ]*)$"));
    return name.match(text).hasMatch();
}

// Goes through all entries and all checks before it returns, so one run lists every problem, one
// per line. An entry can appear several times, for instance as unfinished and as having no
// translation. An empty result means no failures.
QString catalogueCheckFailures(const QList<Entry> &entries)
{
    QStringList failures;
    for (const Entry &e : entries) {
        const QString where = e.context + QStringLiteral(" \"") + e.source + QStringLiteral("\": ");
        if (!e.type.isEmpty())
            failures << where + e.type;
        if (e.translation.isEmpty())
            failures << where + QStringLiteral("no translation");
        if (placeholders(e.source) != placeholders(e.translation))
            failures << where + QStringLiteral("placeholders differ");
        if (tail(e.source) != tail(e.translation))
            failures << where + QStringLiteral("ending differs");
        if (head(e.source) != head(e.translation))
            failures << where + QStringLiteral("opening differs");
    }
    return failures.join(QLatin1Char('\n'));
}

// The width a widget's text asks for. A push button's size hint has a
// floor of its own that says nothing about its text.
int neededWidth(QWidget *w)
{
    auto *button = qobject_cast<QPushButton *>(w);
    // For everything else the size hint already follows the text.
    if (!button)
        return w->sizeHint().width();
    // Adds the style's margin and frame on both sides: a text 80 px wide with a margin of 6 and a
    // frame of 2 asks for 80 + 12 + 4 = 96 px.
    QStyle *style = button->style();
    // The mnemonic's "&" is not drawn.
    return button->fontMetrics().size(Qt::TextShowMnemonic, button->text()).width()
           + 2 * style->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button)
           + 2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, button);
}

// Labels, buttons and combo boxes inside `root` whose text does not get the
// room it asks for; tab bars whose tabs run past their end.
QStringList cutOffTexts(QWidget *root)
{
    QStringList cut;
    const auto widgets = root->findChildren<QWidget *>();
    for (QWidget *w : widgets) {
        // isHidden() is about the widget's own state. A label on a tab page that is not in front
        // is not hidden in this sense, so it is still measured.
        if (w->isHidden())
            continue;
        // The parent's name comes along because child names may be empty; a widget found below the
        // root has a parent, so this pointer is not null.
        const QString name = w->parentWidget()->objectName() + QLatin1Char('/') + w->objectName();
        auto *combo = qobject_cast<QComboBox *>(w);
        // An icon-only button (a field's reveal button) holds no text to cut.
        auto *button = qobject_cast<QAbstractButton *>(w);
        // An editable combo box is left out, as its text can be scrolled like that of a line edit.
        const bool holdsText = qobject_cast<QLabel *>(w) || (button && !button->text().isEmpty())
                               || (combo && !combo->isEditable());
        if (holdsText && neededWidth(w) > w->width())
            cut << name + QStringLiteral(" needs %1 px, has %2").arg(neededWidth(w)).arg(w->width());
        if (auto *bar = qobject_cast<QTabBar *>(w)) {
            // For a bar without tabs the index is -1, tabRect() gives an empty rectangle and its
            // right edge lies at -1, so nothing is reported.
            const int end = bar->tabRect(bar->count() - 1).right();
            if (end > bar->width())
                cut << name + QStringLiteral(" tabs end at %1 px, bar is %2").arg(end).arg(bar->width());
        }
    }
    return cut;
}

QStringList showAndFindCutOffTexts(QWidget *window)
{
    window->show();
    // A window that never appears has no final layout to measure. It is reported in the same list
    // as cut-off texts, so the caller's single check for an empty list fails.
    if (!QTest::qWaitForWindowExposed(window))
        return {QStringLiteral("window not shown")};
    QStringList cut = cutOffTexts(window);
    window->hide();
    return cut;
}

// Takes the place of the real port listing, so the dialog's width and contents do not depend on
// the machine's serial ports.
Connect::PortList noPorts()
{
    return {};
}

} // namespace

// The Russian translator is installed once for all tests, before the first window is built,
// because the forms take their texts when they are constructed.
class TestLanguage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void catalogueIsComplete();
    void mainWindowShowsRussian();
    void russianTextsFitTheMainWindow();
    void russianTextsFitTheDialogs_data();
    void russianTextsFitTheDialogs();
    void passwordMessagesFitTheirLabel();

private:
    // The application keeps only a pointer to an installed translator, so it has to live as long
    // as the tests do; cleanupTestCase() takes it out again.
    QTranslator translator;
};

void TestLanguage::initTestCase()
{
    // Makes QStandardPaths return its test locations, so it comes before any code that asks for a
    // path.
    QStandardPaths::setTestModeEnabled(true);
    // mainWindowShowsRussian() expects this number in the window title.
    QCoreApplication::setApplicationVersion(QStringLiteral("1.0.4"));
    // The main window loads its own translator from this preference; "en"
    // leaves it empty, so every Russian text below comes from the catalogue
    // installed here.
    QSettings(QStringLiteral("Velkora"), QStringLiteral("Ostrelund"))
        .setValue(QStringLiteral("Language"), QStringLiteral("en"));
    // The forms are laid out for this face.
    QApplication::setFont(QFont(QStringLiteral("DejaVu Sans"), 9));
    Connect::setPortLister(&noPorts);

    // This is the compiled catalogue next to the test program, while catalogueIsComplete() reads
    // the .ts source.
    const QString qm = QCoreApplication::applicationDirPath() + QStringLiteral("/translations/app_ru.qm");
    QVERIFY2(translator.load(qm), qPrintable(qm));
    QVERIFY(QCoreApplication::installTranslator(&translator));
}

void TestLanguage::cleanupTestCase()
{
    QCoreApplication::removeTranslator(&translator);
    // The preference is stored outside the process and would otherwise still be there for the next
    // program that reads it.
    QSettings(QStringLiteral("Velkora"), QStringLiteral("Ostrelund")).remove(QStringLiteral("Language"));
}

void TestLanguage::catalogueIsComplete()
{
    QString error;
    // TESTS_SOURCE_DIR is a string literal from the build, joined to the rest of the path by the
    // preprocessor's output rules for adjacent literals.
    const QList<Entry> entries = readCatalogue(QStringLiteral(TESTS_SOURCE_DIR "/../translations/app_ru.ts"), &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    // An empty list would pass the checks below without a single comparison, so a catalogue that
    // shrank to almost nothing is caught here.
    QVERIFY(entries.size() > 100);
    const QString failures = catalogueCheckFailures(entries);
    QVERIFY2(failures.isEmpty(), qPrintable(failures));

    // Each context is a class whose texts the program shows.
    QSet<QString> contexts;
    for (const Entry &e : entries)
        contexts << e.context;
    // Only missing contexts fail; the catalogue may hold others.
    for (const char *name :
         {"MainWindow", "Connect", "Progress", "VCommLogDialog", "FirmwareUpgrade", "PasswordChangeDlg", "frmInfo",
          "Info", "VProtocol", "VChannel", "VChannelDirectSerial", "VChannelCSD", "VChannelOpto", "VChannelSocket"})
        QVERIFY2(contexts.contains(QLatin1String(name)), name);
}

void TestLanguage::mainWindowShowsRussian()
{
    MainWindow window;
    QCOMPARE(window.windowTitle(), QStringLiteral("Brenox 1.0.4"));
    auto *tabs = window.findChild<QTabWidget *>(QStringLiteral("tabWidget"));
    QVERIFY(tabs);
    QCOMPARE(tabs->tabText(0), QStringLiteral("Режим"));
    QCOMPARE(window.menuBar()->actions().first()->text(), QStringLiteral("&Файл"));
    QCOMPARE(window.findChild<QLabel *>(QStringLiteral("lblConnectionStatus"))->text(),
             QStringLiteral("Состояние: отключено"));
    QCOMPARE(window.statusBar()->currentMessage(), QStringLiteral("Готово"));

    // No English text is left anywhere in the window.
    QStringList english;
    // Takes a copy of the text because it strips tags and "&" from it. "<b>APN</b>" becomes "APN"
    // and is allowed, "&Файл" has Cyrillic letters, and "&Open" becomes "Open" and is reported.
    auto check = [&english](const QString &where, QString text) {
        text.remove(QRegularExpression(QStringLiteral("<[^>]*>|&")));
        if (!text.isEmpty() && !hasCyrillic(text) && !staysAsIs(text))
            english << where + QStringLiteral(": ") + text;
    };
    check(QStringLiteral("title"), window.windowTitle());
    for (int i = 0; i < tabs->count(); ++i)
        check(QStringLiteral("tab"), tabs->tabText(i));
    // Actions are checked apart from the widgets, as menu entries are not labels or buttons. A
    // separator has no text and passes.
    for (QAction *action : window.findChildren<QAction *>())
        check(action->objectName(), action->text());
    for (QLabel *label : window.findChildren<QLabel *>())
        check(label->objectName(), label->text());
    for (QAbstractButton *button : window.findChildren<QAbstractButton *>())
        check(button->objectName(), button->text());
    for (QGroupBox *group : window.findChildren<QGroupBox *>())
        check(group->objectName(), group->title());
    for (QComboBox *combo : window.findChildren<QComboBox *>()) {
        // Goes through every item, since an untranslated one further down would not show in the
        // closed box.
        for (int i = 0; i < combo->count(); ++i)
            check(combo->objectName(), combo->itemText(i));
    }
    QVERIFY2(english.isEmpty(), qPrintable(english.join(QLatin1Char('\n'))));
}

void TestLanguage::russianTextsFitTheMainWindow()
{
    MainWindow window;
    auto *tabs = window.findChild<QTabWidget *>(QStringLiteral("tabWidget"));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // A page lays out its children when it is first shown.
    for (int i = 0; i < tabs->count(); ++i) {
        tabs->setCurrentIndex(i);
        // Gives the page its events, and with them its layout, before the next one takes its
        // place.
        QCoreApplication::processEvents();
    }
    // One call covers all pages: those behind the last one keep the sizes they were given in the
    // loop.
    const QStringList cut = cutOffTexts(&window);
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char('\n'))));
}

void TestLanguage::russianTextsFitTheDialogs_data()
{
    QTest::addColumn<QString>("name");
    // A name added here needs a branch of its own in the test, whose final else builds the
    // firmware dialog for any name it does not know.
    for (const char *name : {"connect", "progress", "commlog", "info", "password", "firmware"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

void TestLanguage::russianTextsFitTheDialogs()
{
    QFETCH(QString, name);
    // Declared before the dialog that is given it, so it is destroyed after that dialog.
    WindowSession session(nullptr); // a window without a channel: a query fails at once
    std::unique_ptr<QWidget> dialog;
    if (name == QLatin1String("connect"))
        dialog.reset(new Connect(nullptr));
    else if (name == QLatin1String("progress"))
        dialog.reset(new Progress);
    else if (name == QLatin1String("commlog"))
        dialog.reset(new VCommLogDialog);
    else if (name == QLatin1String("info"))
        dialog.reset(new Info(session));
    else if (name == QLatin1String("password"))
        dialog.reset(new PasswordChangeDlg(session));
    else
        dialog.reset(new FirmwareUpgrade(session));
    // Without a translation the dialog would show the shorter English texts, and the width check
    // would say nothing about the Russian ones.
    QVERIFY(hasCyrillic(dialog->windowTitle()));
    const QStringList cut = showAndFindCutOffTexts(dialog.get());
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char('\n'))));
}

// The dialog's own refusals appear in its one-line status label.
void TestLanguage::passwordMessagesFitTheirLabel()
{
    WindowSession session(nullptr);
    PasswordChangeDlg dialog(session);
    auto *status = dialog.findChild<QLabel *>(QStringLiteral("lblStatus"));
    QVERIFY(status);
    QStringList texts;
    // tr() looks these up by their exact wording in the dialog's context. If a source text
    // changes, the lookup returns the English given here and the Cyrillic check below fails.
    for (const char *message : {"Passwords are not equal", "Changing Password...", "Done"})
        texts << PasswordChangeDlg::tr(message);
    // The refusals are the one password rule's own words.
    using P = VModemCommands::PasswordProblem;
    // The list is written out by hand, so a new kind of problem is measured only once it is added
    // here.
    for (const P problem : {P::Empty, P::Separator, P::LineBreak, P::ControlCharacter, P::NotLatin1, P::TooLong})
        texts << VModemCommands::passwordProblemText(problem);
    for (const QString &text : qAsConst(texts)) {
        QVERIFY2(hasCyrillic(text), qPrintable(text));
        // Set first, because the size hint is worked out from the text the label currently holds.
        status->setText(text);
        QVERIFY2(status->sizeHint().width() <= status->width(),
                 qPrintable(
                     text
                     + QStringLiteral(" needs %1 px, has %2").arg(status->sizeHint().width()).arg(status->width())));
    }
}

QTEST_MAIN(TestLanguage)
#include "tst_language.moc"
