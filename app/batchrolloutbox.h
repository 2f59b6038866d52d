#pragma once

#include "batch/vbatchrolloutchoices.h"

#include <QGroupBox>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QSpinBox;

// The batch window's Roll-out box: waves, the halt threshold, the come-back
// time after reset, restore on failure, a pause after a wave and the
// maintenance window, as brenox-cli batch takes them. It only holds the
// fields; VBatchRolloutChoices reads and checks them.
class BatchRolloutBox : public QGroupBox
{
    Q_OBJECT

public:
    explicit BatchRolloutBox(QWidget *parent = nullptr);

    VBatchRolloutChoices choices() const;
    void setChoices(const VBatchRolloutChoices &choices);

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslate();

    QLineEdit *m_waves = nullptr;
    QSpinBox *m_pauseAfter = nullptr;
    QCheckBox *m_halt = nullptr;
    QDoubleSpinBox *m_haltPercent = nullptr;
    QSpinBox *m_haltMinimum = nullptr;
    QLineEdit *m_comeBack = nullptr;
    QCheckBox *m_restore = nullptr;
    QLineEdit *m_window = nullptr;
    QLineEdit *m_windowZone = nullptr;
    QComboBox *m_windowEnd = nullptr;
    QLabel *m_wavesLabel = nullptr;
    QLabel *m_pauseLabel = nullptr;
    QLabel *m_haltMinimumLabel = nullptr;
    QLabel *m_comeBackLabel = nullptr;
    QLabel *m_windowLabel = nullptr;
    QLabel *m_zoneLabel = nullptr;
    QLabel *m_windowEndLabel = nullptr;
    // The user set the halt box: waves no longer tick it.
    bool m_haltChosen = false;
};
