/*
 * Translates between stored setting values and the widgets that edit them, driven by the kind in
 * each VSettingDef. The constructor indexes the form's named widgets once; the other methods
 * resolve a definition's names through that index and cast to the class the kind needs, so a
 * missing or differently typed widget is passed over. show and value are counterparts: a name's
 * position in the definition decides its role, for example host first and port second. show uses
 * the widgets' ordinary setters, so slots joined by connectSlots run inside that call.
 */
#include "app/vsettingsformbinding.h"

#include "settings/vpreferences.h"
#include "widgets/ipctrl.h"
#include "widgets/phonebook.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QMetaMethod>
#include <QSpinBox>

namespace {

using Kind = VSettingDef::Kind;

// "host:port"; a value without a port shows the service's usual one.
void showHostAndPort(const QString &value, QLineEdit *host, QSpinBox *port, int usualPort)
{
    // Keeping empty parts yields at least one element even for an empty string, so at(0) exists.
    // "a.test:123" gives that host and 123; ":" gives an empty host and port 0, since the second
    // part is there but is no number. The usual port is used only when there is no colon.
    const QStringList parts = value.split(QLatin1Char(':'), Qt::KeepEmptyParts);
    host->setText(parts.at(0));
    port->setValue(parts.size() >= 2 ? parts.at(1).toInt() : usualPort);
}

// "hh:mm"; a value without minutes means whole hours.
void showHoursMinutes(const QString &value, QSpinBox *hours, QSpinBox *minutes)
{
    const QStringList parts = value.split(QLatin1Char(':'), Qt::KeepEmptyParts);
    // "7" shows 7 and 0, "07:30" shows 7 and 30; a part that is not a number counts as 0.
    hours->setValue(parts.at(0).toInt());
    minutes->setValue(parts.size() >= 2 ? parts.at(1).toInt() : 0);
}

// The form reports an address editor's empty state as all zeros.
QString addressOrNone(const QString &text)
{
    return text == QLatin1String("0.0.0.0") ? QString() : text;
}

// QGroupBox does not derive from QAbstractButton, hence the two casts. For null or another class
// both casts give null and nothing happens, which show relies on when a choice has no widget.
void setChecked(QWidget *widget, bool checked)
{
    if (auto *button = qobject_cast<QAbstractButton *>(widget))
        button->setChecked(checked);
    else if (auto *group = qobject_cast<QGroupBox *>(widget))
        group->setChecked(checked);
}

bool isChecked(const QWidget *widget)
{
    if (auto *button = qobject_cast<const QAbstractButton *>(widget))
        return button->isChecked();
    if (auto *group = qobject_cast<const QGroupBox *>(widget))
        return group->isChecked();
    // A missing widget reads as off, so value reports 0 for a flag the form lacks, where most
    // other kinds give an invalid QVariant.
    return false;
}

// The signal by which a widget of the form tells that the user changed it.
QMetaMethod changeSignal(const QWidget *widget)
{
    // The casts accept derived classes, so check boxes and radio buttons both end at
    // QAbstractButton::toggled. These signals also fire when code changes the widget, so the rules
    // in the slots apply during show as well.
    if (qobject_cast<const QSpinBox *>(widget))
        return QMetaMethod::fromSignal(qOverload<int>(&QSpinBox::valueChanged));
    if (qobject_cast<const QComboBox *>(widget))
        return QMetaMethod::fromSignal(qOverload<int>(&QComboBox::currentIndexChanged));
    if (qobject_cast<const QLineEdit *>(widget))
        return QMetaMethod::fromSignal(&QLineEdit::textChanged);
    if (qobject_cast<const QAbstractButton *>(widget))
        return QMetaMethod::fromSignal(&QAbstractButton::toggled);
    if (qobject_cast<const QGroupBox *>(widget))
        return QMetaMethod::fromSignal(&QGroupBox::toggled);
    if (qobject_cast<const IPCtrl *>(widget))
        return QMetaMethod::fromSignal(&IPCtrl::textChanged);
    // connectSlots takes an invalid method as nothing to connect.
    return QMetaMethod();
}

// on_<widget>_<signal>: the signal's part holds no '_', so "NTP1" does not
// take the slot of "NTP1_P".
QMetaMethod slotNamedAfter(const QObject *receiver, const QString &widgetName)
{
    const QByteArray prefix = "on_" + widgetName.toLatin1() + '_';
    const QMetaObject *meta = receiver->metaObject();
    for (int i = 0; i < meta->methodCount(); ++i) {
        const QMetaMethod method = meta->method(i);
        const QByteArray name = method.name();
        // For "NTP1" the prefix is "on_NTP1_": on_NTP1_textChanged leaves "textChanged" and
        // matches, on_NTP1_P_valueChanged leaves "P_valueChanged" and is passed over. What follows
        // the prefix is not compared with the widget's real signal, and the first match wins.
        if (method.methodType() == QMetaMethod::Slot && name.startsWith(prefix)
            && !name.mid(prefix.size()).contains('_'))
            return method;
    }
    return QMetaMethod();
}

} // namespace

