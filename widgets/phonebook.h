#pragma once

#include <QFrame>
#include <QList>

class QCheckBox;
class QLineEdit;

// The modem's ten phone numbers, each with its membership in the groups
// 0 to 9. A row's groups travel as a mask of ten characters, "1" for a
// member group and "0" otherwise, group 0 first.
class PhoneBook : public QFrame
{
    Q_OBJECT

public:
    static constexpr int RowCount = 10;
    static constexpr int GroupCount = 10;
    static constexpr int MaxPhoneLength = 15;

    explicit PhoneBook(QWidget *parent = nullptr);
    ~PhoneBook() override;

    // Both setters go through the widgets, so they emit the signals below
    // like an edit by the user would.
    void setPhone(const QString &phone, int row);
    // Any character but "0" ticks its group; a short mask leaves the
    // remaining groups unticked, characters past the tenth are ignored.
    void setPhoneGroup(const QString &mask, int row);
    // What a row shows: its number, and its groups as a mask.
    QString phone(int row) const;
    QString phoneGroup(int row) const;

signals:
    void phoneChanged(const QString &phone, int index);
    void phoneGroupChanged(const QString &phone, const QString &mask, int index);

private slots:
    void phoneTextChanged(const QString &text);
    void phoneGroupToggled(bool checked);

private:
    QList<QLineEdit *> phones;
    QList<QCheckBox *> groups; // index = row * GroupCount + group
};
