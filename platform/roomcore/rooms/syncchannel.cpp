/*
 * Carries messages between the room's managers and a replaceable transport. Outgoing messages are
 * stamped, measured against the frame limit and routed; incoming frames are checked by origin
 * before parsing, then by content, then for repeats, and are stored as state if they carry a key
 * before handlers run. A batch of stored state is sorted by age first and is not held to the rate
 * limit. The teacher-only and state marks steer both directions, so managers need to set them
 * before they publish and before frames of their topic arrive.
 */
#include "syncchannel.h"

#include "loopbacktransport.h"
#include "roomobserver.h"
#include "servertime.h"
#include "usermanager.h"

#include <QCoreApplication>
#include <QDebug>
#include <QMetaObject>
#include <QThread>
#include <QTimer>
#include <QUuid>

#include <algorithm>

namespace {

// A total order for messages stamped in the same millisecond. The number is compared last because
// it only means something within one session: numbers 7 and 8 of one session at the same time keep
// their sending order.
bool olderFirst(const SyncMessage &a, const SyncMessage &b)
{
    if (a.timeMs != b.timeMs)
        return a.timeMs < b.timeMs;
    if (a.senderId != b.senderId)
        return a.senderId < b.senderId;
    if (a.session != b.session)
        return a.session < b.session;
    return a.seq < b.seq;
}

// The separators keep the parts apart, so sender "a" with topic "bc" does not meet sender "ab"
// with topic "c" under one key.
QString stateId(const QString &senderId, const QString &topic, const QString &stateKey)
{
    return senderId + QLatin1Char('\n') + topic + QLatin1Char('\n') + stateKey;
}

// Builds the key for both m_teacherOnly and m_stateKinds. They are separate sets, so one kind may
// carry either mark or both.
QString teacherOnlyKey(const QString &topic, const QString &type)
{
    return topic + QLatin1Char('\n') + type;
}

// Includes the sender, so dropKept names the same kind from two members twice.
QString kindOf(const SyncMessage &message)
{
    return message.senderId + QLatin1String(": ") + message.topic + QLatin1Char('/') + message.type;
}

// How many kinds a log line names at most.
const int kKindsNamed = 4;

} // namespace

SyncChannel *SyncChannel::instance()
{
    // Built on first use, whichever thread that is; the constructor deals with the thread.
    static SyncChannel channel;
    return &channel;
}

SyncChannel::SyncChannel()
    : m_session(QUuid::createUuid().toString(QUuid::Id128))
{
    // Queued calls on this object, such as the one subscribe makes, run in the thread it lives in.
    // Without an application object it stays in the thread that made it.
    if (QCoreApplication::instance() && thread() != QCoreApplication::instance()->thread())
        moveToThread(QCoreApplication::instance()->thread());
    m_dropReports = new QTimer(this);
    // Single shot, because reportDueDrops starts it again itself while counts are still waiting.
    m_dropReports->setSingleShot(true);
    connect(m_dropReports, &QTimer::timeout, this, &SyncChannel::reportDueDrops);
    // Installs the loopback, so m_transport is never null afterwards and the other methods use it
    // unchecked.
    setTransport(nullptr);
}

// Drops what was learned through the former transport, while subscribers, marks, sender filters
// and the last will stay. The new transport is not opened here; that takes a call to open.
void SyncChannel::setTransport(std::unique_ptr<ISyncTransport> transport)
{
    if (!transport) {
        auto loopback = std::make_unique<LoopbackTransport>();
        // An object can only be pushed to another thread from the one it lives in, which holds
        // here because the loopback was made just above.
        if (thread() != loopback->thread())
            loopback->moveToThread(thread());
        transport = std::move(loopback);
    }
    m_transport = std::move(transport);
    m_repeats.clear();
    // Cleared together with m_keptCosts, which counts what m_stored holds. Clearing only one would
    // leave members charged for states that are gone, or holding states nobody counts.
    m_stored.clear();
    m_keptCosts.clear();
    m_rateLimit.clear();
    m_transport->setReceiver([this](const ISyncTransport::Incoming &in) { onIncoming(in); });
    m_transport->setStoredReceiver(
        [this](const QVector<ISyncTransport::Incoming> &in) { onStored(in); });
    m_transport->setLinkReceiver(
        [this](ISyncTransport::LinkEvent event, int code) { onLink(event, code); });
    // A transport knows only the will it was given, so each new one is handed the frame built
    // earlier, with the time it was stamped then.
    if (m_will)
        m_transport->setLastWill(m_will->frame, m_will->route);
}

