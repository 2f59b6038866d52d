/*
 * Drives an address entry control made of four line edits, and the validator each of them carries,
 * with simulated keys, mouse clicks and pastes. Every test function, and every data row, gets a
 * new window with one control in it, whose line edits are collected in order so that a test can
 * name an octet by its index. A test sets a starting address or clears the fields, acts on one
 * field, and then compares the joined address, the single fields, the focus or the textChanged
 * signal. The control may move the focus from the event loop, so the tests poll for a move or
 * process events before they look.
 */
#include "widgets/ipctrl.h"
#include "widgets/ipitemvalidator.h"

#include <QClipboard>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QtTest>

// Qt Test runs init() before and cleanup() after each test function and each of its data rows, so
// no state passes from one row to the next. A slot ending in _data fills the table for the slot of
// the same name.
class TestIPCtrl : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void construction();
    void validator_data();
    void validator();
    void setText_data();
    void setText();
    void setTextAlwaysEmits();
    void emptyFieldReadsAsZero_data();
    void emptyFieldReadsAsZero();
    void editingAFieldEmitsWholeAddress();

    void threeDigitsMoveToNextField();
    void lastFieldKeepsFocus();
    void arrowKeysCrossFields();
    void arrowKeysInsideAFieldStay();
    void shiftTabFromFullFieldGoesBack();
    void shiftSelectsInsideFullField();
    void nonDigitIsFixedToZeroOnFocusLoss();
    void tooLargeIsFixedTo255OnFocusLoss();
    void fourthDigitAboveRangeIsRejected();
    void typedAddress_data();
    void typedAddress();
    void dotInAnEmptyFieldDoesNothing();
    void pastedAddressFillsAllFields_data();
    void pastedAddressFillsAllFields();
    void addressTypedOverShownOne_data();
    void addressTypedOverShownOne();

private:
    // Valid for 0 to 3 once init() has filled the list; at() does no wrapping or clamping.
    QLineEdit *field(int index) const { return fields.at(index); }
    void focusField(int index);

    // Owns the control and, through it, the line edits; it exists only between init() and
    // cleanup().
    QWidget *window = nullptr;
    IPCtrl *ctrl = nullptr;
    // Borrowed pointers to the control's own line edits, where index 0 is the first octet of the
    // address.
    QList<QLineEdit *> fields;
};

void TestIPCtrl::init()
{
    window = new QWidget;
    ctrl = new IPCtrl(window);
    ctrl->resize(120, 24);
    fields = ctrl->findChildren<QLineEdit *>();
    // Left to right, as the user sees them.
    std::sort(fields.begin(), fields.end(), [](QLineEdit *a, QLineEdit *b) { return a->x() < b->x(); });
    // The tests index fields 0 to 3 without a check of their own. A failure in init() makes Qt
    // Test skip the test function, so a different count stops here.
    QCOMPARE(fields.size(), 4);
    window->show();
    // A widget reports hasFocus() only while its window is the active one, so every focus check
    // below depends on this activation succeeding.
    QApplication::setActiveWindow(window);
    QVERIFY(QTest::qWaitForWindowActive(window));
}

void TestIPCtrl::cleanup()
{
    // Takes the control, its line edits and any widget a test has added to the window along with
    // it, which is why the tests delete nothing themselves.
    delete window;
    window = nullptr;
    fields.clear();
}

void TestIPCtrl::focusField(int index)
{
    // QLineEdit selects its whole text when focus comes by Tab, but not for this reason, so tests
    // that need a selection or a cursor position set it after this call.
    field(index)->setFocus(Qt::OtherFocusReason);
    QTRY_VERIFY(field(index)->hasFocus());
}

