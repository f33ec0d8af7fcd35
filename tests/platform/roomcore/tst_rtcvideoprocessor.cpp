#include "roomcore/rtcvideoprocessor.h"

#include <QCoreApplication>
#include <QImage>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

// QtCore's hooks for debugging tools: slot 3 of this table is called with each QObject as
// it is made, on the thread that makes it.
extern quintptr Q_DECL_IMPORT qtHookData[];

// The newest frame of one member and the notice that it changed, delivered by the
// engine's own threads to viewers on the GUI thread.
class TestRtcVideoProcessor : public QObject
{
    Q_OBJECT
private slots:
    void framesFromTheGuiThreadAreNoticedAtOnce();
    void framesFromAnotherThreadAreNoticedOnTheProcessorsThread();
    void viewersComingAndGoingWhileFramesArriveLeakNothing();
    void deliveringThreadsStayUnknownToQt_data();
    void deliveringThreadsStayUnknownToQt();
    void aMovedProcessorNoticesOnItsNewThread();
};

namespace {

QImage picture(int number)
{
    QImage image(4, 2, QImage::Format_RGB32);
    image.fill(QColor::fromRgb(number % 256, 0, 0));
    return image;
}

// A viewer as the widgets are: it reads the frame when told one came.
class Viewer : public QObject
{
public:
    explicit Viewer(RtcVideoProcessor *processor)
        : m_processor(processor)
    {
        connect(processor, &RtcVideoProcessor::sigVideoFrame, this, &Viewer::onFrame);
    }
    int notices = 0;
    QThread *noticedOn = nullptr;
    int lastRed = -1;

private:
    void onFrame()
    {
        ++notices;
        noticedOn = QThread::currentThread();
        RtcVideoProcessor::AutoLockBuffer buffer = m_processor->getAutoLockBuffer();
        if (buffer.image)
            lastRed = qRed(buffer.image->pixel(0, 0));
    }
    RtcVideoProcessor *m_processor;
};

// The threads that made a QObject while it lives: Qt makes one, the QThread that stands
// for a native thread, when it adopts that thread.
class ObjectsMadeOn
{
public:
    static constexpr int kHookSlots = 1;
    static constexpr int kAddObjectHook = 3;

    ObjectsMadeOn()
        : m_previous(qtHookData[kAddObjectHook])
    {
        s_previous = m_previous;
        qtHookData[kAddObjectHook] = reinterpret_cast<quintptr>(&ObjectsMadeOn::record);
    }
    ~ObjectsMadeOn()
    {
        qtHookData[kAddObjectHook] = m_previous;
        forget();
    }
    ObjectsMadeOn(const ObjectsMadeOn &) = delete;
    ObjectsMadeOn &operator=(const ObjectsMadeOn &) = delete;

    static bool isAvailable() { return qtHookData[kHookSlots] > quintptr(kAddObjectHook); }
    // A thread's id may be reused once it ended.
    void forget()
    {
        std::lock_guard<std::mutex> guard(s_mutex);
        s_threads.clear();
    }
    bool madeOn(std::thread::id thread) const
    {
        std::lock_guard<std::mutex> guard(s_mutex);
        return std::find(s_threads.begin(), s_threads.end(), thread) != s_threads.end();
    }

private:
    static void record(QObject *object)
    {
        {
            std::lock_guard<std::mutex> guard(s_mutex);
            s_threads.push_back(std::this_thread::get_id());
        }
        if (s_previous)
            reinterpret_cast<void (*)(QObject *)>(s_previous)(object);
    }

    quintptr m_previous = 0;
    static quintptr s_previous;
    static std::mutex s_mutex;
    static std::vector<std::thread::id> s_threads;
};

quintptr ObjectsMadeOn::s_previous = 0;
std::mutex ObjectsMadeOn::s_mutex;
std::vector<std::thread::id> ObjectsMadeOn::s_threads;

} // namespace

void TestRtcVideoProcessor::framesFromTheGuiThreadAreNoticedAtOnce()
{
    RtcVideoProcessor processor;
    Viewer viewer(&processor);
    processor.deliverFrame(picture(7));
    QCOMPARE(viewer.notices, 1);
    QCOMPARE(viewer.lastRed, 7);
    QCOMPARE(processor.frameCount(), quint64(1));
}

