// A dial-up call through the local AT modem, with the line's answers from
// the fuzz input.
//
// Input: answers separated by "|~|", each sent once the channel has
// written the step it answers: AT, the dial command, the remote login, a
// reset command in the call, the escape sequence and the hang-up. The
// channel runs with its own budgets (a minute for a dial) and guard times
// on a stepped clock, so a silent line or a pause costs no real time. The
// call must open or say why, the command must end with a result or a
// stated error; nothing may crash.
#include "channels/vchannelcsd.h"
#include "fuzzsupport.h"
#include "protocol/vcommand.h"
#include "support/ptypeer.h"
#include "support/steppedclock.h"

#include <QCoreApplication>

#include <cstdint>
#include <cstdlib>
#include <limits>

namespace {

const QByteArray Triggers[] = {
    QByteArrayLiteral("AT\r"),       QByteArrayLiteral("ATD5551234\r"), QByteArrayLiteral("WRX=1234\r"),
    QByteArrayLiteral("RST=1234\r"), QByteArrayLiteral("+++"),          QByteArrayLiteral("ATH0\r"),
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzSupport::ensureApplication();
    const QList<QByteArray> answers = FuzzSupport::splitAnswers(
        QByteArray(reinterpret_cast<const char *>(data), static_cast<int>(size)));

    // One pseudo-terminal for every input, its line emptied in between.
    static PtyPeer line;
    if (!line.isValid())
        abort();
    line.restart();
    int step = 0;
    for (const QByteArray &trigger : Triggers)
        line.answer(trigger, step < answers.size() ? answers.at(step++) : QByteArray());

    // Nothing here cancels: a wait may jump to its end at once.
    SteppedClock clock;
    clock.setLookIntervalMs(std::numeric_limits<int>::max());
    {
        VChannelCSD channel;
        channel.setClock(&clock);
        channel.setPortName(line.path());
        channel.setBaudRate(19200);
        channel.setPassword(QStringLiteral("1234"));
        channel.setPhoneNumber(QStringLiteral("555-1234"));
        if (channel.open()) {
            VCommand reset(VModemCommands::Command::Reset, QStringLiteral("fuzz"), &channel, nullptr);
            if (!reset.run() && reset.errorText().isEmpty())
                abort();
        } else if (channel.errorText().isEmpty()) {
            abort();
        }
        channel.close();
    }
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    return 0;
}
