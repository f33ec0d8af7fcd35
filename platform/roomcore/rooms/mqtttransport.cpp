#include "mqtttransport.h"

#include "syncmessage.h"

#include <QDebug>
#include <QMetaObject>
#include <QPointer>
#include <QSet>
#include <QUuid>

#include <mosquitto.h>
#include <mqtt_protocol.h>

#include <algorithm>
#include <chrono>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// How long the broker keeps a member's subscriptions and undelivered messages after its
// link broke.
const int kSessionExpirySec = 3600;
// Between tries to connect: doubling from the first to the longest.
const int kRetryMs = 1000;
const int kMaxRetryMs = 4000;
// The longest libmosquitto waits for the network before it looks at its state again.
const int kLoopMs = 500;
// At most so many frames are read at one turn of the event loop: a flood of them leaves the
// program's other work (input, painting, timers, its other sockets) a turn between
// batches, and a busy window still reads a burst at its next turn, not one frame a turn.
const int kReadBatch = 256;
// At most so many of this member's frames wait in libmosquitto for the broker's
// acknowledgement; the rest wait here.  libmosquitto reads, in one call, as many frames as it
// holds of its own while the broker keeps answering: a long queue there (a flood of strokes)
// held the event loop in that call, frame after frame, and the program's other sockets,
// another member's link among them, heard nothing meanwhile.
const int kInLibrary = 64;
// How long leaving waits for the broker to acknowledge what was sent before it.
const int kDrainMs = 2000;
// How long leaving waits for the goodbye to be written.
const int kGoodbyeMs = 500;
// How long leaving then waits for the broker to have read it.
const int kLingerMs = 1000;

// After the goodbye: the broker has read what this end wrote once it closes its own end.
// Until then what still comes is read and dropped.  A socket closed with bytes unread is
// reset, not closed, and the broker then drops what it had not read yet: the goodbye, and
// the acknowledgements of the last frames received (it would hand them to the member's next
// program as undelivered).
void lingerAndClose(int socket, int timeoutMs)
{
    ::shutdown(socket, SHUT_WR);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    char buffer[4096];
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                              deadline - std::chrono::steady_clock::now())
                              .count();
        pollfd readable { socket, POLLIN, 0 };
        if (left <= 0 || ::poll(&readable, 1, int(left)) <= 0)
            break;
        if (::recv(socket, buffer, sizeof buffer, 0) <= 0)
            break;
    }
    ::close(socket);
}

std::once_flag g_libraryReady;

bool isFinalRefusal(int reason)
{
    switch (reason) {
    case MQTT_RC_CLIENTID_NOT_VALID:
    case MQTT_RC_BAD_USERNAME_OR_PASSWORD:
    case MQTT_RC_NOT_AUTHORIZED:
    case MQTT_RC_BANNED:
    case MQTT_RC_BAD_AUTHENTICATION_METHOD:
    case MQTT_RC_UNSUPPORTED_PROTOCOL_VERSION:
        return true;
    default:
        return false;
    }
}

} // namespace

// Called within libmosquitto's calls on this thread; what reaches the channel is handed
// over to run once that call has returned.
struct MqttCallbacks
{
    static void onConnect(mosquitto *mosq, void *object, int rc, int, const mosquitto_property *)
    {
        auto *self = static_cast<MqttTransport *>(object);
        ++self->m_heard;
        self->m_reached = true;
        if (rc != 0) {
            if (isFinalRefusal(rc)) {
                self->m_final = true;
                mosquitto_disconnect(mosq);
                self->hand([self, rc]() { self->onRefused(rc); });
            }
            return;
        }
        self->m_linkUp = true;
        // libmosquitto closes its socket as soon as the goodbye is written; this one keeps
        // the connection for the leaving to end it in order.
        self->releaseHeldSocket();
        self->m_heldSocket = ::fcntl(mosquitto_socket(mosq), F_DUPFD_CLOEXEC, 0);
        const int generation = ++self->m_generation;
        const QList<QByteArray> topics = self->m_topics.subscriptions();
        QVector<char *> filters;
        for (const QByteArray &topic : topics)
            filters.append(const_cast<char *>(topic.constData()));
        int mid = 0;
        // The acknowledgement is read after this returns.
        if (mosquitto_subscribe_multiple(mosq, &mid, filters.size(), filters.data(), 1, 0, nullptr)
            == MOSQ_ERR_SUCCESS)
            self->m_subscribeMid = mid;
        self->hand([self, generation]() { self->onConnected(generation); });
    }

