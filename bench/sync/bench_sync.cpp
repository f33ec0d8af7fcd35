// One teacher sends 60 small messages a second for 20 s to N students, each student a
// process of its own, all through a private mosquitto on a free port.  Each message
// carries the monotonic clock of its sending (one clock for the whole machine); each
// student notes when its subscriber got it.  Printed for each class size: end-to-end
// latency p50 and p99 and the messages lost, first through Roomcore (sync channel, MQTT
// transport, the main-thread hand-over), then the floor: the same messages through plain
// libmosquitto calls (QoS 1 as the sync channel, Nagle off, the network thread's callback)
// in the same run; then Roomcore's p99 against the floor's and the verdict (goal: p99 at
// most 1.5 times the floor's, nothing lost).
//   bench_sync [--students N[,N...] (10,30,100)] [--seconds S] [--rate R]
#include "roomcore/datacenter.h"
#include "roomcore/syncchannel.h"
#include "roomcore/syncmanager.h"
#include "roomcore/usermanager.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include "../support/benchbroker.h"

#include <mosquitto.h>
#include <mqtt_protocol.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <sys/resource.h>

namespace {

const char kLiveId[] = "20001";
const char kTeacher[] = "t-1";
const char kPlainTopic[] = "class/20001/from/t-1/bench";
// Roomcore's p99 may be at most so many times the floor's, with nothing lost.
constexpr double kGoalRatio = 1.5;

qint64 nowUs()
{
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

QString studentId(int i)
{
    return QStringLiteral("s-%1").arg(i + 1);
}

void quiet(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtWarningMsg || type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(stderr, "%s\n", qPrintable(message));
}

// A student's result: its latencies in µs, one line "result <n> <latency>...".
void printResult(const std::vector<std::pair<int, qint64>> &received)
{
    std::printf("result");
    for (const auto &one : received)
        std::printf(" %d:%lld", one.first, static_cast<long long>(one.second));
    std::printf("\n");
    std::fflush(stdout);
}

// ---- students ---------------------------------------------------------------------

int runRoomcoreStudent(const QString &userId, int port)
{
    auto room = DataCenter::instance()->getClassroomModel();
    room->syncAddress = QStringLiteral("mqtt://127.0.0.1:%1").arg(port);
    DataCenter::instance()->getConfigModel()->cookies = BenchBroker::credential(userId);
    UserManager::instance()->setUserId(userId);
    UserManager::instance()->setTeacherId(QLatin1String(kTeacher));
    std::vector<std::pair<int, qint64>> received;
    received.reserve(4096);
    QObject context;
    SyncChannel::instance()->subscribe(
        QStringLiteral("bench"), &context, [&](const SyncMessage &m) {
            if (m.type == QLatin1String("end")) {
                printResult(received);
                QCoreApplication::quit();
                return;
            }
            const qint64 sentUs = qint64(m.body.value(QStringLiteral("sent")).toDouble());
            received.emplace_back(m.body.value(QStringLiteral("n")).toInt(), nowUs() - sentUs);
        });
    QObject::connect(SyncManager::instance(), &SyncManager::joinedFenzChannel, []() {
        std::printf("ready\n");
        std::fflush(stdout);
    });
    SyncManager::instance()->joinChannel(QLatin1String(kLiveId));
    return QCoreApplication::exec();
}

struct PlainStudent
{
    std::mutex mutex;
    std::vector<std::pair<int, qint64>> received;
    std::atomic<bool> ended { false };
};

int runPlainStudent(const QString &userId, int port)
{
    mosquitto_lib_init();
    PlainStudent student;
    student.received.reserve(4096);
    mosquitto *mosq = mosquitto_new(userId.toUtf8().constData(), true, &student);
    mosquitto_int_option(mosq, MOSQ_OPT_PROTOCOL_VERSION, MQTT_PROTOCOL_V5);
    // As the sync channel's transport: each acknowledgement goes as it is written.
    mosquitto_int_option(mosq, MOSQ_OPT_TCP_NODELAY, 1);
    mosquitto_username_pw_set(mosq, userId.toUtf8().constData(),
                              BenchBroker::credential(userId).toUtf8().constData());
    mosquitto_connect_v5_callback_set(
        mosq, [](mosquitto *m, void *, int rc, int, const mosquitto_property *) {
            if (rc == 0)
                mosquitto_subscribe_v5(m, nullptr, kPlainTopic, 1, 0, nullptr);
        });
    mosquitto_subscribe_v5_callback_set(
        mosq, [](mosquitto *, void *, int, int, const int *, const mosquitto_property *) {
            std::printf("ready\n");
            std::fflush(stdout);
        });
    mosquitto_message_v5_callback_set(
        mosq,
        [](mosquitto *, void *object, const mosquitto_message *message,
           const mosquitto_property *) {
            const qint64 now = nowUs();
            auto *self = static_cast<PlainStudent *>(object);
            const QByteArray payload(static_cast<const char *>(message->payload),
                                     message->payloadlen);
            if (payload == "end") {
                self->ended = true;
                return;
            }
            const QList<QByteArray> fields = payload.split(' ');
            if (fields.size() != 2)
                return;
            std::lock_guard<std::mutex> lock(self->mutex);
            self->received.emplace_back(fields.at(0).toInt(), now - fields.at(1).toLongLong());
        });
    if (mosquitto_connect_bind_v5(mosq, "127.0.0.1", port, 30, nullptr, nullptr)
        != MOSQ_ERR_SUCCESS)
        return 1;
    mosquitto_loop_start(mosq);
    while (!student.ended)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    mosquitto_disconnect(mosq);
    mosquitto_loop_stop(mosq, false);
    mosquitto_destroy(mosq);
    std::lock_guard<std::mutex> lock(student.mutex);
    printResult(student.received);
    return 0;
}

// ---- the teacher --------------------------------------------------------------------

// Sends count messages at rate a second, each by calling send(n); then end().
void paced(int count, int rate, const std::function<void(int)> &send)
{
    const auto start = std::chrono::steady_clock::now();
    for (int n = 0; n < count; ++n) {
        std::this_thread::sleep_until(start
                                      + std::chrono::microseconds(qint64(n) * 1000000 / rate));
        send(n);
    }
}

bool runRoomcoreTeacher(int port, int count, int rate)
{
    auto room = DataCenter::instance()->getClassroomModel();
    room->syncAddress = QStringLiteral("mqtt://127.0.0.1:%1").arg(port);
    DataCenter::instance()->getConfigModel()->cookies
        = BenchBroker::credential(QLatin1String(kTeacher));
    UserManager::instance()->setRole(1);
    UserManager::instance()->setUserId(QLatin1String(kTeacher));
    UserManager::instance()->setTeacherId(QLatin1String(kTeacher));
    // Once per class size: whether this join, not an earlier one, came through.
    bool joined = false;
    QEventLoop joining;
    const QMetaObject::Connection onJoined = QObject::connect(
        SyncManager::instance(), &SyncManager::joinedFenzChannel, &joining, [&]() {
            joined = true;
            joining.quit();
        });
    QTimer::singleShot(10000, &joining, &QEventLoop::quit);
    SyncManager::instance()->joinChannel(QLatin1String(kLiveId));
    joining.exec();
    QObject::disconnect(onJoined);
    if (!joined)
        return false;
    // Sending from the main thread with its event loop turning, as the client does.
    QElapsedTimer clock;
    clock.start();
    int next = 0;
    QEventLoop sending;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    QObject::connect(&tick, &QTimer::timeout, &sending, [&]() {
        const qint64 due = qMin<qint64>(count, clock.nsecsElapsed() * rate / 1000000000 + 1);
        for (; next < due; ++next) {
            SyncChannel::instance()->publish(
                QStringLiteral("bench"), QStringLiteral("tick"),
                { { QStringLiteral("n"), next }, { QStringLiteral("sent"), double(nowUs()) } });
        }
        if (next == count) {
            SyncChannel::instance()->publish(QStringLiteral("bench"), QStringLiteral("end"));
            tick.stop();
            QTimer::singleShot(500, &sending, &QEventLoop::quit);
        }
    });
    tick.start(1);
    sending.exec();
    // The broker names a connection after its member: the floor's teacher signs in as the
    // same member, and this link, left open, would put it out (and be put out in turn),
    // each time holding up what was under way for the second of a reconnect.
    SyncChannel::instance()->close();
    return true;
}

bool runPlainTeacher(int port, int count, int rate)
{
    mosquitto_lib_init();
    std::atomic<int> connected { -1 };
    mosquitto *mosq = mosquitto_new("plain-teacher", true, &connected);
    mosquitto_int_option(mosq, MOSQ_OPT_PROTOCOL_VERSION, MQTT_PROTOCOL_V5);
    mosquitto_int_option(mosq, MOSQ_OPT_TCP_NODELAY, 1);
    mosquitto_username_pw_set(
        mosq, kTeacher, BenchBroker::credential(QLatin1String(kTeacher)).toUtf8().constData());
    mosquitto_connect_v5_callback_set(
        mosq, [](mosquitto *, void *object, int rc, int, const mosquitto_property *) {
            *static_cast<std::atomic<int> *>(object) = rc;
        });
    if (mosquitto_connect_bind_v5(mosq, "127.0.0.1", port, 30, nullptr, nullptr)
        != MOSQ_ERR_SUCCESS)
        return false;
    mosquitto_loop_start(mosq);
    for (int i = 0; i < 1000 && connected < 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (connected != 0)
        return false;
    paced(count, rate, [mosq](int n) {
        const QByteArray payload = QByteArray::number(n) + ' ' + QByteArray::number(nowUs());
        mosquitto_publish_v5(mosq, nullptr, kPlainTopic, payload.size(), payload.constData(), 1,
                             false, nullptr);
    });
    mosquitto_publish_v5(mosq, nullptr, kPlainTopic, 3, "end", 1, false, nullptr);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    mosquitto_disconnect(mosq);
    mosquitto_loop_stop(mosq, false);
    mosquitto_destroy(mosq);
    return true;
}

// ---- the run ----------------------------------------------------------------------

struct Figures
{
    double p50Ms = 0;
    double p99Ms = 0;
    qint64 lost = 0;
    qint64 received = 0;
};

Figures runClass(const QString &mode, int port, int students, int count, int rate)
{
    std::vector<std::unique_ptr<QProcess>> children;
    for (int i = 0; i < students; ++i) {
        auto child = std::make_unique<QProcess>();
        child->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child->start(QCoreApplication::applicationFilePath(),
                     { mode, studentId(i), QString::number(port) });
        children.push_back(std::move(child));
    }
    for (auto &child : children) {
        QElapsedTimer wait;
        wait.start();
        while (!child->canReadLine() && wait.elapsed() < 20000)
            child->waitForReadyRead(100);
        child->readLine(); // "ready"
    }
    const bool sent = mode == QLatin1String("--roomcore-student")
        ? runRoomcoreTeacher(port, count, rate)
        : runPlainTeacher(port, count, rate);
    if (!sent)
        std::fprintf(stderr, "bench_sync: the teacher could not join\n");

    Figures figures;
    std::vector<qint64> latencies;
    for (auto &child : children) {
        child->waitForFinished(30000);
        QByteArray line;
        while (child->canReadLine() || child->bytesAvailable() > 0)
            line = child->readLine().trimmed();
        std::vector<bool> seen(size_t(count), false);
        const QList<QByteArray> fields = line.split(' ');
        for (int i = 1; i < fields.size(); ++i) {
            const QList<QByteArray> pair = fields.at(i).split(':');
            const int n = pair.value(0).toInt();
            if (pair.size() != 2 || n < 0 || n >= count || seen[size_t(n)])
                continue;
            seen[size_t(n)] = true;
            latencies.push_back(pair.at(1).toLongLong());
        }
        figures.lost += std::count(seen.begin(), seen.end(), false);
        if (child->state() != QProcess::NotRunning)
            child->kill();
    }
    figures.received = qint64(latencies.size());
    if (!latencies.empty()) {
        std::sort(latencies.begin(), latencies.end());
        figures.p50Ms = latencies[latencies.size() / 2] / 1000.0;
        figures.p99Ms
            = latencies[std::min(latencies.size() - 1, latencies.size() * 99 / 100)] / 1000.0;
    }
    return figures;
}

// Every student is a process with its pipes to this one, and a connection to the broker,
// which inherits this process's limit on open files.
void allowOpenFiles(int students)
{
    rlimit limit {};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0)
        return;
    const rlim_t wanted = rlim_t(students) * 8 + 256;
    if (limit.rlim_cur >= wanted)
        return;
    limit.rlim_cur = std::min(wanted, limit.rlim_max);
    setrlimit(RLIMIT_NOFILE, &limit);
    if (limit.rlim_cur < wanted)
        std::fprintf(stderr, "bench_sync: only %llu open files allowed for %d students\n",
                     static_cast<unsigned long long>(limit.rlim_cur), students);
}

void printRow(const char *what, const Figures &figures)
{
    std::printf("  %-28s p50 %7.2f ms   p99 %7.2f ms   received %7lld   lost %lld\n", what,
                figures.p50Ms, figures.p99Ms, static_cast<long long>(figures.received),
                static_cast<long long>(figures.lost));
}

} // namespace

int main(int argc, char *argv[])
{
    qInstallMessageHandler(quiet);
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 4 && args.at(1) == QLatin1String("--roomcore-student"))
        return runRoomcoreStudent(args.at(2), args.at(3).toInt());
    if (args.size() == 4 && args.at(1) == QLatin1String("--plain-student"))
        return runPlainStudent(args.at(2), args.at(3).toInt());

