#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QStringList>
#include <functional>

class TestChannel;

// Answers the commands a TestChannel writes, like a modem that takes any
// password: VER with hardwareLine, INFO with infoAnswer, everything else
// with OK, unless the test puts another answer in place. An empty answer
// is silence. BLK packets are checked and collected into image.
class ScriptedModem : public QObject
{
    Q_OBJECT

public:
    explicit ScriptedModem(TestChannel *channel);

    QByteArray hardwareLine = "3C\r\n";
    QByteArray infoAnswer = "OK\r\n";
    QMap<QByteArray, QByteArray> answers; // by mnemonic ("ERF", "PSW", ...)
    QMap<int, QByteArray> blockAnswers; // by block number
    // Called for every command before it is answered.
    std::function<void(const QByteArray &mnemonic, int block)> onCommand;

    QStringList commands; // as written, without the CR; BLK without its payload;
        // PUT with its closing "*" or "#"
    QList<int> blockNumbers;
    QByteArray image; // the 512 data bytes of every block, in order
    int badChecksums = 0;

private:
    void process();
    void answer(const QByteArray &mnemonic, int block, const QByteArray &standard);

    TestChannel *m_channel;
    int m_parsed = 0;
};
