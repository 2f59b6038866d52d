#pragma once

#include "channels/vcommlog.h"
#include "channels/vcommlogsink.h"

#include <QStringList>

// Keeps the lines of a traffic log as the log window shows them: each
// block's header ("<OUT>:", "<IN>:") on a line of its own, then the dump
// lines. Registers itself with the log for its lifetime.
class TestLogSink : public VCommLogSink
{
public:
    explicit TestLogSink(VCommLog *log)
        : m_log(log)
    {
        m_log->addSink(this);
    }
    ~TestLogSink() override { m_log->removeSink(this); }
    TestLogSink(const TestLogSink &) = delete;
    TestLogSink &operator=(const TestLogSink &) = delete;

    void beginBlock(bool, const QDateTime &, const QString &header) override { lines << header; }
    void appendLine(const QString &line) override { lines << line; }

    QStringList lines;

private:
    VCommLog *m_log;
};
