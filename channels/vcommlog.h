#pragma once

#include <QByteArray>
#include <QObject>
#include <QVector>

class VCommLogSink;

// Formats the channel traffic as a hex dump with an ASCII column, grouped
// by direction, with secrets masked, and hands the lines to its sinks (the
// log window, a text file).
class VCommLog : public QObject
{
    Q_OBJECT

public:
    explicit VCommLog(QObject *parent = nullptr);

    void log(const QByteArray &data, bool outgoing);

    // Sinks are not owned; a sink removes itself before it goes away.
    void addSink(VCommLogSink *sink);
    void removeSink(VCommLogSink *sink);

    // Which bytes of an outgoing block are secrets (passwords) and must be
    // shown as '*': one flag byte per data byte, non-zero for a secret.
    static QByteArray secretMask(const QByteArray &data);

    // The dump lines of one block of data, without a header.
    static QStringList dumpLines(const QByteArray &data, const QByteArray &mask);

private:
    QVector<VCommLogSink *> m_sinks;
    bool m_first = true;
    bool m_lastOutgoing = false;
};