// Four frameless octet fields split by dots, in one sunken frame that a
// form can lay out like any other field.
void TestIPCtrl::construction()
{
    // What is checked here is set up by the constructor, so a control without a parent that is
    // never shown is enough.
    IPCtrl fresh;
    QCOMPARE(fresh.frameShape(), QFrame::StyledPanel);
    QCOMPARE(fresh.frameShadow(), QFrame::Sunken);
    QCOMPARE(fresh.maximumWidth(), 120);
    auto *row = qobject_cast<QHBoxLayout *>(fresh.layout());
    QVERIFY(row);
    QCOMPARE(row->contentsMargins(), QMargins(0, 0, 0, 0));
    QCOMPARE(row->spacing(), 0);

    // Rebuilds the row as a list of words: a label adds its own text and a line edit adds "field".
    // A missing dot, a wrong separator or two swapped items then shows up in one comparison of
    // seven entries.
    QStringList order;
    for (int i = 0; i < row->count(); ++i) {
        // widget() is null for a spacer, and qobject_cast passes null through, so a spacer would
        // add nothing to the list.
        QWidget *w = row->itemAt(i)->widget();
        if (auto *dot = qobject_cast<QLabel *>(w)) {
            order << dot->text();
        } else if (auto *field = qobject_cast<QLineEdit *>(w)) {
            order << QStringLiteral("field");
            QVERIFY(!field->hasFrame());
            QCOMPARE(field->alignment(), Qt::AlignCenter);
            QVERIFY(field->font().fixedPitch());
            // dynamic_cast works whether or not the validator class declares Q_OBJECT, which
            // qobject_cast would need.
            auto *octet = dynamic_cast<const IPItemValidator *>(field->validator());
            QVERIFY(octet);
            QCOMPARE(octet->bottom(), 0);
            QCOMPARE(octet->top(), 255);
        }
    }
    QCOMPARE(order, QStringList({"field", ".", "field", ".", "field", ".", "field"}));
}

// Each row holds one input for two separate calls: the state and the cursor column belong to
// validate(), the last column to fixup(). They need not agree: "007" is only Intermediate, yet
// fixup() leaves it as it is.
void TestIPCtrl::validator_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<int>("state");
    QTest::addColumn<bool>("cursorToStart");
    QTest::addColumn<QString>("fixedUp");

    // The state travels through the table as an int, a type QVariant knows without registration;
    // validator() casts its result the same way.
    const int acceptable = QValidator::Acceptable;
    const int intermediate = QValidator::Intermediate;
    const int invalid = QValidator::Invalid;
    QTest::newRow("zero") << "0" << acceptable << false << "0";
    QTest::newRow("top") << "255" << acceptable << false << "255";
    QTest::newRow("two digits") << "42" << acceptable << false << "42";
    // Too large but still typeable: an Intermediate text stays in the field until fixup() brings
    // it down to 255.
    QTest::newRow("three digits above range") << "256" << intermediate << false << "255";
    QTest::newRow("999") << "999" << intermediate << false << "255";
    // A fourth digit above the range is Invalid, so a line edit refuses the key instead of waiting
    // for fixup().
    QTest::newRow("four digits above range") << "2560" << invalid << false << "255";
    QTest::newRow("empty") << "" << intermediate << true << "0";
    QTest::newRow("dot") << "." << intermediate << true << "0";
    QTest::newRow("letters") << "1a" << intermediate << true << "0";
    // This row and the plus sign send the cursor to the start as letters do, but fixup() does not
    // turn them into "0".
    QTest::newRow("leading zero") << "007" << intermediate << true << "007";
    QTest::newRow("plus sign") << "+5" << intermediate << true << "+5";
    QTest::newRow("negative") << "-1" << invalid << false << "0";
}

void TestIPCtrl::validator()
{
    QFETCH(QString, input);
    QFETCH(int, state);
    QFETCH(bool, cursorToStart);
    QFETCH(QString, fixedUp);

    IPItemValidator validator(0, 255);
    QString text = input;
    // Starts one past the end so that it is never 0 by itself. Even for empty input it is 1, so a
    // 0 after the call can only have been set by validate().
    int pos = input.size() + 1;
    QCOMPARE(int(validator.validate(text, pos)), state);
    QCOMPARE(pos == 0, cursorToStart);

    // validate() takes the text by reference and may change it, so fixup() begins again from the
    // input.
    text = input;
    validator.fixup(text);
    QCOMPARE(text, fixedUp);
}

