#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QStringList>

class QTextBrowser;
class QTimer;

// Formats the channel traffic as a hex dump with an ASCII column, grouped
// by direction. Lines are appended to the view in batches so that a long
// transfer does not slow down as the view grows.
class VCommLog : public QObject
{
    Q_OBJECT

public:
    explicit VCommLog(QTextBrowser *view, QObject *parent = nullptr);

    void log(const QByteArray &data, bool outgoing);
    // Drops the shown text and what is still waiting to be shown; the
    // direction state stays, so the next block of the same direction
    // gets no new header.
    void clear();
    // Puts every pending line into the view now.
    void flush();

    // Which bytes of an outgoing block are secrets (passwords) and must be
    // shown as '*': one flag byte per data byte, non-zero for a secret.
    static QByteArray secretMask(const QByteArray &data);

private:
    void appendLine(const QString &line);

    QPointer<QTextBrowser> m_view;
    bool m_first = true;
    bool m_lastOutgoing = false;
    QStringList m_pending;
    QTimer *m_flushTimer = nullptr;
};
