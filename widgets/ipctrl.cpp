#include "widgets/ipctrl.h"

#include "widgets/ipitemvalidator.h"

#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QFocusEvent>
#include <QScopedValueRollback>

namespace {
constexpr int MaximumWidth = 120;
}

IPCtrl::IPCtrl(QWidget *parent)
    : QFrame(parent)
{
    setFrameShape(QFrame::StyledPanel);
    setFrameShadow(QFrame::Sunken);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    for (int i = 0; i < FieldCount; ++i) {
        if (i > 0) {
            auto *dot = new QLabel(QStringLiteral("."), this);
            // The fields have no frame of their own; dots painted in the
            // fields' background make the four read as one entry box, in
            // the disabled look as well.
            dot->setBackgroundRole(QPalette::Base);
            dot->setAutoFillBackground(true);
            layout->addWidget(dot);
        }

        auto *field = new QLineEdit(this);
        fields[i] = field;
        field->installEventFilter(this);
        connect(field, &QLineEdit::textChanged, this, &IPCtrl::itemTextChanged);
        field->setFrame(false);
        field->setAlignment(Qt::AlignCenter);
        QFont font = field->font();
        font.setStyleHint(QFont::Monospace, QFont::PreferDefault);
        font.setFixedPitch(true);
        field->setFont(font);
        field->setValidator(new IPItemValidator(0, 255, field));
        // A line edit asks for room for its widest glyph, which four times
        // over is more than the widget's maximum width and would push the
        // last field across the frame.
        field->setMinimumWidth(QFontMetrics(font).horizontalAdvance(QLatin1Char('0')));
        layout->addWidget(field, 1);
    }

    setMaximumWidth(MaximumWidth);

    // Queued, so the check for a full field sees the key already applied.
    connect(this, &IPCtrl::signalTextChanged, this, &IPCtrl::slotTextChanged, Qt::QueuedConnection);
}

IPCtrl::~IPCtrl() = default;

QString IPCtrl::text() const
{
    QStringList octets;
    for (const QLineEdit *field : fields) {
        const QString octet = field->text();
        octets << (octet.isEmpty() ? QStringLiteral("0") : octet);
    }
    return octets.join(QLatin1Char('.'));
}

void IPCtrl::setText(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char('.'), Qt::KeepEmptyParts, Qt::CaseSensitive);
    for (int i = 0; i < FieldCount; ++i) {
        QString octet = QStringLiteral("0");
        if (i < parts.size()) {
            octet = parts.at(i);
            int pos = 0;
            const QValidator *validator = fields[i]->validator();
            if (validator->validate(octet, pos) != QValidator::Acceptable)
                validator->fixup(octet);
        }
        fields[i]->setText(octet);
    }
    emit textChanged(this->text());
}

int IPCtrl::fieldIndex(QObject *object) const
{
    for (int i = 0; i < FieldCount; ++i) {
        if (fields[i] == object)
            return i;
    }
    return -1;
}

