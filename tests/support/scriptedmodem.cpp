/*
 * Plays a modem behind a fake device: each write to the device makes process() cut the written
 * bytes into commands, record them and feed back an answer. m_parsed marks how far the bytes have
 * been used; an incomplete command stays there until a later write completes it. The channel owns
 * this object, and its fake device must exist when it is made.
 */
#include "support/scriptedmodem.h"

#include "support/testchannel.h"

ScriptedModem::ScriptedModem(TestChannel *channel)
    : QObject(channel)
    , m_channel(channel)
{
    connect(channel->fake, &QIODevice::bytesWritten, this, &ScriptedModem::process);
}

namespace {
int packetEnd(const QByteArray &packet)
{
    for (int i = 0; i < packet.size(); ++i) {
        const char c = packet.at(i);
        // The mark counts only after ";" or at the very start, so one inside a value is passed
        // over: in "PUT=1234;A=5#1;#" the end is index 15, not 12.
        if ((c == '*' || c == '#') && (i == 0 || packet.at(i - 1) == ';'))
            return i;
    }
    return -1;
}
} // namespace

void ScriptedModem::process()
{
    const QByteArray &written = m_channel->fake->written;
    while (m_parsed < written.size()) {
        const QByteArray rest = written.mid(m_parsed);
        if (rest.startsWith("BLK=")) {
            const int first = rest.indexOf(';');
            const int second = first < 0 ? -1 : rest.indexOf(';', first + 1);
            // After the second ";" come 512 data bytes and one checksum byte.
            if (second < 0 || rest.size() < second + 1 + 513)
                return;
            const QByteArray header = rest.left(second + 1);
            const QByteArray data = rest.mid(second + 1, 512);
            quint8 sum = 0;
            for (char c : data)
                sum = static_cast<quint8>(sum + static_cast<quint8>(c));
            // The checksum is the byte sum modulo 256, so 512 bytes of 1 give 0. A wrong one is
            // counted, but the block is still stored and answered.
            if (static_cast<quint8>(rest.at(second + 1 + 512)) != sum)
                ++badChecksums;
            const int block = header.mid(first + 1, second - first - 1).toInt();
            commands.append(QString::fromLatin1(header));
            blockNumbers.append(block);
            image.append(data);
            // Moved on before answering, so that a process() call set off by the answer begins at
            // the next packet.
            m_parsed += second + 1 + 513;
            answer("BLK", block, "OK\r\n");
            continue;
        }
        // A PUT packet has no CR: it ends with "*" (more follow) or "#"
        // (the last one), which stays part of the command.
        const bool packet = rest.startsWith("PUT=");
        const int end = packet ? packetEnd(rest) : rest.indexOf('\r');
        if (end < 0)
            return;
        const QByteArray command = rest.left(packet ? end + 1 : end);
        m_parsed += end + 1;
        commands.append(QString::fromLatin1(command));
        const QByteArray mnemonic = command.left(command.indexOf('='));
        if (mnemonic == "VER")
            answer(mnemonic, -1, hardwareLine + "OK\r\n");
        else if (mnemonic == "INFO")
            answer(mnemonic, -1, infoAnswer);
        else
            answer(mnemonic, -1, "OK\r\n");
    }
}

void ScriptedModem::answer(const QByteArray &mnemonic, int block, const QByteArray &standard)
{
    // Called first, so the test can still change the answers for this very command. A block's own
    // answer then goes before the one for its mnemonic.
    if (onCommand)
        onCommand(mnemonic, block);
    QByteArray reply = standard;
    if (block >= 0 && blockAnswers.contains(block))
        reply = blockAnswers.value(block);
    else if (answers.contains(mnemonic))
        reply = answers.value(mnemonic);
    if (!reply.isEmpty())
        m_channel->fake->feed(reply);
}
