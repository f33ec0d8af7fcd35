#pragma once

#include "roomcore/isynctransport.h"
#include "roomcore/mqtttopics.h"
#include "roomcore/roomcore_global.h"
#include "roomcore/syncaddress.h"
#include "roomcore/threadinbox.h"

#include <QHash>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QSocketNotifier>
#include <QTimer>
#include <QVector>

#include <deque>
#include <functional>
#include <mutex>
#include <thread>

struct mosquitto;

// The sync channel over an MQTT broker (MQTT 5, libmosquitto).  The member signs in with
// its user id and a credential; the broker's access list lets it write only below its own
// id, so the id in a frame's topic is who sent it.  Every frame goes with QoS 1; a frame
// with a state key is also retained, so a member who joins later finds it.
//
// libmosquitto runs on the thread the transport lives in (the main thread), driven by that
// thread's event loop: the connection's socket is watched for reading (and for writing
// while libmosquitto has something to write), a timer keeps the link alive, and a frame
// that arrives is handed to the channel in the same turn that read it: one wake-up per
// frame.  Only the call that starts a connect (it may look the broker's name up) runs on
// a short-lived thread of its own, so the window never waits for a name server; the
// connect itself never blocks on the network, so that close() (leaving, quitting) returns
// at once even while a broker that does not answer is being connected to.  Leaving while
// connected waits for the broker, a few seconds at most (see close()).
// Joining (and every rejoining) subscribes, then sends a marker to itself: what arrives
// before the marker comes back (stored state, what was missed) is handed over as one
// batch.  Frames sent while the link is down wait, and frames the broker had not
// acknowledged when the link broke are sent again; the channel drops the repeats.
// Leaving lets the broker send the last will, the member's "left" record.
//
// The member's own stored state (its frames with a state key, and those of its earlier
// programs that the broker handed over on joining) is remembered: a broker that comes
// back without it (killed, it had not saved it) is given it again on rejoining, so that
// whoever joins later still finds it.  The members in the class drop those frames as
// repeats.  A broker back from an older save still holds what the member has taken back
// since; the member takes it back again.
//
// The retain flag of a frame received tells whether the broker kept it and hands it over
// on subscribing (retain-as-published is never asked for); the channel takes only kinds of
// state from those.
//
// One member, one program: the broker names the connection after the member, so a second
// program signing in as the same member puts the first one's link out (mosquitto just
// closes it, with no reason given).  To tell that from a broken link, each transport
// claims the member's place once it has joined, with a retained session record holding a
// nonce of its own; a transport that has claimed it and then sees another nonce there
// (at once, or when it comes back) has been put out: it says so and stops, rather than
// putting the other program out in turn.
//
// Over TLS, a broker whose certificate does not check out against the CA file is refused
// for good: trying again would not change the certificate.
class ROOMCORE_EXPORT MqttTransport : public QObject, public ISyncTransport
{
    Q_OBJECT
public:
    struct Settings
    {
        SyncAddress address;
        QString liveId;
        QString userId;
        QString password; // a secret: never written to the log
        int keepAliveSec = 10;
        int joinTimeoutMs = 5000; // the marker is waited for this long
    };

    explicit MqttTransport(const Settings &settings, QObject *parent = nullptr);
    ~MqttTransport() override;

    // Whether the live id and user id can name the member's topics.
    static bool isUsable(const Settings &settings, QString *error);

    void send(const QByteArray &frame) override;
    void send(const QByteArray &frame, const Route &route) override;
    void clearState(const Route &route) override;
    void setLastWill(const QByteArray &frame, const Route &route) override;
    void open() override;
    // Leaving.  While connected it waits here for the broker: for the acknowledgements of
    // what was sent (kDrainMs at most), for the goodbye to be written, then for the broker
    // to have read it (kLingerMs at most); at once otherwise, also while a connect is under
    // way (only a name lookup still running is waited for).
    void close() override;
    bool isNetworked() const override { return true; }

private:
    struct Outgoing
    {
        QByteArray topic;
        QByteArray payload;
        bool retain = false;
    };

    friend struct MqttCallbacks; // libmosquitto's callbacks, within its calls

