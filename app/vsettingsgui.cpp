/*
 * Joins the settings store and the main window's widgets in both directions, with the schema's
 * definitions as the table for each. On the way in, refresh() puts the stored values into the
 * widgets and then marks the fields whose stored value they cannot show. On the way out, a
 * widget's slot applies its enabling rule and passes the new value through report(), which emits
 * updated(). The widgets' slots run in both directions, so m_refreshing is what tells a load from
 * a user's edit and keeps the load from being reported. Tool tips, bold fonts, refusal colours and
 * marks are laid over the same widgets, so the order in which they are put on and taken off
 * matters.
 */
#include "app/vsettingsgui.h"

#include "settings/vsettings.h"
#include "settings/vsettingsschema.h"
#include "ui_mainwindow.h"
#include "widgets/hostvalidator.h"

#include <QAction>
#include <QPainter>
#include <QScopedValueRollback>
#include <QSet>

namespace {

// The form reports an address editor's empty state as all zeros.
QString addressOrNone(const QString &text)
{
    // Only this exact spelling counts as none; an empty text goes through unchanged and other
    // spellings of zero are kept as typed.
    return text == QLatin1String("0.0.0.0") ? QString() : text;
}

} // namespace

// The form must be set up before this runs: the binding finds its widgets by name in the window
// that holds MPSZ, and the steps below work on what it finds.
VSettingsGUI::VSettingsGUI(Ui::MainWindow *form, QObject *parent)
    : VSettingsView(parent)
    , ui(form)
    , m_binding(form->MPSZ->window())
{
    // First, because Qt runs slots in the order they were connected. On a user's edit of a host
    // field the reporting slot takes off the mark of an unshown value, and only then does the
    // refusal check from guardHostFields() restore its own saved tool tip. The other way round,
    // the mark's saved look would bring the refusal's text back onto a good field.
    connectSignals();
    guardHostFields();
    maskSecrets();
    // Sets the first tool tips before a refresh can mark a field, so that markField() has a proper
    // tool tip to save and later give back.
    retranslate();
}

// Hides the text of each secret setting's line edit and adds a checkable eye that shows it. To be
// run once for a form: a second run would add a second eye to each field.
void VSettingsGUI::maskSecrets()
{
    // An eye drawn once: the style has none.
    QPixmap eye(16, 16);
    // A new pixmap's content is undefined, so it is cleared before the painter draws on it.
    eye.fill(Qt::transparent);
    {
        // The inner block ends the painter before the pixmap is copied into an icon; a pixmap
        // should not be copied while a painter is still active on it.
        QPainter painter(&eye);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor(0x44, 0x44, 0x44), 1.5));
        painter.drawEllipse(QRectF(1.5, 4.5, 13, 7));
        painter.setBrush(QColor(0x44, 0x44, 0x44));
        painter.drawEllipse(QRectF(5.5, 5.5, 5, 5));
    }
    for (const VSettingDef &def : VSettingsSchema::instance().definitions()) {
        if (!def.isSecret())
            continue;
        const QList<QWidget *> widgets = m_binding.widgets(def);
        // Only the first widget a definition names is masked, and only when it is a line edit; a
        // definition without such a widget is passed over.
        auto *edit = widgets.isEmpty() ? nullptr : qobject_cast<QLineEdit *>(widgets.first());
        if (!edit)
            continue;
        edit->setEchoMode(QLineEdit::Password);
        QAction *reveal = edit->addAction(QIcon(eye), QLineEdit::TrailingPosition);
        // Gives the action a name that can be looked up from its field's: a field called txtPSW1
        // would get txtPSW1_reveal.
        reveal->setObjectName(edit->objectName() + QStringLiteral("_reveal"));
        reveal->setCheckable(true);
        // The field is also the connection's context object, so the lambda that holds its pointer
        // is disconnected when the field is destroyed.
        connect(reveal, &QAction::toggled, edit,
                [edit](bool shown) { edit->setEchoMode(shown ? QLineEdit::Normal : QLineEdit::Password); });
    }
}

