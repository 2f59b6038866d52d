#pragma once

#include "channels/vchannel.h"
#include "support/fakedevice.h"

// A channel over a FakeDevice, with the medium's properties set by the test.
class TestChannel : public VChannel
{
    Q_OBJECT

public:
    explicit TestChannel(QObject *parent = nullptr)
        : VChannel(parent)
        , fake(new FakeDevice(this))
    {
        attachDevice(fake);
        fake->open(QIODevice::ReadWrite);
    }

    bool open() override
    {
        // Only an opening that brings the link up counts: a step opens the
        // link before its exchange, which then finds it up.
        if (isConnected())
            return true;
        ++openCount;
        if (failOpen) {
            setFailure(VFailure::Kind::NoConnection, QStringLiteral("open failed"));
            return false;
        }
        if (!fake->isOpen())
            fake->open(QIODevice::ReadWrite);
        if (loginOnOpen && !login()) {
            failOpening(QStringLiteral("Login failed"));
            return false;
        }
        return VChannel::open();
    }
    void close() override
    {
        ++closeCount;
        VChannel::close();
    }
    QIODevice *device() const override { return fake; }
    bool keepsConnection() const override { return keeps; }
    int timeout() const override { return timeoutMs; }
    // A fake device leads nowhere a job list could name.
    VConnectionSpec connectionSpec() const override { return VConnectionSpec(); }

    // A failure of the device, as a test sets it.
    void setErrorText(const QString &text) { setFailure(VFailure::Kind::Io, text); }
    using VChannel::setFailure;

    FakeDevice *fake;
    bool keeps = false;
    bool failOpen = false;
    bool loginOnOpen = false; // as the real channels do, with their failure text
    int timeoutMs = 200;
    int openCount = 0; // openings that brought the link up
    int closeCount = 0;
};