    static void onLog(mosquitto *, void *object, int level, const char *text)
    {
        if (level != MOSQ_LOG_ERR || !text)
            return;
        auto *self = static_cast<MqttTransport *>(object);
        std::lock_guard<std::mutex> lock(self->m_errorMutex);
        self->m_lastLibraryError = QString::fromUtf8(text);
    }

    static void onDisconnect(mosquitto *, void *object, int rc, const mosquitto_property *)
    {
        auto *self = static_cast<MqttTransport *>(object);
        ++self->m_heard;
        self->m_linkUp = false;
        // A link that broke has nothing left to end in order.
        if (!self->m_closing)
            self->releaseHeldSocket();
        if (rc == MQTT_RC_SESSION_TAKEN_OVER)
            self->m_final = true;
        self->hand([self, rc]() { self->onDisconnected(rc); });
    }

    static void onSubscribe(mosquitto *mosq, void *object, int mid, int, const int *,
                            const mosquitto_property *)
    {
        auto *self = static_cast<MqttTransport *>(object);
        ++self->m_heard;
        if (mid != self->m_subscribeMid)
            return;
        // Everything the broker had for us is queued before this comes back.
        const QByteArray topic = self->m_topics.marker();
        const QByteArray payload = QByteArray::number(self->m_generation);
        ++self->m_outstanding;
        if (mosquitto_publish_v5(mosq, nullptr, topic.constData(), payload.size(),
                                 payload.constData(), 1, false, nullptr)
            != MOSQ_ERR_SUCCESS)
            --self->m_outstanding;
    }

    static void onPublish(mosquitto *, void *object, int mid, int rc, const mosquitto_property *)
    {
        auto *self = static_cast<MqttTransport *>(object);
        ++self->m_heard;
        if (self->m_outstanding > 0)
            --self->m_outstanding;
        self->hand([self, mid, rc]() { self->onAcked(mid, rc); });
    }

    static void onMessage(mosquitto *, void *object, const mosquitto_message *message,
                          const mosquitto_property *)
    {
        auto *self = static_cast<MqttTransport *>(object);
        ++self->m_heard;
        if (!message->topic)
            return;
        const MqttTopics::Parsed parsed = self->m_topics.parse(QByteArray(message->topic));
        const QByteArray payload(static_cast<const char *>(message->payload), message->payloadlen);
        if (parsed.kind == MqttTopics::Kind::Session) {
            self->onSessionRecord(payload);
            return;
        }
        if (parsed.kind == MqttTopics::Kind::Marker) {
            self->hand([self, payload]() { self->onMarker(payload); });
            return;
        }
        // An empty frame is a state taken back; anything else empty means nothing.
        if (parsed.kind == MqttTopics::Kind::Foreign
            || (payload.isEmpty() && parsed.stateKey.isEmpty()))
            return;
        ISyncTransport::Incoming incoming;
        incoming.frame = payload;
        incoming.origin.senderId = parsed.senderId;
        incoming.origin.topic = parsed.topic;
        incoming.origin.teacherOnly = parsed.kind == MqttTopics::Kind::Teacher;
        incoming.origin.stateKey = parsed.stateKey;
        // Without retain-as-published (never asked for), the flag is set only on what the
        // broker kept and hands over as this member subscribes.
        incoming.origin.retained = message->retain;
        self->hand([self, incoming]() { self->onFrame(incoming); });
    }
};