// Builds the tool tip as up to four lines: name and key, group if there is one, permitted values,
// and factory default unless the setting is secret. The texts are translated at the call, so a tip
// made before a language change has to be built again, which retranslate() does.
QString VSettingsGUI::fieldToolTip(const VSettingDef &def)
{
    using Kind = VSettingDef::Kind;
    QString values;
    switch (def.kind) {
    case Kind::Number:
        // The limits are named only when the definition is bounded; otherwise minimum and maximum
        // say nothing about the value.
        values = def.bounded ? tr("A whole number from %1 to %2").arg(def.minimum).arg(def.maximum)
                             : tr("A whole number");
        break;
    case Kind::Flag:
        values = tr("On (1) or off (0)");
        break;
    case Kind::Choice: {
        QStringList labels;
        for (const VSettingDef::Choice &choice : def.choices)
            labels << QStringLiteral("%1 = %2").arg(choice.value).arg(choice.label.toString());
        // Eight choices are still listed one by one; from nine on the tip gives only their number,
        // to stay short.
        values = labels.size() <= 8 ? tr("One of: %1").arg(labels.join(QStringLiteral(", ")))
                                    : tr("One of %n choices", nullptr, labels.size());
        break;
    }
    case Kind::Text:
    case Kind::Password:
    case Kind::PhoneNumber:
        // The number is passed as the third argument of tr(), which fills in %n and lets the
        // translation pick its plural form.
        values = tr("Text of up to %n character(s)", nullptr, def.maxLength);
        break;
    case Kind::Pin:
        values = tr("Up to %n digit(s)", nullptr, def.maxLength);
        break;
    case Kind::Host:
        values = tr("An IP address or a host name of up to %n character(s); empty: none", nullptr, def.maxLength);
        break;
    case Kind::HostAndPort:
        values = tr("An IP address or a host name, and a port from %1 to %2").arg(def.minimum).arg(def.maximum);
        break;
    case Kind::IPv4Address:
        values = tr("A dotted IPv4 address; 0.0.0.0: none");
        break;
    case Kind::PhoneGroups:
        values = tr("Ten phone groups, each on or off");
        break;
    case Kind::Time:
        values = tr("A time of day hh:mm, the hours from %1 to %2").arg(def.minimum).arg(def.maximum);
        break;
    case Kind::ScheduleEvent:
        values = tr("On or off, a day, an hour and a minute");
        break;
    }
    QStringList lines;
    // Both texts are filled in by one arg() call, so a percent sign with a digit inside the name
    // is not taken for the place of the key.
    lines << tr("%1 (key %2)").arg(def.name(), def.key);
    if (!def.groupName().isEmpty())
        lines << def.groupName();
    lines << values;
    // A secret's factory default is left out altogether, since the tool tip would show in plain
    // text what the field masks.
    if (!def.isSecret()) {
        // The default is shown as the user meets it in the form: a choice by its label, a flag of
        // 1 as "on", other kinds as their plain text. An empty result reads "none".
        QString byDefault = def.defaultValue.toString();
        if (def.kind == Kind::Choice)
            byDefault = def.choiceLabel(def.defaultValue.toInt());
        else if (def.kind == Kind::Flag)
            byDefault = def.defaultValue.toInt() != 0 ? tr("on") : tr("off");
        lines << (byDefault.isEmpty() ? tr("Factory default: none") : tr("Factory default: %1").arg(byDefault));
    }
    return lines.join(QLatin1Char('\n'));
}

// Rebuilds the fields' tool tips in the current language. It takes two passes, because whether a
// widget belongs to one key is known only after all definitions have been counted.
void VSettingsGUI::retranslate()
{
    // A widget that shows several keys (the phone book) has no one key to name.
    QHash<QWidget *, int> shown;
    const auto &definitions = VSettingsSchema::instance().definitions();
    // Counts for each widget how many definitions name it. A widget named by twenty keys ends at
    // 20 and gets no tip below; one named once ends at 1 and does.
    for (const VSettingDef &def : definitions) {
        for (QWidget *widget : m_binding.widgets(def))
            ++shown[widget];
    }
    for (const VSettingDef &def : definitions) {
        // Such a definition still took part in the count above, but has no tool tip of its own to
        // set.
        if (!def.shownInWindow)
            continue;
        const QString tip = fieldToolTip(def);
        for (QWidget *widget : m_binding.widgets(def)) {
            if (shown.value(widget) != 1)
                continue;
            // A field marked for another reason keeps that tool tip now and
            // gets this one back when the mark goes.
            if (widget->property("hostRefused").toBool())
                widget->setProperty("toolTipBeforeRefusal", tip);
            else
                widget->setToolTip(tip);
            for (QList<SavedLook> &looks : m_savedLooks) {
                for (SavedLook &look : looks) {
                    if (look.widget == widget)
                        look.toolTip = tip;
                }
            }
        }
    }
}

// Shows which fields differ from the modem: bold type on the field and a dot before the title of
// its tab. Each call replaces the previous marks instead of adding to them, so an empty list
// clears them all.
void VSettingsGUI::markChanged(const QStringList &changedKeys)
{
    // The widgets are held by QPointer, which turns null when a widget is destroyed; those are
    // skipped. A widget that stands for several changed keys is in the list more than once, and
    // resetting it again does no harm.
    for (const QPointer<QWidget> &widget : qAsConst(m_changedWidgets)) {
        if (!widget)
            continue;
        QFont font = widget->font();
        font.setBold(false);
        widget->setFont(font);
        widget->setProperty("changedFromModem", false);
    }
    m_changedWidgets.clear();
    QSet<int> tabs;
    for (const QString &key : changedKeys) {
        // A key the schema does not know gives an empty list here and so marks nothing.
        for (QWidget *widget : fieldWidgets(key)) {
            QFont font = widget->font();
            font.setBold(true);
            widget->setFont(font);
            widget->setProperty("changedFromModem", true);
            m_changedWidgets.append(widget);
            // Climbs from the field through its parents until one of them is a page of the tab
            // widget, as indexOf() gives -1 for anything else. A field outside the tabs runs out
            // of parents and adds no dot.
            for (QWidget *w = widget; w; w = w->parentWidget()) {
                const int tab = ui->tabWidget->indexOf(w);
                if (tab >= 0) {
                    tabs.insert(tab);
                    break;
                }
            }
        }
    }
    const QString dot = QStringLiteral("\u25CF ");
    for (int tab = 0; tab < ui->tabWidget->count(); ++tab) {
        QString title = ui->tabWidget->tabText(tab);
        // The old dot is taken off before a new one is set, so repeated calls do not pile dots up:
        // "● Time" becomes "Time", then "● Time" if the tab still has a change. A title set anew
        // without a dot is handled the same way.
        if (title.startsWith(dot))
            title = title.mid(dot.size());
        ui->tabWidget->setTabText(tab, tabs.contains(tab) ? dot + title : title);
    }
}