void TestRtcVideoProcessor::framesFromAnotherThreadAreNoticedOnTheProcessorsThread()
{
    RtcVideoProcessor processor;
    Viewer viewer(&processor);
    std::thread engine([&processor] {
        for (int i = 1; i <= 50; ++i)
            processor.deliverFrame(picture(i));
    });
    engine.join();
    QCOMPARE(processor.frameCount(), quint64(50));
    // Nothing reaches the viewer until its own thread runs; then the newest frame does,
    // once for all that came while it was busy.
    QCOMPARE(viewer.notices, 0);
    QTRY_COMPARE(viewer.notices, 1);
    QCoreApplication::processEvents();
    QCOMPARE(viewer.notices, 1);
    QCOMPARE(viewer.noticedOn, QThread::currentThread());
    QCOMPARE(viewer.lastRed, 50);

    // A frame after the notice ran is noticed again.
    std::thread later([&processor] { processor.deliverFrame(picture(51)); });
    later.join();
    QTRY_COMPARE(viewer.notices, 2);
    QCOMPARE(viewer.lastRed, 51);
}

// Seat tiles and previews are made and deleted while the engine keeps delivering; the
// sanitizer run finds a viewer's connection left behind at exit.
void TestRtcVideoProcessor::viewersComingAndGoingWhileFramesArriveLeakNothing()
{
    RtcVideoProcessor processor;
    std::atomic<bool> stop { false };
    const QImage image = picture(1);
    std::thread engine([&] {
        while (!stop.load())
            processor.deliverFrame(image);
    });
    for (int i = 0; i < 3000; ++i) {
        auto *viewer = new Viewer(&processor);
        QCoreApplication::processEvents();
        delete viewer;
    }
    Viewer staying(&processor);
    QTRY_VERIFY(staying.notices > 0);
    stop = true;
    engine.join();
}

// The members' pictures come from GStreamer's pooled threads.  A native thread Qt adopted
// keeps Qt's data for it until the thread ends, and a pooled thread may end at exit after
// QtCore is gone: its data is then left behind.
void TestRtcVideoProcessor::deliveringThreadsStayUnknownToQt_data()
{
    QTest::addColumn<bool>("asksForItsQThread");
    QTest::addColumn<bool>("adopted");
    // The watch itself: a thread that asks Qt which QThread it is gets adopted.
    QTest::newRow("asking for its QThread") << true << true;
    QTest::newRow("delivering frames") << false << false;
}

void TestRtcVideoProcessor::deliveringThreadsStayUnknownToQt()
{
    QFETCH(bool, asksForItsQThread);
    QFETCH(bool, adopted);
    if (!ObjectsMadeOn::isAvailable())
        QSKIP("this Qt has no hook for the objects it makes");
    RtcVideoProcessor processor;
    Viewer viewer(&processor);
    ObjectsMadeOn watch;
    std::thread::id engineId;
    std::thread engine([&] {
        engineId = std::this_thread::get_id();
        if (asksForItsQThread)
            QThread::currentThread();
        processor.deliverFrame(picture(1));
        processor.deliverFrame(picture(2));
    });
    engine.join();
    QCOMPARE(watch.madeOn(engineId), adopted);
    watch.forget();
    QTRY_COMPARE(viewer.notices, 1);
    QCOMPARE(viewer.noticedOn, QThread::currentThread());
    QCOMPARE(viewer.lastRed, 2);
    // A frame after the notice ran, from another native thread.
    std::thread::id laterId;
    std::thread later([&] {
        laterId = std::this_thread::get_id();
        processor.deliverFrame(picture(3));
    });
    later.join();
    QTRY_COMPARE(viewer.notices, 2);
    QCOMPARE(viewer.lastRed, 3);
    QVERIFY(!watch.madeOn(laterId));
}

// A processor moved to another thread notices there: at once for a frame delivered on
// it, queued for one from the thread it left.
void TestRtcVideoProcessor::aMovedProcessorNoticesOnItsNewThread()
{
    QThread worker;
    auto *processor = new RtcVideoProcessor;
    // Ends the worker, then lets go of the processor, also when a check fails.
    const auto stop = qScopeGuard([&] {
        worker.quit();
        worker.wait();
        delete processor;
    });
    worker.start();
    std::atomic<int> notices { 0 };
    std::atomic<QThread *> noticedOn { nullptr };
    connect(
        processor, &RtcVideoProcessor::sigVideoFrame, processor,
        [&] {
            noticedOn = QThread::currentThread();
            ++notices;
        },
        Qt::DirectConnection);
    processor->moveToThread(&worker);

    processor->deliverFrame(picture(1));
    QTRY_COMPARE(notices.load(), 1);
    QCOMPARE(noticedOn.load(), &worker);

    // Atomic: the blocking call's hand-back goes through Qt, which ThreadSanitizer does not see.
    std::atomic<bool> atOnce { false };
    QMetaObject::invokeMethod(
        processor,
        [&] {
            processor->deliverFrame(picture(2));
            atOnce = notices == 2;
        },
        Qt::BlockingQueuedConnection);
    QVERIFY(atOnce.load());
    QCOMPARE(noticedOn.load(), &worker);
}

QTEST_GUILESS_MAIN(TestRtcVideoProcessor)
#include "tst_rtcvideoprocessor.moc"