void SyncChannel::open()
{
    m_transport->open();
}

void SyncChannel::close()
{
    m_transport->close();
}

// Uses up a number even if the message then turns out too long to send. Numbers start at 1, which
// leaves 0 free to mean "not sent" in publish and publishTo.
SyncMessage SyncChannel::stamp(const QString &topic, const QString &type, const QJsonObject &body)
{
    SyncMessage message;
    message.topic = topic;
    message.type = type;
    message.senderId = UserManager::instance()->userId();
    message.timeMs = ServerTime::instance()->getNowTime();
    message.body = body;
    message.session = m_session;
    message.seq = m_nextSeq++;
    return message;
}

// The limit itself still fits: a frame of 262144 bytes passes and one of 262145 does not. accept
// compares the same way, so the two must change together.
bool SyncChannel::fitsOneFrame(const SyncMessage &message, const QByteArray &frame)
{
    if (frame.size() <= kMaxFrameBytes)
        return true;
    // Every receiver, this member included, would drop it: the caller hears it instead.
    qWarning().noquote() << "sync message" << message.topic + QLatin1Char('/') + message.type
                         << "not sent: its frame of" << frame.size() << "bytes is over the limit of"
                         << kMaxFrameBytes;
    return false;
}

// True means the frame was handed to the transport, not that anyone received it.
bool SyncChannel::send(const SyncMessage &message, const ISyncTransport::Route &route)
{
    const QByteArray frame = message.toBytes();
    if (!fitsOneFrame(message, frame))
        return false;
    // Told before the frame goes out, so an observer hears of the sending first even if a
    // transport delivers the echo from within its send.
    RoomObserver::notifySent(message);
    m_transport->send(frame, route);
    return true;
}

// The empty state key makes this a passing message, not state. The route takes the teacher's way
// only if the kind is already marked; receivers that have the mark refuse one that came the
// ordinary way.
qint64 SyncChannel::publish(const QString &topic, const QString &type, const QJsonObject &body)
{
    const SyncMessage message = stamp(topic, type, body);
    return send(message, { topic, QString(), isTeacherOnly(topic, type) }) ? message.seq : 0;
}

qint64 SyncChannel::publishTo(const QString &userId, const QString &topic, const QString &type,
                              QJsonObject body)
{
    // An empty addressee would give the same route as a message for everyone, so it is refused.
    if (userId.isEmpty())
        return 0;
    // Replaces any "to" the caller put in. The body is passed by value, so the caller's object
    // stays as it was.
    body.insert(QStringLiteral("to"), userId);
    const SyncMessage message = stamp(topic, type, body);
    return send(message, { topic, QString(), false, userId }) ? message.seq : 0;
}

bool SyncChannel::publishState(const QString &topic, const QString &stateKey, const QString &type,
                               const QJsonObject &body)
{
    if (!isStateKind(topic, type)) {
        qWarning().noquote() << QStringLiteral("sync: \"%1/%2\" is published as state but its "
                                               "manager does not mark it as a kind of state: "
                                               "members joining later would not take it")
                                    .arg(topic, type);
        // Marking it here limits the warning to once per kind and lets this member take its own
        // kept state. The mark is local: other members need their own manager to set it.
        setStateKind(topic, type);
    }
    return send(stamp(topic, type, body), { topic, stateKey, isTeacherOnly(topic, type) });
}

