/*
 * Checks how fixed forms cope with texts that are too long for them. A translator lengthens the
 * source texts, the main window or the connection dialog takes them up, and faults() walks the
 * widgets, comparing each with the geometry recorded beforehand and the text with the room it has.
 * All complaints are gathered into one list, so a failure names each widget concerned. The main
 * window is retranslated in place, which the tests recognise by the appended letter in its title;
 * the dialog picks up the texts while it is constructed.
 */
#include "app/connect.h"
#include "app/mainwindow.h"
#include "support/mainwindowfixture.h"
#include "support/testwidgets.h"

#include <QAbstractButton>
#include <QAction>
#include <QPushButton>
#include <QLabel>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTranslator>
#include <QtTest>

namespace {
// Every text 60 % longer: more than any translation takes.
class StretchingTranslator : public QTranslator
{
public:
    // A null string tells Qt that there is no translation, so the source text is shown. Rich text
    // is left alone, as are strings without two Latin letters in a row, such as bare numbers or
    // signs.
    QString translate(const char *, const char *sourceText, const char *, int) const override
    {
        const QString text = QString::fromUtf8(sourceText);
        if (text.startsWith(QLatin1Char('<')) || !text.contains(QRegularExpression(QStringLiteral("[A-Za-z]{2}"))))
            return QString();
        // Three fifths of the length, rounded up: a text of 4 characters gets (12 + 4) / 5 = 3
        // more and ends up with 7. The Cyrillic letter does not occur in the English texts, so
        // finding it proves that a text came through here.
        return text + QString((text.size() * 3 + 4) / 5, QChar(0x043E));
    }
    // A QTranslator that has loaded no file counts as empty, and installing an empty one sends no
    // LanguageChange event.
    bool isEmpty() const override { return false; }
};

// Each label and button placed by hand whose text does not get its room
// and does not carry its whole text in its tool tip; and each widget that
// moved or grew.
QStringList faults(QWidget *root, const QHash<QWidget *, QRect> &before)
{
    QStringList found;
    for (QWidget *w : root->findChildren<QWidget *>()) {
        // A widget that is not in the record is not judged for movement.
        if (before.contains(w) && before.value(w) != w->geometry())
            found << w->objectName() + QStringLiteral(" moved");
        // A layout sizes its widgets itself, so only those outside one are checked for room.
        const bool placed = !w->parentWidget()->layout() || w->parentWidget()->layout()->indexOf(w) < 0;
        if (!placed)
            continue;
        QString text;
        int needed = 0;
        if (auto *label = qobject_cast<QLabel *>(w)) {
            if (label->wordWrap() || Qt::mightBeRichText(label->text()))
                continue;
            text = label->text();
            needed = label->fontMetrics().horizontalAdvance(text) + 2 * label->margin();
        } else if (auto *button = qobject_cast<QAbstractButton *>(w)) {
            text = button->text();
            // The text is measured without its mnemonic ampersand. Buttons other than push
            // buttons, check boxes for instance, need room for their indicator too, which the size
            // hint includes.
            needed = qobject_cast<QPushButton *>(button)
                         ? button->fontMetrics().size(Qt::TextShowMnemonic, text).width() + 4
                         : button->sizeHint().width();
        }
        if (text.isEmpty() || needed <= w->width())
            continue;
        const QString whole = w->property("fullText").toString();
        // A cut text passes only if it shows an ellipsis, has its whole text in the property, and
        // has a tool tip that begins with that text; more may follow in the tool tip.
        if (!text.contains(QChar(0x2026)) || whole.isEmpty() || !w->toolTip().startsWith(whole))
            found << QStringLiteral("%1 \"%2\" is cut without its whole text").arg(w->objectName(), text);
    }
    return found;
}

// Keyed by pointer, so the record serves only for these very widgets while they live. For another
// instance of the same form the keys have to be matched by object name.
QHash<QWidget *, QRect> geometries(QWidget *root)
{
    QHash<QWidget *, QRect> all;
    for (QWidget *w : root->findChildren<QWidget *>())
        all.insert(w, w->geometry());
    return all;
}
} // namespace

