/*
 * Checks the phone book widget: ten rows, each with a number field and ten group boxes. The tests
 * change it in two ways, through setPhone() and setPhoneGroup() and through clicks and keys, and
 * watch phoneChanged and phoneGroupChanged with signal spies. Rows and groups count from 0, and a
 * group mask is a string in which character n stands for group n. Every test gets a fresh widget
 * from init(), and the helpers find its fields and boxes by their "row" and "col" properties.
 */
#include "widgets/phonebook.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QtTest>

class TestPhoneBook : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void layout();
    void grid();
    void setPhoneGroupTicksBoxes_data();
    void setPhoneGroupTicksBoxes();
    void tickingABoxReportsTheRowMask();
    void setPhoneGroupEmitsOncePerChangedBox();
    void setPhoneEmitsAndCutsTo15_data();
    void setPhoneEmitsAndCutsTo15();
    void typingANumberReportsItsRow();
    void rowsOutsideTheBookAreIgnored();

private:
    QLineEdit *phoneField(int row) const;
    QCheckBox *groupBox(int row, int group) const;
    QString shownMask(int row) const;

    PhoneBook *book = nullptr;
};

// Runs before each test function and before each row of a data-driven one, so no number or tick
// carries over.
void TestPhoneBook::init()
{
    book = new PhoneBook;
}

void TestPhoneBook::cleanup()
{
    delete book;
    book = nullptr;
}

// Returns null if no field has this row. A missing property reads as 0, so a line edit without a
// "row" would be taken for row 0.
QLineEdit *TestPhoneBook::phoneField(int row) const
{
    const auto fields = book->findChildren<QLineEdit *>();
    for (QLineEdit *field : fields) {
        if (field->property("row").toInt() == row)
            return field;
    }
    return nullptr;
}

// "col" holds the group, 0 to 9, not the grid column, which lies two further right.
QCheckBox *TestPhoneBook::groupBox(int row, int group) const
{
    const auto boxes = book->findChildren<QCheckBox *>();
    for (QCheckBox *box : boxes) {
        if (box->property("row").toInt() == row && box->property("col").toInt() == group)
            return box;
    }
    return nullptr;
}

// Reads the boxes from group 0 up into the same format setPhoneGroup() takes. The row must be 0 to
// 9, as each box is used without a null check.
QString TestPhoneBook::shownMask(int row) const
{
    QString mask;
    for (int group = 0; group < 10; ++group)
        mask += groupBox(row, group)->isChecked() ? QLatin1Char('1') : QLatin1Char('0');
    return mask;
}

void TestPhoneBook::layout()
{
    // The totals rule out stray widgets, and the loop rules out gaps: with 100 boxes and a box
    // found for each of the 100 row and group pairs, each pair has exactly one.
    QCOMPARE(book->findChildren<QLineEdit *>().size(), 10);
    QCOMPARE(book->findChildren<QCheckBox *>().size(), 100);
    for (int row = 0; row < 10; ++row) {
        QVERIFY(phoneField(row));
        QCOMPARE(phoneField(row)->maxLength(), 15);
        QCOMPARE(phoneField(row)->text(), QString());
        for (int group = 0; group < 10; ++group) {
            QVERIFY(groupBox(row, group));
            QVERIFY(!groupBox(row, group)->isChecked());
        }
    }
}

