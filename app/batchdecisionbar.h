#pragma once

#include <QFrame>

class QLabel;

// Shown when a roll-out halted or paused: why, and the decision it waits
// for, which the window's own buttons take (Continue where Resume was, and
// Stop).
class BatchDecisionBar : public QFrame
{
    Q_OBJECT

public:
    explicit BatchDecisionBar(QWidget *parent = nullptr);

    // reason as the runner or the report gives it ("halted after wave 1: ...").
    void ask(const QString &reason);
    QString text() const;

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslate();

    QString m_reason;
    QLabel *m_text = nullptr;
};
