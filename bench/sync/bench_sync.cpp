// One teacher sends 60 small messages a second for 20 s to N students, each student a
// process of its own, all through a private mosquitto on a free port.  Each message
// carries the monotonic clock of its sending (one clock for the whole machine); each
// student notes when its subscriber got it.  Printed for each class size: end-to-end
// latency p50 and p99, the messages lost and the CPU taken, through Roomcore (sync channel,
// MQTT transport on the main thread's event loop) and through the floor: the same messages
// through plain libmosquitto calls (QoS 1 as the sync channel, Nagle off, the network
// thread's callback) on the same broker in the same run, each way in two rounds of half
// the messages; then Roomcore's p99 against the floor's and the verdict (goal: p99 at most
// 1.5 times the floor's, nothing lost, every student joined), and the CPU a student takes
// for each message it hears (every thread of it, from joining to the end) against a plain
// student's (goal: at most 1.3 times, with a verdict of its own).  Beside them, for
// information, the floor with a hand-over: the plain student's network thread queues each
// message and wakes its main thread through a pipe, where its arrival is noted: what a link
// on a thread of its own costs a client whose handlers run on its main thread (rounds:
// Roomcore, floor, hand-over, hand-over, floor, Roomcore).  The students have a minute to join, all
// together; the longest a round's took is printed, and a student that did not join is named with
// the reason.  Each teacher keeps its link until its students have heard the end: the broker takes
// so many unacknowledged messages at a time, and what a teacher's library still held would be lost
// on leaving; its event loop runs meanwhile (the Roomcore link is driven by it, as in the
// program).
// The machine's load average is printed beside them: every process here shares its cores.
// Each round's students sign in under names of their own, and the sessions the broker
// keeps for the Roomcore ones are ended after their round: nothing of a round reaches
// another.
//   bench_sync [--students N[,N...] (10,30,100)] [--seconds S] [--rate R]
#include "roomcore/datacenter.h"
#include "roomcore/syncchannel.h"
#include "roomcore/syncmanager.h"
#include "roomcore/usermanager.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonObject>
#include <QProcess>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include "../support/benchbroker.h"

#include <mosquitto.h>
#include <mqtt_protocol.h>

#include <algorithm>
#include <cerrno>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

const char kLiveId[] = "20001";
const char kTeacher[] = "t-1";
const char kPlainTopic[] = "class/20001/from/t-1/bench";
// Roomcore's p99 may be at most so many times the floor's, with nothing lost.
constexpr double kGoalRatio = 1.5;
// A Roomcore student's CPU per message heard may be at most so many times a plain one's.
constexpr double kCpuGoalRatio = 1.3;
// How long the students have to join, all together.
constexpr qint64 kReadyWaitMs = 60000;
// How long the students have, after the teacher's last message, to hear the end.
constexpr qint64 kEndWaitMs = 10000;