void VSettingsGUI::guardHostFields()
{
    // A server's address that is none ("512") is refused at its field: the
    // field shows why, and the window does not write it to the modem.
    for (const VSettingDef &def : VSettingsSchema::instance().definitions()) {
        if (def.kind != VSettingDef::Kind::Host && def.kind != VSettingDef::Kind::HostAndPort)
            continue;
        // For a host with a port, the first widget the definition names is taken as the host's
        // line edit; the port's widget needs no check of this kind.
        const QList<QWidget *> widgets = m_binding.widgets(def);
        auto *edit = widgets.isEmpty() ? nullptr : qobject_cast<QLineEdit *>(widgets.first());
        if (!edit)
            continue;
        // A line edit does not own its validator, so the field is made its parent and deletes it.
        edit->setValidator(new HostValidator(edit));
        // The key is kept with the field so that refusedFields() can tell which setting is at
        // fault.
        m_hostFields.append({edit, def.key});
        // This does not ask m_refreshing, so a bad address loaded from the store colours its field
        // just as a typed one does.
        connect(edit, &QLineEdit::textChanged, this, [this, edit] { showHostRefusal(edit); });
    }
}

// Puts the refusal's colour and tool tip on a field, or takes them off, when its state changes.
void VSettingsGUI::showHostRefusal(QLineEdit *edit)
{
    const bool refused = !edit->hasAcceptableInput();
    // Nothing is done while the state stays the same; the unset property reads as false, which
    // fits a new field. Without this, the second wrong character typed would save the refusal's
    // own text as the tool tip to go back to.
    if (refused == edit->property("hostRefused").toBool())
        return;
    edit->setProperty("hostRefused", refused);
    QPalette palette = edit->palette();
    if (refused) {
        // The tool tip must be saved before the refusal's text replaces it two lines below.
        edit->setProperty("toolTipBeforeRefusal", edit->toolTip());
        palette.setColor(QPalette::Base, QColor(0xff, 0xc8, 0xc8));
        edit->setToolTip(tr("Not an IP address or a host name: Write Settings refuses it."));
    } else {
        // The field's own base colour was overwritten at the refusal, so the normal one is taken
        // from its parent.
        palette.setColor(QPalette::Base, edit->parentWidget()->palette().color(QPalette::Base));
        edit->setToolTip(edit->property("toolTipBeforeRefusal").toString());
    }
    edit->setPalette(palette);
}

// Lists the host fields whose text is not acceptable, each with its key; an empty list means there
// are none. It asks the validators afresh instead of reading "hostRefused", so it also covers a
// field whose text has not changed since the start.
QList<QPair<QLineEdit *, QString>> VSettingsGUI::refusedFields() const
{
    QList<QPair<QLineEdit *, QString>> refused;
    for (const auto &field : m_hostFields) {
        if (!field.first->hasAcceptableInput())
            refused.append(field);
    }
    return refused;
}

// Called once, by the constructor: a second call could connect the slots again, and each edit
// would then be reported twice.
void VSettingsGUI::connectSignals()
{
    // Each field the table of settings names is connected by name to its
    // slot here, on_<widget>_<signal>.
    for (const VSettingDef &def : VSettingsSchema::instance().definitions())
        m_binding.connectSlots(def, this);

    // The phone book holds twenty keys and tells the row with each change.
    connect(ui->phoneBook, &PhoneBook::phoneChanged, this, &VSettingsGUI::on_phoneBook_phoneChanged);
    connect(ui->phoneBook, &PhoneBook::phoneGroupChanged, this, &VSettingsGUI::on_phoneBook_phoneGroupChanged);
}

// Keys are read in the table's order, the form's: every widget that changes
// runs its slot, with its enabling and SIM rules, before the next key is
// read, and the SIM rules may correct keys read after them (TSIM comes
// before OFF1, OFF1 before OFF2).
void VSettingsGUI::refresh(VSettings *settings)
{
    // While this is set, report() drops what the slots send. The old value comes back on leaving
    // the method by any path, so a refresh called from within another does not lift the outer
    // one's protection.
    const QScopedValueRollback<VSettings *> refreshing(m_refreshing, settings);
    for (const VSettingDef &def : VSettingsSchema::instance().definitions()) {
        // WMIT has no widget: the store keeps it as it is.
        if (def.shownInWindow)
            m_binding.show(def, settings->value(def.key, VSettingsFormBinding::fallback(def)));
    }
    // Has to follow the loop, because it compares the stored SIM flags with the check boxes as the
    // SIM rules have left them.
    markUnshownValues(settings);
}

// Reads the key's value back from its widgets and reports it. The whole key is read, so a setting
// spread over several widgets is reported complete when any one of them changes. A key the schema
// lacks is silently ignored.
void VSettingsGUI::reportField(const QString &key)
{
    if (const VSettingDef *def = VSettingsSchema::instance().find(key))
        report(key, m_binding.value(*def));
}

// The slots' reports all pass through here, those that read the form and those that build their
// value themselves. The value is not compared with the stored one, so setting a field back to its
// old value is reported too.
void VSettingsGUI::report(const QString &key, const QVariant &value)
{
    // A refresh shows the store and never changes it: a widget's fallback
    // for a key the store lacks, its clamped or cut rendering of a value,
    // or a correction by the SIM rules would otherwise be written into the
    // store as if the user had chosen it. Only the user's edit reports.
    if (m_refreshing)
        return;
    if (m_unshown.contains(key)) {
        // The user's edit replaces the value the field could not show.
        unmarkField(key);
    }
    // The mark is already gone at this point, so a listener that calls unshownKeys() no longer
    // finds this key.
    emit updated(this, key, value);
}

