#pragma once

#include <QCoreApplication>
#include <QList>
#include <QString>
#include <QStringList>

class QHostAddress;

class QObject;
class VChannel;

// A connection written as one line of text, as job lists and the command
// line take it:
//   serial:PORT[@RATE]         a modem on a direct cable (115200 baud
//                              unless RATE, one of cableRates(), says so)
//   opto:PORT                  the optical port of a meter
//   dial:PORT:NUMBER[@BAUD]    a data call through the local modem on PORT
//   tcp:HOST:PORT              a modem listening for TCP (IPv6 as [ADDR])
// The command line's options make one through serial(), opto(), dial()
// and tcp(), which hold the one rule of each medium; parse() takes the
// text apart and asks them. createChannel() is the one place a channel is
// built from a description (and the one host lookup), with the same
// channel classes the connection dialog configures, so every byte on the
// line is the window's.
class VConnectionSpec
{
    Q_DECLARE_TR_FUNCTIONS(VConnectionSpec)

public:
    enum class Medium { None, Serial, Opto, Dial, Tcp };

    // Invalid, with the reason in *error (translated, naming the part that
    // is wrong), when the text is not a connection.
    static VConnectionSpec parse(const QString &text, QString *error);

    // One connection of each medium, by its parts; invalid with the reason
    // in *error (naming the connection as text() writes it) when a part
    // breaks the medium's rule. A rate of 0 means the medium's default.
    static VConnectionSpec serial(const QString &port, int rate, QString *error);
    // The meter password must pass meterPasswordProblem().
    static VConnectionSpec opto(const QString &port, const QString &meterPassword, QString *error);
    static VConnectionSpec dial(const QString &port, const QString &number, int rate, QString *error);
    static VConnectionSpec tcp(const QString &host, quint16 port, QString *error);
    // What a channel is set to, as its description (VChannel::connectionSpec()):
    // taken as it stands, never held to a medium's rule, so that a channel
    // set up by hand is named all the same. The text names a serial device
    // by its path (devicePath()) and leaves out the medium's usual rate, as
    // a job list writes the same connection. rateOrTcpPort is the cable's
    // opening rate, the call's rate or the TCP port.
    static VConnectionSpec ofChannel(Medium medium, const QString &portOrHost, int rateOrTcpPort,
                                     const QString &number = QString(), const QString &meterPassword = QString());
    // The device a serial port name stands for: QSerialPort keeps
    // "/dev/ttyUSB0" as "ttyUSB0", the command line and job lists name the
    // device by its path. A path (or any name off Unix) is taken as it is.
    static QString devicePath(const QString &port);
    // The endpoint the connection dialog's Internet group names: an address
    // from its address field and its port field as a number (0 when the
    // field holds none). Not held to tcp()'s rule: the dialog leaves a bad
    // endpoint to the link, whose opening then fails with the socket's words.
    static VConnectionSpec tcpAsTyped(const QString &address, quint16 port);

    // Why a meter password cannot be used (the one password rule, then
    // the meter's eight characters); empty when it can.
    static QString meterPasswordProblem(const QString &password);

    bool isValid() const { return m_medium != Medium::None; }
    Medium medium() const { return m_medium; }
    QString text() const { return m_text; }
    QString port() const { return m_port; }
    int baudRate() const { return m_baudRate; }
    QString number() const { return m_number; }
    QString host() const { return m_host; }
    quint16 tcpPort() const { return m_tcpPort; }

    // The meter password of an optical connection; after parse() empty
    // until the caller sets it (the preferences' default, for a job list).
    QString meterPassword() const { return m_meterPassword; }
    void setMeterPassword(const QString &password) { m_meterPassword = password; }

    // What two connections must not use at once: the serial port (direct,
    // optical and dial-up alike, a port opens once) or the TCP endpoint (a
    // modem serves one client at a time). Equal keys mean "one after the
    // other".
    QString resourceKey() const;
    // Whether the endpoint is a host name that must be looked up before
    // two connections can be told apart: tcp:localhost:P and
    // tcp:127.0.0.1:P are one modem.
    bool needsLookup() const;
    // The keys of every address the endpoint stands for, given what a host
    // name resolved to (nothing: the name itself). Two connections whose
    // keys share one must not run at once.
    QStringList resourceKeys(const QList<QHostAddress> &resolved = {}) const;

    // The channel, not opened, with the given password and parent. A host
    // name is looked up here (an address is taken as it is); null with the
    // reason in *error when the name does not resolve.
    VChannel *createChannel(const QString &password, QObject *parent, QString *error) const;

    // The rates the dial-up connection accepts, as the connection dialog
    // offers them.
    static const QList<int> &dialRates();
    // The rates a cable accepts when one is named: the port speeds the
    // modem can be set to. Without one a cable talks at DirectRate, the
    // rate of the modem's service port.
    static const QList<int> &cableRates();
    static constexpr int DirectRate = 115200;
    static constexpr int DefaultDialRate = 9600;
    static constexpr int MeterPasswordLength = 8;

    // The one host lookup: an address is taken as it is, a name is looked
    // up (an IPv4 address preferred). False with the reason in *error when
    // the name does not resolve.
    static bool lookUp(const QString &host, QHostAddress *address, QString *error);

private:
    static VConnectionSpec makeSerial(const QString &text, const QString &port, const QString &rate, QString *error);
    static VConnectionSpec makeOpto(const QString &text, const QString &port, const QString &meterPassword,
                                    QString *error);
    static VConnectionSpec makeDial(const QString &text, const QString &port, const QString &number,
                                    const QString &rate, QString *error);
    static VConnectionSpec makeTcp(const QString &text, const QString &host, const QString &port, QString *error);
    static VConnectionSpec failed(QString *error, const QString &why);

    Medium m_medium = Medium::None;
    QString m_text;
    QString m_port;
    int m_baudRate = 0;
    QString m_number;
    QString m_host;
    quint16 m_tcpPort = 0;
    QString m_meterPassword;
};
