#pragma once

#include "channels/vchanneldirectserial.h"

// A remote modem reached by a data call placed through a local AT modem on
// a COM port. The call stays up between operations until the user hangs
// up or the local modem reports NO CARRIER.
class VChannelCSD : public VChannelDirectSerial
{
    Q_OBJECT

public:
    explicit VChannelCSD(QObject *parent = nullptr);
    ~VChannelCSD() override;

    bool open() override;
    void close() override;
    bool keepsConnection() const override { return true; }
    int timeout() const override { return timeoutOr(10000); }
    VConnectionSpec connectionSpec() const override;

    QString phoneNumber() const { return m_phoneNumber; }
    void setPhoneNumber(const QString &number) { m_phoneNumber = number; }

    // The number as it goes into the dial command: only the characters of
    // a dial string, so that a typed or pasted number can never end the
    // command early or append a command of its own.
    static QString dialString(const QString &number);

protected:
    void handleReadyRead() override;

    bool dial();
    // +++ and ATH0, each bounded; false when the local modem confirmed
    // neither, and the call may still be up (closingProblem() says so).
    bool hangUp();

private:
    // Sends a command to the local modem and reads up to five lines for an
    // answer that begins with the given text. With failure given, a final
    // result code of a failed dial (BUSY, NO ANSWER, ...) ends the reading
    // at once and is left there.
    bool command(const QString &text, const QByteArray &answer, int lineTimeoutMs, QByteArray *failure = nullptr);
    // ATD: the first line that is not empty, an echo of the command or an
    // intermediate report decides at once (CONNECT, a failure, or an
    // answer it does not know).
    bool dialCommand(const QString &text, QString *failure);
    void closeCall();

    QString m_phoneNumber;
};