// Leaves m_stored alone; an entry there goes when the transport hands in an empty frame for its
// key. The teacher-only mark is part of the route, so it must be the same as when the state was
// published.
void SyncChannel::clearState(const QString &topic, const QString &type, const QString &stateKey)
{
    m_transport->clearState({ topic, stateKey, isTeacherOnly(topic, type) });
}

// Counts for frames checked from now on. State stored earlier is checked against the mark again
// when subscribe hands it over.
void SyncChannel::setTeacherOnly(const QString &topic, const QString &type)
{
    m_teacherOnly.insert(teacherOnlyKey(topic, type));
}

bool SyncChannel::isTeacherOnly(const QString &topic, const QString &type) const
{
    return m_teacherOnly.contains(teacherOnlyKey(topic, type));
}

void SyncChannel::setRateLimit(const QString &topic, double perSecond, double burst)
{
    m_rateLimit.setLimit(topic, { perSecond, burst });
}

// A new test replaces the topic's former one, and an empty function removes it. admit calls the
// test on the topic's frames that passed the rate limit, so it should be quick.
void SyncChannel::setSenderFilter(const QString &topic,
                                  std::function<bool(const QString &)> refused)
{
    if (refused)
        m_senderFilters.insert(topic, std::move(refused));
    else
        m_senderFilters.remove(topic);
}

// Set this before the topic's first subscription or in the same turn of the event loop. Once the
// topic has a subscriber, vetKept drops kept frames of unmarked kinds instead of letting them
// wait.
void SyncChannel::setStateKind(const QString &topic, const QString &type)
{
    m_stateKinds.insert(teacherOnlyKey(topic, type));
}

bool SyncChannel::isStateKind(const QString &topic, const QString &type) const
{
    return m_stateKinds.contains(teacherOnlyKey(topic, type));
}

void SyncChannel::setLastWill(const QString &topic, const QString &stateKey, const QString &type,
                              const QJsonObject &body)
{
    // No session: the server may send it more than once (each time the member vanishes),
    // and each time it must count.
    SyncMessage message;
    message.topic = topic;
    message.type = type;
    message.senderId = UserManager::instance()->userId();
    message.timeMs = ServerTime::instance()->getNowTime();
    message.body = body;
    // Frame and route are fixed at this point. A later change of the user id or of the
    // teacher-only mark reaches the will only through another call.
    m_will = std::make_unique<Will>(
        Will { message.toBytes(), { topic, stateKey, isTeacherOnly(topic, type) } });
    m_transport->setLastWill(m_will->frame, m_will->route);
}

void SyncChannel::subscribe(const QString &topic, QObject *context, Handler handler)
{
    if (!context || !handler)
        return;
    // A copy, since m_stored may change before the queued call runs.
    QVector<Stored> stored;
    for (const Stored &entry : qAsConst(m_stored)) {
        if (topic.isEmpty() || entry.message.topic == topic)
            stored.append(entry);
    }
    if (!stored.isEmpty()) {
        std::stable_sort(stored.begin(), stored.end(), [](const Stored &a, const Stored &b) {
            return olderFirst(a.message, b.message);
        });
        QPointer<QObject> guard(context);
        QMetaObject::invokeMethod(
            this,
            [this, guard, handler, stored]() {
                QStringList notState;
                for (const Stored &entry : stored) {
                    // The subscriber's manager has marked its teacher-only messages and its
                    // kinds of state by now.
                    const SyncMessage &message = entry.message;
                    // These were stored as Kept::Vet, before a manager had marked the topic's
                    // kinds; this is where that postponed check is made.
                    if (entry.retained && !isStateKind(message.topic, message.type)) {
                        notState << kindOf(message);
                        continue;
                    }
                    if (isTeacherOnly(message.topic, message.type) && !entry.teacherWay) {
                        drop(QStringLiteral("stored \"%1/%2\" from %3 refused: only the teacher "
                                            "may send it")
                                 .arg(message.topic, message.type, message.senderId));
                        continue;
                    }
                    // Looked at for each entry, because the context may be destroyed before the
                    // queued call runs or by the handler during an earlier entry.
                    if (guard)
                        handler(message);
                }
                dropKept(notState);
            },
            Qt::QueuedConnection);
    }
    // Entered at once, so live messages can reach the handler before the queued state does. The
    // handler is moved only here, after the queued call has taken its own copy.
    m_subscribers.insert(topic, Subscriber { context, std::move(handler) });
}

