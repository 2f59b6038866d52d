/*
 * Records the log as blocks of a header and lines, and mirrors it in a text browser. Lines
 * arriving from the source go into m_blocks at once and also into m_pending, which a short timer
 * inserts in batches. The blocks are the full record: text, replay and showAgain work from them,
 * so queued lines can be dropped whenever the display is rebuilt.
 */
#include "app/vcommlogview.h"

#include "channels/vcommlog.h"
#include "channels/vcommlogfile.h"

#include <QScrollBar>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTimer>

namespace {
constexpr int FlushDelayMs = 50;
}

VCommLogView::VCommLogView(QTextBrowser *view, VCommLog *source, QObject *parent)
    : QObject(parent)
    , m_view(view)
    , m_source(source)
{
    m_flushTimer = new QTimer(this);
    m_flushTimer->setSingleShot(true);
    m_flushTimer->setInterval(FlushDelayMs);
    connect(m_flushTimer, &QTimer::timeout, this, &VCommLogView::flush);
    if (m_source)
        m_source->addSink(this);
}

VCommLogView::~VCommLogView()
{
    // The source must not go on calling a sink that is gone.
    if (m_source)
        m_source->removeSink(this);
}

void VCommLogView::beginBlock(bool outgoing, const QDateTime &when, const QString &header)
{
    Block block;
    block.outgoing = outgoing;
    block.when = when;
    block.header = header;
    m_blocks.append(block);
    show(headerLine(block, m_showTimestamps));
}

void VCommLogView::appendLine(const QString &line)
{
    // A line that comes before any header gets a block without one; text and replay then give out
    // just its lines.
    if (m_blocks.isEmpty())
        m_blocks.append(Block());
    m_blocks.last().lines.append(line);
    show(line);
}

QString VCommLogView::headerLine(const Block &block, bool withTimestamp) const
{
    return withTimestamp ? VCommLogFile::blockHeader(block.when, block.header) : block.header;
}

void VCommLogView::show(const QString &line)
{
    m_pending.append(line);
    // A running timer is not restarted, so steady traffic cannot keep putting off the display.
    if (!m_flushTimer->isActive())
        m_flushTimer->start();
}

void VCommLogView::flush()
{
    m_flushTimer->stop();
    if (m_pending.isEmpty() || !m_view) {
        m_pending.clear();
        return;
    }
    // One insertion for the whole batch: each line still becomes a
    // paragraph of its own, as with QTextEdit::append.
    // Follow the traffic only while the user is at the end: someone who
    // scrolled up to read an exchange keeps their place.
    QScrollBar *scroll = m_view->verticalScrollBar();
    // Read before the insertion, which raises the maximum.
    const bool following = scroll->value() >= scroll->maximum();
    QTextCursor cursor(m_view->document());
    cursor.movePosition(QTextCursor::End);
    const bool empty = m_view->document()->isEmpty();
    // The line break leads only when text is already there: A and B go into an empty document as
    // two lines, and a later C brings its own break.
    cursor.insertText((empty ? QString() : QStringLiteral("\n")) + m_pending.join(QLatin1Char('\n')));
    m_pending.clear();
    if (following)
        scroll->setValue(scroll->maximum());
}

void VCommLogView::clear()
{
    m_blocks.clear();
    m_pending.clear();
    m_flushTimer->stop();
    if (m_view)
        m_view->clear();
}

void VCommLogView::setShowTimestamps(bool show)
{
    if (show == m_showTimestamps)
        return;
    m_showTimestamps = show;
    showAgain();
}

void VCommLogView::showAgain()
{
    // The queued lines are already in m_blocks and so in the new text; a later flush would show
    // them twice.
    m_pending.clear();
    m_flushTimer->stop();
    if (!m_view)
        return;
    QScrollBar *scroll = m_view->verticalScrollBar();
    const bool following = scroll->value() >= scroll->maximum();
    const int position = scroll->value();
    m_view->setPlainText(text(m_showTimestamps));
    scroll->setValue(following ? scroll->maximum() : position);
}

QString VCommLogView::text(bool withTimestamps) const
{
    QStringList lines;
    for (const Block &block : m_blocks) {
        if (!block.header.isEmpty())
            lines.append(headerLine(block, withTimestamps));
        lines.append(block.lines);
    }
    return lines.join(QLatin1Char('\n'));
}

void VCommLogView::replay(VCommLogSink *sink) const
{
    for (const Block &block : m_blocks) {
        if (!block.header.isEmpty())
            sink->beginBlock(block.outgoing, block.when, block.header);
        for (const QString &line : block.lines)
            sink->appendLine(line);
    }
}