MqttTransport::MqttTransport(const Settings &settings, QObject *parent)
    : QObject(parent)
    , m_settings(settings)
    , m_topics(settings.liveId, settings.userId)
    , m_inbox(new ThreadInbox(this))
    , m_nonce(QUuid::createUuid().toByteArray(QUuid::Id128))
{
    std::call_once(g_libraryReady, []() { mosquitto_lib_init(); });
    const QByteArray clientId
        = QStringLiteral("tarvin-%1-%2").arg(settings.liveId, settings.userId).toUtf8();
    m_mosq = mosquitto_new(clientId.constData(), false, this);
    mosquitto_int_option(m_mosq, MOSQ_OPT_PROTOCOL_VERSION, MQTT_PROTOCOL_V5);
    // Frames go as they are written: with Nagle's algorithm a burst (the stored state given
    // back on rejoining, a stroke's points) waited 40 ms for the broker's delayed ACK.
    mosquitto_int_option(m_mosq, MOSQ_OPT_TCP_NODELAY, 1);
    mosquitto_username_pw_set(m_mosq, settings.userId.toUtf8().constData(),
                              settings.password.toUtf8().constData());
    if (settings.address.isTls()) {
        const QByteArray caFile = settings.address.caFile.toUtf8();
        m_tlsReady = mosquitto_tls_set(m_mosq, caFile.isEmpty() ? nullptr : caFile.constData(),
                                       caFile.isEmpty() ? "/etc/ssl/certs" : nullptr, nullptr,
                                       nullptr, nullptr)
            == MOSQ_ERR_SUCCESS;
    }
    mosquitto_connect_v5_callback_set(m_mosq, &MqttCallbacks::onConnect);
    mosquitto_disconnect_v5_callback_set(m_mosq, &MqttCallbacks::onDisconnect);
    mosquitto_subscribe_v5_callback_set(m_mosq, &MqttCallbacks::onSubscribe);
    mosquitto_publish_v5_callback_set(m_mosq, &MqttCallbacks::onPublish);
    mosquitto_message_v5_callback_set(m_mosq, &MqttCallbacks::onMessage);
    mosquitto_log_callback_set(m_mosq, &MqttCallbacks::onLog);

    m_joinTimer.setSingleShot(true);
    m_joinTimer.setInterval(settings.joinTimeoutMs);
    // Pings the broker when the link has been quiet, and gives up a link (or a connect) that
    // is no longer answered.
    m_keepAliveTimer.setInterval(kLoopMs);
    connect(&m_keepAliveTimer, &QTimer::timeout, this, [this]() { service(Wake::Other); });
    m_retryTimer.setSingleShot(true);
    connect(&m_retryTimer, &QTimer::timeout, this, &MqttTransport::startConnect);
    connect(&m_joinTimer, &QTimer::timeout, this, [this]() {
        qWarning().noquote() << "sync: no join marker from the broker within"
                             << m_settings.joinTimeoutMs << "ms; going on without it";
        finishJoin();
    });
}

MqttTransport::~MqttTransport()
{
    close();
    waitForConnector();
    mosquitto_destroy(m_mosq);
}

bool MqttTransport::isUsable(const Settings &settings, QString *error)
{
    auto fail = [error](const QString &reason) {
        if (error)
            *error = reason;
        return false;
    };
    if (!MqttTopics::isUsableName(settings.liveId))
        return fail(QStringLiteral("the live id cannot name a topic"));
    if (!MqttTopics::isUsableName(settings.userId))
        return fail(QStringLiteral("the user id cannot name a topic"));
    return true;
}

void MqttTransport::open()
{
    if (m_open)
        return;
    m_open = true;
    m_closing = false;
    m_goodbyeSent = false;
    qInfo().noquote() << "sync: joining" << m_settings.address.toString() << "as"
                      << m_settings.userId;
    // Every connect and reconnect carries the properties of the last
    // mosquitto_connect_bind_v5(), the only call that takes them.  Without a host it keeps
    // them and returns at once.
    mosquitto_property *properties = nullptr;
    mosquitto_property_add_int32(&properties, MQTT_PROP_SESSION_EXPIRY_INTERVAL, kSessionExpirySec);
    mosquitto_connect_bind_v5(m_mosq, nullptr, 0, m_settings.keepAliveSec, nullptr, properties);
    mosquitto_property_free_all(&properties);
    m_linkUp = false;
    m_lastError = MOSQ_ERR_SUCCESS;
    m_retryMs = kRetryMs;
    m_triedOnce = false;
    startConnect();
}