VSettingsFormBinding::VSettingsFormBinding(QWidget *form)
{
    // The search is recursive but runs only here, so a widget added to the form later is not found
    // by name.
    const QList<QWidget *> all = form->findChildren<QWidget *>();
    for (QWidget *widget : all) {
        const QString name = widget->objectName();
        // The first widget with a name keeps it. Unnamed widgets stay out, so looking up an empty
        // name gives null.
        if (!name.isEmpty() && !m_byName.contains(name))
            m_byName.insert(name, widget);
    }
}

QWidget *VSettingsFormBinding::widget(const VSettingDef &def, int n) const
{
    // Both lookups fall back to a default: an index outside the list, even a negative one, gives
    // an empty name, and that gives null.
    return m_byName.value(def.widgets.value(n));
}

// Null means either that the form lacks the widget or that it is of another class; callers treat
// both alike.
template<class T>
T *VSettingsFormBinding::widgetAs(const VSettingDef &def, int n) const
{
    return qobject_cast<T *>(widget(def, n));
}

QList<QWidget *> VSettingsFormBinding::widgets(const VSettingDef &def) const
{
    // Missing widgets close the gap, so a position in this list need not match one in def.widgets.
    // Code that depends on a widget's role asks for it by index instead.
    QList<QWidget *> found;
    for (int n = 0; n < def.widgets.size(); ++n) {
        if (QWidget *w = widget(def, n))
            found.append(w);
    }
    return found;
}

QVariant VSettingsFormBinding::fallback(const VSettingDef &def)
{
    // The preferred APN password outranks both values in the definition; formFallback outranks
    // defaultValue.
    if (def.fallsBackToPreferredApnPassword)
        return VPreferences::defaultApnPassword();
    return def.formFallback.isValid() ? def.formFallback : def.defaultValue;
}

void VSettingsFormBinding::show(const VSettingDef &def, const QVariant &value) const
{
    switch (def.kind) {
    case Kind::Number:
        if (auto *spin = widgetAs<QSpinBox>(def, 0))
            spin->setValue(value.toInt());
        return;
    case Kind::Flag:
        setChecked(widget(def, 0), value.toInt() != 0);
        return;
    case Kind::Choice: {
        int choice = value.toInt();
        // With shownForUnlisted at 0, an unlisted 7 is shown as choice 0. A negative
        // shownForUnlisted leaves the 7, which then selects nothing.
        if (!def.listsChoice(choice) && def.shownForUnlisted >= 0)
            choice = def.shownForUnlisted;
        // Without a combo box the choice is an index into the definition's buttons, and checking
        // one leaves it to their exclusive group to clear the rest.
        if (auto *combo = widgetAs<QComboBox>(def, 0))
            combo->setCurrentIndex(choice);
        else
            setChecked(widget(def, choice), true);
        return;
    }
    case Kind::Text:
    case Kind::Password:
    case Kind::Pin:
    case Kind::Host:
        if (auto *edit = widgetAs<QLineEdit>(def, 0))
            edit->setText(value.toString());
        return;
    case Kind::PhoneNumber:
        if (auto *book = widgetAs<PhoneBook>(def, 0))
            book->setPhone(value.toString(), def.row);
        return;
    case Kind::PhoneGroups:
        if (auto *book = widgetAs<PhoneBook>(def, 0))
            book->setPhoneGroup(value.toString(), def.row);
        return;
    case Kind::IPv4Address:
        if (auto *address = widgetAs<IPCtrl>(def, 0))
            address->setText(value.toString());
        return;
    case Kind::HostAndPort: {
        auto *host = widgetAs<QLineEdit>(def, 0);
        auto *port = widgetAs<QSpinBox>(def, 1);
        // Both widgets are needed, because value joins them into one string and half of it would
        // be meaningless.
        if (host && port)
            showHostAndPort(value.toString(), host, port, def.usualPort);
        return;
    }
    case Kind::Time: {
        auto *hours = widgetAs<QSpinBox>(def, 0);
        auto *minutes = widgetAs<QSpinBox>(def, 1);
        if (hours && minutes)
            showHoursMinutes(value.toString(), hours, minutes);
        return;
    }
    case Kind::ScheduleEvent: {
        auto *day = widgetAs<QComboBox>(def, 1);
        auto *hour = widgetAs<QSpinBox>(def, 2);
        auto *minute = widgetAs<QSpinBox>(def, 3);
        if (!day || !hour || !minute)
            return;
        // enabled flag : day index : hour : minute
        const QStringList parts = value.toString().split(QLatin1Char(':'), Qt::KeepEmptyParts);
        // parts.value gives an empty string past the end, which reads as 0: "1:2" shows the event
        // enabled on day index 2 at 0:00.
        setChecked(widget(def, 0), parts.value(0).toInt() != 0);
        day->setCurrentIndex(parts.value(1).toInt());
        hour->setValue(parts.value(2).toInt());
        minute->setValue(parts.value(3).toInt());
        return;
    }
    }
}

