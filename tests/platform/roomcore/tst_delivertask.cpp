/*
 * Hands frames to the shared DeliverTask and checks which are taken, how they are counted for each
 * channel and which one is kept as the newest; a second group draws the watermark into a picture
 * and probes single pixels. A DeliveredFrames object counts what is delivered after it was made,
 * so each test creates it just before the deliveries it means to count. DeliverTask and
 * WaterMarker are single instances that keep their state from one test to the next, so the tests
 * set up what they rely on.
 */
#include "roomcore/deliveredframes.h"
#include "roomcore/delivertask.h"
#include "roomcore/watermarker.h"

#include <QImage>
#include <QPainter>
#include <QTest>

#include <thread>
#include <vector>

// The frames the client hands to the engine's streams, and the watermark over the
// recording's camera picture.
class TestDeliverTask : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void badFramesAreRefused_data();
    void badFramesAreRefused();
    void channelsAreCountedApart();
    void deliveriesFromManyThreadsAreAllCounted();
    void watermarkIsPlacedAsOnTheTile_data();
    void watermarkIsPlacedAsOnTheTile();
};

namespace {

// The byte count is given apart from the size, so a frame can be made whose data does not fit it.
// A fitting frame has width x height x 4 bytes.
std::shared_ptr<rtc::VideoFrame> frame(int width, int height, size_t bytes)
{
    auto made = std::make_shared<rtc::VideoFrame>();
    made->width = width;
    made->height = height;
    made->data.resize(bytes);
    return made;
}

} // namespace

void TestDeliverTask::init()
{
    // An empty image takes away the mark set by an earlier row; without this, "no watermark" would
    // still find the red one.
    WaterMarker::instance()->setWatermarkImage(QImage());
}

void TestDeliverTask::badFramesAreRefused_data()
{
    QTest::addColumn<bool>("null");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("bytes");
    QTest::addColumn<bool>("taken");
    // 4 x 2 pixels at 4 bytes each make 32. The rows with 31 and 36 bytes show that the length
    // must match exactly, too long being refused like too short.
    QTest::newRow("whole") << false << 4 << 2 << 32 << true;
    QTest::newRow("null") << true << 4 << 2 << 32 << false;
    QTest::newRow("short data") << false << 4 << 2 << 31 << false;
    QTest::newRow("long data") << false << 4 << 2 << 36 << false;
    // With no width, 0 bytes would be the matching length, so this frame has to be refused for its
    // size alone.
    QTest::newRow("no width") << false << 0 << 2 << 0 << false;
    QTest::newRow("negative height") << false << 4 << -2 << 0 << false;
}

void TestDeliverTask::badFramesAreRefused()
{
    QFETCH(bool, null);
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, bytes);
    QFETCH(bool, taken);
    DeliverTask *task = DeliverTask::instance();
    // A good frame goes in first, so there is a known newest one to fall back on. The counter is
    // made after it and therefore expects 1 or 0, not 2 or 1.
    const auto before = frame(2, 2, 16);
    task->deliverFrame(rtc::FenzChannelRecord, before);
    DeliveredFrames delivered;
    const auto offered = null ? nullptr : frame(width, height, size_t(bytes));
    // ignoreMessage() also fails the test when the announced warning does not come, so a refusal
    // has to be logged with exactly this text.
    if (!taken)
        QTest::ignoreMessage(QtWarningMsg, "[DeliverTask] frame refused on channel 1");
    task->deliverFrame(rtc::FenzChannelRecord, offered);
    QCOMPARE(delivered.count(rtc::FenzChannelRecord), quint64(taken ? 1 : 0));
    // A refused frame leaves the one taken before as the newest.
    QCOMPARE(task->latestFrame(rtc::FenzChannelRecord).get(), taken ? offered.get() : before.get());
}

void TestDeliverTask::channelsAreCountedApart()
{
    DeliverTask *task = DeliverTask::instance();
    DeliveredFrames delivered;
    // One frame object goes to both channels. The record channel then gets a second one, so its
    // newest must differ from the main channel's, which the last two checks compare by pointer.
    const auto recorded = frame(2, 2, 16);
    task->deliverFrame(rtc::FenzChannelRecord, recorded);
    task->deliverFrame(rtc::FenzChannelRecord, frame(2, 2, 16));
    task->deliverFrame(rtc::FenzChannelMain, recorded);
    QCOMPARE(delivered.count(rtc::FenzChannelRecord), quint64(2));
    QCOMPARE(delivered.count(rtc::FenzChannelMain), quint64(1));
    QCOMPARE(task->latestFrame(rtc::FenzChannelMain).get(), recorded.get());
    QVERIFY(task->latestFrame(rtc::FenzChannelRecord).get() != recorded.get());
}

void TestDeliverTask::deliveriesFromManyThreadsAreAllCounted()
{
    DeliveredFrames delivered;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([]() {
            for (int n = 0; n < 50; ++n)
                DeliverTask::instance()->deliverFrame(rtc::FenzChannelRecord, frame(2, 1, 8));
        });
    for (std::thread &thread : threads)
        thread.join();
    // Four threads with 50 deliveries each make 200. The count is read only after all threads are
    // joined, so a smaller number means lost deliveries.
    QCOMPARE(delivered.count(rtc::FenzChannelRecord), quint64(200));
}

void TestDeliverTask::watermarkIsPlacedAsOnTheTile_data()
{
    QTest::addColumn<bool>("marked");
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<bool>("red");
    // A 400 x 300 camera picture at (1480, 0): the mark is 30 high, 60 wide, at (16, 12).
    QTest::newRow("inside the mark") << true << QPoint(1480 + 16, 12) << true;
    // The mark spans 60 columns from 16 and 30 rows from 12, so its last pixel is at 16 + 59 = 75
    // and 12 + 29 = 41. Column 15 and row 42 in the next rows lie just outside.
    QTest::newRow("last pixel of the mark") << true << QPoint(1480 + 75, 41) << true;
    QTest::newRow("left of the mark") << true << QPoint(1480 + 15, 20) << false;
    QTest::newRow("below the mark") << true << QPoint(1480 + 30, 42) << false;
    QTest::newRow("no watermark") << false << QPoint(1480 + 30, 20) << false;
}

void TestDeliverTask::watermarkIsPlacedAsOnTheTile()
{
    QFETCH(bool, marked);
    QFETCH(QPoint, point);
    QFETCH(bool, red);
    // The image is twice as wide as high, and the 60 x 30 mark expected in the table keeps that
    // shape.
    QImage mark(40, 20, QImage::Format_ARGB32);
    mark.fill(Qt::red);
    if (marked)
        WaterMarker::instance()->setWatermarkImage(mark);
    QImage picture(1920, 1080, QImage::Format_ARGB32);
    picture.fill(Qt::black);
    WaterMarker::instance()->mergeRgbWatermark(picture, 1480, 0, 400, 300);
    // The pixel must be exactly opaque red to count as marked, so blending with the black picture
    // at the edge would fail the inside rows.
    QCOMPARE(picture.pixel(point) == QColor(Qt::red).rgb(), red);
}

QTEST_MAIN(TestDeliverTask)
#include "tst_delivertask.moc"