void MqttTransport::startConnect()
{
    if (!m_open || m_closing || m_final || m_connecting)
        return;
    m_reached = false;
    const int attempt = ++m_attempt;
    if (!m_tlsReady) {
        // Without its CA the link would not be secure: libmosquitto would sign in in the
        // clear.  Said on the event loop, as any other outcome of a connect.
        QMetaObject::invokeMethod(
            this, [this, attempt]() { onConnectStarted(attempt, MOSQ_ERR_TLS); },
            Qt::QueuedConnection);
        return;
    }
    const bool first = !m_triedOnce;
    m_triedOnce = true;
    m_connecting = true;
    const QByteArray host = m_settings.address.host.toUtf8();
    const int port = m_settings.address.port;
    const int keepAliveSec = m_settings.keepAliveSec;
    // The call looks the host up before it starts a connect that does not wait for the
    // network; the lookup may take a while.
    m_connector = std::thread([this, attempt, first, host, port, keepAliveSec]() {
        int rc = MOSQ_ERR_SUCCESS;
        {
            std::lock_guard<std::mutex> lock(m_mosqMutex);
            rc = first ? mosquitto_connect_bind_async(m_mosq, host.constData(), port, keepAliveSec,
                                                      nullptr)
                       : mosquitto_reconnect_async(m_mosq);
        }
        // Dropped if the transport is gone by then (it waited for this thread first).
        QMetaObject::invokeMethod(
            this, [this, attempt, rc]() { onConnectStarted(attempt, rc); }, Qt::QueuedConnection);
    });
}

void MqttTransport::waitForConnector()
{
    if (m_connector.joinable())
        m_connector.join();
    m_connecting = false;
}

void MqttTransport::onConnectStarted(int attempt, int rc)
{
    // A connect started before close() is given up there.
    if (attempt != m_attempt)
        return;
    waitForConnector();
    if (!m_open || m_closing)
        return;
    if (rc != MOSQ_ERR_SUCCESS) {
        afterLinkEnded(rc);
        return;
    }
    watchSocket();
}

void MqttTransport::watchSocket()
{
    const int socket = mosquitto_socket(m_mosq);
    if (socket < 0) {
        afterLinkEnded(MOSQ_ERR_NO_CONN);
        return;
    }
    m_readWatch = new QSocketNotifier(socket, QSocketNotifier::Read, this);
    connect(m_readWatch, &QSocketNotifier::activated, this, [this]() { service(Wake::Readable); });
    m_writeWatch = new QSocketNotifier(socket, QSocketNotifier::Write, this);
    connect(m_writeWatch, &QSocketNotifier::activated, this, [this]() { service(Wake::Other); });
    m_keepAliveTimer.start();
    updateWriteWatch();
}

void MqttTransport::stopWatching()
{
    m_keepAliveTimer.stop();
    // This may run within one of their signals.
    for (QSocketNotifier *watch : { m_readWatch, m_writeWatch }) {
        if (!watch)
            continue;
        watch->setEnabled(false);
        watch->deleteLater();
    }
    m_readWatch = nullptr;
    m_writeWatch = nullptr;
}

void MqttTransport::updateWriteWatch()
{
    if (m_writeWatch)
        m_writeWatch->setEnabled(mosquitto_want_write(m_mosq));
}