// For single refusals. Frames over a rate, a mute or the storage bound are counted in m_rateLimit
// instead, so that a flood of them does not flood the log.
void SyncChannel::drop(const QString &reason)
{
    qWarning().noquote() << "sync frame dropped:" << reason;
    emit sigBadFrame(reason);
}

// The result tells the caller whether to go on and deliver. Messages that are not state, and
// frames of this process, return true without being stored.
bool SyncChannel::store(const ISyncTransport::Incoming &incoming, const SyncMessage &message)
{
    const ISyncTransport::Origin &origin = incoming.origin;
    if (origin.stateKey.isEmpty() || origin.senderId.isEmpty())
        return true;
    const QString id = stateId(origin.senderId, origin.topic, origin.stateKey);
    const auto kept = m_stored.constFind(id);
    const bool known = kept != m_stored.cend();
    const qint64 keptBytes = known ? kept->bytes : 0;
    // An empty frame takes the state back. The member's cost is lowered by the size recorded when
    // it was stored, and subscribers hear nothing of it.
    if (incoming.frame.isEmpty()) {
        if (known) {
            KeptCost &cost = m_keptCosts[origin.senderId];
            cost.states -= 1;
            cost.bytes -= keptBytes;
            m_stored.erase(kept);
        }
        return false;
    }
    const qint64 bytes = incoming.frame.size();
    // Asks about the difference only, before anything is changed. Replacing a 500-byte frame with
    // one of 300 asks for 0 keys and -200 bytes; a new key with 300 bytes asks for 1 and 300.
    if (!fitsKept(origin.senderId, known ? 0 : 1, bytes - keptBytes))
        return false;
    KeptCost &cost = m_keptCosts[origin.senderId];
    cost.states += known ? 0 : 1;
    cost.bytes += bytes - keptBytes;
    m_stored.insert(id, Stored { message, origin.teacherOnly, origin.retained, bytes });
    return true;
}

// A member may leave any number of keys below its own topics, on the server too, and
// every member joining later would keep them all.
bool SyncChannel::fitsKept(const QString &senderId, int moreStates, qint64 moreBytes)
{
    // This member's own state and the teacher's are not bounded, though store still counts them.
    const UserManager *users = UserManager::instance();
    if (senderId == users->userId() || senderId == users->teacherId())
        return true;
    // Gives zeros for a member with nothing stored, without adding an entry.
    const KeptCost cost = m_keptCosts.value(senderId);
    // Only growth is judged. A member holding 20000 keys may still rewrite one of them, if the
    // bytes fit, but a further key would make 20001 and is refused. Both conditions must hold.
    if ((moreStates <= 0 || cost.states + moreStates <= kMaxKeptStates)
        && (moreBytes <= 0 || cost.bytes + moreBytes <= kMaxKeptBytes))
        return true;
    if (const int report = m_rateLimit.dropped(senderId))
        qWarning().noquote() << "sync member" << senderId << "keeps more state than"
                             << kMaxKeptStates << "keys or" << kMaxKeptBytes << "bytes:" << report
                             << "state frame(s) dropped since the last line";
    reportDropsLater();
    return false;
}