    auto option = [&args](const char *name, const QString &fallback) {
        const int at = args.indexOf(QLatin1String(name));
        return at >= 0 && at + 1 < args.size() ? args.at(at + 1) : fallback;
    };
    QVector<int> sizes;
    for (const QString &one :
         option("--students", QStringLiteral("10,30,100")).split(QLatin1Char(','))) {
        bool ok = false;
        const int students = one.toInt(&ok);
        if (!ok || students < 1 || students > 1000) {
            std::fprintf(stderr,
                         "bench_sync: --students takes class sizes from 1 to 1000, "
                         "separated by commas\n");
            return 2;
        }
        sizes.append(students);
    }
    const int seconds = option("--seconds", QStringLiteral("20")).toInt();
    const int rate = option("--rate", QStringLiteral("60")).toInt();
    if (seconds < 1 || rate < 1 || rate > 10000) {
        std::fprintf(stderr, "bench_sync: --seconds and --rate take positive numbers\n");
        return 2;
    }
    const int count = seconds * rate;
    const int most = *std::max_element(sizes.cbegin(), sizes.cend());
    allowOpenFiles(most);

    QVector<QPair<QString, QString>> members { { QStringLiteral("teacher"),
                                                 QLatin1String(kTeacher) } };
    for (int i = 0; i < most; ++i)
        members.append({ QStringLiteral("student"), studentId(i) });
    BenchBroker broker;
    if (!broker.start("bench_sync", kLiveId, members))
        return 1;
    const int port = broker.port();

    bool allMet = true;
    for (const int students : qAsConst(sizes)) {
        const Figures roomcore
            = runClass(QStringLiteral("--roomcore-student"), port, students, count, rate);
        const Figures plain
            = runClass(QStringLiteral("--plain-student"), port, students, count, rate);
        const double ratio = plain.p99Ms > 0 ? roomcore.p99Ms / plain.p99Ms : 0;
        const bool met = roomcore.lost == 0 && roomcore.received > 0 && plain.received > 0
            && ratio <= kGoalRatio;
        allMet = allMet && met;
        std::printf("sync: 1 teacher -> %d students, %d messages/s for %d s (%d messages each)\n",
                    students, rate, seconds, count);
        printRow("Roomcore sync channel:", roomcore);
        printRow("floor (plain libmosquitto):", plain);
        std::printf("  p99 x%.2f the floor's, goal <= x%.1f and 0 lost: %s\n", ratio, kGoalRatio,
                    met ? "met" : "NOT met");
        std::fflush(stdout);
    }
    std::printf("verdict: %s\n", allMet ? "every goal met" : "a goal is missed");
    return allMet ? 0 : 1;
}