void MqttTransport::service(Wake wake)
{
    // A notifier's turn already queued when the link ended.
    if (!m_readWatch)
        return;
    const QPointer<MqttTransport> alive(this);
    // Reads what the socket has, writes what it takes, pings when due; never waits.
    // libmosquitto reads one frame a call (as many as it has frames of its own in flight).
    // When the socket said it has something, that is read without asking it again; then
    // libmosquitto's own look (which also writes, pings when due, and empties the pipe it
    // wakes itself with) reads what more came, until a look finds nothing.  A frame that
    // arrives meanwhile wakes the link again.
    int rc = MOSQ_ERR_SUCCESS;
    for (int read = 0; read < kReadBatch; ++read) {
        const quint64 heardBefore = m_heard;
        rc = read == 0 && wake == Wake::Readable ? mosquitto_loop_read(m_mosq, 1)
                                                 : mosquitto_loop(m_mosq, 0, 1);
        if (rc != MOSQ_ERR_SUCCESS || m_heard == heardBefore)
            break;
    }
    // Closed within (a goodbye written, a link given up): not watched a moment longer.
    if (rc == MOSQ_ERR_SUCCESS && mosquitto_socket(m_mosq) < 0)
        rc = MOSQ_ERR_NO_CONN;
    if (rc != MOSQ_ERR_SUCCESS || m_final)
        stopWatching();
    runHanded();
    // Left (or gone) within what was handed over.
    if (!alive || !m_open)
        return;
    if (m_reached) {
        m_lastError = MOSQ_ERR_SUCCESS;
        m_retryMs = kRetryMs;
    }
    if (m_final) {
        // Put out or refused: the goodbye queued goes out, and the connection ends in order.
        leave();
        runHanded();
        return;
    }
    if (rc == MOSQ_ERR_SUCCESS) {
        updateWriteWatch();
        return;
    }
    afterLinkEnded(rc);
}

void MqttTransport::afterLinkEnded(int rc)
{
    stopWatching();
    if (rc == MOSQ_ERR_TLS && !m_reached) {
        // No secure link to this broker (its certificate, or the CA file): final.
        m_final = true;
        QString reason = QStringLiteral("the CA file cannot be read");
        if (m_tlsReady) {
            std::lock_guard<std::mutex> lock(m_errorMutex);
            reason = m_lastLibraryError.isEmpty() ? QString::fromUtf8(mosquitto_strerror(rc))
                                                  : m_lastLibraryError;
        }
        onNotTrusted(reason);
        return;
    }
    if (!m_reached)
        reportUnreachable(rc);
    // The link broke or was never made: try again after a while.
    m_retryTimer.start(m_retryMs);
    m_retryMs = std::min(m_retryMs * 2, kMaxRetryMs);
}

void MqttTransport::reportUnreachable(int rc)
{
    if (rc == m_lastError)
        return;
    m_lastError = rc;
    // A connect that is never answered is given up after the keep-alive time.
    const QString reason = rc == MOSQ_ERR_KEEPALIVE ? QStringLiteral("no answer")
                                                    : QString::fromUtf8(mosquitto_strerror(rc));
    qWarning().noquote() << "sync: cannot reach" << m_settings.address.toString() << "-" << reason;
}

void MqttTransport::hand(std::function<void()> call)
{
    m_handed.push_back(std::move(call));
}

void MqttTransport::runHanded()
{
    // One at a time from the queue: a call that runs an event loop of its own (a dialog's)
    // may come back here, and the frames still go in order.
    const QPointer<MqttTransport> alive(this);
    while (!m_handed.empty()) {
        const std::function<void()> call = std::move(m_handed.front());
        m_handed.pop_front();
        call();
        // A call may end the transport: the rest goes with it.
        if (!alive)
            return;
    }
}

void MqttTransport::close()
{
    if (!m_open)
        return;
    m_open = false;
    m_closing = true;
    m_retryTimer.stop();
    stopWatching();
    // A name lookup under way is waited for; its connect, if it started one, is given up
    // below.
    waitForConnector();
    ++m_attempt;
    leave();
    // A connect still under way is given up now rather than when the system gives up on it.
    const int socket = mosquitto_socket(m_mosq);
    if (socket >= 0)
        ::shutdown(socket, SHUT_RDWR);
    m_connected = false;
    m_joining = false;
    m_joinTimer.stop();
    // What came in while leaving is handed over on the event loop, in order.
    for (std::function<void()> &call : m_handed)
        m_inbox->post(std::move(call));
    m_handed.clear();
}