// The keys whose stored value differs from what the form shows, in the order they were marked. A
// caller can use it to leave these settings as the store holds them.
QStringList VSettingsGUI::unshownKeys() const
{
    return m_unshown;
}

// Brings the marks in line with the store: each shown key is either unmarked or marked anew with
// the schema's finding. Since old marks are renewed as well, the tool tip names the value held
// now.
void VSettingsGUI::markUnshownValues(VSettings *settings)
{
    const VSettingsSchema &schema = VSettingsSchema::instance();
    for (const VSettingDef &def : schema.definitions()) {
        if (!def.shownInWindow)
            continue;
        // Read without a fallback, unlike in refresh(): a key the store lacks gives an invalid
        // value, which is no finding and leaves the field unmarked.
        const QVariant held = settings->value(def.key);
        const QString finding = held.isValid() ? schema.problem(def.key, held.toString()) : QString();
        if (finding.isEmpty())
            unmarkField(def.key);
        else
            markField(def.key, held.toString(), finding, def.isSecret());
    }
    // Each card's flag may be fine alone while the pair is not: with both
    // cards out of use the SIM rules show one of them in use.
    const std::pair<QString, QCheckBox *> cards[] = {{QStringLiteral("OFF1"), ui->chkSIM1Enable},
                                                     {QStringLiteral("OFF2"), ui->chkSIM2Enable}};
    // Example: OFF1 and OFF2 both hold 0 while a card's box is checked. Showing OFF1 unchecks card
    // 1 and makes the rules check card 2; showing OFF2 then unchecks card 2 and makes them check
    // card 1. The form ends with card 1 in use, so OFF1 (0, yet checked) is marked and OFF2 (0 and
    // unchecked) is not.
    for (const auto &card : cards) {
        const QVariant held = settings->value(card.first);
        // A flag with a finding of its own keeps that mark, whose text is the more exact one; a
        // missing flag is not compared.
        if (held.isValid() && !m_unshown.contains(card.first) && (held.toInt() != 0) != card.second->isChecked())
            markField(card.first, held.toString(), tr("no SIM card would be in use"), false);
    }
}

// Colours the key's widgets and explains in their tool tip which value is held and why it cannot
// be shown. The look they had is saved first, for unmarkField() to restore.
void VSettingsGUI::markField(const QString &key, const QString &heldValue, const QString &finding, bool secret)
{
    // A key marked already is first put back to its plain look; otherwise the mark itself would be
    // saved as the look to return to.
    unmarkField(key);
    // A secret shows only its length: "1234" becomes "****".
    const QString shownValue = secret ? QString(heldValue.size(), QLatin1Char('*')) : heldValue;
    const QString tip = tr("The form cannot show the value this setting holds: %1 (%2). "
                           "It is kept as it is until you change this field.")
                            .arg(shownValue, finding);
    QList<SavedLook> looks;
    for (QWidget *widget : fieldWidgets(key)) {
        looks.append({widget, widget->toolTip(), widget->styleSheet()});
        widget->setToolTip(tip);
        // By name, so that the colour stays on the field and does not pass
        // on to what a group box holds.
        widget->setStyleSheet(QStringLiteral("#%1 { background-color: #ffd27f; }").arg(widget->objectName()));
    }
    // m_savedLooks and m_unshown are changed together, here and in unmarkField(). A key without
    // widgets is entered too, with an empty list of looks, so it still counts as unshown.
    m_savedLooks.insert(key, looks);
    m_unshown.append(key);
}

// Gives the key's widgets back the tool tip and style sheet they had before the mark. May be
// called for any key.
void VSettingsGUI::unmarkField(const QString &key)
{
    // removeAll() returns how many entries it removed; 0 means the key was not marked and there is
    // no look to restore.
    if (!m_unshown.removeAll(key))
        return;
    for (const SavedLook &look : m_savedLooks.take(key)) {
        if (!look.widget)
            continue;
        look.widget->setToolTip(look.toolTip);
        look.widget->setStyleSheet(look.styleSheet);
    }
}

// The widgets the table of settings names for the key.
QList<QWidget *> VSettingsGUI::fieldWidgets(const QString &key) const
{
    const VSettingDef *def = VSettingsSchema::instance().find(key);
    // An unknown key gives an empty list, so callers can loop over the result without a check.
    return def ? m_binding.widgets(*def) : QList<QWidget *>();
}

void VSettingsGUI::reportAddress(const QString &key, const QString &text)
{
    report(key, addressOrNone(text));
}

// The socket checks write an emptied host as no value, and a port changed
// under an empty host as ":port"; the NTP servers' fields (the table's
// HostAndPort reading) write ":" for both.
void VSettingsGUI::reportSocketCheckHost(const QString &key, const QString &host, const QSpinBox *port)
{
    // With port 80, the host "gate" is reported as "gate:80". An emptied host drops the port from
    // the value, though the spin box goes on showing it.
    report(key, host.isEmpty() ? QString() : host + QLatin1Char(':') + port->text());
}

void VSettingsGUI::reportSocketCheckPort(const QString &key, const QLineEdit *host, int port)
{
    // The host is not tested here: port 80 gives "gate:80", or ":80" while the host is empty.
    report(key, host->text() + QLatin1Char(':') + QString::number(port));
}