// Each expected address has exactly four parts, which setText() relies on when it compares field
// by field.
void TestIPCtrl::setText_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expected");

    QTest::newRow("full address") << "192.168.1.10"
                                  << "192.168.1.10";
    // Parts that are not given become zero, filled in from the right end.
    QTest::newRow("two parts") << "10.20"
                               << "10.20.0.0";
    QTest::newRow("first above range") << "300.1.2.3"
                                       << "255.1.2.3";
    QTest::newRow("extra parts ignored") << "1.2.3.4.5.6"
                                         << "1.2.3.4";
    QTest::newRow("empty") << ""
                           << "0.0.0.0";
    // An empty part holds its place: the 2 stays in the third octet instead of sliding into the
    // second.
    QTest::newRow("empty part") << "1..2.3"
                                << "1.0.2.3";
    QTest::newRow("letters") << "a.b.1.c"
                             << "0.0.1.0";
    QTest::newRow("leading zeros kept") << "007.1.1.1"
                                        << "007.1.1.1";
    QTest::newRow("negative") << "-5.1.1.1"
                              << "0.1.1.1";
}

void TestIPCtrl::setText()
{
    QFETCH(QString, input);
    QFETCH(QString, expected);

    // Filling four fields may emit more than once, so any number of signals from one up is
    // accepted, and only the last has to carry the finished address.
    QSignalSpy spy(ctrl, &IPCtrl::textChanged);
    ctrl->setText(input);
    QCOMPARE(ctrl->text(), expected);
    QVERIFY(!spy.isEmpty());
    QCOMPARE(spy.last().at(0).toString(), expected);
    const QStringList octets = expected.split(QLatin1Char('.'));
    for (int i = 0; i < 4; ++i)
        QCOMPARE(field(i)->text(), octets.at(i));
}

void TestIPCtrl::setTextAlwaysEmits()
{
    ctrl->setText(QStringLiteral("1.2.3.4"));
    // Created after the first call, so it counts the second one alone. Setting the address already
    // shown still emits, and exactly once.
    QSignalSpy spy(ctrl, &IPCtrl::textChanged);
    ctrl->setText(QStringLiteral("1.2.3.4"));
    QCOMPARE(spy.size(), 1);
    QCOMPARE(spy.at(0).at(0).toString(), QStringLiteral("1.2.3.4"));
}

void TestIPCtrl::emptyFieldReadsAsZero_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("expected");
    QTest::newRow("first") << 0 << "0.2.3.4";
    QTest::newRow("second") << 1 << "1.0.3.4";
    QTest::newRow("third") << 2 << "1.2.0.4";
    QTest::newRow("last") << 3 << "1.2.3.0";
}

void TestIPCtrl::emptyFieldReadsAsZero()
{
    QFETCH(int, index);
    QFETCH(QString, expected);
    ctrl->setText(QStringLiteral("1.2.3.4"));
    // Clears one octet behind the control's back, as a user does with Backspace; the joined
    // address then has "0" in that place and still four parts.
    field(index)->clear();
    QCOMPARE(ctrl->text(), expected);
}

void TestIPCtrl::editingAFieldEmitsWholeAddress()
{
    ctrl->setText(QStringLiteral("10.0.0.1"));
    QSignalSpy spy(ctrl, &IPCtrl::textChanged);
    focusField(3);
    // Without the selection the digits would join the 1 that is already there instead of replacing
    // it.
    field(3)->selectAll();
    QTest::keyClicks(field(3), QStringLiteral("42"));
    QVERIFY(!spy.isEmpty());
    QCOMPARE(spy.last().at(0).toString(), QStringLiteral("10.0.0.42"));
}

