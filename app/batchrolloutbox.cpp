/*
 * Holds the fields for a roll-out and turns them into a VBatchRolloutChoices and back. The
 * constructor makes the fields first, then their labels, then the connections that enable
 * dependent fields, and only then lays them out and sets the texts, since both of these need the
 * widgets to exist. Choices in the combo boxes are known by index and "no halt" by a value below
 * zero, so a change of language alters texts without touching what was chosen.
 */
#include "app/batchrolloutbox.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>

namespace {
constexpr int MaxWave = 1000;
constexpr int MaxHaltMinimum = 100000;
// The halt threshold's lowest value, shown as "never".
constexpr double NoHalt = -1;
} // namespace

BatchRolloutBox::BatchRolloutBox(QWidget *parent)
    : QGroupBox(parent)
{
    setObjectName(QStringLiteral("grpRollout"));
    m_waves = new QLineEdit(this);
    m_waves->setObjectName(QStringLiteral("editWaves"));
    m_pauseAfter = new QSpinBox(this);
    m_pauseAfter->setObjectName(QStringLiteral("spinPauseAfterWave"));
    m_pauseAfter->setRange(0, MaxWave);
    m_haltPercent = new QDoubleSpinBox(this);
    m_haltPercent->setObjectName(QStringLiteral("spinHaltPercent"));
    // A spin box shows its special text at its minimum, so "never" has to be the lowest value. It
    // is -1 and not 0 so that 0 remains a real threshold: halt when more than 0 % failed.
    m_haltPercent->setRange(NoHalt, 100);
    m_haltPercent->setDecimals(1);
    m_haltPercent->setSuffix(QStringLiteral(" %"));
    // Needed because a new spin box stands at 0, which lies inside the range and would read as a
    // threshold of 0 % instead of "never".
    m_haltPercent->setValue(NoHalt);
    m_haltMinimum = new QSpinBox(this);
    m_haltMinimum->setObjectName(QStringLiteral("spinHaltMinimum"));
    m_haltMinimum->setRange(1, MaxHaltMinimum);
    m_comeBack = new QLineEdit(this);
    m_comeBack->setObjectName(QStringLiteral("editComeBack"));
    m_onFailure = new QComboBox(this);
    m_onFailure->setObjectName(QStringLiteral("cmbOnFailure"));
    // Two empty entries reserve the indexes; retranslate() fills in the texts. Index 1 means
    // restore, and choices() and setChoices() rely on that.
    m_onFailure->addItems({QString(), QString()});
    m_window = new QLineEdit(this);
    m_window->setObjectName(QStringLiteral("editWindow"));
    m_windowZone = new QLineEdit(this);
    m_windowZone->setObjectName(QStringLiteral("editWindowZone"));
    m_windowEnd = new QComboBox(this);
    m_windowEnd->setObjectName(QStringLiteral("cmbWindowEnd"));
    // As above, by index: 0 waits for the next window, 1 stops the run.
    m_windowEnd->addItems({QString(), QString()});
    // The window's letters are taken by its files, steps and buttons: these
    // labels name their fields, and Tab reaches them.
    const auto labelFor = [this](QWidget *field) {
        auto *label = new QLabel(this);
        label->setBuddy(field);
        return label;
    };
    m_wavesLabel = labelFor(m_waves);
    m_pauseLabel = labelFor(m_pauseAfter);
    m_haltLabel = labelFor(m_haltPercent);
    m_haltMinimumLabel = labelFor(m_haltMinimum);
    m_comeBackLabel = labelFor(m_comeBack);
    m_onFailureLabel = labelFor(m_onFailure);
    m_windowLabel = labelFor(m_window);
    m_zoneLabel = labelFor(m_windowZone);
    m_windowEndLabel = labelFor(m_windowEnd);

    // As the command line halts at 5 % once --waves is given, unless the
    // user chose otherwise.
    connect(m_haltPercent, &QDoubleSpinBox::editingFinished, this, [this] { m_haltChosen = true; });
    // Typing the first character of the waves moves an untouched threshold from "never" to the
    // default. That setValue() does not emit editingFinished, so it does not count as the user's
    // choice. Emptying the waves again leaves the threshold where it is.
    connect(m_waves, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (!m_haltChosen && !text.trimmed().isEmpty() && m_haltPercent->value() == NoHalt)
            m_haltPercent->setValue(VBatchRolloutChoices::DefaultHaltPercent);
    });
    const auto followHalt = [this] { m_haltMinimum->setEnabled(m_haltPercent->value() != NoHalt); };
    connect(m_haltPercent, qOverload<double>(&QDoubleSpinBox::valueChanged), this, followHalt);
    // Called once by hand, as the value was set before the signal was connected.
    followHalt();
    // Zone and end mean something only with a window given. A disabled field keeps its content,
    // and choices() still reads it.
    const auto followWindow = [this] {
        const bool set = !m_window->text().trimmed().isEmpty();
        m_windowZone->setEnabled(set);
        m_windowEnd->setEnabled(set);
    };
    connect(m_window, &QLineEdit::textChanged, this, followWindow);
    followWindow();

    layOut();
    retranslate();
}