// Gathers the four widgets of one schedule row: its switch, day, hour and minute. Rows count from
// 1, and any number other than 1 to 4 gives row 5.
VSettingsGUI::EventRow VSettingsGUI::eventRow(int row) const
{
    switch (row) {
    case 1:
        return {ui->WME1_EN, ui->WME1_EV, ui->WME1_H, ui->WME1_M};
    case 2:
        return {ui->WME2_EN, ui->WME2_EV, ui->WME2_H, ui->WME2_M};
    case 3:
        return {ui->WME3_EN, ui->WME3_EV, ui->WME3_H, ui->WME3_M};
    case 4:
        return {ui->WME4_EN, ui->WME4_EV, ui->WME4_H, ui->WME4_M};
    default:
        return {ui->WME5_EN, ui->WME5_EV, ui->WME5_H, ui->WME5_M};
    }
}

void VSettingsGUI::setEventRowEnabled(int row, bool enabled)
{
    // The row's own switch is left alone: disabled along with the rest, it could not be used to
    // turn the row on again.
    const EventRow widgets = eventRow(row);
    widgets.day->setEnabled(enabled);
    widgets.hour->setEnabled(enabled);
    widgets.minute->setEnabled(enabled);
}

// At least one SIM card stays in use, and the main card is one in use.
void VSettingsGUI::simDisabled(int sim)
{
    // The other card's radio button may be disabled at this moment, as its card may be out of use.
    // setChecked() works on a disabled button all the same, and checking the card's box below
    // enables it.
    QRadioButton *otherMain = sim == 1 ? ui->radioSIM2 : ui->radioSIM1;
    QCheckBox *otherEnable = sim == 1 ? ui->chkSIM2Enable : ui->chkSIM1Enable;
    // The two radio buttons are one exclusive group: checking the other
    // unchecks this card's.
    otherMain->setChecked(true);
    // This runs the other card's slot with true, which never comes back here, so the two cards
    // cannot call each other without end. If the user unchecks card 1 while it is the main card
    // and card 2 is off, the reports go out as TSIM, OFF2, OFF1; the updates thus never pass
    // through a state with no card in use.
    if (!otherEnable->isChecked())
        otherEnable->setChecked(true);
}

// --- SIM cards ---------------------------------------------------------------

void VSettingsGUI::on_radioSIM1_toggled(bool checked)
{
    // Changing the main card toggles both radio buttons; only the one now checked reports, so TSIM
    // goes out once.
    if (checked)
        reportField(QStringLiteral("TSIM"));
}

void VSettingsGUI::on_radioSIM2_toggled(bool checked)
{
    if (checked)
        reportField(QStringLiteral("TSIM"));
}

// The form's slots that only report their field, one line a slot, read as a table.
// clang-format off
void VSettingsGUI::on_txtSIMSwapInterval_valueChanged(int) { reportField(QStringLiteral("SWAP")); }
// The signal's argument is ignored in these slots: reportField() reads the widget through the
// binding, which gives the value in the form the table lays down for its kind.
void VSettingsGUI::on_txtRMNS_valueChanged(int) { reportField(QStringLiteral("RMNS")); }
void VSettingsGUI::on_txtAPN1_textChanged(const QString &) { reportField(QStringLiteral("APN1")); }
void VSettingsGUI::on_txtAPN2_textChanged(const QString &) { reportField(QStringLiteral("APN2")); }
void VSettingsGUI::on_txtLOG1_textChanged(const QString &) { reportField(QStringLiteral("LOG1")); }
void VSettingsGUI::on_txtLOG2_textChanged(const QString &) { reportField(QStringLiteral("LOG2")); }
void VSettingsGUI::on_txtPSW1_textChanged(const QString &) { reportField(QStringLiteral("PSW1")); }
void VSettingsGUI::on_txtPSW2_textChanged(const QString &) { reportField(QStringLiteral("PSW2")); }
void VSettingsGUI::on_txtPIN1_textChanged(const QString &) { reportField(QStringLiteral("PIN1")); }
void VSettingsGUI::on_txtPIN2_textChanged(const QString &) { reportField(QStringLiteral("PIN2")); }
// clang-format on

void VSettingsGUI::on_chkSIM1Enable_toggled(bool checked)
{
    // The other card must take over before this one's radio button is disabled and OFF1 is
    // reported; otherwise the main card would for a moment be one out of use.
    if (!checked)
        simDisabled(1);
    ui->groupSIM1->setEnabled(checked);
    ui->radioSIM1->setEnabled(checked);
    reportField(QStringLiteral("OFF1"));
}

void VSettingsGUI::on_chkSIM2Enable_toggled(bool checked)
{
    // The same rule for card 2. In a refresh this slot comes after card 1's, because OFF2 is read
    // after OFF1, so with both cards stored as out of use it is card 1 that is put back.
    if (!checked)
        simDisabled(2);
    ui->groupSIM2->setEnabled(checked);
    ui->radioSIM2->setEnabled(checked);
    reportField(QStringLiteral("OFF2"));
}

// clang-format off
void VSettingsGUI::on_chkROA1_toggled(bool) { reportField(QStringLiteral("ROA1")); }
void VSettingsGUI::on_chkROA2_toggled(bool) { reportField(QStringLiteral("ROA2")); }
void VSettingsGUI::on_NET1_currentIndexChanged(int) { reportField(QStringLiteral("NET1")); }
void VSettingsGUI::on_NET2_currentIndexChanged(int) { reportField(QStringLiteral("NET2")); }
// clang-format on