    // The link.
    void startConnect();
    void onConnectStarted(int attempt, int rc);
    void watchSocket();
    void stopWatching();
    void updateWriteWatch();
    // What woke the link: its socket has something to read, or anything else (the socket
    // takes what libmosquitto has to write, the keep-alive timer).
    enum class Wake { Readable, Other };
    void service(Wake wake);
    void afterLinkEnded(int rc);
    void waitForConnector();
    void reportUnreachable(int rc);
    void onSessionRecord(const QByteArray &nonce);
    // Leaving: the goodbye, once.
    void sayGoodbye();
    // Runs libmosquitto here until the goodbye is written and the broker has read it.
    void leave();
    void releaseHeldSocket();
    // What libmosquitto's callbacks hand over runs once its call has returned.
    void hand(std::function<void()> call);
    void runHanded();

    void onConnected(int generation);
    void onDisconnected(int rc);
    void onRefused(int rc);
    void onNotTrusted(const QString &reason);
    void onFrame(const Incoming &incoming);
    void onMarker(const QByteArray &payload);
    void onAcked(int mid, int rc);
    void finishJoin();
    // Takes the member's stored state the broker handed over; gives it back what it lost.
    void restoreOwnState(const QVector<Incoming> &stored);
    // Takes back what the broker holds of this member's that the member has taken back.
    void takeBackStale(const QHash<QByteArray, QByteArray> &held, const QSet<QByteArray> &going);
    void post(const Outgoing &outgoing);
    // Hands libmosquitto what waits, oldest first, while it holds fewer than kInLibrary.
    void sendWaiting();
    // False when libmosquitto did not take it (the link broke meanwhile).
    bool publishNow(const Outgoing &outgoing);

    Settings m_settings;
    MqttTopics m_topics;
    // What libmosquitto's callbacks handed over during leaving runs later, in order, on
    // this thread's event loop (as it would have, had it come in while connected).
    ThreadInbox *m_inbox = nullptr;
    mosquitto *m_mosq = nullptr;
    // Held while a connect is started on m_connector; anything else here that calls
    // libmosquitto while it may run takes it too.
    std::mutex m_mosqMutex;
    std::thread m_connector;
    int m_attempt = 0; // the connect m_connector started, or will hand back
    bool m_connecting = false;
    bool m_triedOnce = false; // a first connect was made: the next ones reconnect
    QSocketNotifier *m_readWatch = nullptr;
    QSocketNotifier *m_writeWatch = nullptr;
    QTimer m_keepAliveTimer;
    QTimer m_retryTimer;
    int m_retryMs = 0;
    int m_lastError = 0;
    // Counts what libmosquitto has called back for (a frame, an acknowledgement, the link):
    // whether a call read something.
    quint64 m_heard = 0;
    std::deque<std::function<void()>> m_handed;
    bool m_closing = false;
    bool m_final = false; // refused or taken over: no more tries
    bool m_takenOver = false;
    // The broker holds this transport's session record: another nonce there is another
    // program.
    bool m_claimed = false;
    const QByteArray m_nonce;
    // Over TLS: the CA could be read.  Never signs in without it, in the clear.
    bool m_tlsReady = true;
    int m_subscribeMid = -1;
    int m_generation = 0;
    // libmosquitto's last logged error (OpenSSL's reason for a failed handshake); it may
    // log on the connecting thread.
    std::mutex m_errorMutex;
    QString m_lastLibraryError;
    // Frames handed to libmosquitto that the broker has not acknowledged yet; leaving waits
    // for them (a while at most).  After a broken link it may count some twice: the wait
    // then ends with its time.
    int m_outstanding = 0;
    bool m_goodbyeSent = false;
    bool m_reached = false; // the broker answered the last connect
    // The connection's socket, held open past libmosquitto's closing of it so that leaving
    // ends it only once the broker has read the goodbye; -1 without a connection.
    int m_heldSocket = -1;
    bool m_linkUp = false;

    bool m_open = false;
    bool m_connected = false;
    bool m_joining = false;
    bool m_everJoined = false;
    bool m_claimSent = false;
    int m_joinGeneration = 0;
    QVector<Incoming> m_pending; // received while joining
    // To send once joined, and while libmosquitto holds kInLibrary frames of ours.
    std::deque<Outgoing> m_outbox;
    QMap<quint64, Outgoing> m_unacked; // sent, not yet acknowledged, in order of sending
    // The member's stored state, broker topic -> its last frame.
    QHash<QByteArray, QByteArray> m_ownState;
    // Broker topics whose state this program took back (and has not stored again since).
    QSet<QByteArray> m_takenBack;
    QHash<int, quint64> m_unackedByMid;
    quint64 m_nextOutgoing = 1;
    QTimer m_joinTimer;
};
