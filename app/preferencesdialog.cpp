/*
 * Builds the preferences form in code, fills it from the stored preferences and the keyring, and
 * writes it back on OK. The constructor makes the widgets and their starting values; accept()
 * first runs the steps that can refuse a value, then stores the rest and closes. Cancel goes
 * straight to reject() and stores nothing. The meter password takes its own path: it goes to the
 * keyring, and only when it differs from what the dialog first showed. The dialog applies no
 * language or recording change itself; the caller can ask language() and recordInInventory() for
 * the choice.
 */
#include "app/preferencesdialog.h"

#include "app/lastfolder.h"
#include "app/messageboxtexts.h"
#include "channels/vconnectionspec.h"
#include "inventory/vinventorylocation.h"
#include "settings/vpreferences.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QDir>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QSettings>
#include <QStandardPaths>
#include <QVBoxLayout>


namespace {
constexpr int MaxTimeoutSeconds = 300;
} // namespace

PreferencesDialog::PreferencesDialog(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("PreferencesDialog"));
    setWindowTitle(tr("Preferences"));
    const QSettings stored{QLatin1String(VPreferences::Organization), QLatin1String(VPreferences::Application)};

    m_language = new QComboBox(this);
    m_language->setObjectName(QStringLiteral("cmbLanguage"));
    // A language's own name is never translated.
    m_language->addItem(QStringLiteral("English"), QStringLiteral("en"));
    m_language->addItem(QStringLiteral("Русский"), QStringLiteral("ru"));
    const QString language = stored.value(QLatin1String(VPreferences::LanguageKey)).toString();
    // The indexes follow the order of the addItem() calls above. A stored value other than "ru",
    // or none, selects English.
    m_language->setCurrentIndex(language == QLatin1String("ru") ? 1 : 0);

    m_meterPassword = new QLineEdit(this);
    m_meterPassword->setObjectName(QStringLiteral("txtDefaultMeterPassword"));
    m_meterPassword->setEchoMode(QLineEdit::Password);
    m_meterPassword->setMaxLength(VConnectionSpec::MeterPasswordLength);
    // Kept for keepMeterPassword(), which compares the field with it and leaves the keyring alone
    // when nothing was changed.
    m_meterPasswordShown = VPreferences::defaultMeterPassword();
    m_meterPassword->setText(m_meterPasswordShown);
    m_meterPassword->setToolTip(tr("Offered in the connection dialog for a meter's optical port; kept in the "
                                   "system's keyring, never in the preferences file. Empty: the meters' factory "
                                   "password."));
    auto *revealButton = new QPushButton(tr("S&how"), this);
    revealButton->setObjectName(QStringLiteral("btnRevealMeterPassword"));
    revealButton->setCheckable(true);
    // Push buttons in a dialog are auto-default: without this, Enter with the focus on this button
    // would press it instead of OK. The Browse button below is set the same way.
    revealButton->setAutoDefault(false);
    revealButton->setToolTip(tr("Show or hide the password"));
    connect(revealButton, &QPushButton::toggled, this,
            [this](bool shown) { m_meterPassword->setEchoMode(shown ? QLineEdit::Normal : QLineEdit::Password); });
    auto *meterRow = new QHBoxLayout;
    meterRow->addWidget(m_meterPassword, 1);
    meterRow->addWidget(revealButton);

    m_backupFolder = new QLineEdit(this);
    m_backupFolder->setObjectName(QStringLiteral("txtBackupFolder"));
    m_backupFolder->setText(stored.value(QLatin1String(VPreferences::BackupFolderKey)).toString());
    m_backupFolder->setPlaceholderText(QDir::toNativeSeparators(
        QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/backups")));
    auto *browseBackups = new QPushButton(tr("&Browse..."), this);
    browseBackups->setAutoDefault(false);
    // Browsing starts at the folder in the field, or at the last one used for backups when the
    // field is empty. Cancelling returns an empty string and leaves the field as it was. The
    // choice reaches the preferences only through OK, though the last folder is remembered at
    // once.
    connect(browseBackups, &QPushButton::clicked, this, [this] {
        const QString chosen = QFileDialog::getExistingDirectory(
            this, tr("Backup Folder"),
            m_backupFolder->text().isEmpty() ? LastFolder::start(QStringLiteral("backups")) : m_backupFolder->text());
        if (chosen.isEmpty())
            return;
        LastFolder::remember(QStringLiteral("backups"), chosen);
        m_backupFolder->setText(QDir::toNativeSeparators(chosen));
    });
    auto *backupRow = new QHBoxLayout;
    backupRow->addWidget(m_backupFolder, 1);
    backupRow->addWidget(browseBackups);

    m_record = new QCheckBox(tr("&Record every operation in the inventory"), this);
    m_record->setObjectName(QStringLiteral("chkRecordInInventory"));
    m_record->setChecked(!VInventoryLocation::disabledByPreferences());
    m_inventory = new QLineEdit(this);
    m_inventory->setObjectName(QStringLiteral("txtInventory"));
    m_inventory->setText(stored.value(QLatin1String(VInventoryLocation::UrlPreferenceKey)).toString());
    m_inventory->setPlaceholderText(QDir::toNativeSeparators(VInventoryLocation::defaultLocation().fileName));
    m_inventory->setToolTip(tr("An SQLite file, or a PostgreSQL URL postgresql://USER@HOST:PORT/DATABASE "
                               "(no password in it: libpq finds it in ~/.pgpass). Empty: the file in your data "
                               "folder."));
    connect(m_record, &QCheckBox::toggled, m_inventory, &QWidget::setEnabled);
    // toggled comes only when the state changes, so the starting state has to be set by hand.
    m_inventory->setEnabled(m_record->isChecked());

    // Remote links answer late over a poor network: their time-out is the
    // site's to set.
    auto makeTimeout = [this, &stored](const char *name, const char *key) {
        auto *spin = new QSpinBox(this);
        spin->setObjectName(QLatin1String(name));
        // The range must come before the value: a spin box starts with 0 to 99 and would cut a
        // stored 200 to 99. With the range set, a stored 500 becomes 300.
        spin->setRange(0, MaxTimeoutSeconds);
        spin->setSuffix(tr(" s"));
        // Shown in place of the number at the minimum, so 0 stands for no time-out of the user's
        // own. A missing or unreadable preference also gives 0.
        spin->setSpecialValueText(tr("as the link sets it (10 s)"));
        spin->setValue(stored.value(QLatin1String(key), 0).toInt());
        return spin;
    };
    m_tcpTimeout = makeTimeout("spnTcpTimeout", VPreferences::TcpTimeoutKey);
    m_dialTimeout = makeTimeout("spnDialTimeout", VPreferences::DialTimeoutKey);

    auto *form = new QFormLayout;
    auto addRow = [form, this](const QString &text, QWidget *field) {
        auto *label = new QLabel(text, this);
        label->setBuddy(field);
        form->addRow(label, field);
    };
    // A layout cannot be a label's buddy, so the widget that the mnemonic leads to is passed
    // separately: Alt+M goes to the password field, not to the row.
    auto addLayoutRow = [form, this](const QString &text, QLayout *row, QWidget *buddy) {
        auto *label = new QLabel(text, this);
        label->setBuddy(buddy);
        form->addRow(label, row);
    };
    addRow(tr("&Language:"), m_language);
    addLayoutRow(tr("Default &meter password:"), meterRow, m_meterPassword);
    addLayoutRow(tr("Backup &folder:"), backupRow, m_backupFolder);
    addRow(tr("Answer time-out over &TCP:"), m_tcpTimeout);
    addRow(tr("Answer time-out over &dial-up:"), m_dialTimeout);
    form->addRow(m_record);
    addRow(tr("&Inventory:"), m_inventory);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // Must be set before nameButtons(), which works through this member.
    m_buttons = buttons;
    nameButtons();
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &PreferencesDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);

    // Widgets are otherwise tabbed through in the order they were made, which would put the check
    // box and the inventory before the time-outs. Each call starts from the widget the previous
    // one ended with; a new field has to be linked in at its place in the form.
    setTabOrder(m_language, m_meterPassword);
    setTabOrder(m_meterPassword, revealButton);
    setTabOrder(revealButton, m_backupFolder);
    setTabOrder(m_backupFolder, browseBackups);
    setTabOrder(browseBackups, m_tcpTimeout);
    setTabOrder(m_tcpTimeout, m_dialTimeout);
    setTabOrder(m_dialTimeout, m_record);
    setTabOrder(m_record, m_inventory);
    resize(520, sizeHint().height());
}