void MqttTransport::sayGoodbye()
{
    if (m_goodbyeSent)
        return;
    m_goodbyeSent = true;
    // The broker sends the last will: the member's "left" record.
    mosquitto_disconnect_v5(m_mosq, MQTT_RC_DISCONNECT_WITH_WILL_MSG, nullptr);
}

void MqttTransport::leave()
{
    // Leaving while connected: what was sent before goes first (libmosquitto holds back
    // what is over the broker's window of unacknowledged frames, and a goodbye now would go
    // before it), then the goodbye.
    if (m_closing && !m_final && m_linkUp && m_connected && !m_joining) {
        // What waits for the broker's window goes too, all of it now.
        while (!m_outbox.empty() && publishNow(m_outbox.front()))
            m_outbox.pop_front();
    }
    const auto drained = std::chrono::steady_clock::now() + std::chrono::milliseconds(kDrainMs);
    while (m_closing && !m_final && m_linkUp && m_outstanding > 0
           && std::chrono::steady_clock::now() < drained) {
        if (mosquitto_loop(m_mosq, kLoopMs, 1) != MOSQ_ERR_SUCCESS)
            break;
    }
    if (m_closing)
        sayGoodbye();
    // Leaving (or put out) while connected: the goodbye queued goes out (on leaving, the
    // broker then sends the last will).
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kGoodbyeMs);
    while ((m_closing || m_final) && m_linkUp && std::chrono::steady_clock::now() < deadline) {
        if (mosquitto_loop(m_mosq, kLoopMs, 1) != MOSQ_ERR_SUCCESS)
            break;
    }
    // The goodbye written (libmosquitto has closed its socket): the connection ends once the
    // broker has read it.
    if (m_heldSocket >= 0 && !m_linkUp) {
        lingerAndClose(m_heldSocket, kLingerMs);
        m_heldSocket = -1;
    }
    releaseHeldSocket();
}

void MqttTransport::releaseHeldSocket()
{
    if (m_heldSocket < 0)
        return;
    ::close(m_heldSocket);
    m_heldSocket = -1;
}

void MqttTransport::onSessionRecord(const QByteArray &nonce)
{
    // Before this transport's claim is stored, a record is an earlier program's (one that
    // vanished, or the one this program is now putting out).
    if (!m_claimed || nonce == m_nonce || m_final)
        return;
    m_takenOver = true;
    m_final = true;
    // A plain goodbye: the broker keeps the last will, since the member is still in
    // the class, in the other program.
    mosquitto_disconnect_v5(m_mosq, MQTT_RC_NORMAL_DISCONNECTION, nullptr);
}

void MqttTransport::onConnected(int generation)
{
    if (!m_open)
        return;
    m_connected = true;
    m_joining = true;
    m_joinGeneration = generation;
    m_joinTimer.start();
}

void MqttTransport::onMarker(const QByteArray &payload)
{
    if (m_joining && payload == QByteArray::number(m_joinGeneration))
        finishJoin();
}

void MqttTransport::finishJoin()
{
    if (!m_joining)
        return;
    m_joining = false;
    m_joinTimer.stop();
    const QVector<Incoming> pending = m_pending;
    m_pending.clear();
    deliverStored(pending);

    // What the broker had not acknowledged goes again (the receivers drop repeats), then
    // what waited.
    const QMap<quint64, Outgoing> unacked = m_unacked;
    m_unacked.clear();
    m_unackedByMid.clear();
    m_outbox.insert(m_outbox.begin(), unacked.cbegin(), unacked.cend());
    // After those: what it gives the broker back is not among them (each went twice).
    restoreOwnState(pending);
    // Once only: on a rejoin the record is either still this program's, or another
    // program's that this one must not overwrite.
    if (!m_claimSent) {
        m_claimSent = true;
        m_outbox.push_back({ m_topics.session(), m_nonce, true });
    }
    sendWaiting();

    const bool again = m_everJoined;
    m_everJoined = true;
    if (again) {
        qInfo().noquote() << "sync: joined again";
        reportLink(LinkEvent::Rejoined);
    } else {
        qInfo().noquote() << "sync: joined";
        reportLink(LinkEvent::Joined);
    }
}

