#pragma once

#include "channels/vchanneldirectserial.h"
#include "channels/vchannelsocket.h"
#include "protocol/vsignalquality.h"
#include "protocol/vsignalreading.h"
#include "support/modemsim.h"

#include <QByteArray>
#include <QDateTime>
#include <QStringList>

#include <memory>

// What the signal monitor's tests share: the simulator's INFO answers,
// readings made by hand, and the link to the simulator.

// The poll interval the tests allow the monitor (its floor lowered).
constexpr int FastIntervalMs = 100;

// An INFO answer with the given signal, operator and technology.
inline QByteArray infoAnswer(const QByteArray &signal, const QByteArray &oper = "Velkora Net",
                             const QByteArray &technology = "LTE")
{
    return "HARD=3C\r\nCELL=" + technology + "\r\nOPER=" + oper + "\r\nSYGN=" + signal
           + "\r\nTIME=2026-01-01 00:00:00\r\nOK\r\n";
}

// A reading taken at the given moment from the given SYGN value.
inline VSignalReading readingAt(const QDateTime &timestamp, const QString &raw)
{
    VSignalReading reading;
    reading.timestamp = timestamp;
    reading.raw = raw;
    reading.quality = VSignalQuality::fromText(raw);
    reading.operatorName = QStringLiteral("Velkora Net");
    reading.technology = QStringLiteral("LTE");
    return reading;
}

// How many INFO commands are among those the modem received.
inline int infoCommands(const QStringList &commands)
{
    int count = 0;
    for (const QString &command : commands)
        count += command.startsWith(QLatin1String("INFO=")) ? 1 : 0;
    return count;
}

// The link under test: a serial line or TCP to the simulator.
inline std::unique_ptr<VChannel> simulatorChannel(ModemSim &sim, const QString &link)
{
    if (link == QLatin1String("tcp")) {
        auto channel = std::make_unique<VChannelSocket>();
        channel->setHost(QStringLiteral("127.0.0.1"));
        channel->setPort(sim.tcpPort());
        channel->setPassword(QStringLiteral("1234"));
        return channel;
    }
    auto channel = std::make_unique<VChannelDirectSerial>();
    channel->setPortName(sim.ptyPath());
    channel->setPassword(QStringLiteral("1234"));
    return channel;
}

inline bool startSimulator(ModemSim &sim, const QString &link, QStringList args = {})
{
    if (link == QLatin1String("tcp"))
        return sim.start(args << QStringLiteral("--tcp") << QStringLiteral("0"), false);
    return sim.start(args);
}