// --- Operating mode ----------------------------------------------------------

// Each mode button reports its own mode on every toggle, checked or not:
// moving from one mode to another reports the old mode, then the new one.
void VSettingsGUI::on_radioModeModem_toggled(bool checked)
{
    ui->groupModeModem->setEnabled(checked);
    // The number is fixed for this button and not read from the form, so it is also sent when the
    // button is being unchecked.
    report(QStringLiteral("MODE"), 0);
}

void VSettingsGUI::on_radioModeClient_toggled(bool checked)
{
    ui->groupModeClient->setEnabled(checked);
    // Going from modem to client reports 0 and then 1. The last report is the one that holds, so a
    // listener has to take them in the order they come.
    report(QStringLiteral("MODE"), 1);
}

void VSettingsGUI::on_radioModeServer_toggled(bool checked)
{
    ui->groupModeServer->setEnabled(checked);
    report(QStringLiteral("MODE"), 2);
}

void VSettingsGUI::on_APHN_toggled(bool checked)
{
    // The phone group applies only while APHN is off. GCSD is merely disabled: it keeps its
    // number, and no change of it is reported.
    ui->GCSD->setEnabled(!checked);
    ui->lblModeModemPhoneGroup->setEnabled(!checked);
    reportField(QStringLiteral("APHN"));
}

// clang-format off
void VSettingsGUI::on_GCSD_valueChanged(int) { reportField(QStringLiteral("GCSD")); }
// clang-format on
// The servers' addresses are typed as text, yet "0.0.0.0" is no server.
// clang-format off
void VSettingsGUI::on_IPC1_textChanged(const QString &text) { reportAddress(QStringLiteral("IPC1"), text); }
void VSettingsGUI::on_IPC2_textChanged(const QString &text) { reportAddress(QStringLiteral("IPC2"), text); }
void VSettingsGUI::on_PTC1_valueChanged(int) { reportField(QStringLiteral("PTC1")); }
void VSettingsGUI::on_PTC2_valueChanged(int) { reportField(QStringLiteral("PTC2")); }
void VSettingsGUI::on_EIP1_textChanged(const QString &) { reportField(QStringLiteral("EIP1")); }
void VSettingsGUI::on_EIP2_textChanged(const QString &) { reportField(QStringLiteral("EIP2")); }
void VSettingsGUI::on_EIP3_textChanged(const QString &) { reportField(QStringLiteral("EIP3")); }
void VSettingsGUI::on_EIP4_textChanged(const QString &) { reportField(QStringLiteral("EIP4")); }
void VSettingsGUI::on_PTSR_valueChanged(int) { reportField(QStringLiteral("PTSR")); }
void VSettingsGUI::on_MPSZ_valueChanged(int) { reportField(QStringLiteral("MPSZ")); }
void VSettingsGUI::on_TRDT_valueChanged(int) { reportField(QStringLiteral("TRDT")); }
void VSettingsGUI::on_SITT_valueChanged(int) { reportField(QStringLiteral("SITT")); }
void VSettingsGUI::on_DTAD_valueChanged(int) { reportField(QStringLiteral("DTAD")); }
// clang-format on

// --- Connection checks -------------------------------------------------------

// clang-format off
void VSettingsGUI::on_ESCH_toggled(bool) { reportField(QStringLiteral("ESCH")); }
// clang-format on

void VSettingsGUI::on_SCH1_IP_textChanged(const QString &text)
{
    reportSocketCheckHost(QStringLiteral("SCH1"), text, ui->SCH1_PORT);
}

void VSettingsGUI::on_SCH1_PORT_valueChanged(int value)
{
    // The new port comes with the signal, while the host is read from its field, which may be
    // empty.
    reportSocketCheckPort(QStringLiteral("SCH1"), ui->SCH1_IP, value);
}

void VSettingsGUI::on_SCH2_IP_textChanged(const QString &text)
{
    reportSocketCheckHost(QStringLiteral("SCH2"), text, ui->SCH2_PORT);
}

void VSettingsGUI::on_SCH2_PORT_valueChanged(int value)
{
    reportSocketCheckPort(QStringLiteral("SCH2"), ui->SCH2_IP, value);
}

// clang-format off
void VSettingsGUI::on_EPNG1_toggled(bool) { reportField(QStringLiteral("EPNG")); }
void VSettingsGUI::on_IPP1_textChanged(const QString &) { reportField(QStringLiteral("IPP1")); }
void VSettingsGUI::on_IPP2_textChanged(const QString &) { reportField(QStringLiteral("IPP2")); }
// clang-format on

void VSettingsGUI::on_EDNS_toggled(bool checked)
{
    // The two checks are offered as alternatives: with EDNS on, EPNG1 is greyed but keeps its
    // state, and only EDNS is reported.
    ui->EPNG1->setEnabled(!checked);
    reportField(QStringLiteral("EDNS"));
}

// clang-format off
void VSettingsGUI::on_PPNG_valueChanged(int) { reportField(QStringLiteral("PPNG")); }
// clang-format on

// --- Serial interfaces -------------------------------------------------------

void VSettingsGUI::on_MPRT_RS232_toggled(bool checked)
{
    // Only the button now checked reports, so a move between the two interfaces sends MPRT once.
    if (checked)
        reportField(QStringLiteral("MPRT"));
}