// The cells the tab's column headings are drawn over: the number format
// above the numbers, the group numbers above their boxes.
void TestPhoneBook::grid()
{
    auto *grid = qobject_cast<QGridLayout *>(book->layout());
    QVERIFY(grid);
    QCOMPARE(grid->contentsMargins(), QMargins(0, 0, 0, 0));
    QCOMPARE(grid->horizontalSpacing(), 20);
    QCOMPARE(grid->verticalSpacing(), 20);
    // Eleven rows are the heading and ten numbers; twelve columns are the row label, the number
    // and ten groups.
    QCOMPARE(grid->rowCount(), 11);
    QCOMPARE(grid->columnCount(), 12);

    // Gives null both for an empty cell and for one that holds no widget.
    auto at = [grid](int row, int column) {
        QLayoutItem *item = grid->itemAtPosition(row, column);
        return item ? item->widget() : nullptr;
    };
    auto labelText = [&](int row, int column) {
        auto *label = qobject_cast<QLabel *>(at(row, column));
        return label ? label->text() : QStringLiteral("(no label)");
    };
    QCOMPARE(labelText(0, 1), QStringLiteral("+79XXXXXXXXX"));
    QCOMPARE(grid->itemAtPosition(0, 1)->alignment(), Qt::AlignCenter);
    QVERIFY(!at(0, 0));
    for (int n = 0; n < 10; ++n) {
        // Row labels count from 1 but group headings from 0. For n = 0, the label "1" is in grid
        // row 1 and the heading "0" in column 2; the box where they meet is row 0, group 0.
        QCOMPARE(labelText(n + 1, 0), QString::number(n + 1));
        QCOMPARE(labelText(0, n + 2), QString::number(n));
        QCOMPARE(at(n + 1, 1), phoneField(n));
        for (int group = 0; group < 10; ++group)
            QCOMPARE(at(n + 1, group + 2), groupBox(n, group));
    }
}

void TestPhoneBook::setPhoneGroupTicksBoxes_data()
{
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("shown");

    QTest::newRow("empty unticks all") << ""
                                       << "0000000000";
    QTest::newRow("all") << "1111111111"
                         << "1111111111";
    // A short mask is not an error: groups 5 to 9 have no character and end up unticked.
    QTest::newRow("five characters") << "10101"
                                     << "1010100000";
    // Only the character 0 unticks. The space at the end is the fifth character, so it ticks group
    // 4.
    QTest::newRow("any non-zero character ticks") << "x0y0 "
                                                  << "1010100000";
    QTest::newRow("digits other than 1") << "0123456789"
                                         << "0111111111";
    // Ten zeros and then four ones: the ones have no box and must not wrap round to the first
    // groups.
    QTest::newRow("characters past the tenth ignored") << "00000000001111"
                                                       << "0000000000";
}

void TestPhoneBook::setPhoneGroupTicksBoxes()
{
    QFETCH(QString, mask);
    QFETCH(QString, shown);

    // Start from the opposite of what should show, so every box is set.
    book->setPhoneGroup(QStringLiteral("0101010101"), 4);
    book->setPhoneGroup(mask, 4);
    // Row 4 lies inside the book, so it has a neighbour on either side to check.
    QCOMPARE(shownMask(4), shown);
    // Neighbouring rows stay untouched.
    QCOMPARE(shownMask(3), QStringLiteral("0000000000"));
    QCOMPARE(shownMask(5), QStringLiteral("0000000000"));
}

void TestPhoneBook::tickingABoxReportsTheRowMask()
{
    // The group signal carries the row's number as well as its mask, so the row needs a number to
    // report.
    book->setPhone(QStringLiteral("+79001234567"), 0);
    QSignalSpy spy(book, &PhoneBook::phoneGroupChanged);
    groupBox(0, 3)->click();
    QCOMPARE(spy.size(), 1);
    QCOMPARE(spy.at(0).at(0).toString(), QStringLiteral("+79001234567"));
    // Group 3 is the fourth character, counting from 0.
    QCOMPARE(spy.at(0).at(1).toString(), QStringLiteral("0001000000"));
    QCOMPARE(spy.at(0).at(2).toInt(), 0);

    // A second click unticks the box. That is reported too, with a mask of ten zeros rather than
    // an empty string.
    groupBox(0, 3)->click();
    QCOMPARE(spy.size(), 2);
    QCOMPARE(spy.at(1).at(1).toString(), QStringLiteral("0000000000"));
}

