#pragma once

#include "channels/vchanneldirectserial.h"

#include <QByteArray>
#include <QSerialPort>

// A modem behind an electricity meter, reached through the meter's optical
// port. When a direct login fails, the meter is switched to transparent
// mode with the IEC 62056-21 mode C opening (P1 password, W1 command) and
// the login is tried again. No STOP or START is sent.
class VChannelOpto : public VChannelDirectSerial
{
    Q_OBJECT

public:
    explicit VChannelOpto(QObject *parent = nullptr);
    ~VChannelOpto() override;

    bool open() override;
    void close() override;
    int timeout() const override { return 3000; }
    VConnectionSpec connectionSpec() const override;

    QString meterPassword() const { return m_meterPassword; }
    void setMeterPassword(const QString &password)
    {
        removeKnownSecret(m_meterPassword);
        m_meterPassword = password;
        addKnownSecret(password);
    }

    // The 16-byte P1 message that carries the meter password: the digits of
    // defaultPassword (the site's default meter password, zeros past its
    // end) with the first (up to) 8 characters of the given one laid over
    // them, framed and closed by its block check character.
    static QByteArray passwordMessage(const QString &meterPassword, const QString &defaultPassword);
    // The fixed W1 message that switches the meter to transparent mode.
    static QByteArray transparentModeMessage();

protected:
    bool activateTransparentMode();
    // The meter's answer budgets are set for the standard time-out and
    // keep their proportions when a subclass shortens it.
    int meterBudget(int ms) const;

private:
    void closeOpto();
    void setLineFormat(QSerialPort::DataBits dataBits, QSerialPort::Parity parity);

    QString m_meterPassword;
};
