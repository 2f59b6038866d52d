// A dial-up call through the local AT modem, with the line's answers from
// the fuzz input.
//
// Input: answers separated by "|~|", each sent once the channel has
// written the step it answers: AT, the dial command, the remote login, a
// reset command in the call, the escape sequence and the hang-up. The
// local modem's budgets are long (a minute for a dial); here a line on
// which nothing happens for a few milliseconds is taken as dropped, so
// that every input ends quickly. The call must open or say why, the
// command must end with a result or a stated error; nothing may crash.
#include "channels/vchannelcsd.h"
#include "fuzzsupport.h"
#include "protocol/vcommand.h"
#include "support/ptypeer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSerialPort>

#include <cstdint>
#include <cstdlib>

namespace {

constexpr qint64 QuietLineMs = 5;

class QuickCSD : public VChannelCSD
{
public:
    explicit QuickCSD(PtyPeer *peer)
        : m_peer(peer)
    {
        connect(port(), &QIODevice::readyRead, this, [this] { m_quiet.restart(); });
        m_quiet.start();
    }
    int timeout() const override { return 30; }

protected:
    void waitForEvent(int ms) override
    {
        const int heard = m_peer->received().size();
        VChannelCSD::waitForEvent(qMin(ms, 1));
        if (m_peer->received().size() != heard || port()->bytesAvailable() > 0)
            m_quiet.restart();
        else if (m_quiet.elapsed() >= QuietLineMs && port()->isOpen())
            port()->close();
    }

private:
    PtyPeer *m_peer;
    QElapsedTimer m_quiet;
};

const QByteArray Triggers[] = {
    QByteArrayLiteral("AT\r"),        QByteArrayLiteral("ATD5551234\r"), QByteArrayLiteral("WRX=1234\r"),
    QByteArrayLiteral("RST=1234\r"),  QByteArrayLiteral("+++"),          QByteArrayLiteral("ATH0\r"),
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzSupport::ensureApplication();
    const QList<QByteArray> answers =
        FuzzSupport::splitAnswers(QByteArray(reinterpret_cast<const char *>(data), static_cast<int>(size)));

    PtyPeer line;
    if (!line.isValid())
        abort();
    int step = 0;
    for (const QByteArray &trigger : Triggers)
        line.answer(trigger, step < answers.size() ? answers.at(step++) : QByteArray());

    FuzzSupport::skipPauses(true);
    {
        QuickCSD channel(&line);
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
    FuzzSupport::skipPauses(false);
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    return 0;
}
