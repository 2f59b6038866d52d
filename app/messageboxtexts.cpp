#include "app/messageboxtexts.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QEvent>
#include <QMessageBox>
#include <QTimer>

namespace {
void setTexts(QMessageBox &box);

// The box's button row puts Qt's own texts back at a language change,
// which may arrive while the box is up: the texts are set again after it.
class TextKeeper : public QObject
{
public:
    static constexpr const char *Name = "messageBoxTextKeeper";

    explicit TextKeeper(QMessageBox *box)
        : QObject(box)
        , m_box(box)
    {
        setObjectName(QLatin1String(Name));
        box->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_box && (event->type() == QEvent::LanguageChange || event->type() == QEvent::Show))
            QTimer::singleShot(0, this, [this] { setTexts(*m_box); });
        return false;
    }

private:
    QMessageBox *m_box;
};

void setTexts(QMessageBox &box)
{
    // Qt's own texts come from the platform's theme and, in Russian,
    // would stay English; the window's catalogue holds them.
    const struct
    {
        QMessageBox::StandardButton button;
        const char *text;
    } texts[] = {
        {QMessageBox::Yes, QT_TRANSLATE_NOOP("MainWindow", "&Yes")},
        {QMessageBox::No, QT_TRANSLATE_NOOP("MainWindow", "&No")},
        {QMessageBox::Save, QT_TRANSLATE_NOOP("MainWindow", "&Save")},
        {QMessageBox::Discard, QT_TRANSLATE_NOOP("MainWindow", "&Discard")},
        {QMessageBox::Cancel, QT_TRANSLATE_NOOP("MainWindow", "&Cancel")},
        {QMessageBox::Ok, QT_TRANSLATE_NOOP("MainWindow", "&OK")},
        {QMessageBox::Close, QT_TRANSLATE_NOOP("MainWindow", "&Close")},
    };
    for (const auto &entry : texts) {
        if (QAbstractButton *button = box.button(entry.button))
            button->setText(QCoreApplication::translate("MainWindow", entry.text));
    }
}
} // namespace

void MessageBoxTexts::apply(QMessageBox &box)
{
    setTexts(box);
    if (!box.findChild<QObject *>(QLatin1String(TextKeeper::Name), Qt::FindDirectChildrenOnly))
        new TextKeeper(&box);
}

void MessageBoxTexts::tell(QWidget *parent, QMessageBox::Icon icon, const QString &title, const QString &text)
{
    QMessageBox box(icon, title, text, QMessageBox::Ok, parent);
    apply(box);
    box.exec();
}
