/*
 * Checks a fixed-size pool that copies canvas pictures into shared video frames. copyOf packs the
 * rows into a free frame, or returns null when every frame is held or the picture is unsuitable.
 * Dropping the last reference, on whichever thread, makes the frame available again, and a frame
 * still held stays valid after its pool is destroyed.
 */
#include "managers/RecordManager/recordframepool.h"

#include <QTest>

#include <cstring>
#include <thread>

// The frames handed to the delivery are copies that come back when dropped.
class TestRecordFramePool : public QObject
{
    Q_OBJECT
private slots:
    void frameIsACopyOfTheCanvas();
    void paddedRowsArePacked();
    void everyFrameHeldRefusesTheCopy();
    void frameDroppedOnAnotherThreadIsReused();
    void frameOutlivesThePool();
    void pictureOfAnotherDepthIsRefused();
};

namespace {

QImage canvas(QColor colour)
{
    QImage image(64, 36, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

// The frame data is a byte array, so memcpy reads the pixel without relying on its alignment.
QRgb firstPixel(const rtc::VideoFrame &frame)
{
    QRgb pixel = 0;
    std::memcpy(&pixel, frame.data.data(), sizeof pixel);
    return pixel;
}

} // namespace

void TestRecordFramePool::frameIsACopyOfTheCanvas()
{
    RecordFramePool pool(2);
    QImage picture = canvas(Qt::red);
    const std::shared_ptr<rtc::VideoFrame> frame = pool.copyOf(picture);
    QVERIFY(frame);
    QCOMPARE(frame->width, 64);
    QCOMPARE(frame->height, 36);
    QCOMPARE(frame->data.size(), size_t(64 * 36 * 4));
    QVERIFY(frame->data.data() != picture.constBits());
    // The next composition rewrites the canvas in place.
    picture.fill(Qt::blue);
    QCOMPARE(firstPixel(*frame), QColor(Qt::red).rgb());
    QRgb last = 0;
    std::memcpy(&last, frame->data.data() + frame->data.size() - 4, sizeof last);
    QCOMPARE(last, QColor(Qt::red).rgb());
}

void TestRecordFramePool::paddedRowsArePacked()
{
    // 3 pixels of 4 bytes, rows padded to 16 bytes by the buffer.
    uchar pixels[16 * 2] = {};
    // Only the first 12 bytes of each 16-byte row are pixels; the 4 padding bytes stay 0 and would
    // show up in a copy that included them.
    for (int i = 0; i < 12; ++i) {
        pixels[i] = 1;
        pixels[16 + i] = 2;
    }
    const QImage picture(pixels, 3, 2, 16, QImage::Format_ARGB32);
    RecordFramePool pool(1);
    const std::shared_ptr<rtc::VideoFrame> frame = pool.copyOf(picture);
    QVERIFY(frame);
    // Packed, the picture takes 3 * 2 * 4 = 24 bytes instead of 32. Byte 11 ends the first row and
    // byte 12 must already belong to the second.
    QCOMPARE(frame->data.size(), size_t(24));
    QCOMPARE(int(frame->data[11]), 1);
    QCOMPARE(int(frame->data[12]), 2);
}

void TestRecordFramePool::everyFrameHeldRefusesTheCopy()
{
    RecordFramePool pool(2);
    std::shared_ptr<rtc::VideoFrame> a = pool.copyOf(canvas(Qt::red));
    std::shared_ptr<rtc::VideoFrame> b = pool.copyOf(canvas(Qt::green));
    QVERIFY(a && b);
    QVERIFY(!pool.copyOf(canvas(Qt::blue)));
    // Still held frames keep their pictures.
    QCOMPARE(firstPixel(*a), QColor(Qt::red).rgb());
    QCOMPARE(firstPixel(*b), QColor(Qt::green).rgb());

    // Kept for comparing addresses after the reset, never for reading through it.
    const rtc::VideoFrame *aAddress = a.get();
    a.reset();
    const std::shared_ptr<rtc::VideoFrame> c = pool.copyOf(canvas(Qt::blue));
    QVERIFY(c);
    QCOMPARE(c.get(), aAddress);
    QCOMPARE(firstPixel(*c), QColor(Qt::blue).rgb());
    QCOMPARE(firstPixel(*b), QColor(Qt::green).rgb());
}

void TestRecordFramePool::frameDroppedOnAnotherThreadIsReused()
{
    RecordFramePool pool(1);
    std::shared_ptr<rtc::VideoFrame> frame = pool.copyOf(canvas(Qt::red));
    QVERIFY(frame);
    // Moving the pointer in leaves this thread without a reference, so the reset inside the thread
    // is the one that releases the frame.
    std::thread reader([held = std::move(frame)]() mutable {
        // The delivery reads the pixels, then lets go.
        volatile uint8_t sum = 0;
        for (uint8_t byte : held->data)
            sum = uint8_t(sum + byte);
        held.reset();
    });
    // The join puts the release before the next copyOf, which can succeed only if the pool's
    // single frame has come back.
    reader.join();
    const std::shared_ptr<rtc::VideoFrame> again = pool.copyOf(canvas(Qt::green));
    QVERIFY(again);
    QCOMPARE(firstPixel(*again), QColor(Qt::green).rgb());
}

void TestRecordFramePool::frameOutlivesThePool()
{
    std::shared_ptr<rtc::VideoFrame> frame;
    {
        RecordFramePool pool(1);
        frame = pool.copyOf(canvas(Qt::red));
    }
    QVERIFY(frame);
    QCOMPARE(firstPixel(*frame), QColor(Qt::red).rgb());
    frame.reset(); // freed, not returned to a pool that is gone
}

void TestRecordFramePool::pictureOfAnotherDepthIsRefused()
{
    RecordFramePool pool(1);
    // Three bytes per pixel do not fit the frame's four-byte layout.
    QImage picture(8, 8, QImage::Format_RGB888);
    picture.fill(Qt::red);
    QVERIFY(!pool.copyOf(picture));
    QVERIFY(!pool.copyOf(QImage()));
    // The pool holds one frame, so this copy also proves that the two refusals did not use it up.
    QVERIFY(pool.copyOf(canvas(Qt::red)));
}

QTEST_MAIN(TestRecordFramePool)
#include "tst_recordframepool.moc"
