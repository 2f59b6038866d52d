#pragma once

#include "channels/vcommlogsink.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

class QTextBrowser;
class QTimer;
class VCommLog;

// Shows a VCommLog's lines in a text browser. Lines are appended in batches
// so that a long transfer does not slow down as the view grows.
class VCommLogView : public QObject, public VCommLogSink
{
    Q_OBJECT

public:
    VCommLogView(QTextBrowser *view, VCommLog *source, QObject *parent = nullptr);
    ~VCommLogView() override;

    void beginBlock(bool outgoing, const QDateTime &when, const QString &header) override;
    void appendLine(const QString &line) override;

    // Drops the shown text and what is still waiting to be shown; the log's
    // direction state stays, so the next block of the same direction gets
    // no new header.
    void clear();
    // Puts every pending line into the view now.
    void flush();

private:
    QPointer<QTextBrowser> m_view;
    QPointer<VCommLog> m_source;
    QStringList m_pending;
    QTimer *m_flushTimer = nullptr;
};