bool SyncChannel::accept(const ISyncTransport::Incoming &incoming, SyncMessage *message)
{
    if (incoming.frame.isEmpty() && !incoming.origin.stateKey.isEmpty())
        return true; // a state taken back: nothing to read
    QString error;
    // Measured before parsing, so an oversized frame costs no reading.
    if (incoming.frame.size() > kMaxFrameBytes) {
        drop(QStringLiteral("frame of %1 bytes, over the limit of %2")
                 .arg(incoming.frame.size())
                 .arg(kMaxFrameBytes));
        return false;
    }
    if (!SyncMessage::fromBytes(incoming.frame, message, &error)) {
        drop(error);
        return false;
    }
    const ISyncTransport::Origin &origin = incoming.origin;
    // Without a sender from the transport there is nothing to hold the frame's own words against,
    // so the topic and teacher checks below apply only to frames with a known origin.
    if (origin.senderId.isEmpty()) {
        watchFlood(message->senderId); // a frame of this process
        return true;
    }

    // The transport knows who sent it; what the frame says counts for nothing.
    if (!message->senderId.isEmpty() && message->senderId != origin.senderId) {
        qWarning().noquote() << "sync frame from" << origin.senderId << "names" << message->senderId
                             << "as its sender; taken as" << origin.senderId;
    }
    message->senderId = origin.senderId;
    // admit counted the frame under the origin's topic, while marks and subscribers go by the
    // message's topic. If the two could differ, a frame could be charged to one topic and
    // delivered on another.
    if (!origin.topic.isEmpty() && origin.topic != message->topic) {
        drop(QStringLiteral("frame of topic \"%1\" sent as \"%2\" by %3")
                 .arg(message->topic, origin.topic, origin.senderId));
        return false;
    }
    if (isTeacherOnly(message->topic, message->type) && !origin.teacherOnly) {
        drop(QStringLiteral("\"%1/%2\" from %3 refused: only the teacher may send it")
                 .arg(message->topic, message->type, origin.senderId));
        return false;
    }
    const QString teacherId = UserManager::instance()->teacherId();
    // The reverse of the check above: that one asks that a teacher's kind came the teacher's way,
    // this one that whoever used that way is the teacher. While the teacher's id is still empty,
    // such frames are refused.
    if (origin.teacherOnly && origin.senderId != teacherId) {
        drop(QStringLiteral("%1 used the teacher's way but is not the teacher")
                 .arg(origin.senderId));
        return false;
    }
    // Reached only by frames that passed the checks, so refused ones do not count here.
    watchFlood(message->senderId);
    return true;
}

SyncChannel::Kept SyncChannel::vetKept(const ISyncTransport::Incoming &incoming,
                                       const SyncMessage &message) const
{
    // Only frames the server kept are vetted; live ones pass whatever their kind.
    if (!incoming.origin.retained)
        return Kept::Take;
    // What members keep on the server is state, each under its key.
    if (incoming.origin.stateKey.isEmpty())
        return Kept::Drop;
    if (isStateKind(message.topic, message.type))
        return Kept::Take;
    // A manager marks its kinds of state as it comes; until then its topic's state waits.
    return m_subscribers.contains(message.topic) ? Kept::Drop : Kept::Vet;
}

void SyncChannel::dropKept(const QStringList &kinds)
{
    if (kinds.isEmpty())
        return;
    QStringList named;
    for (const QString &kind : kinds) {
        if (!named.contains(kind))
            named << kind;
    }
    // With 9 frames of 6 different kinds, the line counts 9, names the first 4 kinds and ends with
    // "2 more". At 4 kinds or fewer nothing is added.
    const int more = named.size() - kKindsNamed;
    named = named.mid(0, kKindsNamed);
    if (more > 0)
        named << QStringLiteral("%1 more").arg(more);
    drop(QStringLiteral("%1 kept frame(s) that are not state: %2")
             .arg(kinds.size())
             .arg(named.join(QLatin1String(", "))));
}