// Texts longer than the fixed forms have room for are cut with their
// whole text in the tool tip, and nothing moves.
class TstTextFit : public QObject, public MainWindowFixture
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(setUpTestProgram()); }
    void init() { openWindow(); }
    // Runs after a failed test as well, so a translator left installed by an early return does not
    // stretch the next test's window.
    void cleanup()
    {
        QCoreApplication::removeTranslator(&m_stretching);
        closeWindow();
    }

    void mainWindowCutsLongTextsAndKeepsThem();
    void connectionDialogCutsLongTexts();
    void shorterTextsAreWholeAgain();

private:
    // The application keeps only a pointer to an installed translator, so it has to outlive each
    // test.
    StretchingTranslator m_stretching;
};

void TstTextFit::mainWindowCutsLongTextsAndKeepsThem()
{
    QWidget *form = m_window->centralWidget();
    const auto before = geometries(form);
    QCoreApplication::installTranslator(&m_stretching);
    // Choosing the language makes the window take its texts anew, now through the translator.
    requireChild<QAction>(m_window.get(), QStringLiteral("actionEnglish"))->trigger();
    QTRY_VERIFY(m_window->windowTitle().contains(QChar(0x043E)));
    auto *tabs = requireChild<QTabWidget>(m_window.get(), QStringLiteral("tabWidget"));
    // Brings each page to the front and handles its pending events, since faults() examines the
    // widgets of all pages.
    for (int i = 0; i < tabs->count(); ++i) {
        tabs->setCurrentIndex(i);
        QCoreApplication::processEvents();
    }
    const QStringList found = faults(form, before);
    QVERIFY2(found.isEmpty(), qPrintable(found.join(QLatin1Char('\n'))));
    // One that is cut, for the record: the check box of roaming.
    int cut = 0;
    // An empty list of faults would prove nothing if no text had been cut at all.
    for (QWidget *w : form->findChildren<QWidget *>())
        cut += w->property("fullText").isValid() ? 1 : 0;
    QVERIFY(cut > 0);
}

void TstTextFit::connectionDialogCutsLongTexts()
{
    QCoreApplication::installTranslator(&m_stretching);
    Connect plain(nullptr);
    QCoreApplication::removeTranslator(&m_stretching);
    // Built with the translator taken out, so its geometry is that of the plain English dialog.
    Connect reference(nullptr);
    QCoreApplication::installTranslator(&m_stretching);
    Connect stretched(nullptr);
    QHash<QWidget *, QRect> before;
    const auto mine = stretched.findChildren<QWidget *>();
    const auto theirs = reference.findChildren<QWidget *>();
    // Widgets of two dialogs can only be paired by name. Those without a name stay out of the
    // record, so their position is not checked.
    for (QWidget *w : mine) {
        for (QWidget *r : theirs) {
            if (!w->objectName().isEmpty() && r->objectName() == w->objectName())
                before.insert(w, r->geometry());
        }
    }
    const QStringList found = faults(&stretched, before);
    QVERIFY2(found.isEmpty(), qPrintable(found.join(QLatin1Char('\n'))));
    auto *ok = requireChild<QAbstractButton>(&stretched, QStringLiteral("btnSaveSite"));
    QVERIFY2(ok->property("fullText").toString().startsWith(QStringLiteral("Save Site...")), qPrintable(ok->text()));
}

void TstTextFit::shorterTextsAreWholeAgain()
{
    QCoreApplication::installTranslator(&m_stretching);
    requireChild<QAction>(m_window.get(), QStringLiteral("actionEnglish"))->trigger();
    QTRY_VERIFY(m_window->windowTitle().contains(QChar(0x043E)));
    QCoreApplication::removeTranslator(&m_stretching);
    requireChild<QAction>(m_window.get(), QStringLiteral("actionEnglish"))->trigger();
    QTRY_VERIFY(!m_window->windowTitle().contains(QChar(0x043E)));
    // This button has room for its English text, so the property must be gone altogether, not
    // merely empty.
    QVERIFY(!requireChild<QWidget>(m_window.get(), QStringLiteral("btnConfiguration"))->property("fullText").isValid());
    for (QWidget *w : m_window->centralWidget()->findChildren<QWidget *>()) {
        // Nothing of the long texts is left; a text the shorter one still
        // does not fit (in the tests' large font) carries the shorter one.
        QVERIFY2(!w->property("fullText").toString().contains(QChar(0x043E)), qPrintable(w->objectName()));
        QVERIFY2(!w->toolTip().contains(QChar(0x043E)), qPrintable(w->objectName()));
    }
}

QTEST_MAIN(TstTextFit)
#include "tst_textfit.moc"