void TestIPCtrl::threeDigitsMoveToNextField()
{
    ctrl->setText(QStringLiteral("1.168.1.1"));
    focusField(0);
    field(0)->selectAll();
    QTest::keyClicks(field(0), QStringLiteral("192"));
    QTRY_VERIFY(field(1)->hasFocus());
    // The octet that receives the focus comes up selected, so the next digit overwrites 168
    // instead of being added to it.
    QCOMPARE(field(1)->selectedText(), QStringLiteral("168"));

    // Typing replaces the selected octet and goes on to the third field.
    QTest::keyClicks(field(1), QStringLiteral("100"));
    QTRY_VERIFY(field(2)->hasFocus());
    QCOMPARE(ctrl->text(), QStringLiteral("192.100.1.1"));
}

void TestIPCtrl::lastFieldKeepsFocus()
{
    focusField(3);
    field(3)->clear();
    QTest::keyClicks(field(3), QStringLiteral("254"));
    // Let the queued check run before looking.
    QCoreApplication::processEvents();
    // QTRY_VERIFY would succeed at its first look, before a late move of the focus, so the events
    // are run first. The second pass picks up what the first one gave rise to.
    QCoreApplication::processEvents();
    QVERIFY(field(3)->hasFocus());
    QCOMPARE(field(3)->text(), QStringLiteral("254"));
}

void TestIPCtrl::arrowKeysCrossFields()
{
    ctrl->setText(QStringLiteral("11.22.33.44"));
    focusField(1);
    field(1)->setCursorPosition(0);
    QTest::keyClick(field(1), Qt::Key_Left);
    QTRY_VERIFY(field(0)->hasFocus());
    // Coming from the right, the cursor lands behind the last digit, position 2 in "11", so the
    // next Left goes on through that octet. Coming from the left it lands at 0.
    QCOMPARE(field(0)->cursorPosition(), 2);

    QTest::keyClick(field(0), Qt::Key_Right);
    QTRY_VERIFY(field(1)->hasFocus());
    QCOMPARE(field(1)->cursorPosition(), 0);

    // An empty field is left to the right wherever the cursor is.
    field(1)->clear();
    QTest::keyClick(field(1), Qt::Key_Right);
    QTRY_VERIFY(field(2)->hasFocus());
}

void TestIPCtrl::arrowKeysInsideAFieldStay()
{
    ctrl->setText(QStringLiteral("11.22.33.44"));
    focusField(2);
    field(2)->setCursorPosition(1);
    // The position before the key decides: from 1 the cursor goes to 0 and stays in the field, and
    // only another Left from there would cross over.
    QTest::keyClick(field(2), Qt::Key_Left);
    QCoreApplication::processEvents();
    QVERIFY(field(2)->hasFocus());
    QCOMPARE(field(2)->cursorPosition(), 0);

    // First field: no field to its left.
    focusField(0);
    field(0)->setCursorPosition(0);
    QTest::keyClick(field(0), Qt::Key_Left);
    QCoreApplication::processEvents();
    QVERIFY(field(0)->hasFocus());

    // Last field: no field to its right.
    focusField(3);
    field(3)->setCursorPosition(2);
    QTest::keyClick(field(3), Qt::Key_Right);
    QCoreApplication::processEvents();
    QVERIFY(field(3)->hasFocus());
}

void TestIPCtrl::shiftTabFromFullFieldGoesBack()
{
    ctrl->setText(QStringLiteral("192.168.100.1"));
    focusField(1);
    // A full field with the cursor at its end is the state in which typing hands the focus on. The
    // key that goes back must not be followed by a queued move forward.
    field(1)->setCursorPosition(3);
    QTest::keyClick(field(1), Qt::Key_Backtab, Qt::ShiftModifier);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    QVERIFY(field(0)->hasFocus());
}

void TestIPCtrl::shiftSelectsInsideFullField()
{
    ctrl->setText(QStringLiteral("192.168.100.1"));
    focusField(1);
    field(1)->setCursorPosition(3);
    // A user's Shift goes down well before the arrow key.
    QTest::keyPress(field(1), Qt::Key_Shift);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    QVERIFY(field(1)->hasFocus());
    QTest::keyClick(field(1), Qt::Key_Left, Qt::ShiftModifier);
    QTest::keyRelease(field(1), Qt::Key_Shift);
    // One step left from the end of "168" selects its last digit, which shows that the selection
    // was made in this field.
    QCOMPARE(field(1)->selectedText(), QStringLiteral("8"));
}