// Only warns; unlike admit, it holds nothing back.
void SyncChannel::watchFlood(const QString &senderId)
{
    if (m_floodWatch.count(senderId))
        qWarning().noquote() << "sync member" << senderId << "sends more than"
                             << m_floodWatch.maxPerSecond()
                             << "messages a second; they are still delivered";
}

// Only the transport's word on the sender counts here: nothing of the frame is read.
bool SyncChannel::admit(const ISyncTransport::Incoming &incoming)
{
    const ISyncTransport::Origin &origin = incoming.origin;
    if (origin.senderId.isEmpty() || incoming.frame.isEmpty())
        return true; // a frame of this process, or a state taken back
    // Tested before the rate limit is touched, so neither this member's frames nor the teacher's
    // use up an allowance or meet a sender filter.
    UserManager *users = UserManager::instance();
    if (origin.senderId == users->userId() || origin.senderId == users->teacherId())
        return true;
    // Taken before the sender filter is asked, so the frames of a muted member use up its
    // allowance too.
    const SyncRateLimit::Verdict verdict
        = m_rateLimit.take(origin.senderId, origin.topic, incoming.frame.size());
    if (verdict.report > 0)
        qWarning().noquote() << "sync member" << origin.senderId << "sends more than its limit on"
                             << QStringLiteral("\"%1\":").arg(origin.topic) << verdict.report
                             << "frame(s) dropped unread since the last line";
    if (verdict.first)
        emit sigSenderLimited(origin.senderId);
    // Both ways of refusing a frame arm the timer, or drops counted since the last line would go
    // untold if the member fell silent.
    if (!verdict.pass) {
        reportDropsLater();
        return false;
    }
    const auto filter = m_senderFilters.constFind(origin.topic);
    if (filter == m_senderFilters.constEnd() || !(*filter)(origin.senderId))
        return true;
    if (const int report = m_rateLimit.dropped(origin.senderId))
        qInfo().noquote() << "sync frames of" << origin.senderId << "on"
                          << QStringLiteral("\"%1\"").arg(origin.topic)
                          << "refused for now (muted):" << report
                          << "dropped unread since the last line";
    reportDropsLater();
    return false;
}

void SyncChannel::reportDropsLater()
{
    // A running timer is left alone; restarting it at each drop would let a steady stream put the
    // report off again and again.
    if (m_dropReports->isActive())
        return;
    const qint64 waitMs = m_rateLimit.msUntilNextReport();
    // A negative wait means no count is waiting, so the timer stays off.
    if (waitMs >= 0)
        m_dropReports->start(int(waitMs));
}

void SyncChannel::reportDueDrops()
{
    for (const QPair<QString, int> &due : m_rateLimit.takeDueReports())
        qWarning().noquote() << "sync member" << due.first << "has" << due.second
                             << "more frame(s) dropped unread since the last line";
    // Some members' counts may not be due yet; this arms the timer for the next of them, and the
    // chain ends when none is left.
    reportDropsLater();
}

// The steps go from cheap to costly, and each relies on the one before: admit needs only the
// origin, accept parses and puts in the transport's sender, and the later steps use that sender.
void SyncChannel::onIncoming(const ISyncTransport::Incoming &incoming)
{
    if (!admit(incoming))
        return;
    SyncMessage message;
    if (!accept(incoming, &message))
        return;
    const Kept kept = vetKept(incoming, message);
    if (kept == Kept::Drop) {
        dropKept({ kindOf(message) });
        return;
    }
    // Comes after accept so that the number is counted against the sender the transport vouches
    // for, and after vetKept so that a dropped kept frame does not mark its number as seen.
    if (!m_repeats.isNew(message.senderId, message.session, message.seq))
        return;
    // store has to stand first: a Kept::Vet message must be stored for subscribe to find, and only
    // its delivery is withheld.
    if (store(incoming, message) && kept == Kept::Take)
        receive(message);
}

