#include "widgets/ipctrl.h"

#include "widgets/ipitemvalidator.h"

#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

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
    connect(this, &IPCtrl::signalTextChanged, this, &IPCtrl::slotTextChanged,
            Qt::QueuedConnection);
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
    if (index >= 0 && event->type() == QEvent::KeyPress) {
        auto *keyEvent = static_cast<QKeyEvent *>(event);
        QLineEdit *field = fields[index];
        switch (keyEvent->key()) {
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
    if (pEdit->text().size() == MaxOctetDigits
        && pEdit->cursorPosition() == pEdit->text().size()) {
        QLineEdit *next = fields[index + 1];
        next->setFocus(Qt::OtherFocusReason);
        next->selectAll();
    }
}

void IPCtrl::itemTextChanged(const QString &)
{
    emit textChanged(text());
}
