#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QString>

class QSocketNotifier;
class VClock;

// The far end of a pseudo-terminal, scripted by the test: the channel opens
// path() like a COM port, and every rule answers once when its trigger has
// arrived, in the order the rules were given.
class PtyPeer : public QObject
{
    Q_OBJECT

public:
    explicit PtyPeer(QObject *parent = nullptr);
    ~PtyPeer() override;

    bool isValid() const { return m_master >= 0; }
    QString path() const { return m_path; }

    // When the bytes received since the previous rule fired contain
    // trigger, send reply (which may be empty: the peer stays silent).
    void answer(const QByteArray &trigger, const QByteArray &reply);
    // Forgets the rules, what was received and every byte still on the line
    // either way, for a new dialogue on the same pseudo-terminal (a fuzz
    // target's next input: a new pseudo-terminal costs more than a dialogue).
    void restart();
    void send(const QByteArray &bytes);
    // Everything received so far.
    QByteArray received() const { return m_received; }
    int pendingRules() const { return m_rules.size(); }
    // The line speed the other end set, as the kernel holds it.
    int baudRate() const;
    // The line speed at the moment each rule fired, in firing order.
    QList<int> ratesAtRules() const { return m_ratesAtRules; }
    // When each rule fired, in milliseconds since the peer was made, or on
    // the given clock (a channel's stepped clock) once one is set.
    QList<qint64> timesAtRules() const { return m_timesAtRules; }
    void setClock(const VClock *clock) { m_steppedClock = clock; }

private:
    void readMaster();

    struct Rule
    {
        QByteArray trigger;
        QByteArray reply;
    };
    int m_master = -1;
    // Kept open so that the master never sees a hang-up while the channel
    // closes and reopens the port between operations.
    int m_slave = -1;
    QString m_path;
    QSocketNotifier *m_notifier = nullptr;
    QByteArray m_received;
    int m_scanFrom = 0;
    QList<Rule> m_rules;
    QList<int> m_ratesAtRules;
    QList<qint64> m_timesAtRules;
    QElapsedTimer m_clock;
    const VClock *m_steppedClock = nullptr;
};