void SyncChannel::onStored(const QVector<ISyncTransport::Incoming> &incoming)
{
    struct Arrived
    {
        SyncMessage message;
        ISyncTransport::Incoming incoming;
        Kept kept = Kept::Take;
    };
    QVector<Arrived> arrived;
    arrived.reserve(incoming.size());
    QStringList notState;
    // admit is not asked here, so a large batch on joining is not cut by the rate limit. What it
    // may take up is bounded by fitsKept, through store.
    for (const ISyncTransport::Incoming &one : incoming) {
        Arrived entry { SyncMessage(), one };
        // Done in this first pass, before any state of the batch is stored, so the room it frees
        // already counts for them.
        if (one.frame.isEmpty() && !one.origin.stateKey.isEmpty()) {
            store(one, entry.message); // taken back: nothing to order
        } else if (accept(one, &entry.message)) {
            entry.kept = vetKept(one, entry.message);
            if (entry.kept == Kept::Drop)
                notState << kindOf(entry.message);
            else
                arrived.append(entry);
        }
    }
    // Told once for the whole batch instead of once per frame.
    dropKept(notState);
    // Oldest first, so the latest word on each thing stands.
    std::stable_sort(arrived.begin(), arrived.end(), [](const Arrived &a, const Arrived &b) {
        return olderFirst(a.message, b.message);
    });
    // If a batch brings one key stamped 200 and then 100, the sort puts 100 first, so the insert
    // of 200 comes last and is what m_stored keeps.
    for (const Arrived &entry : qAsConst(arrived)) {
        const SyncMessage &message = entry.message;
        if (m_repeats.isNew(message.senderId, message.session, message.seq)
            && store(entry.incoming, message) && entry.kept == Kept::Take)
            receive(message);
    }
}

// Only passes the news on. Stored state and the repeat filter are kept when the link is lost, so
// messages sent again after rejoining are still recognised. The code goes along only with a loss
// or a refusal.
void SyncChannel::onLink(ISyncTransport::LinkEvent event, int code)
{
    switch (event) {
    case ISyncTransport::LinkEvent::Joined:
        emit sigJoined();
        break;
    case ISyncTransport::LinkEvent::Lost:
        emit sigLost(code);
        break;
    case ISyncTransport::LinkEvent::Rejoined:
        emit sigRejoined();
        break;
    case ISyncTransport::LinkEvent::Refused:
        emit sigRefused(code);
        break;
    case ISyncTransport::LinkEvent::TakenOver:
        emit sigTakenOver();
        break;
    }
}

void SyncChannel::receive(const SyncMessage &message)
{
    // Copy first: a handler may subscribe or destroy subscribers.  Subscribers of every
    // topic hear the message after those of its own.
    QList<Subscriber> subscribers = m_subscribers.values(message.topic);
    // QMultiHash hands back the latest insertion first; deliver in subscription order.
    std::reverse(subscribers.begin(), subscribers.end());
    // For an empty topic the list already holds the subscribers of every topic; adding them again
    // would call each one twice.
    if (!message.topic.isEmpty()) {
        QList<Subscriber> everything = m_subscribers.values(QString());
        std::reverse(everything.begin(), everything.end());
        subscribers += everything;
    }
    for (const Subscriber &subscriber : qAsConst(subscribers)) {
        // An earlier handler in this loop may have destroyed this context, so it is tested right
        // before the call.
        if (subscriber.context)
            subscriber.handler(message);
    }
    // Forget subscribers whose context is gone.
    for (auto it = m_subscribers.begin(); it != m_subscribers.end();) {
        // No handler runs in this loop, so nothing else changes m_subscribers under the iterator.
        // A subscriber whose context is gone stays listed until a message is next delivered, on
        // whatever topic.
        if (it->context.isNull())
            it = m_subscribers.erase(it);
        else
            ++it;
    }
}