void VSettingsGUI::on_MPRT_RS485_toggled(bool checked)
{
    if (checked)
        reportField(QStringLiteral("MPRT"));
}

// clang-format off
void VSettingsGUI::on_MAPT_currentIndexChanged(int) { reportField(QStringLiteral("MAPT")); }
void VSettingsGUI::on_BDRT_currentIndexChanged(int) { reportField(QStringLiteral("BDRT")); }
void VSettingsGUI::on_BITS_currentIndexChanged(int) { reportField(QStringLiteral("BITS")); }
void VSettingsGUI::on_PRTY_currentIndexChanged(int) { reportField(QStringLiteral("PRTY")); }
// The widget's name and the key differ here: the slot has to be named after the widget, STOP,
// while the setting is SSTB.
void VSettingsGUI::on_STOP_currentIndexChanged(int) { reportField(QStringLiteral("SSTB")); }
// clang-format on

// --- Restart timers ----------------------------------------------------------

void VSettingsGUI::on_RSIT_toggled(bool checked)
{
    // The hours and their labels can be used only while the timer is on; turning it off leaves the
    // number in place for the next time.
    ui->lblRSHR->setEnabled(checked);
    ui->lblRSHR_2->setEnabled(checked);
    ui->RSHR->setEnabled(checked);
    reportField(QStringLiteral("RSIT"));
}

// clang-format off
void VSettingsGUI::on_RSHR_valueChanged(int) { reportField(QStringLiteral("RSHR")); }
// clang-format on

void VSettingsGUI::on_RSDT_toggled(bool checked)
{
    ui->lblDTHR->setEnabled(checked);
    ui->DTHR->setEnabled(checked);
    ui->DTMN->setEnabled(checked);
    reportField(QStringLiteral("RSDT"));
}

// clang-format off
void VSettingsGUI::on_DTHR_valueChanged(int) { reportField(QStringLiteral("DTHR")); }
void VSettingsGUI::on_DTMN_valueChanged(int) { reportField(QStringLiteral("DTMN")); }
void VSettingsGUI::on_GPHR_valueChanged(int) { reportField(QStringLiteral("GPHR")); }
// clang-format on

// --- Phone book --------------------------------------------------------------

void VSettingsGUI::on_phoneBook_phoneChanged(const QString &phone, int index)
{
    // The index goes into the key unchanged, so index 3 reports PHN3; the phone book has to count
    // its rows as the keys do.
    report(QStringLiteral("PHN%1").arg(index), phone);
}

void VSettingsGUI::on_phoneBook_phoneGroupChanged(const QString &, const QString &mask, int index)
{
    // A row's group mask is a key of its own: index 3 reports GRP3, and the phone number that
    // comes along is not used.
    report(QStringLiteral("GRP%1").arg(index), mask);
}

// --- Remote access -----------------------------------------------------------

// clang-format off
void VSettingsGUI::on_DBEN_toggled(bool) { reportField(QStringLiteral("DBEN")); }
// clang-format on

void VSettingsGUI::on_DBMD_C_toggled(bool checked)
{
    // The enabling comes before the test, because the button being unchecked has to disable its
    // fields too. Only the newly checked one reports DBMD, so a change of mode is sent once.
    ui->DBIP->setEnabled(checked);
    ui->DBPC->setEnabled(checked);
    if (checked)
        reportField(QStringLiteral("DBMD"));
}

void VSettingsGUI::on_DBMD_S_toggled(bool checked)
{
    ui->DBPS->setEnabled(checked);
    if (checked)
        reportField(QStringLiteral("DBMD"));
}

// clang-format off
void VSettingsGUI::on_DBIP_textChanged(const QString &) { reportField(QStringLiteral("DBIP")); }
void VSettingsGUI::on_DBPC_valueChanged(int) { reportField(QStringLiteral("DBPC")); }
void VSettingsGUI::on_DBPS_valueChanged(int) { reportField(QStringLiteral("DBPS")); }
// clang-format on

void VSettingsGUI::on_DBAF_toggled(bool checked)
{
    // DBPG can be edited only while DBAF is off; its number is kept meanwhile.
    ui->DBPG->setEnabled(!checked);
    reportField(QStringLiteral("DBAF"));
}

// clang-format off
void VSettingsGUI::on_DBPG_valueChanged(int) { reportField(QStringLiteral("DBPG")); }
// clang-format on

// --- Time --------------------------------------------------------------------

void VSettingsGUI::on_NTPE_toggeld(bool checked)
{
    ui->groupNTP->setEnabled(checked);
    reportField(QStringLiteral("NTPE"));
}

// clang-format off
void VSettingsGUI::on_NTP1_textChanged(const QString &) { reportField(QStringLiteral("NTP1")); }
// Host and port are two widgets of one key, so an edit of either reports both parts together.
void VSettingsGUI::on_NTP1_P_valueChanged(int) { reportField(QStringLiteral("NTP1")); }
void VSettingsGUI::on_NTP2_textChanged(const QString &) { reportField(QStringLiteral("NTP2")); }
void VSettingsGUI::on_NTP2_P_valueChanged(int) { reportField(QStringLiteral("NTP2")); }
void VSettingsGUI::on_NTP3_textChanged(const QString &) { reportField(QStringLiteral("NTP3")); }
void VSettingsGUI::on_NTP3_P_valueChanged(int) { reportField(QStringLiteral("NTP3")); }