void TestIPCtrl::nonDigitIsFixedToZeroOnFocusLoss()
{
    ctrl->setText(QStringLiteral("1.2.3.4"));
    focusField(1);
    field(1)->clear();
    // A letter is Intermediate to the validator and so gets into the field, with the cursor put
    // back to 0 as in the "letters" row of validator_data().
    QTest::keyClick(field(1), Qt::Key_X);
    QCOMPARE(field(1)->text(), QStringLiteral("x"));
    QCOMPARE(field(1)->cursorPosition(), 0);

    // QLineEdit calls the validator's fixup() when it loses focus with text that is not
    // acceptable; this turns "x" into "0".
    focusField(2);
    QCOMPARE(field(1)->text(), QStringLiteral("0"));
    QCOMPARE(ctrl->text(), QStringLiteral("1.0.3.4"));
}

void TestIPCtrl::tooLargeIsFixedTo255OnFocusLoss()
{
    focusField(0);
    field(0)->clear();
    // 256 is Intermediate and not Invalid, so its third digit is taken and the field counts as
    // full.
    QTest::keyClicks(field(0), QStringLiteral("256"));
    // Three characters hand the focus on, and leaving the field fixes it.
    QTRY_VERIFY(field(1)->hasFocus());
    QCOMPARE(field(0)->text(), QStringLiteral("255"));
}

void TestIPCtrl::fourthDigitAboveRangeIsRejected()
{
    focusField(3);
    field(3)->clear();
    // The last field has no next one, so the focus stays and no fixup() runs. "256" is let in,
    // "2561" is Invalid, and the text remains 256 instead of turning into 255.
    QTest::keyClicks(field(3), QStringLiteral("2561"));
    QCOMPARE(field(3)->text(), QStringLiteral("256"));
}

void TestIPCtrl::typedAddress_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("address");
    QTest::newRow("loopback") << "127.0.0.1"
                              << "127.0.0.1";
    QTest::newRow("short octets") << "10.1.2.3"
                                  << "10.1.2.3";
    // After "192" the focus has already moved on, so the dot that follows arrives in the second
    // field. It must not skip that field too.
    QTest::newRow("full octets, dots after them") << "192.168.100.200"
                                                  << "192.168.100.200";
    // There is no field to go to, and the dot must not end up in the text either.
    QTest::newRow("dot in the last field") << "1.2.3.4."
                                           << "1.2.3.4";
}

// Typed as a user types, each key to the field that has the focus.
void TestIPCtrl::typedAddress()
{
    QFETCH(QString, typed);
    QFETCH(QString, address);
    for (QLineEdit *f : fields)
        f->clear();
    focusField(0);
    for (const QChar c : typed) {
        // Looked up again for each key, because the key before may have moved the focus.
        QWidget *focused = QApplication::focusWidget();
        QVERIFY(focused);
        QTest::keyClick(focused, c.toLatin1());
        // The queued hand-on after a full field runs before the next key.
        QCoreApplication::processEvents();
    }
    QCOMPARE(ctrl->text(), address);
}

void TestIPCtrl::dotInAnEmptyFieldDoesNothing()
{
    for (QLineEdit *f : fields)
        f->clear();
    focusField(1);
    QTest::keyClick(field(1), Qt::Key_Period);
    // Keeping the focus here is what lets a dot typed after a full octet pass without effect.
    QVERIFY(field(1)->hasFocus());
    QCOMPARE(field(1)->text(), QString());
    QCOMPARE(ctrl->text(), QStringLiteral("0.0.0.0"));
}

void TestIPCtrl::pastedAddressFillsAllFields_data()
{
    QTest::addColumn<int>("into");
    // Tells the key sequence from a direct call of the paste() slot; both have to spread the
    // address.
    QTest::addColumn<bool>("byKey");
    QTest::newRow("Ctrl+V in the first field") << 0 << true;
    QTest::newRow("Ctrl+V in the third field") << 2 << true;
    QTest::newRow("paste() in the second field") << 1 << false;
}