void BatchRolloutBox::layOut()
{
    // Four lines: waves and the pause, the halt rule, the come-back check
    // and what a failure gets, the maintenance window.
    auto *halt = new QHBoxLayout;
    halt->addWidget(m_haltPercent);
    halt->addWidget(m_haltMinimumLabel);
    halt->addWidget(m_haltMinimum);
    halt->addStretch();
    auto *window = new QHBoxLayout;
    window->addWidget(m_window, 2);
    window->addWidget(m_zoneLabel);
    window->addWidget(m_windowZone, 1);
    window->addWidget(m_windowEndLabel);
    window->addWidget(m_windowEnd);

    auto *grid = new QGridLayout(this);
    grid->addWidget(m_wavesLabel, 0, 0);
    grid->addWidget(m_waves, 0, 1);
    grid->addWidget(m_pauseLabel, 0, 2);
    grid->addWidget(m_pauseAfter, 0, 3);
    grid->addWidget(m_haltLabel, 1, 0);
    // The halt fields share one cell spanning columns 1 to 3, so their widths do not push the
    // columns of the other lines apart.
    grid->addLayout(halt, 1, 1, 1, 3);
    grid->addWidget(m_comeBackLabel, 2, 0);
    grid->addWidget(m_comeBack, 2, 1);
    grid->addWidget(m_onFailureLabel, 2, 2);
    grid->addWidget(m_onFailure, 2, 3);
    grid->addWidget(m_windowLabel, 3, 0);
    grid->addLayout(window, 3, 1, 1, 3);
    grid->setColumnStretch(1, 1);
}

QList<QWidget *> BatchRolloutBox::fieldsInOrder() const
{
    // Must follow the grid in layOut(), line by line from the left: BatchWindow chains the Tab
    // order from this list, and a field left out would fall out of that chain.
    return {m_waves,     m_pauseAfter, m_haltPercent, m_haltMinimum, m_comeBack,
            m_onFailure, m_window,     m_windowZone,  m_windowEnd};
}

void BatchRolloutBox::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QGroupBox::changeEvent(event);
}