void PreferencesDialog::nameButtons()
{
    m_buttons->button(QDialogButtonBox::Ok)->setText(tr("&OK"));
    m_buttons->button(QDialogButtonBox::Cancel)->setText(tr("&Cancel"));
}

// At a language change the button box puts Qt's own texts back on its buttons, so the dialog's
// texts are set again once the base class has passed the event on. m_buttons is tested because
// events already arrive during construction, for example from setWindowTitle().
bool PreferencesDialog::event(QEvent *event)
{
    // The children have their change of language in QDialog::event.
    const bool handled = QDialog::event(event);
    if (event->type() == QEvent::LanguageChange && m_buttons)
        nameButtons();
    return handled;
}

QString PreferencesDialog::language() const
{
    // The item's data ("en", "ru") is the value stored under LanguageKey, not the name on display.
    return m_language->currentData().toString();
}

bool PreferencesDialog::recordInInventory() const
{
    return m_record->isChecked();
}

void PreferencesDialog::accept()
{
    // The parts that can fail first: a refused one keeps the dialog open.
    if (!keepInventory() || !keepMeterPassword())
        return;
    keepBackupFolder();
    QSettings stored{QLatin1String(VPreferences::Organization), QLatin1String(VPreferences::Application)};
    stored.setValue(QLatin1String(VInventoryLocation::EnabledPreferenceKey), m_record->isChecked());
    stored.setValue(QLatin1String(VPreferences::LanguageKey), language());
    stored.setValue(QLatin1String(VPreferences::TcpTimeoutKey), m_tcpTimeout->value());
    stored.setValue(QLatin1String(VPreferences::DialTimeoutKey), m_dialTimeout->value());
    // Puts the values in storage before QDialog::accept() closes the dialog and emits its signals.
    stored.sync();
    QDialog::accept();
}

