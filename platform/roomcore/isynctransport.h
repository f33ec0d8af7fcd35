#pragma once

#include "roomcore/roomcore_global.h"

#include <QByteArray>

#include <functional>

// How sync frames reach the other members.  The default is the in-process loopback; a
// networked transport implements the same two halves: send() takes a frame out, and
// every frame that arrives (the member's own echo included) is handed to deliver().
class ROOMCORE_EXPORT ISyncTransport
{
public:
    using Receiver = std::function<void(const QByteArray &frame)>;

    virtual ~ISyncTransport() = default;

    virtual void send(const QByteArray &frame) = 0;

    void setReceiver(Receiver receiver) { m_receiver = std::move(receiver); }

protected:
    void deliver(const QByteArray &frame)
    {
        if (m_receiver)
            m_receiver(frame);
    }

private:
    Receiver m_receiver;
};
