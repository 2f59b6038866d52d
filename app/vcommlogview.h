#pragma once

#include "channels/vcommlogsink.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVector>

class QTextBrowser;
class QTimer;
class VCommLog;

// Shows a VCommLog's lines in a text browser. Lines are appended in batches
// so that a long transfer does not slow down as the view grows. Each block
// keeps the moment it began, so that the view can show it on request and a
// saved log carries it.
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

    // Heads each block with its time, as a saved log does.
    void setShowTimestamps(bool show);
    bool showsTimestamps() const { return m_showTimestamps; }
    // The whole log, one line per dump line or header.
    QString text(bool withTimestamps) const;
    // Hands the kept log to another sink, block by block (Save).
    void replay(VCommLogSink *sink) const;

private:
    struct Block
    {
        bool outgoing = false;
        QDateTime when;
        // Empty for the lines that go on, after Clear, with a block begun
        // before it.
        QString header;
        QStringList lines;
    };

    QString headerLine(const Block &block, bool withTimestamp) const;
    void show(const QString &line);
    void showAgain();

    QPointer<QTextBrowser> m_view;
    QPointer<VCommLog> m_source;
    QVector<Block> m_blocks;
    QStringList m_pending;
    QTimer *m_flushTimer = nullptr;
    bool m_showTimestamps = false;
};