// Returns true when the password is unchanged or was stored; otherwise it shows the reason,
// selects the field's text and returns false, which keeps the dialog open.
bool PreferencesDialog::keepMeterPassword()
{
    const QString typed = m_meterPassword->text();
    if (typed == m_meterPasswordShown)
        return true;
    // The meter's own rule, as the connection dialog and a job list apply it.
    QString problem = typed.isEmpty() ? QString() : VConnectionSpec::meterPasswordProblem(typed);
    QString error;
    // The keyring is tried only with a password that passed the rule, so problem holds either the
    // rule's words or the keyring's error.
    if (problem.isEmpty() && !VPreferences::setDefaultMeterPassword(typed, &error))
        problem = tr("The system's keyring could not keep it: %1").arg(error);
    if (problem.isEmpty())
        return true;
    MessageBoxTexts::tell(this, QMessageBox::Warning, tr("Preferences"),
                          tr("The default meter password was not kept. %1").arg(problem));
    m_meterPassword->setFocus();
    m_meterPassword->selectAll();
    return false;
}

bool PreferencesDialog::keepInventory()
{
    const QString text = m_inventory->text().trimmed();
    QString error;
    VInventoryLocation location;
    // Parsing serves only as the check here: the text itself is stored, not the parsed location.
    // Blanks alone count as empty and remove the key, which brings back the default file.
    if (!text.isEmpty() && !VInventoryLocation::parse(text, &location, &error)) {
        MessageBoxTexts::tell(this, QMessageBox::Warning, tr("Preferences"),
                              tr("The inventory cannot be used: %1").arg(error));
        m_inventory->setFocus();
        m_inventory->selectAll();
        return false;
    }
    QSettings stored{QLatin1String(VPreferences::Organization), QLatin1String(VPreferences::Application)};
    if (text.isEmpty())
        stored.remove(QLatin1String(VInventoryLocation::UrlPreferenceKey));
    else
        stored.setValue(QLatin1String(VInventoryLocation::UrlPreferenceKey), text);
    return true;
}

// Removing the key lets ModemBackups::folder() fall back to its default. A folder is stored with
// forward slashes, on Windows "D:\Backups" as "D:/Backups"; whether it exists is not checked.
void PreferencesDialog::keepBackupFolder()
{
    QSettings stored{QLatin1String(VPreferences::Organization), QLatin1String(VPreferences::Application)};
    const QString folder = m_backupFolder->text().trimmed();
    if (folder.isEmpty())
        stored.remove(QLatin1String(VPreferences::BackupFolderKey));
    else
        stored.setValue(QLatin1String(VPreferences::BackupFolderKey), QDir::fromNativeSeparators(folder));
}
