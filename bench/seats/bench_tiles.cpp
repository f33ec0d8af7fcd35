// Sixteen seat tiles, each given 640 x 360 frames at 15 frames a second for 10 seconds by
// a thread standing for the engine, painted offscreen: frames painted per second and the
// process's CPU time.  The floor, measured in the same run: drawing the same number of
// the same frames, centre-cropped into a tile-sized QImage with plain QPainter calls.
#include "Forms/Seat/uservideowidget.h"
#include "roomcore/rtcenginebase.h"
#include "roomcore/rtcenginemanager.h"
#include "roomcore/rtctestpattern.h"
#include "roomcore/rtcvideoprocessor.h"
#include "roomcore/usermanager.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QGridLayout>
#include <QImage>
#include <QPainter>
#include <QTimer>
#include <QWidget>

#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

namespace {

const int TileCount = 16;
const int FramesPerSecond = 15;
const int Seconds = 10;
const QSize FrameSize(640, 360);
// The tile is 4:3 and the frames are 16:9, so a frame cannot fill it whole: a full-height 4:3 cut
// of 640x360 is 480x360.
const QSize TileSize(240, 180);
// At 15 frames a second the set repeats after about 2.1 s, so successive frames differ while only
// 32 images stay in memory.
const int DistinctFrames = 32;

// User and system time of the whole process, all threads together. With 2 s 300000 us of user time
// and 1 s 900000 us of system time, it returns 3 + 1.2 = 4.2.
double cpuSeconds()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec
        + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Counts the paint events sent to the objects it is installed on. Returning false lets each event
// go on to its widget, so counting does not stop the painting. Events reach it on the GUI thread,
// so a plain int is enough.
class PaintCounter : public QObject
{
public:
    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

} // namespace

int main(int argc, char **argv)
{
    // A platform set by the caller is kept, so the same run can be made on a real display. This
    // has to be settled before QApplication is constructed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    UserManager::instance()->setRole(1);
    UserManager::instance()->setUserId(QStringLiteral("t-1"));
    RtcEngineManager::instance()->initEngine(0);
    RtcEngineBase *engine = RtcEngineManager::instance()->engine();

    // The pictures are drawn before the clocks start, so making them costs the measured run
    // nothing.
    std::vector<QImage> frames;
    for (int i = 0; i < DistinctFrames; ++i)
        frames.push_back(rtcTestPattern(QStringLiteral("member"), quint64(i), FrameSize));

    QWidget window;
    auto *grid = new QGridLayout(&window);
    grid->setSpacing(4);
    PaintCounter counter;
    std::vector<std::shared_ptr<RtcVideoProcessor>> processors;
    for (int i = 0; i < TileCount; ++i) {
        const QString id = QStringLiteral("s-%1").arg(i);
        // The window owns the tile as its parent, so nothing here deletes it.
        auto *tile = new UserVideoWidget(&window);
        tile->setFixedSize(TileSize);
        tile->setUserId(id);
        tile->startVideo();
        tile->installEventFilter(&counter);
        grid->addWidget(tile, i / 4, i % 4);
        // The processors are fetched here once, so the producer thread does not have to ask the
        // engine for them.
        processors.push_back(engine->getRemoteVideoProcessor(id));
    }
    window.show();
    QApplication::processEvents();
    // Paints from showing the window and handling its first events are not part of the run.
    counter.paints = 0;

    // The engine's thread: every tile gets its next frame every 1/15 s.
    std::atomic<bool> running { true };
    std::atomic<int> delivered { 0 };
    // The lambda uses main's locals by reference, so the thread has to be joined before any of
    // them goes away.
    std::thread producer([&] {
        auto next = std::chrono::steady_clock::now();
        int n = 0;
        while (running) {
            for (auto &processor : processors) {
                processor->deliverFrame(frames[size_t(n % DistinctFrames)]);
                ++delivered;
            }
            ++n;
            // Integer division gives a step of 66 ms, slightly over 15 frames a second. The
            // deadline moves on from the previous deadline, not from the present time, so a late
            // turn is caught up and does not slow the rate.
            next += std::chrono::milliseconds(1000 / FramesPerSecond);
            std::this_thread::sleep_until(next);
        }
    });
    const double cpuStart = cpuSeconds();
    QElapsedTimer clock;
    clock.start();
    QTimer::singleShot(Seconds * 1000, &app, &QApplication::quit);
    app.exec();
    // The flag comes before the join, or the join would never return. The thread may first finish
    // its current sleep. Elapsed and CPU time are read after the join, so both cover everything it
    // did.
    running = false;
    producer.join();
    const double elapsed = clock.elapsed() / 1000.0;
    const double tileCpu = cpuSeconds() - cpuStart;
    const int painted = counter.paints;

    // Floor: the same frames, plain QPainter into a tile-sized image.
    QImage target(TileSize, QImage::Format_RGB32);
    const QRect source = UserVideoWidget::sourceRect(FrameSize, TileSize);
    const double blitStart = cpuSeconds();
    QElapsedTimer blitClock;
    blitClock.start();
    // Running as many turns as there were paints lets the two CPU figures per frame be compared
    // directly.
    for (int i = 0; i < painted; ++i) {
        // A painter is made anew for every frame, so its set-up is part of the floor's cost.
        QPainter painter(&target);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.drawImage(target.rect(), frames[size_t(i % DistinctFrames)], source);
    }
    const double blitElapsed = blitClock.nsecsElapsed() / 1e9;
    const double blitCpu = cpuSeconds() - blitStart;

    std::printf("seat tiles: %d tiles, %dx%d frames at %d fps for %.1f s\n", TileCount,
                FrameSize.width(), FrameSize.height(), FramesPerSecond, elapsed);
    // With 16 tiles at 15 frames a second, about 240 frames a second are offered; a lower painted
    // rate means some deliveries got no paint of their own.
    std::printf("  delivered %d frames, painted %d: %.1f frames painted/s (offered %.1f/s)\n",
                int(delivered), painted, painted / elapsed, delivered / elapsed);
    // The share can pass 100 %, since several threads add to the CPU time. It includes delivering
    // the frames as well as painting them.
    std::printf("  CPU time %.2f s (%.1f %% of one core), %.3f ms CPU per painted frame\n", tileCpu,
                100.0 * tileCpu / elapsed, painted ? 1000.0 * tileCpu / painted : 0.0);
    std::printf("floor, plain QImage blit of the same %d frames: %.3f s wall, %.2f s CPU, "
                "%.3f ms CPU per frame (%.0f frames/s possible)\n",
                painted, blitElapsed, blitCpu, painted ? 1000.0 * blitCpu / painted : 0.0,
                blitElapsed > 0 ? painted / blitElapsed : 0.0);
    return 0;
}