void VSettingsGUI::on_NTPZ_valueChanged(int) { reportField(QStringLiteral("NTPZ")); }
// clang-format on

// --- Sleep schedule ----------------------------------------------------------

// clang-format off
void VSettingsGUI::on_WMMD_toggled(bool) { reportField(QStringLiteral("WMMD")); }
// clang-format on

// Only the first of the pair is connected: its toggle covers both.
void VSettingsGUI::on_WMTP_toggled(bool checked)
{
    // The two ways of timing exclude each other: checked enables the WMON time and disables
    // frmTimes, unchecked does the reverse.
    ui->WMON_H->setEnabled(checked);
    ui->WMON_M->setEnabled(checked);
    ui->frmTimes->setEnabled(!checked);
    // The values run against the button's state: checked is reported as 0, unchecked as 1.
    report(QStringLiteral("WMTP"), checked ? 0 : 1);
}

// clang-format off
void VSettingsGUI::on_WMWT_H_valueChanged(int) { reportField(QStringLiteral("WMWT")); }
// Hour and minute share the key, so changing only the minute still reports the full time.
void VSettingsGUI::on_WMWT_M_valueChanged(int) { reportField(QStringLiteral("WMWT")); }
void VSettingsGUI::on_WMON_H_valueChanged(int) { reportField(QStringLiteral("WMON")); }
void VSettingsGUI::on_WMON_M_valueChanged(int) { reportField(QStringLiteral("WMON")); }
// clang-format on

void VSettingsGUI::on_WME1_EN_toggled(bool checked)
{
    // The row's day, hour and minute follow its switch, in a refresh as well, where the report
    // below is dropped but the enabling is not.
    setEventRowEnabled(1, checked);
    reportField(QStringLiteral("WME1"));
}

void VSettingsGUI::on_WME2_EN_toggled(bool checked)
{
    setEventRowEnabled(2, checked);
    reportField(QStringLiteral("WME2"));
}

void VSettingsGUI::on_WME3_EN_toggled(bool checked)
{
    setEventRowEnabled(3, checked);
    reportField(QStringLiteral("WME3"));
}

void VSettingsGUI::on_WME4_EN_toggled(bool checked)
{
    setEventRowEnabled(4, checked);
    reportField(QStringLiteral("WME4"));
}

void VSettingsGUI::on_WME5_EN_toggled(bool checked)
{
    setEventRowEnabled(5, checked);
    reportField(QStringLiteral("WME5"));
}

// clang-format off
void VSettingsGUI::on_WME1_EV_valueChanged(int) { reportField(QStringLiteral("WME1")); }
// The widgets of a row report one key, whose value is read anew from the row each time; a change
// of the hour sends the other parts along with it.
void VSettingsGUI::on_WME1_H_valueChanged(int) { reportField(QStringLiteral("WME1")); }
void VSettingsGUI::on_WME1_M_valueChanged(int) { reportField(QStringLiteral("WME1")); }
void VSettingsGUI::on_WME2_EV_valueChanged(int) { reportField(QStringLiteral("WME2")); }
void VSettingsGUI::on_WME2_H_valueChanged(int) { reportField(QStringLiteral("WME2")); }
void VSettingsGUI::on_WME2_M_valueChanged(int) { reportField(QStringLiteral("WME2")); }
void VSettingsGUI::on_WME3_EV_valueChanged(int) { reportField(QStringLiteral("WME3")); }
void VSettingsGUI::on_WME3_H_valueChanged(int) { reportField(QStringLiteral("WME3")); }
void VSettingsGUI::on_WME3_M_valueChanged(int) { reportField(QStringLiteral("WME3")); }
void VSettingsGUI::on_WME4_EV_valueChanged(int) { reportField(QStringLiteral("WME4")); }
void VSettingsGUI::on_WME4_H_valueChanged(int) { reportField(QStringLiteral("WME4")); }
void VSettingsGUI::on_WME4_M_valueChanged(int) { reportField(QStringLiteral("WME4")); }
void VSettingsGUI::on_WME5_EV_valueChanged(int) { reportField(QStringLiteral("WME5")); }
void VSettingsGUI::on_WME5_H_valueChanged(int) { reportField(QStringLiteral("WME5")); }
void VSettingsGUI::on_WME5_M_valueChanged(int) { reportField(QStringLiteral("WME5")); }
// clang-format on

void VSettingsGUI::on_WMES_toggled(bool checked)
{
    // WMGI matters only while WMES is on; turned off, it is disabled and keeps its number.
    ui->WMGI->setEnabled(checked);
    reportField(QStringLiteral("WMES"));
}

// clang-format off
void VSettingsGUI::on_WMGI_valueChanged(int) { reportField(QStringLiteral("WMGI")); }
// clang-format on

void VSettingsGUI::on_WMIS_toggled(bool checked)
{
    // The same pairing for WMIS and WMGO, independent of the one above: both switches may be on at
    // once as far as these slots go.
    ui->WMGO->setEnabled(checked);
    reportField(QStringLiteral("WMIS"));
}

// clang-format off
void VSettingsGUI::on_WMGO_valueChanged(int) { reportField(QStringLiteral("WMGO")); }
void VSettingsGUI::on_WMSI_textChanged(const QString &) { reportField(QStringLiteral("WMSI")); }
void VSettingsGUI::on_WMSO_textChanged(const QString &) { reportField(QStringLiteral("WMSO")); }
// clang-format on
