/*
 * Shows one sentence about a halted or paused run and stays hidden until ask() gives a reason. The
 * reason is kept apart from the label's text, so that retranslate() can build the sentence again
 * when the language changes.
 */
#include "app/batchdecisionbar.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>

BatchDecisionBar::BatchDecisionBar(QWidget *parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("barDecision"));
    setFrameShape(QFrame::StyledPanel);
    m_text = new QLabel(this);
    m_text->setObjectName(QStringLiteral("lblDecision"));
    m_text->setWordWrap(true);
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(m_text, 1);
    retranslate();
    // Hidden explicitly: BatchWindow reads isHidden() to tell whether a decision is waited for.
    hide();
}

void BatchDecisionBar::ask(const QString &reason)
{
    m_reason = reason;
    retranslate();
    show();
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
}