void MqttTransport::restoreOwnState(const QVector<Incoming> &stored)
{
    // The member's place taken by another program: its state is that program's now.
    if (m_final)
        return;
    QHash<QByteArray, QByteArray> held;
    for (const Incoming &incoming : stored) {
        if (incoming.origin.senderId != m_settings.userId || incoming.origin.stateKey.isEmpty())
            continue;
        const QByteArray topic = m_topics.forRoute(
            Route { incoming.origin.topic, incoming.origin.stateKey, incoming.origin.teacherOnly });
        held.insert(topic, incoming.frame);
        // An earlier program's, unless this one has stored a newer frame meanwhile.
        if (!m_everJoined && !m_ownState.contains(topic))
            m_ownState.insert(topic, incoming.frame);
    }
    if (!m_everJoined)
        return;
    // What has just gone again, or waits, need not go twice.
    QSet<QByteArray> going;
    for (const Outgoing &outgoing : qAsConst(m_unacked))
        going.insert(outgoing.topic);
    for (const Outgoing &outgoing : m_outbox)
        going.insert(outgoing.topic);
    int restored = 0;
    for (auto it = m_ownState.cbegin(); it != m_ownState.cend(); ++it) {
        const auto kept = held.constFind(it.key());
        if ((kept != held.cend() && *kept == it.value()) || going.contains(it.key()))
            continue;
        m_outbox.push_back({ it.key(), it.value(), true });
        ++restored;
    }
    if (restored > 0)
        qInfo().noquote() << "sync: the broker had lost" << restored
                          << "of this member's stored frames; sent them again";
    takeBackStale(held, going);
}

void MqttTransport::takeBackStale(const QHash<QByteArray, QByteArray> &held,
                                  const QSet<QByteArray> &going)
{
    // A broker back from a save older than its end still holds what this member has taken
    // back since (a student taken off the stage, a cleared page): a member who joins later
    // would find it, unlike those in the class.
    int stale = 0;
    for (auto it = held.cbegin(); it != held.cend(); ++it) {
        if (!m_takenBack.contains(it.key()) || going.contains(it.key()))
            continue;
        m_outbox.push_back({ it.key(), QByteArray(), true });
        ++stale;
    }
    if (stale > 0)
        qInfo().noquote() << "sync: took back again" << stale << "stored frames the broker kept";
}

void MqttTransport::onDisconnected(int rc)
{
    const bool wasConnected = m_connected;
    m_connected = false;
    m_joining = false;
    m_joinTimer.stop();
    if (!m_open)
        return;
    if (rc == MQTT_RC_SESSION_TAKEN_OVER || m_takenOver) {
        qWarning().noquote() << "sync: another program signed in as" << m_settings.userId;
        reportLink(LinkEvent::TakenOver, rc);
        return;
    }
    if (wasConnected) {
        qWarning().noquote() << QStringLiteral("sync: link lost (%1), reconnecting").arg(rc);
        reportLink(LinkEvent::Lost, rc);
    }
}

void MqttTransport::onRefused(int rc)
{
    qWarning().noquote()
        << QStringLiteral("sync: the broker refused %1 (reason %2)").arg(m_settings.userId).arg(rc);
    reportLink(LinkEvent::Refused, rc);
}

void MqttTransport::onNotTrusted(const QString &reason)
{
    if (!m_open)
        return;
    const QString caFile = m_settings.address.caFile.isEmpty()
        ? QStringLiteral("the system's CA folder")
        : QStringLiteral("the CA file ") + m_settings.address.caFile;
    qWarning().noquote() << QStringLiteral("sync: no secure link to %1, not trying again: %2 "
                                           "(the broker's certificate is checked against %3)")
                                .arg(m_settings.address.toString(), reason, caFile);
    reportLink(LinkEvent::Refused, kServerNotTrusted);
}