void BatchRolloutBox::retranslate()
{
    setTitle(tr("Roll-out"));
    m_wavesLabel->setText(tr("Waves:"));
    m_waves->setPlaceholderText(tr("e.g. 1,10,10%,rest; empty: all modems in one wave"));
    m_waves->setToolTip(tr("Each wave starts only when the one before it finished healthy: counts of modems, "
                           "shares of them and \"rest\""));
    m_pauseLabel->setText(tr("Pause after wave:"));
    // Shown at the minimum, 0, which choices() passes on as pauseAfterWave.
    m_pauseAfter->setSpecialValueText(tr("no pause"));
    m_pauseAfter->setToolTip(tr("The run stops after this wave for approval; Continue goes on with the next"));
    m_haltLabel->setText(tr("Halt when more than:"));
    m_haltPercent->setSpecialValueText(tr("never"));
    m_haltMinimumLabel->setText(tr("of the changed modems failed, and at least"));
    m_haltPercent->setToolTip(tr("A modem counts once a change was made to it; one that was silent or refused the "
                                 "login took nothing and does not count"));
    m_comeBackLabel->setText(tr("Come back within:"));
    m_comeBack->setPlaceholderText(tr("after reset, e.g. 10m; empty: no check"));
    m_comeBack->setToolTip(tr("After the reset step each modem is waited for on its connection, logged into and "
                              "checked for what was written; one that does not come back in time fails"));
    m_onFailureLabel->setText(tr("On failure:"));
    // setItemText() changes the entry in place, so the current index, and with it the choice,
    // survives a change of language.
    m_onFailure->setItemText(0, tr("leave the modem as it is"));
    m_onFailure->setItemText(1, tr("restore its backup"));
    m_onFailure->setToolTip(tr("A modem whose write or verify went wrong, and that still answers, gets this run's "
                               "backup written back and verified; needs the backup step"));
    m_windowLabel->setText(tr("Maintenance window:"));
    m_window->setPlaceholderText(tr("e.g. 01:00-05:00; empty: any time"));
    m_zoneLabel->setText(tr("Time &zone:"));
    m_windowZone->setPlaceholderText(tr("local time"));
    m_windowEndLabel->setText(tr("At its end:"));
    m_windowEnd->setItemText(0, tr("wait for the next one"));
    m_windowEnd->setItemText(1, tr("stop the run"));
}

VBatchRolloutChoices BatchRolloutBox::choices() const
{
    // Texts are only trimmed here; a malformed wave or time is passed on as typed.
    VBatchRolloutChoices choices;
    choices.waves = m_waves->text().trimmed();
    choices.pauseAfterWave = m_pauseAfter->value();
    choices.halt = m_haltPercent->value() != NoHalt;
    // The -1 does not leave this box: "never" gives halt false with the default percentage, while
    // 7.5 gives halt true with 7.5. setChoices() turns halt false back into "never".
    choices.haltPercent = choices.halt ? m_haltPercent->value() : VBatchRolloutChoices::DefaultHaltPercent;
    choices.haltMinimum = m_haltMinimum->value();
    choices.comeBack = m_comeBack->text().trimmed();
    choices.restoreOnFailure = m_onFailure->currentIndex() == 1;
    choices.window = m_window->text().trimmed();
    choices.windowTimeZone = m_windowZone->text().trimmed();
    choices.windowEndStops = m_windowEnd->currentIndex() == 1;
    return choices;
}

void BatchRolloutBox::setChoices(const VBatchRolloutChoices &choices)
{
    // The waves go in before the percentage, because their textChanged may put in the default
    // threshold, which the percentage then overwrites. The other way round, choices with waves but
    // no halt could end up with one.
    m_waves->setText(choices.waves);
    m_pauseAfter->setValue(choices.pauseAfterWave);
    m_haltPercent->setValue(choices.halt ? choices.haltPercent : NoHalt);
    // From here on the threshold counts as chosen, even when it is "never", and waves typed later
    // leave it alone.
    m_haltChosen = true;
    m_haltMinimum->setValue(choices.haltMinimum);
    m_comeBack->setText(choices.comeBack);
    m_onFailure->setCurrentIndex(choices.restoreOnFailure ? 1 : 0);
    m_window->setText(choices.window);
    m_windowZone->setText(choices.windowTimeZone);
    m_windowEnd->setCurrentIndex(choices.windowEndStops ? 1 : 0);
}
