#pragma once

#include "batch/vbatchrolloutchoices.h"

#include <QGroupBox>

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
    // Its fields as the eye reads them, for the window's Tab order.
    QList<QWidget *> fieldsInOrder() const;

protected:
    void changeEvent(QEvent *event) override;

private:
    void layOut();
    void retranslate();

    QLineEdit *m_waves = nullptr;
    QSpinBox *m_pauseAfter = nullptr;
    QDoubleSpinBox *m_haltPercent = nullptr; // its lowest value: no halt
    QLabel *m_haltLabel = nullptr;
    QSpinBox *m_haltMinimum = nullptr;
    QLineEdit *m_comeBack = nullptr;
    QComboBox *m_onFailure = nullptr; // leave the modem, or restore its backup
    QLabel *m_onFailureLabel = nullptr;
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
    // The user set the halt threshold: waves no longer set it.
    bool m_haltChosen = false;
};