void TestPhoneBook::setPhoneGroupEmitsOncePerChangedBox()
{
    book->setPhoneGroup(QStringLiteral("1100000000"), 7);
    QSignalSpy spy(book, &PhoneBook::phoneGroupChanged);
    book->setPhoneGroup(QStringLiteral("1010000001"), 7);
    // Groups 1, 2 and 9 change; 0 stays ticked.
    QCOMPARE(spy.size(), 3);
    for (const auto &arguments : spy)
        QCOMPARE(arguments.at(2).toInt(), 7);
    // The last signal must carry the finished mask; what the two before it carry is left open.
    QCOMPARE(spy.last().at(1).toString(), QStringLiteral("1010000001"));

    // The same mask again changes no box, so a listener hears nothing.
    spy.clear();
    book->setPhoneGroup(QStringLiteral("1010000001"), 7);
    QCOMPARE(spy.size(), 0);
}

void TestPhoneBook::setPhoneEmitsAndCutsTo15_data()
{
    QTest::addColumn<QString>("phone");
    QTest::addColumn<QString>("shown");
    QTest::newRow("short") << "+79001234567"
                           << "+79001234567";
    // The plus sign counts towards the 15: here it is followed by 14 digits.
    QTest::newRow("exactly 15") << "+79001234567890"
                                << "+79001234567890";
    // 19 characters go in, and the last four are dropped.
    QTest::newRow("longer than 15") << "+790012345678901234"
                                    << "+79001234567890";
}

void TestPhoneBook::setPhoneEmitsAndCutsTo15()
{
    QFETCH(QString, phone);
    QFETCH(QString, shown);

    QSignalSpy spy(book, &PhoneBook::phoneChanged);
    book->setPhone(phone, 9);
    QCOMPARE(phoneField(9)->text(), shown);
    // Cutting the number must not cause a second signal; the only one already has the shortened
    // text.
    QCOMPARE(spy.size(), 1);
    QCOMPARE(spy.at(0).at(0).toString(), shown);
    QCOMPARE(spy.at(0).at(1).toInt(), 9);

    // A group change carries the cut number too.
    QSignalSpy groupSpy(book, &PhoneBook::phoneGroupChanged);
    // "1" ticks group 0 and leaves the rest unticked, so exactly one box changes and one signal is
    // due.
    book->setPhoneGroup(QStringLiteral("1"), 9);
    QCOMPARE(groupSpy.size(), 1);
    QCOMPARE(groupSpy.at(0).at(0).toString(), shown);
}

void TestPhoneBook::typingANumberReportsItsRow()
{
    QSignalSpy spy(book, &PhoneBook::phoneChanged);
    QTest::keyClicks(phoneField(2), QStringLiteral("+7"));
    // One signal for each key: first "+", then "+7". The last one has the whole text.
    QCOMPARE(spy.size(), 2);
    QCOMPARE(spy.last().at(0).toString(), QStringLiteral("+7"));
    QCOMPARE(spy.last().at(1).toInt(), 2);
}

void TestPhoneBook::rowsOutsideTheBookAreIgnored()
{
    // The spies catch signals from whatever row, so a write that landed in a wrong row would show
    // up as well.
    QSignalSpy phoneSpy(book, &PhoneBook::phoneChanged);
    QSignalSpy groupSpy(book, &PhoneBook::phoneGroupChanged);
    // 10 is the first index past the end and -1 the last one before the start.
    book->setPhone(QStringLiteral("+7"), 10);
    book->setPhone(QStringLiteral("+7"), -1);
    book->setPhoneGroup(QStringLiteral("1111111111"), 10);
    book->setPhoneGroup(QStringLiteral("1111111111"), -1);
    QCOMPARE(phoneSpy.size(), 0);
    QCOMPARE(groupSpy.size(), 0);
}

QTEST_MAIN(TestPhoneBook)
#include "tst_phonebook.moc"
