#pragma once

#include <QFrame>

class QLineEdit;

// Editor for a dotted IPv4 address: four octet fields behind one sunken
// frame. The arrow keys cross between the fields, a full field hands the
// focus on to the next one, and so does a dot typed after an octet. A
// dotted address pasted into any field fills all four. A click into a
// field selects its octet and a digit typed behind a lone 0 replaces it, so
// an address typed over what the fields show is that address.
class IPCtrl : public QFrame
{
    Q_OBJECT

public:
    explicit IPCtrl(QWidget *parent = nullptr);
    ~IPCtrl() override;

    // Empty fields read as "0"; other texts are taken as they stand.
    QString text() const;
    // Fills the fields from a dotted text (missing octets become "0",
    // octets past the fourth are ignored) and always emits textChanged.
    void setText(const QString &text);

    bool eventFilter(QObject *watched, QEvent *event) override;

public slots:
    void slotTextChanged(QLineEdit *pEdit);

signals:
    void signalTextChanged(QLineEdit *pEdit);
    void textChanged(const QString &text);

private slots:
    void itemTextChanged(const QString &text);

private:
    static constexpr int FieldCount = 4;
    // Digits of the largest octet, 255.
    static constexpr int MaxOctetDigits = 3;

    int fieldIndex(QObject *object) const;
    // Spreads a dotted text over the fields; false when it holds no dot.
    bool fillFromDotted(int index, const QString &text);

    QLineEdit *fields[FieldCount] = {};
    bool m_filling = false;
    // The field a full octet just handed the focus to, until the next key.
    int m_handedOnTo = -1;
    // The field a click brought the focus into, until that click's release.
    int m_selectingByClick = -1;
};
