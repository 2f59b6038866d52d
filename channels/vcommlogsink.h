#pragma once

#include <QDateTime>
#include <QString>

// Receives the formatted traffic of a VCommLog: a header when the direction
// changes, then the dump lines of that block.
class VCommLogSink
{
public:
    virtual ~VCommLogSink() = default;

    // header is the translated "<OUT>:" or "<IN>:"; when is the moment the
    // first bytes of the block passed.
    virtual void beginBlock(bool outgoing, const QDateTime &when, const QString &header) = 0;
    virtual void appendLine(const QString &line) = 0;
};
