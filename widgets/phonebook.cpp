/*
 * Builds a grid of phone number fields and group check boxes and turns each change in them into a
 * signal carrying its row. The widgets hold the only copy of the data: the setters write into them
 * and the getters read them back. Each widget carries its row as a dynamic property, which the two
 * slots read from the sender.
 */
#include "widgets/phonebook.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace {
constexpr int CellSpacing = 20;
const char RowProperty[] = "row";
const char GroupProperty[] = "col";
} // namespace

PhoneBook::PhoneBook(QWidget *parent)
    : QFrame(parent)
{
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(CellSpacing);
    grid->setVerticalSpacing(CellSpacing);

    grid->addWidget(new QLabel(tr("+79XXXXXXXXX"), this), 0, 1, Qt::AlignCenter);
    for (int row = 0; row < RowCount; ++row)
        grid->addWidget(new QLabel(QString::number(row + 1), this), row + 1, 0);
    for (int group = 0; group < GroupCount; ++group)
        grid->addWidget(new QLabel(QString::number(group), this), 0, group + 2);

    for (int row = 0; row < RowCount; ++row) {
        auto *phone = new QLineEdit(this);
        phone->setMaxLength(MaxPhoneLength);
        phone->setProperty(RowProperty, row);
        phones.append(phone);
        connect(phone, &QLineEdit::textChanged, this, &PhoneBook::phoneTextChanged);
        grid->addWidget(phone, row + 1, 1);
    }

    // Boxes are appended row by row, which the index row * GroupCount + group relies on: row 2,
    // group 3 is box 23.
    for (int row = 0; row < RowCount; ++row) {
        for (int group = 0; group < GroupCount; ++group) {
            auto *box = new QCheckBox(this);
            box->setProperty(RowProperty, row);
            box->setProperty(GroupProperty, group);
            groups.append(box);
            connect(box, &QCheckBox::toggled, this, &PhoneBook::phoneGroupToggled);
            grid->addWidget(box, row + 1, group + 2);
        }
    }
}

PhoneBook::~PhoneBook() = default;

void PhoneBook::setPhone(const QString &phone, int row)
{
    if (row < 0 || row >= RowCount)
        return;
    phones.at(row)->setText(phone);
}

void PhoneBook::setPhoneGroup(const QString &mask, int row)
{
    if (row < 0 || row >= RowCount)
        return;
    const int given = qMin(mask.size(), GroupCount);
    for (int group = 0; group < GroupCount; ++group) {
        const bool member = group < given && mask.at(group).toLatin1() != '0';
        // Only a box that changes emits toggled, so a new mask is announced box by box, with
        // intermediate masks: from all unticked, "11" gives "1000000000", then "1100000000". An
        // unchanged mask emits nothing.
        groups.at(row * GroupCount + group)->setChecked(member);
    }
}

QString PhoneBook::phone(int row) const
{
    if (row < 0 || row >= RowCount)
        return QString();
    return phones.at(row)->text();
}

QString PhoneBook::phoneGroup(int row) const
{
    if (row < 0 || row >= RowCount)
        return QString();
    QString mask;
    mask.reserve(GroupCount);
    for (int group = 0; group < GroupCount; ++group)
        mask += groups.at(row * GroupCount + group)->isChecked() ? QLatin1Char('1') : QLatin1Char('0');
    return mask;
}

void PhoneBook::phoneTextChanged(const QString &text)
{
    // sender() is set only while a signal is being delivered, so calling this slot directly would
    // dereference null.
    const int row = sender()->property(RowProperty).toInt();
    emit phoneChanged(text, row);
}

void PhoneBook::phoneGroupToggled(bool)
{
    const int row = sender()->property(RowProperty).toInt();
    emit phoneGroupChanged(phone(row), phoneGroup(row), row);
}
