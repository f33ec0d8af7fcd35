#pragma once

#include "roomcore/roomcore_global.h"

#include <QByteArray>
#include <QString>
#include <QVector>

#include <functional>
#include <utility>

// How sync frames reach the other members.  The default is the in-process loopback; a
// networked transport implements the same halves: send() takes a frame out, and every
// frame that arrives (the member's own echo included) is handed to deliver().
//
// A networked transport also knows what the frame cannot tell by itself: who really
// sent it (the member the server signed in) and whether it came the way only the
// class's teacher may write.  Those come as an Origin, and they override the frame.
class ROOMCORE_EXPORT ISyncTransport
{
public:
    // Where a frame goes.
    struct Route
    {
        Route() = default;
        Route(QString topic, QString stateKey = QString(), bool teacherOnly = false,
              QString recipient = QString())
            : topic(std::move(topic))
            , stateKey(std::move(stateKey))
            , teacherOnly(teacherOnly)
            , recipient(std::move(recipient))
        { }

        QString topic; // the manager's topic
        // Not empty: the frame is also this member's stored state for the key, what a
        // member who joins later finds (the latest frame per member, topic and key).
        QString stateKey;
        bool teacherOnly = false; // only the class's teacher may send it
        // Not empty: the frame is for this member alone (never state, never the teacher's
        // way); no other member can read it.
        QString recipient;
    };

    // Where a frame came from, as far as the transport can vouch for it.
    struct Origin
    {
        QString senderId; // the member the server signed in; empty: the frame's own word
        QString topic; // the topic the frame was sent under; empty: not known
        // Not empty: the frame is the sender's stored state for this key (an empty frame
        // says the sender took it back).
        QString stateKey;
        bool teacherOnly = false; // came the way only the teacher may write
        // The server kept it and handed it over on joining (a retained frame), rather
        // than passing it on as it was sent.
        bool retained = false;
    };

    struct Incoming
    {
        QByteArray frame;
        Origin origin;
    };

    // What happens to the link to the other members.
    enum class LinkEvent {
        Joined, // first connected, stored state received
        Lost, // the connection broke; the transport tries again by itself
        Rejoined, // connected again, what was missed received
        Refused, // the server turned this member away (e.g. bad credentials); final
        TakenOver, // another program signed in as this member; final
    };

    // The code of a Refused link when the server could not be trusted (its certificate
    // did not check out); otherwise the code is the server's own reason, never negative.
    static constexpr int kServerNotTrusted = -1;

    using Receiver = std::function<void(const Incoming &incoming)>;
    using StoredReceiver = std::function<void(const QVector<Incoming> &incoming)>;
    using LinkReceiver = std::function<void(LinkEvent event, int code)>;

    virtual ~ISyncTransport() = default;

    virtual void send(const QByteArray &frame) = 0;
    // Sends along a route; a transport that knows no routes just sends.
    virtual void send(const QByteArray &frame, const Route &route)
    {
        Q_UNUSED(route)
        send(frame);
    }
    // Forgets this member's stored state for route.topic and route.stateKey.
    virtual void clearState(const Route &route) { Q_UNUSED(route) }
    // The frame the server sends along route for this member when its program vanishes
    // without leaving; set before open().
    virtual void setLastWill(const QByteArray &frame, const Route &route)
    {
        Q_UNUSED(frame)
        Q_UNUSED(route)
    }
    // Starts joining; the link events tell how it goes.  In-process transports are
    // joined at once and report nothing.
    virtual void open() { }
    // Leaves for good (a networked transport lets the last will go out).
    virtual void close() { }
    // Whether open() is answered by link events.
    virtual bool isNetworked() const { return false; }

    void setReceiver(Receiver receiver) { m_receiver = std::move(receiver); }
    void setStoredReceiver(StoredReceiver receiver) { m_storedReceiver = std::move(receiver); }
    void setLinkReceiver(LinkReceiver receiver) { m_linkReceiver = std::move(receiver); }

protected:
    // A frame of this process: its own sender stands.
    void deliver(const QByteArray &frame) { deliver(Incoming { frame, Origin() }); }
    void deliver(const Incoming &incoming)
    {
        if (m_receiver)
            m_receiver(incoming);
    }
    // Frames received while joining (stored state and what was missed), in any order.
    void deliverStored(const QVector<Incoming> &incoming)
    {
        if (m_storedReceiver)
            m_storedReceiver(incoming);
        else
            for (const Incoming &one : incoming)
                deliver(one);
    }
    void reportLink(LinkEvent event, int code = 0)
    {
        if (m_linkReceiver)
            m_linkReceiver(event, code);
    }

private:
    Receiver m_receiver;
    StoredReceiver m_storedReceiver;
    LinkReceiver m_linkReceiver;
};
