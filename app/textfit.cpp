#include "app/textfit.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTextDocument>

namespace {
const char *const FullTextProperty = "fullText";
const char *const OwnToolTipProperty = "toolTipBeforeFit";
const char *const CutTextProperty = "textCutToFit";
const char *const FitToolTipProperty = "toolTipSetByFit";

// The text as shown: no mnemonic marks.
QString shownText(const QString &text)
{
    QString shown = text;
    shown.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    shown.remove(QLatin1Char('&'));
    shown.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return shown;
}

// The letter the text's mnemonic marks; a null QChar when none.
QChar mnemonicOf(const QString &text)
{
    for (int i = 0; i + 1 < text.size(); ++i) {
        if (text.at(i) == QLatin1Char('&')) {
            if (text.at(i + 1) != QLatin1Char('&'))
                return text.at(i + 1);
            ++i;
        }
    }
    return QChar();
}

// Cut to fit, with the mnemonic kept on its letter when it is still there.
QString elided(const QString &text, const QFontMetrics &metrics, int width)
{
    const QChar mnemonic = mnemonicOf(text);
    QString cut = metrics.elidedText(shownText(text), Qt::ElideRight, qMax(0, width));
    cut.replace(QLatin1Char('&'), QStringLiteral("&&"));
    if (!mnemonic.isNull()) {
        const int at = cut.indexOf(mnemonic);
        if (at >= 0)
            cut.insert(at, QLatin1Char('&'));
    }
    return cut;
}

// False when the widget still shows the text cut before; otherwise what an
// earlier fit left (its tool tip) is undone, for a text set anew.
bool needsFitting(QWidget *widget, const QString &text)
{
    if (!widget->property(FullTextProperty).isValid())
        return true;
    if (text == widget->property(CutTextProperty).toString())
        return false;
    if (widget->toolTip() == widget->property(FitToolTipProperty).toString())
        widget->setToolTip(widget->property(OwnToolTipProperty).toString());
    for (const char *name : {FullTextProperty, CutTextProperty, FitToolTipProperty, OwnToolTipProperty})
        widget->setProperty(name, QVariant());
    return true;
}

void cutTo(QWidget *widget, const QString &whole, const QString &cut)
{
    const QString own = widget->toolTip();
    const QString tip = own.isEmpty() ? shownText(whole) : shownText(whole) + QLatin1Char('\n') + own;
    widget->setProperty(OwnToolTipProperty, own);
    widget->setProperty(FullTextProperty, shownText(whole));
    widget->setProperty(CutTextProperty, cut);
    widget->setProperty(FitToolTipProperty, tip);
    widget->setToolTip(tip);
}

// The room a button's label gets beside its indicator or inside its frame.
int labelRoom(const QAbstractButton *button)
{
    if (qobject_cast<const QCheckBox *>(button) || qobject_cast<const QRadioButton *>(button)) {
        // What the size hint asks for beyond the text is the indicator and
        // the spacing.
        const int text = button->fontMetrics().size(Qt::TextShowMnemonic, button->text()).width();
        return button->width() - (button->sizeHint().width() - text);
    }
    // A push button draws its text across its face, inside the frame (its
    // margins are what its size hint asks for around the text).
    return button->width() - 2 * button->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, button);
}

void fitButton(QAbstractButton *button)
{
    const QString text = button->text();
    if (text.isEmpty() || !button->icon().isNull() || !needsFitting(button, text))
        return;
    const int room = labelRoom(button);
    const QFontMetrics metrics = button->fontMetrics();
    if (metrics.size(Qt::TextShowMnemonic, text).width() <= room)
        return;
    const QString cut = elided(text, metrics, room);
    cutTo(button, text, cut);
    button->setText(cut);
}

void fitLabel(QLabel *label)
{
    const QString text = label->text();
    if (!needsFitting(label, text))
        return;
    if (text.isEmpty() || label->wordWrap() || label->textFormat() == Qt::RichText
        || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(text)))
        return;
    const int room = label->contentsRect().width() - 2 * label->margin() - 2 * label->indent();
    const QFontMetrics metrics = label->fontMetrics();
    if (metrics.horizontalAdvance(text) <= room)
        return;
    // Wrapped when the label is tall enough for the lines it needs.
    const int lines = label->contentsRect().height() / metrics.lineSpacing();
    if (lines >= 2) {
        const QRect needed = metrics.boundingRect(QRect(0, 0, room, 10000), Qt::TextWordWrap, text);
        if (needed.height() <= label->contentsRect().height()) {
            label->setWordWrap(true);
            return;
        }
    }
    const QString cut = elided(text, metrics, room);
    cutTo(label, text, cut);
    label->setText(cut);
}
} // namespace

void TextFit::fit(QWidget *widget)
{
    if (auto *label = qobject_cast<QLabel *>(widget))
        fitLabel(label);
    else if (auto *button = qobject_cast<QAbstractButton *>(widget))
        fitButton(button);
}

void TextFit::apply(QWidget *root)
{
    const auto labels = root->findChildren<QLabel *>();
    for (QLabel *label : labels) {
        // A label of a layout grows with it: only fixed ones are fitted.
        if (!label->parentWidget() || !label->parentWidget()->layout()
            || label->parentWidget()->layout()->indexOf(label) < 0)
            fitLabel(label);
    }
    const auto buttons = root->findChildren<QAbstractButton *>();
    for (QAbstractButton *button : buttons) {
        if (!button->parentWidget() || !button->parentWidget()->layout()
            || button->parentWidget()->layout()->indexOf(button) < 0)
            fitButton(button);
    }
}