void MqttTransport::onFrame(const Incoming &incoming)
{
    if (m_joining)
        m_pending.append(incoming);
    else
        deliver(incoming);
}

void MqttTransport::onAcked(int mid, int rc)
{
    const auto it = m_unackedByMid.find(mid);
    if (it == m_unackedByMid.end())
        return;
    const Outgoing &outgoing = m_unacked[*it];
    if (rc < MQTT_RC_UNSPECIFIED && outgoing.topic == m_topics.session()
        && outgoing.payload == m_nonce)
        m_claimed = true;
    if (rc >= MQTT_RC_UNSPECIFIED) {
        const Outgoing refused = m_unacked.value(*it);
        qWarning().noquote() << QStringLiteral("sync: the broker refused a frame on %1 (reason %2)")
                                    .arg(QString::fromUtf8(refused.topic))
                                    .arg(rc);
    }
    m_unacked.remove(*it);
    m_unackedByMid.erase(it);
    sendWaiting();
}

void MqttTransport::send(const QByteArray &frame)
{
    SyncMessage message;
    QString error;
    if (!SyncMessage::fromBytes(frame, &message, &error)) {
        qWarning().noquote() << "sync: not sending a bad frame:" << error;
        return;
    }
    send(frame, Route { message.topic, QString(), false });
}

void MqttTransport::send(const QByteArray &frame, const Route &route)
{
    if (!MqttTopics::isUsableName(route.topic)
        || (!route.stateKey.isEmpty() && !MqttTopics::isUsableKey(route.stateKey))
        || (!route.recipient.isEmpty()
            && (!MqttTopics::isUsableName(route.recipient) || !route.stateKey.isEmpty()))) {
        qWarning().noquote() << "sync: cannot send on topic" << route.topic << "key"
                             << route.stateKey;
        return;
    }
    const QByteArray topic = m_topics.forRoute(route);
    if (!route.stateKey.isEmpty()) {
        m_ownState.insert(topic, frame);
        m_takenBack.remove(topic);
    }
    post({ topic, frame, !route.stateKey.isEmpty() });
}

void MqttTransport::clearState(const Route &route)
{
    if (!MqttTopics::isUsableName(route.topic) || !MqttTopics::isUsableKey(route.stateKey))
        return;
    const QByteArray topic = m_topics.forRoute(route);
    m_ownState.remove(topic);
    m_takenBack.insert(topic);
    post({ topic, QByteArray(), true });
}

void MqttTransport::setLastWill(const QByteArray &frame, const Route &route)
{
    const QByteArray topic = m_topics.forRoute(route);
    std::lock_guard<std::mutex> lock(m_mosqMutex);
    mosquitto_will_set_v5(m_mosq, topic.constData(), frame.size(), frame.constData(), 1,
                          !route.stateKey.isEmpty(), nullptr);
}

void MqttTransport::post(const Outgoing &outgoing)
{
    m_outbox.push_back(outgoing);
    sendWaiting();
}

void MqttTransport::sendWaiting()
{
    if (!m_open || !m_connected || m_joining || m_connecting)
        return;
    while (!m_outbox.empty() && m_unacked.size() < kInLibrary && publishNow(m_outbox.front()))
        m_outbox.pop_front();
}

bool MqttTransport::publishNow(const Outgoing &outgoing)
{
    int mid = 0;
    ++m_outstanding;
    const int rc
        = mosquitto_publish_v5(m_mosq, &mid, outgoing.topic.constData(), outgoing.payload.size(),
                               outgoing.payload.constData(), 1, outgoing.retain, nullptr);
    if (rc != MOSQ_ERR_SUCCESS) {
        // The link broke meanwhile: it waits, and goes once joined again.
        --m_outstanding;
        return false;
    }
    const quint64 order = m_nextOutgoing++;
    m_unacked.insert(order, outgoing);
    m_unackedByMid.insert(mid, order);
    // What the socket did not take at once goes when it can.
    updateWriteWatch();
    return true;
}