QVariant VSettingsFormBinding::value(const VSettingDef &def) const
{
    switch (def.kind) {
    case Kind::Number: {
        const auto *spin = widgetAs<QSpinBox>(def, 0);
        if (!spin)
            return QVariant();
        const int number = spin->value();
        // A signed setting is reported as text: 3 becomes "+3", while 0 and -3 stay "0" and "-3".
        if (def.writesPlusSign)
            return number < 1 ? QString::number(number) : QStringLiteral("+%1").arg(number);
        return number;
    }
    case Kind::Flag:
        return isChecked(widget(def, 0)) ? 1 : 0;
    case Kind::Choice: {
        if (const auto *combo = widgetAs<QComboBox>(def, 0))
            return combo->currentIndex();
        // The result is the position of the first checked button, the same numbering show uses.
        for (int n = 0; n < def.widgets.size(); ++n) {
            if (isChecked(widget(def, n)))
                return n;
        }
        return -1;
    }
    case Kind::Text:
    case Kind::Password:
    case Kind::Pin:
    case Kind::Host: {
        const auto *edit = widgetAs<QLineEdit>(def, 0);
        return edit ? QVariant(edit->text()) : QVariant();
    }
    case Kind::PhoneNumber: {
        const auto *book = widgetAs<PhoneBook>(def, 0);
        return book ? QVariant(book->phone(def.row)) : QVariant();
    }
    case Kind::PhoneGroups: {
        const auto *book = widgetAs<PhoneBook>(def, 0);
        return book ? QVariant(book->phoneGroup(def.row)) : QVariant();
    }
    case Kind::IPv4Address: {
        const auto *address = widgetAs<IPCtrl>(def, 0);
        return address ? QVariant(addressOrNone(address->text())) : QVariant();
    }
    case Kind::HostAndPort: {
        const auto *host = widgetAs<QLineEdit>(def, 0);
        const auto *port = widgetAs<QSpinBox>(def, 1);
        if (!host || !port)
            return QVariant();
        // Filled in one pass: a "%1" typed into the host must stay as typed.
        return host->text().isEmpty() ? QStringLiteral(":")
                                      : QStringLiteral("%1:%2").arg(host->text(), QString::number(port->value()));
    }
    case Kind::Time: {
        const auto *hours = widgetAs<QSpinBox>(def, 0);
        const auto *minutes = widgetAs<QSpinBox>(def, 1);
        if (!hours || !minutes)
            return QVariant();
        // Zero padding gives a fixed width: 7 and 5 become "07:05".
        return QString::asprintf("%02d:%02d", hours->value(), minutes->value());
    }
    case Kind::ScheduleEvent: {
        const auto *day = widgetAs<QComboBox>(def, 1);
        const auto *hour = widgetAs<QSpinBox>(def, 2);
        const auto *minute = widgetAs<QSpinBox>(def, 3);
        if (!day || !hour || !minute)
            return QVariant();
        // Enabled, day index 2, 7 hours and 5 minutes give "1:02:07:05", the order in which show
        // splits it again.
        return QString::asprintf("%d:%02d:%02d:%02d", isChecked(widget(def, 0)) ? 1 : 0, day->currentIndex(),
                                 hour->value(), minute->value());
    }
    }
    return QVariant();
}

void VSettingsFormBinding::connectSlots(const VSettingDef &def, QObject *receiver) const
{
    // Walks by index because the slot is looked up by the widget's name in the definition. Nothing
    // checks for an existing connection, so a second call for the same receiver would make its
    // slots run twice per change.
    for (int n = 0; n < def.widgets.size(); ++n) {
        QWidget *w = widget(def, n);
        if (!w)
            continue;
        const QMetaMethod signal = changeSignal(w);
        const QMetaMethod slot = slotNamedAfter(receiver, def.widgets.at(n));
        if (signal.isValid() && slot.isValid())
            QObject::connect(w, signal, receiver, slot);
    }
}
