#pragma once

#include "roomcore/isynctransport.h"
#include "roomcore/roomcore_global.h"
#include "roomcore/syncfloodwatch.h"
#include "roomcore/syncmessage.h"
#include "roomcore/syncratelimit.h"
#include "roomcore/syncrepeatfilter.h"

#include <QMultiHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QVector>

#include <functional>
#include <memory>

class QTimer;

// The room's one sync channel.  Managers publish what the other members must learn under
// their topic; every member's managers subscribed to that topic receive it, the sender's
// own included (the echo).  The transport behind it is replaceable.
//
// What a member must find when it joins later is published as state: the latest message
// per member, topic and key is kept by a networked transport and handed to whoever joins
// (or rejoins), oldest first.  Every message carries its sender's session and a number,
// so one that arrives twice is applied once.  A networked transport vouches for who sent
// a frame; the sender written in the frame then counts for nothing, and messages that
// only the teacher may send are refused unless they came the teacher's way.
class ROOMCORE_EXPORT SyncChannel : public QObject
{
    Q_OBJECT
public:
    using Handler = std::function<void(const SyncMessage &)>;

    // Frames longer than this are refused unread; real messages are a few KiB at most.
    // The sender checks it too: a message whose frame would be longer is not sent.
    static constexpr int kMaxFrameBytes = 256 * 1024;
    // What another member's state may cost this one: at most so many keys, and so many
    // bytes of frames, kept per member (the teacher's are not bounded).  A state over it is
    // dropped, logged once a second at most; its own earlier word on a key stays, and
    // taking a state back makes room.
    static constexpr int kMaxKeptStates = 20000;
    static constexpr qint64 kMaxKeptBytes = 32 * 1024 * 1024;

    static SyncChannel *instance();

    // Sends to every member of the room; sender, time, session and number are stamped
    // here.  Returns the number, by which the sender knows its own message when it comes
    // back; 0 when the message was not sent (its frame is over kMaxFrameBytes, logged).
    qint64 publish(const QString &topic, const QString &type, const QJsonObject &body = {});
    // The same, and the message becomes this member's state for the key; false when it was
    // not sent.
    bool publishState(const QString &topic, const QString &stateKey, const QString &type,
                      const QJsonObject &body = {});
    // Sends to one member alone; on a broker no other member can read it.  The message
    // carries the addressee under "to" in its body, which a receiver checks (the in-process
    // loopback hands it to every subscriber).  0 when not sent, as publish.
    qint64 publishTo(const QString &userId, const QString &topic, const QString &type,
                     QJsonObject body = {});
    // Forgets this member's state for the key (published with that type).
    void clearState(const QString &topic, const QString &type, const QString &stateKey);

    // Marks a kind of message that only the class's teacher may send.
    void setTeacherOnly(const QString &topic, const QString &type);
    bool isTeacherOnly(const QString &topic, const QString &type) const;

    // How often another member may send frames of the topic (a steady rate and a burst,
    // counted per member); the topics without a limit of their own share one
    // (SyncRateLimit).  Frames over it are dropped unread; the teacher's are never.
    void setRateLimit(const QString &topic, double perSecond, double burst);
    // Frames of the topic from a member for whom refused answers true are dropped unread
    // (a muted student's chat).  One test per topic; the teacher's frames and this
    // member's own always pass.
    void setSenderFilter(const QString &topic, std::function<bool(const QString &)> refused);
    // Marks a kind of message that is state (published with publishState).  Of the frames
    // a server kept and hands over on joining, only these kinds are taken: anything else
    // kept there was planted by a member and is dropped.
    void setStateKind(const QString &topic, const QString &type);
    bool isStateKind(const QString &topic, const QString &type) const;

    // The message the other members get, as this member's state for the key, when this
    // member's program vanishes without leaving.  Kept across transports.
    void setLastWill(const QString &topic, const QString &stateKey, const QString &type,
                     const QJsonObject &body);

    // The handler runs on the main thread for every message of the topic (of every topic
    // when the topic is empty), until the context object is destroyed.  Stored state of
    // the topic that arrived before follows from the event loop, oldest first.
    void subscribe(const QString &topic, QObject *context, Handler handler);

