// The opening through an electricity meter's optical port, with the
// meter's answers from the fuzz input.
//
// Input: answers separated by "|~|", each sent once the channel has
// written the step it answers: the direct login, the sign-on request, the
// option select, the P1 password, the W1 command and the login after it.
// The channel runs with its own budgets and pauses on a stepped clock, so
// a silent step or a pause costs no real time. The opening must succeed
// or say why; nothing may crash.
#include "channels/vchannelopto.h"
#include "fuzzsupport.h"
#include "support/ptypeer.h"
#include "support/steppedclock.h"

#include <QCoreApplication>

#include <cstdint>
#include <cstdlib>
#include <limits>

namespace {

const QByteArray Login = QByteArrayLiteral("WRX=1234\r");
const QByteArray Request = QByteArrayLiteral("/?!\r\n");
const QByteArray OptionSelect = QByteArrayLiteral("\x06"
                                                  "051\r\n");
const QString MeterPassword = QStringLiteral("12345678");

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzSupport::ensureApplication();
    const QList<QByteArray> answers = FuzzSupport::splitAnswers(
        QByteArray(reinterpret_cast<const char *>(data), static_cast<int>(size)));
    const QByteArray triggers[] = {Login,
                                   Request,
                                   OptionSelect,
                                   VChannelOpto::passwordMessage(MeterPassword, MeterPassword),
                                   VChannelOpto::transparentModeMessage(),
                                   Login};

    // One pseudo-terminal for every input, its line emptied in between.
    static PtyPeer meter;
    if (!meter.isValid())
        abort();
    meter.restart();
    int step = 0;
    for (const QByteArray &trigger : triggers)
        meter.answer(trigger, step < answers.size() ? answers.at(step++) : QByteArray());

    // Nothing here cancels: a wait may jump to its end at once.
    SteppedClock clock;
    clock.setLookIntervalMs(std::numeric_limits<int>::max());
    {
        VChannelOpto channel;
        channel.setClock(&clock);
        channel.setPortName(meter.path());
        channel.setPassword(QStringLiteral("1234"));
        channel.setMeterPassword(MeterPassword);
        const bool opened = channel.open();
        if (!opened && channel.errorText().isEmpty())
            abort();
        channel.close();
    }
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    return 0;
}