bool IPCtrl::eventFilter(QObject *watched, QEvent *event)
{
    const int index = fieldIndex(watched);
    if (index >= 0 && event->type() == QEvent::FocusIn
        && static_cast<QFocusEvent *>(event)->reason() == Qt::MouseFocusReason) {
        // The application gives the focus before it delivers the press.
        m_selectingByClick = index;
    }
    if (index >= 0 && m_selectingByClick == index
        && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease)) {
        // A click that brings the focus into a field takes its whole
        // octet, so what is typed next replaces it, as after Tab; a click
        // into the field being edited places the cursor as usual.
        if (event->type() == QEvent::MouseButtonRelease)
            m_selectingByClick = -1;
        m_handedOnTo = -1;
        fields[index]->selectAll();
        return true;
    }
    if (index >= 0 && event->type() == QEvent::KeyPress) {
        auto *keyEvent = static_cast<QKeyEvent *>(event);
        QLineEdit *field = fields[index];
        if (keyEvent->matches(QKeySequence::Paste) && fillFromDotted(index, QApplication::clipboard()->text()))
            return true;
        // A dot typed right after a full octet handed the focus on belongs
        // to that octet, not to this field.
        const bool dotAfterHandOn = m_handedOnTo == index && field->selectedText() == field->text();
        if (keyEvent->key() != Qt::Key_Shift)
            m_handedOnTo = -1;
        // A digit typed behind a lone 0 replaces it: an octet has no
        // leading zeros, and "0" then "1" means 1.
        if (keyEvent->text().size() == 1 && keyEvent->text().at(0).isDigit() && field->text() == QLatin1String("0")
            && !field->hasSelectedText() && field->cursorPosition() == 1)
            field->clear();
        switch (keyEvent->key()) {
        case Qt::Key_Period:
            // A dot ends the octet, as in every address editor; it is
            // never text of a field. In an empty field it does nothing.
            if (dotAfterHandOn)
                return true;
            if (!field->text().isEmpty() && index < FieldCount - 1) {
                QLineEdit *next = fields[index + 1];
                next->setFocus(Qt::OtherFocusReason);
                next->selectAll();
            }
            return true;
        case Qt::Key_Left:
            if (field->cursorPosition() == 0 && index > 0) {
                QLineEdit *previous = fields[index - 1];
                previous->setFocus(Qt::OtherFocusReason);
                previous->setCursorPosition(previous->text().size());
            }
            break;
        case Qt::Key_Right:
            if ((field->text().isEmpty() || field->cursorPosition() == field->text().size())
                && index < FieldCount - 1) {
                QLineEdit *next = fields[index + 1];
                next->setFocus(Qt::OtherFocusReason);
                next->setCursorPosition(0);
            }
            break;
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
        case Qt::Key_Shift:
        case Qt::Key_Control:
        case Qt::Key_Alt:
        case Qt::Key_AltGr:
        case Qt::Key_Meta:
            // These edit nothing. Taken as typing, a full field would hand
            // the focus on: Shift+Tab would land one field forward instead
            // of back, and Shift+Left could not select in a full field.
            break;
        default:
            emit signalTextChanged(field);
            break;
        }
    }
    return QFrame::eventFilter(watched, event);
}

void IPCtrl::slotTextChanged(QLineEdit *pEdit)
{
    const int index = fieldIndex(pEdit);
    if (index < 0 || index >= FieldCount - 1)
        return;
    if (pEdit->text().size() == MaxOctetDigits && pEdit->cursorPosition() == pEdit->text().size()) {
        QLineEdit *next = fields[index + 1];
        next->setFocus(Qt::OtherFocusReason);
        next->selectAll();
        m_handedOnTo = index + 1;
    }
}

void IPCtrl::itemTextChanged(const QString &text)
{
    if (m_filling)
        return;
    // A dotted text dropped or pasted (context menu) into one field.
    if (text.contains(QLatin1Char('.'))) {
        const int index = fieldIndex(sender());
        if (index >= 0 && fillFromDotted(index, text))
            return;
    }
    emit textChanged(this->text());
}

bool IPCtrl::fillFromDotted(int index, const QString &text)
{
    const QStringList parts = text.trimmed().split(QLatin1Char('.'), Qt::KeepEmptyParts);
    if (parts.size() < 2)
        return false;
    // A whole address fills all four fields, wherever it is pasted; a part
    // of one fills the fields from this one on.
    const int first = parts.size() == FieldCount ? 0 : index;
    int last = first;
    {
        const QScopedValueRollback<bool> filling(m_filling, true);
        for (int i = 0; i < parts.size() && first + i < FieldCount; ++i) {
            QString octet = parts.at(i).trimmed();
            if (!octet.isEmpty()) {
                int pos = 0;
                const QValidator *validator = fields[first + i]->validator();
                if (validator->validate(octet, pos) != QValidator::Acceptable)
                    validator->fixup(octet);
            }
            fields[first + i]->setText(octet);
            last = first + i;
        }
    }
    fields[last]->setFocus(Qt::OtherFocusReason);
    fields[last]->setCursorPosition(fields[last]->text().size());
    emit textChanged(this->text());
    return true;
}
