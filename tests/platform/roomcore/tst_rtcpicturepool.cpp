/*
 * Checks a pool that lends pixel blocks to QImages and takes a block back when the last QImage
 * sharing it goes. The tests tell reuse from a new allocation by comparing constBits() addresses,
 * and read keptBlocks() for the blocks waiting in the pool, which leaves out those still in
 * pictures. Each test makes its own pool, so no state passes between them. They cover reuse,
 * sharing, release on another thread, a change of size, the limit on kept blocks, a pool destroyed
 * first and requests that yield a null picture.
 */
#include "roomcore/rtcpicturepool.h"

#include <QImage>
#include <QTest>

#include <thread>
#include <vector>

// The pictures of a video stream, their pixels used again once every copy has gone.
class TestRtcPicturePool : public QObject
{
    Q_OBJECT
private slots:
    void aPictureLetGoLendsItsPixelsToTheNext();
    void aPictureStillHeldIsNeverHandedOutAgain();
    void aPictureLetGoOnAnotherThreadComesBack();
    void aNewSizeTakesNoBlockOfTheOldOne();
    void onlyTheKeptNumberOfBlocksStays();
    void picturesOutliveTheirPool();
    void refusedPictures_data();
    void refusedPictures();
};

void TestRtcPicturePool::aPictureLetGoLendsItsPixelsToTheNext()
{
    RtcPicturePool pool;
    const uchar *first = nullptr;
    {
        QImage picture = pool.take(QSize(64, 32), QImage::Format_RGB32);
        QCOMPARE(picture.size(), QSize(64, 32));
        QCOMPARE(picture.format(), QImage::Format_RGB32);
        // 64 pixels of 4 bytes make rows of 256 bytes, with no padding between them.
        QCOMPARE(picture.bytesPerLine(), 64 * 4);
        picture.fill(Qt::red);
        first = picture.constBits();
        QImage shown = picture; // a viewer's copy: the block comes back after both
    }
    QCOMPARE(pool.keptBlocks(), 1);
    QImage next = pool.take(QSize(64, 32), QImage::Format_RGB32);
    QCOMPARE(next.constBits(), first);
    // The waiting block went into next, so the count falls from 1 to 0.
    QCOMPARE(pool.keptBlocks(), 0);
}

void TestRtcPicturePool::aPictureStillHeldIsNeverHandedOutAgain()
{
    RtcPicturePool pool;
    QImage held = pool.take(QSize(8, 8), QImage::Format_ARGB32);
    held.fill(Qt::blue);
    const QImage shown = held; // the processor's frame, still on screen
    // Drops one of two references; shown still holds the block, so it must not return to the pool.
    held = QImage();
    // Each round releases its picture at the closing brace, so later rounds draw on a pool that
    // has had a block back.
    for (int i = 0; i < 4; ++i) {
        QImage other = pool.take(QSize(8, 8), QImage::Format_ARGB32);
        QVERIFY(other.constBits() != shown.constBits());
        other.fill(Qt::green);
    }
    QCOMPARE(shown.pixelColor(3, 3), QColor(Qt::blue));
}

void TestRtcPicturePool::aPictureLetGoOnAnotherThreadComesBack()
{
    RtcPicturePool pool;
    QImage picture = pool.take(QSize(16, 16), QImage::Format_RGB32);
    const uchar *pixels = picture.constBits();
    // Moving the picture into the lambda leaves the thread with the last reference, so the release
    // happens there.
    std::thread viewer([held = std::move(picture)]() mutable { held = QImage(); });
    viewer.join();
    QCOMPARE(pool.keptBlocks(), 1);
    QCOMPARE(pool.take(QSize(16, 16), QImage::Format_RGB32).constBits(), pixels);
}

void TestRtcPicturePool::aNewSizeTakesNoBlockOfTheOldOne()
{
    RtcPicturePool pool;
    // Two small blocks are out: one returns before the size changes, the other after it.
    QImage small = pool.take(QSize(4, 4), QImage::Format_RGB32);
    QImage late = pool.take(QSize(4, 4), QImage::Format_RGB32);
    small = QImage();
    QCOMPARE(pool.keptBlocks(), 1);
    // A larger picture written whole in a block of the small size would write past it
    // (the address sanitizer's report).
    QImage large = pool.take(QSize(640, 360), QImage::Format_RGB32);
    large.fill(Qt::white);
    QCOMPARE(pool.keptBlocks(), 0);
    late = QImage(); // an old size coming back late is not kept
    QCOMPARE(pool.keptBlocks(), 0);
}

void TestRtcPicturePool::onlyTheKeptNumberOfBlocksStays()
{
    RtcPicturePool pool(3);
    std::vector<QImage> out;
    // All five are held at once, so they need five separate blocks; clearing them offers five back
    // to a pool that keeps three.
    for (int i = 0; i < 5; ++i)
        out.push_back(pool.take(QSize(8, 8), QImage::Format_RGB32));
    out.clear();
    QCOMPARE(pool.keptBlocks(), 3);
}

void TestRtcPicturePool::picturesOutliveTheirPool()
{
    QImage picture;
    {
        RtcPicturePool pool;
        picture = pool.take(QSize(8, 8), QImage::Format_RGB32);
    }
    // The picture is the only reference, so fill() does not detach and writes into the pool's own
    // block.
    picture.fill(Qt::yellow);
    QCOMPARE(picture.pixelColor(0, 0), QColor(Qt::yellow));
    picture = QImage(); // its block goes with it: the leak check says if not
}

void TestRtcPicturePool::refusedPictures_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("format");
    QTest::newRow("empty") << QSize(0, 10) << int(QImage::Format_RGB32);
    QTest::newRow("negative") << QSize(-4, 4) << int(QImage::Format_RGB32);
    QTest::newRow("invalid format") << QSize(4, 4) << int(QImage::Format_Invalid);
    // The size is valid here, so the format alone causes the refusal.
    QTest::newRow("64 bits a pixel") << QSize(4, 4) << int(QImage::Format_RGBA64);
}

void TestRtcPicturePool::refusedPictures()
{
    QFETCH(QSize, size);
    QFETCH(int, format);
    RtcPicturePool pool;
    QVERIFY(pool.take(size, QImage::Format(format)).isNull());
    QCOMPARE(pool.keptBlocks(), 0);
}

QTEST_GUILESS_MAIN(TestRtcPicturePool)
#include "tst_rtcpicturepool.moc"
