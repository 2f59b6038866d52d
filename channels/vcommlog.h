#pragma once

#include <QByteArray>
#include <QObject>
#include <QVector>

#include <functional>

class VCommLogSink;

// Formats the channel traffic as a hex dump with an ASCII column, grouped
// by direction, with secrets masked, and hands the lines to its sinks (the
// log window, a text file).
class VCommLog : public QObject
{
    Q_OBJECT

public:
    explicit VCommLog(QObject *parent = nullptr);

    // Whether a setting's key names a secret, whose value is masked.
    using SecretKeyTest = std::function<bool(const QByteArray &key)>;
    // Which settings are secrets is the settings' knowledge, not the
    // channels': the log's owner hands it in. Until it does, the value of
    // every setting is masked, so a log nobody told never shows a secret.
    void setSecretKeyTest(SecretKeyTest isSecret) { m_isSecret = std::move(isSecret); }

    void log(const QByteArray &data, bool outgoing);

    // Sinks are not owned; a sink removes itself before it goes away.
    void addSink(VCommLogSink *sink);
    void removeSink(VCommLogSink *sink);

    // Which bytes of an outgoing block are secrets (the modem and meter
    // passwords, the values of secret settings in PUT packets) and must be
    // shown as '*': one flag byte per data byte, non-zero for a secret.
    // A null isSecret takes every setting for a secret.
    static QByteArray secretMask(const QByteArray &data, const SecretKeyTest &isSecret);
    // The same for incoming answer lines: the values of secret settings
    // in KEY=value lines. lineStart is the start of a line that an earlier
    // block left unfinished (up to the first bytes of it), or empty.
    static QByteArray answerSecretMask(const QByteArray &lineStart, const QByteArray &data,
                                       const SecretKeyTest &isSecret);

    // The dump lines of one block of data, without a header.
    static QStringList dumpLines(const QByteArray &data, const QByteArray &mask);

private:
    QVector<VCommLogSink *> m_sinks;
    SecretKeyTest m_isSecret;
    bool m_first = true;
    bool m_lastOutgoing = false;
    // The start of an incoming line not finished yet: a read that gave up
    // mid-line, or an answer that arrived in pieces, must not show the
    // rest of a secret value when it comes.
    QByteArray m_unfinishedLine;
};