    // Replaces the transport; null restores the loopback.  Messages seen so far are
    // forgotten.
    void setTransport(std::unique_ptr<ISyncTransport> transport);
    bool isNetworked() const { return m_transport->isNetworked(); }
    // Joins through the transport (a networked one answers with sigJoined or
    // sigRefused); close() leaves for good.
    void open();
    void close();

    // Hands a message to the subscribers of its topic, as if it had arrived from the
    // network.
    void receive(const SyncMessage &message);

    // This run's session, stamped on every message sent.
    QString session() const { return m_session; }

signals:
    // A frame that could not be read or was refused, with the reason; it is dropped.
    void sigBadFrame(const QString &reason);
    // The link of a networked transport.
    void sigJoined();
    void sigLost(int code);
    void sigRejoined();
    void sigRefused(int code);
    void sigTakenOver();
    // A member's frames are dropped for going over its rate limit: once per member.
    void sigSenderLimited(const QString &senderId);

private:
    SyncChannel();
    SyncMessage stamp(const QString &topic, const QString &type, const QJsonObject &body);
    // False (and nothing sent) when the message does not fit one frame.
    bool send(const SyncMessage &message, const ISyncTransport::Route &route);
    static bool fitsOneFrame(const SyncMessage &message, const QByteArray &frame);
    bool accept(const ISyncTransport::Incoming &incoming, SyncMessage *message);
    // What a frame another member sent may cost before it is read (rate, mutes).
    bool admit(const ISyncTransport::Incoming &incoming);
    void onIncoming(const ISyncTransport::Incoming &incoming);
    void onStored(const QVector<ISyncTransport::Incoming> &incoming);
    void onLink(ISyncTransport::LinkEvent event, int code);
    // Keeps (or forgets) a member's stored state; false for a state taken back, or one
    // over what the member may keep here (dropped).
    bool store(const ISyncTransport::Incoming &incoming, const SyncMessage &message);
    // Whether the sender's kept state may grow by so many keys and bytes.
    bool fitsKept(const QString &senderId, int moreStates, qint64 moreBytes);
    // The frames dropped since a member's last line are told once its next line is due,
    // also when it sends nothing more.
    void reportDropsLater();
    void reportDueDrops();
    void drop(const QString &reason);
    // What becomes of a frame the server kept.
    enum class Kept {
        Take, // a kind of state
        Vet, // state of a topic no manager has subscribed to yet: stored, and vetted as it
             // is handed over
        Drop, // not state
    };
    Kept vetKept(const ISyncTransport::Incoming &incoming, const SyncMessage &message) const;
    // One log line for the kept frames of a batch that are not state.
    void dropKept(const QStringList &kinds);
    void watchFlood(const QString &senderId);

    struct Subscriber
    {
        QPointer<QObject> context;
        Handler handler;
    };
    struct Will
    {
        QByteArray frame;
        ISyncTransport::Route route;
    };

    std::unique_ptr<ISyncTransport> m_transport;
    SyncFloodWatch m_floodWatch;
    SyncRateLimit m_rateLimit;
    QTimer *m_dropReports = nullptr;
    QHash<QString, std::function<bool(const QString &)>> m_senderFilters; // by topic
    QMultiHash<QString, Subscriber> m_subscribers;
    QSet<QString> m_teacherOnly; // "topic\ntype"
    QSet<QString> m_stateKinds; // "topic\ntype"
    SyncRepeatFilter m_repeats;
    struct Stored
    {
        SyncMessage message;
        bool teacherWay = false; // came the way only the teacher may write
        bool retained = false; // kept by the server, not yet vetted as state
        qint64 bytes = 0; // the frame's
    };
    QHash<QString, Stored> m_stored; // "sender\ntopic\nkey" -> the latest state
    struct KeptCost
    {
        int states = 0;
        qint64 bytes = 0;
    };
    QHash<QString, KeptCost> m_keptCosts; // by sender: what m_stored holds of it
    QString m_session;
    qint64 m_nextSeq = 1;
    std::unique_ptr<Will> m_will;
};
