// A student floods the class chat with 10,000 messages (plain libmosquitto, his real
// credential, QoS 1, as fast as the broker takes them) while another student's client
// (Roomcore's sync channel over MQTT, ChatManager, a chat page shown) receives them.
// Printed: the longest stall of the receiving client's event loop from the flood's start
// until the teacher's message sent after it has arrived, against the floor: the longest
// stall of the same client over the same time with nothing arriving; the goal is 1 s.
//   bench_chatflood [--messages N]
#include "Dialogs/ChatDialog/chatdialog.h"
#include "app/Controls/dpiutil.h"
#include "roomcore/chatmanager.h"
#include "roomcore/datacenter.h"
#include "roomcore/syncmanager.h"
#include "roomcore/usermanager.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QListWidget>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include "../support/benchbroker.h"

#include <mosquitto.h>
#include <mqtt_protocol.h>

#include <atomic>
#include <cstdio>
#include <thread>

namespace {

const char kLiveId[] = "30001";
const char kTeacher[] = "t-1";
const char kReader[] = "s-1";
const char kFlooder[] = "s-2";
// The goal only decides the word printed at the end; a longer stall does not change the exit code.
constexpr qint64 kGoalMs = 1000;

// Reads the argument that follows the name, so "--messages 500" gives 500. A missing name, or a
// name that is the last argument, gives the fallback; a value that is not a number gives 0,
// because toInt() fails to 0. The application object must exist first, since arguments() takes the
// list from it.
int option(const char *name, int fallback)
{
    const QStringList args = QCoreApplication::arguments();
    const int at = args.indexOf(QLatin1String(name));
    return at >= 0 && at + 1 < args.size() ? args.at(at + 1).toInt() : fallback;
}

// The index i sets both the order and the clock of a frame: i = 0 gives seq 1 and time
// 1700000000000, i = 1 gives seq 2 and one millisecond more. All frames of one sender share a
// session, so indices must not repeat within a sender.
QByteArray chatFrame(const char *sender, int i, const QString &text)
{
    const QJsonObject frame {
        { "topic", "chat" },
        { "type", "message" },
        { "sender", sender },
        { "time", 1700000000000.0 + i },
        { "session", QStringLiteral("bench-%1").arg(QLatin1String(sender)) },
        { "seq", i + 1 },
        { "body", QJsonObject { { "nickName", sender }, { "type", 0 }, { "content", text } } }
    };
    return QJsonDocument(frame).toJson(QJsonDocument::Compact);
}

// Publishes the frames as the member over one connection; the number acknowledged.
int publish(int port, const char *userId, int count, int firstSeq, const char *text)
{
    // The callbacks below receive this through the library's user pointer, so it has to outlive
    // the client. They run inside mosquitto_loop on the calling thread, as no network thread is
    // started here.
    struct State
    {
        // -1 means no answer from the broker yet, 0 means accepted, and a positive value is the
        // reason for a refusal.
        std::atomic<int> connected { -1 };
        std::atomic<int> acked { 0 };
    } state;
    mosquitto *mosq = mosquitto_new(nullptr, true, &state);
    // The protocol version has to be chosen before connecting.
    mosquitto_int_option(mosq, MOSQ_OPT_PROTOCOL_VERSION, MQTT_PROTOCOL_V5);
    mosquitto_username_pw_set(mosq, userId,
                              BenchBroker::credential(QLatin1String(userId)).toUtf8().constData());
    mosquitto_connect_v5_callback_set(
        mosq, [](mosquitto *, void *object, int rc, int, const mosquitto_property *) {
            static_cast<State *>(object)->connected = rc;
        });
    mosquitto_publish_v5_callback_set(
        mosq, [](mosquitto *, void *object, int, int rc, const mosquitto_property *) {
            // With QoS 1 this runs once the broker has acknowledged a message; only reason code 0
            // is counted.
            if (rc == 0)
                ++static_cast<State *>(object)->acked;
        });
    const QByteArray topic = QByteArray("class/") + kLiveId + "/from/" + userId + "/chat";
    if (mosquitto_connect_bind_v5(mosq, "127.0.0.1", port, 60, nullptr, nullptr)
        == MOSQ_ERR_SUCCESS) {
        QElapsedTimer clock;
        clock.start();
        // Nothing moves on the connection unless the loop is turned, so the answer is waited for
        // by turning it, for 5 s at most.
        while (state.connected < 0 && clock.elapsed() < 5000)
            mosquitto_loop(mosq, 50, 1);
        // A refused or unanswered connection skips the sending and the wait below, and the
        // function returns 0.
        for (int i = 0; state.connected == 0 && i < count; ++i) {
            const QByteArray frame = chatFrame(
                userId, firstSeq + i, QStringLiteral("%1 %2").arg(QLatin1String(text)).arg(i));
            mosquitto_publish_v5(mosq, nullptr, topic.constData(), frame.size(), frame.constData(),
                                 1, false, nullptr);
            // After every 64th message (i = 63, 127, ...) one turn with no waiting reads
            // acknowledgements and lets queued messages out, without slowing the flood much.
            if (i % 64 == 63)
                mosquitto_loop(mosq, 0, 1);
        }
        clock.restart();
        // Messages still queued or unacknowledged get up to 30 s more; after that the count
        // returned is lower than the count asked for.
        while (state.connected == 0 && state.acked < count && clock.elapsed() < 30000)
            mosquitto_loop(mosq, 50, 1);
        mosquitto_disconnect(mosq);
        mosquitto_loop(mosq, 50, 1);
    }
    mosquitto_destroy(mosq);
    return state.acked;
}

// The longest gap between turns of the event loop until done() says so.
qint64 longestStallMs(const std::function<bool()> &done)
{
    QElapsedTimer clock;
    clock.start();
    qint64 last = 0;
    qint64 longest = 0;
    // The timer is due every millisecond, so a larger gap between two ticks is time in which the
    // loop was busy elsewhere. Ticks at 10, 12 and 262 ms give a longest stall of 250 ms.
    QTimer tick;
    tick.setInterval(1);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        longest = qMax(longest, now - last);
        last = now;
        // The condition is tested only on a tick, in the thread that runs the loop. There is no
        // time limit: the loop runs until the condition holds.
        if (done())
            QCoreApplication::exit(0);
    });
    tick.start();
    QCoreApplication::exec();
    // Counts the stretch from the last tick to the loop's end as well.
    return qMax(longest, clock.elapsed() - last);
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int messages = option("--messages", 10000);
    BenchBroker broker;
    if (!broker.start("bench_chatflood", kLiveId,
                      { { QStringLiteral("teacher"), QLatin1String(kTeacher) },
                        { QStringLiteral("student"), QLatin1String(kReader) },
                        { QStringLiteral("student"), QLatin1String(kFlooder) } }))
        return 1;
    const int port = broker.port();

    // The receiving student's client, its chat page shown.
    DpiUtil::init();
    auto room = DataCenter::instance()->getClassroomModel();
    // The address, credential and user are set before the channel is joined further down.
    room->syncAddress = QStringLiteral("mqtt://127.0.0.1:%1").arg(port);
    DataCenter::instance()->getConfigModel()->cookies
        = BenchBroker::credential(QLatin1String(kReader));
    UserManager::instance()->setRole(0);
    UserManager::instance()->setUserId(QLatin1String(kReader));
    UserManager::instance()->setTeacherId(QLatin1String(kTeacher));
    UserManager::instance()->setNickName(QLatin1String(kReader));
    ChatManager *chat = ChatManager::instance();
    ChatDialog page(nullptr, false, false);
    page.resize(300, 600);
    page.show();
    bool joined = false;
    // Connected before joinChannel, so the signal cannot be missed however soon it comes.
    QObject::connect(SyncManager::instance(), &SyncManager::joinedFenzChannel,
                     [&] { joined = true; });
    SyncManager::instance()->joinChannel(QLatin1String(kLiveId));
    QElapsedTimer wait;
    wait.start();
    while (!joined && wait.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    if (!joined) {
        std::fprintf(stderr, "bench_chatflood: the client did not join the class\n");
        return 1;
    }
    int applied = 0;
    bool endArrived = false;
    QObject::connect(chat, &ChatManager::messagesReceived, [&](const QVector<ZRChatMsg> &msgs) {
        for (const ZRChatMsg &msg : msgs) {
            if (msg.userId == QLatin1String(kFlooder))
                ++applied;
            else if (msg.content.startsWith(QLatin1String("end")))
                endArrived = true;
        }
    });

    // The flood, then the teacher's message behind it.
    std::atomic<bool> floodDone { false };
    std::atomic<int> acked { 0 };
    QElapsedTimer floodClock;
    floodClock.start();
    // Publishing has a thread of its own so that its work does not count as a stall of the
    // measured loop. The teacher's publish starts only when the flood's has returned, which puts
    // "end 0" behind the flood.
    std::thread flood([&] {
        acked = publish(port, kFlooder, messages, 0, "flood");
        publish(port, kTeacher, 1, 0, "end");
        floodDone = true;
    });
    // Waiting for both means the thread is practically finished when joined, and the end message
    // has been seen by the client.
    const qint64 stall = longestStallMs([&] { return floodDone && endArrived; });
    const qint64 floodMs = floodClock.elapsed();
    flood.join();
    // The floor: the same client over the same time, nothing arriving.
    QElapsedTimer idleClock;
    idleClock.start();
    // Runs for as long as the flood took, so both figures are maxima over comparable spans.
    const qint64 floor = longestStallMs([&] { return idleClock.elapsed() >= floodMs; });

    const int rows = page.findChild<QListWidget *>(QStringLiteral("msg_list"))->count();
    std::printf("chat flood: %d messages from one student (%d taken by the broker), %.1f s until "
                "the teacher's message behind them arrived\n",
                messages, int(acked), floodMs / 1000.0);
    std::printf("  receiving client: longest event-loop stall %lld ms; applied %d of the flood; "
                "chat page rows %d\n",
                static_cast<long long>(stall), applied, rows);
    std::printf("  floor (the same client, nothing arriving, %.1f s): longest stall %lld ms\n",
                floodMs / 1000.0, static_cast<long long>(floor));
    std::printf("  goal: longest stall <= %lld ms: %s\n", static_cast<long long>(kGoalMs),
                stall <= kGoalMs ? "met" : "NOT met");
    return 0;
}