void TestIPCtrl::pastedAddressFillsAllFields()
{
    QFETCH(int, into);
    QFETCH(bool, byKey);
    ctrl->setText(QStringLiteral("1.2.3.4"));
    // The blanks around the address have to be dropped before it is split.
    QApplication::clipboard()->setText(QStringLiteral(" 10.20.30.40 "));
    QSignalSpy spy(ctrl, &IPCtrl::textChanged);
    focusField(into);
    field(into)->selectAll();
    if (byKey)
        QTest::keySequence(field(into), QKeySequence::Paste);
    else
        field(into)->paste();
    QCOMPARE(ctrl->text(), QStringLiteral("10.20.30.40"));
    QVERIFY(!spy.isEmpty());
    QCOMPARE(spy.last().at(0).toString(), QStringLiteral("10.20.30.40"));
    // No field may have kept the pasted address, or a piece of it with a dot, as its own text.
    for (QLineEdit *f : fields)
        QVERIFY(!f->text().contains(QLatin1Char('.')));
}

void TestIPCtrl::addressTypedOverShownOne_data()
{
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("entry"); // click, tab, or end: how the first field is entered
    QTest::addColumn<QString>("typed");
    QTest::newRow("click over zeros") << "0.0.0.0"
                                      << "click"
                                      << "127.0.0.2";
    QTest::newRow("click over an address") << "10.20.30.40"
                                           << "click"
                                           << "127.0.0.2";
    QTest::newRow("click, full octets") << "10.0.0.5"
                                        << "click"
                                        << "192.168.100.200";
    QTest::newRow("tab over an address") << "10.0.0.5"
                                         << "tab"
                                         << "127.0.0.2";
    // The cursor stands behind the "0" with nothing selected, so a plain insert would make "01" of
    // the first digit.
    QTest::newRow("typed behind the zeros") << "0.0.0.0"
                                            << "end"
                                            << "127.0.0.1";
}

// An address typed over what the fields show, each key to the field that
// has the focus, is that address: no octet keeps a part of the old one and
// no leading zero is made.
void TestIPCtrl::addressTypedOverShownOne()
{
    QFETCH(QString, shown);
    QFETCH(QString, entry);
    QFETCH(QString, typed);
    // Holds the focus outside the control at first, so that the click or the Tab really enters it.
    // It sits below the control, which is 24 high, and goes with the window.
    auto *before = new QLineEdit(window);
    before->move(0, 40);
    before->show();
    ctrl->setText(shown);
    if (entry == QLatin1String("click")) {
        before->setFocus();
        QTRY_VERIFY(before->hasFocus());
        // Right of the middle of the first field, where a user clicks.
        QTest::mouseClick(field(0), Qt::LeftButton, Qt::NoModifier,
                          QPoint(field(0)->width() * 3 / 4, field(0)->height() / 2));
        QTRY_VERIFY(field(0)->hasFocus());
    } else if (entry == QLatin1String("tab")) {
        before->setFocus();
        QTRY_VERIFY(before->hasFocus());
        // Makes the first octet the next stop after this line edit, so a single Tab reaches it.
        QWidget::setTabOrder(before, field(0));
        QTest::keyClick(before, Qt::Key_Tab);
        QTRY_VERIFY(field(0)->hasFocus());
    } else {
        focusField(0);
        // Puts the cursor behind the digits with no selection, whatever the control did when it
        // got the focus.
        field(0)->deselect();
        field(0)->end(false);
    }
    for (const QChar c : typed) {
        QWidget *focused = QApplication::focusWidget();
        QVERIFY(focused);
        QTest::keyClick(focused, c.toLatin1());
        // Lets a queued move of the focus happen before the next round asks which widget has it.
        QCoreApplication::processEvents();
    }
    QCOMPARE(ctrl->text(), typed);
}

QTEST_MAIN(TestIPCtrl)
#include "tst_ipctrl.moc"
