#pragma once

#include <QFrame>

class QLabel;
class QPushButton;

// Shown when a roll-out halted or paused: why, and the decision it waits
// for. Continue goes on with the modems not started; Stop leaves them so.
class BatchDecisionBar : public QFrame
{
    Q_OBJECT

public:
    explicit BatchDecisionBar(QWidget *parent = nullptr);

    // reason as the runner or the report gives it ("halted after wave 1: ...").
    void ask(const QString &reason);
    QString text() const;

signals:
    void continueChosen();
    void stopChosen();

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslate();

    QString m_reason;
    QLabel *m_text = nullptr;
    QPushButton *m_continue = nullptr;
    QPushButton *m_stop = nullptr;
};
