#include "roomcore/rtcvideoprocessor.h"

#include <QCoreApplication>
#include <QImage>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <atomic>
#include <thread>

// The newest frame of one member and the notice that it changed, delivered by the
// engine's own threads to viewers on the GUI thread.
class TestRtcVideoProcessor : public QObject
{
    Q_OBJECT
private slots:
    void framesFromTheGuiThreadAreNoticedAtOnce();
    void framesFromAnotherThreadAreNoticedOnTheProcessorsThread();
    void viewersComingAndGoingWhileFramesArriveLeakNothing();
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

QTEST_GUILESS_MAIN(TestRtcVideoProcessor)
#include "tst_rtcvideoprocessor.moc"