qint64 nowUs()
{
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Every round's students are members of their own: the broker keeps the session of a
// Roomcore student (the sync channel asks for one that outlives the link) and what it had
// not yet delivered, such as the end of a round the student left early, for the next
// program that signs in under the same name.  Those sessions are ended after the round
// (forgetSessions); a plain student's ends with its link.
QString studentId(int round, int i)
{
    return QStringLiteral("s-%1-%2").arg(round + 1).arg(i + 1);
}

// The rounds of a class size (see main): Roomcore, floor, floor with a hand-over twice,
// floor, Roomcore.
const int kRoundsPerSize = 6;

void quiet(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtWarningMsg || type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(stderr, "%s\n", qPrintable(message));
}

double cpuSeconds(int who)
{
    rusage usage {};
    getrusage(who, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
        + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The student's CPU (every thread of it) when it said it joined; negative until then.
std::atomic<double> g_readyCpuS { -1 };

// Said once the student hears the class: its CPU from then on is what its deliveries cost.
void sayReady()
{
    g_readyCpuS = cpuSeconds(RUSAGE_SELF);
    std::printf("ready\n");
    std::fflush(stdout);
}

// A student's result, one line "result <cpu> <n>:<latency>...": the CPU it took from joining
// to the end in µs (-1 if it never joined), then each message's number and latency in µs.
void printResult(const std::vector<std::pair<int, qint64>> &received)
{
    const double readyCpuS = g_readyCpuS;
    std::printf(
        "result %lld",
        readyCpuS < 0 ? -1LL : static_cast<long long>((cpuSeconds(RUSAGE_SELF) - readyCpuS) * 1e6));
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
    bool done = false;
    auto finish = [&]() {
        if (done)
            return;
        done = true;
        printResult(received);
        QCoreApplication::quit();
    };
    // The teacher's process closes this one's input when it stops waiting for the end.
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &context, [&]() {
        char byte = 0;
        if (::read(STDIN_FILENO, &byte, 1) <= 0) {
            input.setEnabled(false);
            finish();
        }
    });
    SyncChannel::instance()->subscribe(
        QStringLiteral("bench"), &context, [&](const SyncMessage &m) {
            if (m.type == QLatin1String("end")) {
                finish();
                return;
            }
            const qint64 sentUs = qint64(m.body.value(QStringLiteral("sent")).toDouble());
            received.emplace_back(m.body.value(QStringLiteral("n")).toInt(), nowUs() - sentUs);
        });
    QObject::connect(SyncManager::instance(), &SyncManager::joinedFenzChannel, &sayReady);
    SyncManager::instance()->joinChannel(QLatin1String(kLiveId));
    return QCoreApplication::exec();
}

struct PlainStudent
{
    QByteArray userId;
    std::mutex mutex;
    std::vector<std::pair<int, qint64>> received;
    // Written once the end is heard: the main thread sleeps in poll() until then, as the
    // Roomcore student sleeps in its event loop.
    int endPipe[2] = { -1, -1 };
    // With a hand-over, the network thread queues each message's number and sending time
    // here and wakes the main thread through handOverPipe, which notes its arrival.
    bool handOver = false;
    std::vector<std::pair<int, qint64>> handed;
    int handOverPipe[2] = { -1, -1 };
};

// The main thread's turn for what the network thread handed over: the arrival of each.
void takeHandedOver(PlainStudent *student)
{
    char bytes[256];
    while (::read(student->handOverPipe[0], bytes, sizeof bytes) == sizeof bytes) { }
    const qint64 now = nowUs();
    std::lock_guard<std::mutex> lock(student->mutex);
    for (const auto &one : student->handed)
        student->received.emplace_back(one.first, now - one.second);
    student->handed.clear();
}

int runPlainStudent(const QString &userId, int port, bool handOver)
{
    mosquitto_lib_init();
    PlainStudent student;
    student.userId = userId.toUtf8();
    student.received.reserve(4096);
    student.handOver = handOver;
    if (::pipe(student.endPipe) != 0 || ::pipe2(student.handOverPipe, O_NONBLOCK) != 0)
        return 1;
    mosquitto *mosq = mosquitto_new(student.userId.constData(), true, &student);
    mosquitto_int_option(mosq, MOSQ_OPT_PROTOCOL_VERSION, MQTT_PROTOCOL_V5);
    // As the sync channel's transport: each acknowledgement goes as it is written.
    mosquitto_int_option(mosq, MOSQ_OPT_TCP_NODELAY, 1);
    mosquitto_username_pw_set(mosq, student.userId.constData(),
                              BenchBroker::credential(userId).toUtf8().constData());
    mosquitto_connect_v5_callback_set(
        mosq, [](mosquitto *m, void *object, int rc, int, const mosquitto_property *) {
            if (rc == 0) {
                mosquitto_subscribe_v5(m, nullptr, kPlainTopic, 1, 0, nullptr);
                return;
            }
            std::fprintf(stderr, "bench_sync: the broker refused %s (reason %d)\n",
                         static_cast<PlainStudent *>(object)->userId.constData(), rc);
        });
    mosquitto_subscribe_v5_callback_set(
        mosq,
        [](mosquitto *, void *, int, int, const int *, const mosquitto_property *) { sayReady(); });
    mosquitto_message_v5_callback_set(
        mosq,
        [](mosquitto *, void *object, const mosquitto_message *message,
           const mosquitto_property *) {
            const qint64 now = nowUs();
            auto *self = static_cast<PlainStudent *>(object);
            const QByteArray payload(static_cast<const char *>(message->payload),
                                     message->payloadlen);
            if (payload == "end") {
                const char byte = 'e';
                if (::write(self->endPipe[1], &byte, 1) != 1)
                    std::fprintf(stderr, "bench_sync: %s lost the end\n", self->userId.constData());
                return;
            }
            const QList<QByteArray> fields = payload.split(' ');
            if (fields.size() != 2)
                return;
            std::lock_guard<std::mutex> lock(self->mutex);
            if (!self->handOver) {
                self->received.emplace_back(fields.at(0).toInt(), now - fields.at(1).toLongLong());
                return;
            }
            self->handed.emplace_back(fields.at(0).toInt(), fields.at(1).toLongLong());
            const char byte = 'm';
            if (self->handed.size() == 1 && ::write(self->handOverPipe[1], &byte, 1) != 1)
                std::fprintf(stderr, "bench_sync: %s could not hand over\n",
                             self->userId.constData());
        });
    // Connected and, after a failure, connected again on libmosquitto's thread, as a client
    // would: a broker slow to accept (a hundred connects at once) is waited for.
    const int rc = mosquitto_connect_bind_async(mosq, "127.0.0.1", port, 30, nullptr);
    if (rc != MOSQ_ERR_SUCCESS)
        std::fprintf(stderr, "bench_sync: %s connects again after: %s\n",
                     student.userId.constData(), mosquitto_strerror(rc));
    mosquitto_loop_start(mosq);
    // Until the end, or until the teacher's process closes this one's input.
    pollfd waits[3] = { { STDIN_FILENO, POLLIN, 0 },
                        { student.endPipe[0], POLLIN, 0 },
                        { student.handOverPipe[0], POLLIN, 0 } };
    for (;;) {
        if (::poll(waits, 3, -1) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        if (waits[2].revents != 0)
            takeHandedOver(&student);
        char byte = 0;
        if (waits[1].revents != 0 || (waits[0].revents != 0 && ::read(STDIN_FILENO, &byte, 1) <= 0))
            break;
    }
    takeHandedOver(&student);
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

// A teacher joins, sends, then keeps its link while whileLinked() runs (the students hearing
// the end): what the broker has not acknowledged yet goes only while the link stays.
bool runRoomcoreTeacher(int port, int count, int rate, const std::function<void()> &whileLinked)
{
    auto room = DataCenter::instance()->getClassroomModel();
    room->syncAddress = QStringLiteral("mqtt://127.0.0.1:%1").arg(port);
    DataCenter::instance()->getConfigModel()->cookies
        = BenchBroker::credential(QLatin1String(kTeacher));
    UserManager::instance()->setRole(1);
    UserManager::instance()->setUserId(QLatin1String(kTeacher));
    UserManager::instance()->setTeacherId(QLatin1String(kTeacher));
    // Twice per class size: whether this join, not an earlier one, came through.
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
    if (!joined) {
        whileLinked();
        return false;
    }
    // Sending from the main thread with its event loop turning, as the client does: a timer
    // for each message's time, as the floor's teacher sleeps until it.
    QElapsedTimer clock;
    clock.start();
    int next = 0;
    QEventLoop sending;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    tick.setSingleShot(true);
    QObject::connect(&tick, &QTimer::timeout, &sending, [&]() {
        const qint64 due = qMin<qint64>(count, clock.nsecsElapsed() * rate / 1000000000 + 1);
        for (; next < due; ++next) {
            SyncChannel::instance()->publish(
                QStringLiteral("bench"), QStringLiteral("tick"),
                { { QStringLiteral("n"), next }, { QStringLiteral("sent"), double(nowUs()) } });
        }
        if (next == count) {
            SyncChannel::instance()->publish(QStringLiteral("bench"), QStringLiteral("end"));
            sending.quit();
            return;
        }
        const qint64 nextDueNs = qint64(next) * 1000000000 / rate;
        tick.start(int(std::max<qint64>(0, (nextDueNs - clock.nsecsElapsed()) / 1000000)));
    });
    tick.start(0);
    sending.exec();
    // What was sent is on libmosquitto's thread, which sends it as the broker acknowledges
    // what went before (it takes so many unacknowledged at a time).
    whileLinked();
    // The broker names a connection after its member: the floor's teacher signs in as the
    // same member, and this link, left open, would put it out (and be put out in turn),
    // each time holding up what was under way for the second of a reconnect.
    SyncChannel::instance()->close();
    return true;
}

bool runPlainTeacher(int port, int count, int rate, const std::function<void()> &whileLinked)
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
    const bool reached = mosquitto_connect_bind_v5(mosq, "127.0.0.1", port, 30, nullptr, nullptr)
        == MOSQ_ERR_SUCCESS;
    if (reached)
        mosquitto_loop_start(mosq);
    for (int i = 0; reached && i < 1000 && connected < 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (connected != 0) {
        whileLinked();
        if (reached) {
            mosquitto_disconnect(mosq);
            mosquitto_loop_stop(mosq, false);
        }
        mosquitto_destroy(mosq);
        return false;
    }
    paced(count, rate, [mosq](int n) {
        const QByteArray payload = QByteArray::number(n) + ' ' + QByteArray::number(nowUs());
        mosquitto_publish_v5(mosq, nullptr, kPlainTopic, payload.size(), payload.constData(), 1,
                             false, nullptr);
    });
    mosquitto_publish_v5(mosq, nullptr, kPlainTopic, 3, "end", 1, false, nullptr);
    whileLinked();
    mosquitto_disconnect(mosq);
    mosquitto_loop_stop(mosq, false);
    mosquitto_destroy(mosq);
    return true;
}

// ---- the run ----------------------------------------------------------------------

// One way's figures, over all its rounds.
struct Figures
{
    std::vector<qint64> latenciesUs;
    qint64 lost = 0;
    double studentsCpuS = 0; // all the students' processes, from their start to their end
    // The students' CPU from joining to the end, all threads: what the deliveries took.
    double deliveryCpuS = 0;
    double teacherCpuS = 0; // the teacher's, while it joins and sends
    int notJoined = 0; // students that did not join in time, over all rounds
    double joinedS = 0; // the longest a round's students took to join

    qint64 received() const { return qint64(latenciesUs.size()); }
    double cpuPerDeliveryUs() const
    {
        return latenciesUs.empty() ? 0 : deliveryCpuS * 1e6 / double(latenciesUs.size());
    }
    double percentileMs(int percent)
    {
        if (latenciesUs.empty())
            return 0;
        std::sort(latenciesUs.begin(), latenciesUs.end());
        const size_t at = std::min(latenciesUs.size() - 1, latenciesUs.size() * percent / 100);
        return latenciesUs[at] / 1000.0;
    }
};

// Waits for the child with this process's event loop running: the Roomcore teacher's link is
// driven by it, as in the program, and what it still holds goes out meanwhile.
void waitRunning(QProcess &child, qint64 ms)
{
    if (child.state() == QProcess::NotRunning)
        return;
    QEventLoop loop;
    QTimer::singleShot(int(std::max<qint64>(1, ms)), &loop, &QEventLoop::quit);
    QObject::connect(&child, qOverload<int, QProcess::ExitStatus>(&QProcess::finished), &loop,
                     &QEventLoop::quit);
    loop.exec();
}

// Each student's result, once it has heard the end: its latencies go into the figures, what
// it did not get counts as lost.
void collectResults(const std::vector<std::unique_ptr<QProcess>> &children, int count,
                    Figures *figures)
{
    // A student that has not heard the end by then (the end lost, or the students still
    // far behind) has its input closed, and reports what it got.
    QElapsedTimer ending;
    ending.start();
    for (const auto &child : children) {
        waitRunning(*child, kEndWaitMs - ending.elapsed());
        if (child->state() != QProcess::NotRunning) {
            child->closeWriteChannel();
            waitRunning(*child, 5000);
        }
        QByteArray line;
        while (child->canReadLine() || child->bytesAvailable() > 0)
            line = child->readLine().trimmed();
        std::vector<bool> seen(size_t(count), false);
        const QList<QByteArray> fields = line.split(' ');
        const qint64 cpuUs = fields.value(1).toLongLong();
        if (cpuUs > 0)
            figures->deliveryCpuS += double(cpuUs) / 1e6;
        for (int i = 2; i < fields.size(); ++i) {
            const QList<QByteArray> pair = fields.at(i).split(':');
            const int n = pair.value(0).toInt();
            if (pair.size() != 2 || n < 0 || n >= count || seen[size_t(n)])
                continue;
            seen[size_t(n)] = true;
            figures->latenciesUs.push_back(pair.at(1).toLongLong());
        }
        figures->lost += std::count(seen.begin(), seen.end(), false);
        if (child->state() != QProcess::NotRunning)
            child->kill();
    }
}

// Why a student that did not say it joined did not.
QString whyNotJoined(const QProcess &child)
{
    if (child.state() != QProcess::NotRunning)
        return QStringLiteral("still joining");
    if (child.error() == QProcess::FailedToStart)
        return QStringLiteral("did not start: ") + child.errorString();
    if (child.exitStatus() == QProcess::CrashExit)
        return QStringLiteral("crashed: ") + child.errorString();
    return QStringLiteral("ended with code %1").arg(child.exitCode());
}

// Waits until every student has said it joined; names those that did not, and why.  The
// time the slowest took, from the start of the first, goes into *joinedS.
int waitForJoins(const std::vector<std::unique_ptr<QProcess>> &children, const QString &mode,
                 int round, double *joinedS)
{
    QElapsedTimer starting;
    starting.start();
    int late = 0;
    for (size_t i = 0; i < children.size(); ++i) {
        QProcess &child = *children[i];
        while (!child.canReadLine() && child.state() != QProcess::NotRunning
               && starting.elapsed() < kReadyWaitMs)
            child.waitForReadyRead(100);
        const QByteArray line = child.readLine().trimmed();
        if (line == "ready") {
            *joinedS = std::max(*joinedS, starting.elapsed() / 1000.0);
            continue;
        }
        ++late;
        // Something else first: a student that heard an end before it had joined reports.
        const QString why = line.isEmpty()
            ? whyNotJoined(child)
            : QStringLiteral("said \"%1\" first").arg(QString::fromUtf8(line.left(40)));
        std::fprintf(stderr, "bench_sync: %s %s did not join within %lld s: %s\n", qPrintable(mode),
                     qPrintable(studentId(round, int(i))),
                     static_cast<long long>(kReadyWaitMs / 1000), qPrintable(why));
    }
    return late;
}

// Ends the sessions the broker keeps for a Roomcore round's students: each signs in once
// more with a clean start, which drops it.  Kept, the session of a student who has left
// would go on taking the messages of the later Roomcore rounds on the class's topics, and
// the broker's work for it would weigh on them.
void forgetSessions(int port, int round, int students)
{
    mosquitto_lib_init();
    for (int i = 0; i < students; ++i) {
        const QByteArray id = studentId(round, i).toUtf8();
        mosquitto *mosq = mosquitto_new(id.constData(), true, nullptr);
        mosquitto_int_option(mosq, MOSQ_OPT_PROTOCOL_VERSION, MQTT_PROTOCOL_V5);
        mosquitto_username_pw_set(
            mosq, id.constData(),
            BenchBroker::credential(QString::fromUtf8(id)).toUtf8().constData());
        int reason = -1; // the broker's answer; -1 while none came
        mosquitto_user_data_set(mosq, &reason);
        mosquitto_connect_v5_callback_set(
            mosq, [](mosquitto *, void *object, int rc, int, const mosquitto_property *) {
                *static_cast<int *>(object) = rc;
            });
        const int rc = mosquitto_connect(mosq, "127.0.0.1", port, 30);
        if (rc == MOSQ_ERR_SUCCESS) {
            QElapsedTimer waiting;
            waiting.start();
            while (reason < 0 && waiting.elapsed() < 5000
                   && mosquitto_loop(mosq, 100, 1) == MOSQ_ERR_SUCCESS) { }
            mosquitto_disconnect(mosq);
            mosquitto_loop(mosq, 100, 1);
        }
        if (rc != MOSQ_ERR_SUCCESS || reason != 0) {
            std::fprintf(stderr, "bench_sync: the session of %s could not be ended: %s\n",
                         id.constData(),
                         rc != MOSQ_ERR_SUCCESS ? mosquitto_strerror(rc)
                             : reason < 0       ? "no answer"
                                                : mosquitto_reason_string(reason));
        }
        mosquitto_destroy(mosq);
    }
}

// One round: the students start, join, hear count messages and go; their figures are added.
void runClass(const QString &mode, int round, int port, int students, int count, int rate,
              Figures *figures)
{
    const double childrenCpuBefore = cpuSeconds(RUSAGE_CHILDREN);
    std::vector<std::unique_ptr<QProcess>> children;
    for (int i = 0; i < students; ++i) {
        auto child = std::make_unique<QProcess>();
        child->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child->start(QCoreApplication::applicationFilePath(),
                     { mode, studentId(round, i), QString::number(port) });
        children.push_back(std::move(child));
    }
    // Everyone in the class before the teacher starts: a hundred programs starting at once
    // on a few cores take a while.  One that does not join is named, counted, and fails the
    // row: what it missed counts as lost.
    figures->notJoined += waitForJoins(children, mode, round, &figures->joinedS);

    // The teacher sends, then keeps its link while the students hear the end.
    const double teacherCpuBefore = cpuSeconds(RUSAGE_SELF);
    auto collect = [&]() {
        figures->teacherCpuS += cpuSeconds(RUSAGE_SELF) - teacherCpuBefore;
        collectResults(children, count, figures);
    };
    const bool sent = mode == QLatin1String("--roomcore-student")
        ? runRoomcoreTeacher(port, count, rate, collect)
        : runPlainTeacher(port, count, rate, collect);
    if (!sent)
        std::fprintf(stderr, "bench_sync: the teacher could not join\n");
    figures->studentsCpuS += cpuSeconds(RUSAGE_CHILDREN) - childrenCpuBefore;
    if (mode == QLatin1String("--roomcore-student"))
        forgetSessions(port, round, students);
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

// The machine's, over the last minute: the figures depend on what else runs.
double loadAverage()
{
    double load = 0;
    return getloadavg(&load, 1) == 1 ? load : -1;
}

void printRow(const char *what, Figures &figures)
{
    std::printf("  %-28s p50 %7.2f ms   p99 %7.2f ms   received %7lld   lost %lld   "
                "CPU: students %.1f s (%.1f s joined, %.0f us a delivery), teacher %.1f s   "
                "joined within %.1f s",
                what, figures.percentileMs(50), figures.percentileMs(99),
                static_cast<long long>(figures.received()), static_cast<long long>(figures.lost),
                figures.studentsCpuS, figures.deliveryCpuS, figures.cpuPerDeliveryUs(),
                figures.teacherCpuS, figures.joinedS);
    if (figures.notJoined > 0)
        std::printf(", %d did not", figures.notJoined);
    std::printf("\n");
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
        return runPlainStudent(args.at(2), args.at(3).toInt(), false);
    if (args.size() == 4 && args.at(1) == QLatin1String("--handover-student"))
        return runPlainStudent(args.at(2), args.at(3).toInt(), true);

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
    for (int size = 0; size < sizes.size(); ++size) {
        for (int round = size * kRoundsPerSize; round < (size + 1) * kRoundsPerSize; ++round) {
            for (int i = 0; i < sizes.at(size); ++i)
                members.append({ QStringLiteral("student"), studentId(round, i) });
        }
    }
    BenchBroker broker;
    if (!broker.start("bench_sync", kLiveId, members))
        return 1;
    const int port = broker.port();

    bool allMet = true;
    for (int size = 0; size < sizes.size(); ++size) {
        const int students = sizes.at(size);
        const int round = size * kRoundsPerSize; // the first of the size's, as registered
        // Two rounds each, in the order Roomcore, floor, hand-over, hand-over, floor,
        // Roomcore: the machine's load (shared with other work) drifting over the run
        // weighs on each alike.
        Figures roomcore;
        Figures plain;
        Figures handOver;
        const int firstHalf = count / 2;
        const QString roomcoreMode = QStringLiteral("--roomcore-student");
        const QString plainMode = QStringLiteral("--plain-student");
        const QString handOverMode = QStringLiteral("--handover-student");
        runClass(roomcoreMode, round, port, students, firstHalf, rate, &roomcore);
        runClass(plainMode, round + 1, port, students, firstHalf, rate, &plain);
        runClass(handOverMode, round + 2, port, students, firstHalf, rate, &handOver);
        runClass(handOverMode, round + 3, port, students, count - firstHalf, rate, &handOver);
        runClass(plainMode, round + 4, port, students, count - firstHalf, rate, &plain);
        runClass(roomcoreMode, round + 5, port, students, count - firstHalf, rate, &roomcore);
        const double plainP99 = plain.percentileMs(99);
        const double ratio = plainP99 > 0 ? roomcore.percentileMs(99) / plainP99 : 0;
        // A student of either way that did not join leaves nothing to compare.
        const bool compared = roomcore.received() > 0 && plain.received() > 0
            && roomcore.notJoined == 0 && plain.notJoined == 0;
        const bool met = compared && roomcore.lost == 0 && ratio <= kGoalRatio;
        // The CPU a student takes for what it hears, against a plain student's.
        const double cpuRatio = plain.cpuPerDeliveryUs() > 0
            ? roomcore.cpuPerDeliveryUs() / plain.cpuPerDeliveryUs()
            : 0;
        const bool cpuMet = compared && cpuRatio > 0 && cpuRatio <= kCpuGoalRatio;
        allMet = allMet && met && cpuMet;
        std::printf("sync: 1 teacher -> %d students, %d messages/s for %d s each way, in two "
                    "rounds (%d messages to each student); load average %.1f\n",
                    students, rate, seconds, count, loadAverage());
        printRow("Roomcore sync channel:", roomcore);
        printRow("floor (plain libmosquitto):", plain);
        printRow("floor with a hand-over:", handOver);
        std::printf("  p99 x%.2f the floor's, goal <= x%.1f, 0 lost, all joined: %s\n", ratio,
                    kGoalRatio, met ? "met" : "NOT met");
        std::printf("  CPU a delivery %.0f us, floor %.0f us: x%.2f, goal <= x%.1f: %s\n",
                    roomcore.cpuPerDeliveryUs(), plain.cpuPerDeliveryUs(), cpuRatio, kCpuGoalRatio,
                    cpuMet ? "met" : "NOT met");
        const double handOverP99 = handOver.percentileMs(99);
        if (handOverP99 > 0 && handOver.received() > 0) {
            std::printf("  for information: p99 x%.2f the floor's with a hand-over (p50 x%.2f)\n",
                        roomcore.percentileMs(99) / handOverP99,
                        handOver.percentileMs(50) > 0
                            ? roomcore.percentileMs(50) / handOver.percentileMs(50)
                            : 0.0);
        }
        std::fflush(stdout);
    }
    std::printf("verdict: %s\n", allMet ? "every goal met" : "a goal is missed");
    return allMet ? 0 : 1;
}
