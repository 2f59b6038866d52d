#include "app/batchdecisionbar.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

BatchDecisionBar::BatchDecisionBar(QWidget *parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("barDecision"));
    setFrameShape(QFrame::StyledPanel);
    m_text = new QLabel(this);
    m_text->setObjectName(QStringLiteral("lblDecision"));
    m_text->setWordWrap(true);
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_continue = new QPushButton(this);
    m_continue->setObjectName(QStringLiteral("btnContinue"));
    m_stop = new QPushButton(this);
    m_stop->setObjectName(QStringLiteral("btnEndRollout"));
    connect(m_continue, &QPushButton::clicked, this, [this] {
        hide();
        emit continueChosen();
    });
    connect(m_stop, &QPushButton::clicked, this, [this] {
        hide();
        emit stopChosen();
    });
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(m_text, 1);
    layout->addWidget(m_continue);
    layout->addWidget(m_stop);
    retranslate();
    hide();
}

void BatchDecisionBar::ask(const QString &reason)
{
    m_reason = reason;
    retranslate();
    show();
    m_continue->setFocus();
}

QString BatchDecisionBar::text() const
{
    return m_text->text();
}

void BatchDecisionBar::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QFrame::changeEvent(event);
}

void BatchDecisionBar::retranslate()
{
    // Empty until there is a decision to ask for.
    m_text->setText(m_reason.isEmpty()
                        ? QString()
                        : tr("The run %1. Look at its rows: Continue starts the modems not started (none that was "
                             "done runs again); Stop leaves them as they are.")
                              .arg(m_reason));
    m_continue->setText(tr("&Continue"));
    m_continue->setToolTip(tr("Goes on from the report, as brenox-cli batch --resume --continue"));
    m_stop->setText(tr("Sto&p"));
}
