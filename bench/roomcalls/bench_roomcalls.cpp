// Makes 200,000 Roomcore manager calls of a few kinds (a journalled operation, stage up
// and down published on the sync channel and echoed back through the loopback, usage
// events, remote-log reports) with the event loop running, and prints how much the
// resident memory grew.  The floor is the growth of an equal loop of pure queries, in
// the same run, after the same warm-up.  "--recording" turns the in-memory records on
// (the journal, the sent sync messages, the usage events, the reports), as tests do.
#include "roomcore/configmanager.h"
#include "roomcore/eventtracting.h"
#include "roomcore/roomobserver.h"
#include "roomcore/stagemanager.h"
#include "roomcore/usermanager.h"
#include "stavelog/stavelog.h"
#include "stavelog/stavelogobserver.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QRect>
#include <QTemporaryDir>
#include <QTimer>
#include <QVector>

#include <cstdio>
#include <functional>

#include <unistd.h>

namespace {

const int CallCount = 200000;
const int WarmUpCount = 20000;
const int CallsPerTurn = 50; // calls between two turns of the event loop

// Resident memory in KiB, from /proc/self/statm.
long residentKiB()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    if (fields.size() < 2)
        return -1;
    return fields.at(1).toLong() * (sysconf(_SC_PAGESIZE) / 1024);
}

// Runs call(0 .. count-1) from the event loop, a few calls per turn, so that every
// message published meanwhile is delivered; returns when all are made and delivered.
void runInEventLoop(int count, const std::function<void(int)> &call)
{
    QEventLoop loop;
    QTimer turn;
    int next = 0;
    QObject::connect(&turn, &QTimer::timeout, &loop, [&]() {
        const int end = qMin(count, next + CallsPerTurn);
        for (; next < end; ++next)
            call(next);
        if (next == count) {
            turn.stop();
            // The last echoes are queued behind this turn.
            QTimer::singleShot(0, &loop, &QEventLoop::quit);
        }
    });
    turn.start(0);
    loop.exec();
}

void roomCall(int i)
{
    const QString user = QStringLiteral("s%1").arg(i % 8);
    switch (i % 5) {
    case 0:
        ConfigManager::instance()->setMasterPort(i);
        break;
    case 1:
        StageManager::instance()->userStageUp(user, QRect(0, 0, 400, 300), i % 2);
        break;
    case 2:
        StageManager::instance()->userStageDown(user);
        break;
    case 3:
        EventTracting::sendClientcommonEvent(QStringLiteral("LiveEnter"), QString::number(i));
        break;
    default:
        Stavelog::instance()->report(QStringLiteral("click_button"),
                                     QStringLiteral("{\"button_name\":\"stage\",\"n\":%1}").arg(i));
        break;
    }
}

int queries = 0;

// Keeps everything it is told of, as the tests' journal does.
class KeptCalls : public RoomObserver, public StavelogObserver
{
public:
    struct Entry
    {
        QString className;
        QString operation;
        QVariantList args;
    };

    void called(const QString &className, const QString &operation,
                const QVariantList &args) override
    {
        entries.append(Entry { className, operation, args });
    }
    void sent(const SyncMessage &message) override { sentMessages.append(message); }
    void tracked(const EventTracting::Event &event) override { events.append(event); }
    void reported(const Stavelog::Report &report) override { reports.append(report); }

    QVector<Entry> entries;
    QVector<SyncMessage> sentMessages;
    QVector<EventTracting::Event> events;
    QVector<Stavelog::Report> reports;
};

void pureQuery(int i)
{
    queries += UserManager::instance()->role() + (i & 1);
}

void dropChatter(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    // Every usage event is logged; keep the console for the figures.
    if (type == QtDebugMsg || type == QtInfoMsg)
        return;
    std::fprintf(stderr, "%s\n", qPrintable(message));
}

} // namespace

int main(int argc, char *argv[])
{
    // Reports are appended to a file under the application-data folder: keep it away
    // from the user's.
    QTemporaryDir home;
    qputenv("XDG_DATA_HOME", home.path().toUtf8());
    qInstallMessageHandler(dropChatter);
    QCoreApplication app(argc, argv);
    const bool recording = app.arguments().contains(QStringLiteral("--recording"));

    UserManager::instance()->setRole(1);
    UserManager::instance()->setUserId(QStringLiteral("t1"));
    KeptCalls kept;
    if (recording) {
        RoomObserver::install(&kept);
        StavelogObserver::install(&kept);
    }

    runInEventLoop(WarmUpCount, roomCall);
    runInEventLoop(WarmUpCount, pureQuery);

    const long beforeFloor = residentKiB();
    runInEventLoop(CallCount, pureQuery);
    const long floor = residentKiB() - beforeFloor;

    const long beforeCalls = residentKiB();
    runInEventLoop(CallCount, roomCall);
    const long growth = residentKiB() - beforeCalls;

    std::printf("roomcalls (%s): %d manager calls, resident memory growth %ld KiB; "
                "floor (%d pure queries) %ld KiB\n",
                recording ? "recording on" : "recording off", CallCount, growth, CallCount, floor);
    std::printf("  kept: journal %d, sent sync messages %d, usage events %d, reports %d\n",
                kept.entries.size(), kept.sentMessages.size(), kept.events.size(),
                kept.reports.size());
    return queries < 0 ? 1 : 0;
}
