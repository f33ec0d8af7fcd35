/*
 * Checks the rectangle arithmetic of CaptureGeometry and the copying of a BasicDesktopFrame on
 * fixed values, so no screen or application object is needed. The three geometry tests are table
 * driven: a _data slot lays out the inputs with the expected result, and the slot of the same name
 * runs once per row. The two frame tests build a frame by hand and copy it with copyOf.
 */
#include "Forms/ScreenShare/basicdesktopframe.h"
#include "Forms/ScreenShare/capturegeometry.h"

#include <QTest>

#include <cstring>
#include <vector>

namespace {

// A frame over a caller's buffer whose rows are longer than their pixels.
class PaddedFrame : public DesktopFrame
{
public:
    PaddedFrame(int width, int height, int stride, uint8_t *data)
        : DesktopFrame(width, height, stride, data)
    { }
};

} // namespace

class TestCaptureGeometry : public QObject
{
    Q_OBJECT
private slots:
    void shrunkRegion_data();
    void shrunkRegion();
    void cutToWidth_data();
    void cutToWidth();
    void screenHolding_data();
    void screenHolding();
    void copyOfCopiesRowsAcrossStrides();
    void frameOfNegativeSizeIsEmpty();
};

void TestCaptureGeometry::shrunkRegion_data()
{
    QTest::addColumn<QRect>("target");
    QTest::addColumn<QRect>("region");
    QTest::newRow("full hd screen") << QRect(0, 0, 1920, 1080) << QRect(5, 5, 1910, 1070);
    QTest::newRow("window elsewhere") << QRect(100, 40, 300, 200) << QRect(105, 45, 290, 190);
    // The margin of 5 goes off both sides, so 10 - 2 * 5 leaves a size of 0 while the corner still
    // moves in to (15, 15).
    QTest::newRow("exactly the frame") << QRect(10, 10, 10, 10) << QRect(15, 15, 0, 0);
    // Here 6 - 10 and 3 - 10 would be negative; the size stops at 0, so callers never get an
    // inverted rectangle.
    QTest::newRow("tiny window") << QRect(10, 10, 6, 3) << QRect(15, 15, 0, 0);
    QTest::newRow("one pixel tall") << QRect(0, 0, 400, 1) << QRect(5, 5, 390, 0);
}

void TestCaptureGeometry::shrunkRegion()
{
    QFETCH(QRect, target);
    QFETCH(QRect, region);
    const QRect shrunk = CaptureGeometry::shrunkRegion(target, 5);
    QCOMPARE(shrunk, region);
    QVERIFY(shrunk.width() >= 0 && shrunk.height() >= 0);
}

void TestCaptureGeometry::cutToWidth_data()
{
    QTest::addColumn<QRect>("rect");
    QTest::addColumn<int>("maxWidth");
    QTest::addColumn<QRect>("cut");
    QTest::newRow("narrower") << QRect(10, 20, 800, 600) << 1920 << QRect(10, 20, 800, 600);
    // Only the width is cut, from 2500 to 1920; the left edge stays at -50 although it lies off
    // the screen.
    QTest::newRow("wider than the primary screen")
        << QRect(-50, 0, 2500, 900) << 1920 << QRect(-50, 0, 1920, 900);
    // A limit of 0 means no limit, not an empty rectangle.
    QTest::newRow("no primary screen") << QRect(0, 0, 2500, 900) << 0 << QRect(0, 0, 2500, 900);
}

void TestCaptureGeometry::cutToWidth()
{
    QFETCH(QRect, rect);
    QFETCH(int, maxWidth);
    QFETCH(QRect, cut);
    QCOMPARE(CaptureGeometry::cutToWidth(rect, maxWidth), cut);
}

void TestCaptureGeometry::screenHolding_data()
{
    QTest::addColumn<QRect>("window");
    QTest::addColumn<int>("screen");
    QTest::newRow("left screen") << QRect(100, 100, 400, 300) << 0;
    // The centre decides, not the left edge: 1700 + 600 / 2 = 2000, which is past the boundary at
    // 1920. In the next row it is 1500 + 300 = 1800, still on the left.
    QTest::newRow("straddling, centre on the right") << QRect(1700, 100, 600, 300) << 1;
    QTest::newRow("straddling, centre on the left") << QRect(1500, 100, 600, 300) << 0;
    QTest::newRow("right screen") << QRect(2000, 500, 300, 200) << 1;
    QTest::newRow("centre off every screen") << QRect(3000, 2000, 100, 100) << -1;
}

void TestCaptureGeometry::screenHolding()
{
    QFETCH(QRect, window);
    QFETCH(int, screen);
    const QVector<QRect> screens { QRect(0, 0, 1920, 1080), QRect(1920, 0, 1280, 1024) };
    QCOMPARE(CaptureGeometry::screenHolding(screens, window), screen);
}

void TestCaptureGeometry::copyOfCopiesRowsAcrossStrides()
{
    const int width = 3;
    const int height = 2;
    const int stride = 20; // 12 bytes of pixels, 8 of padding
    // The padding holds 238, while pixel bytes run from 0 to 11 and from 100 to 111, so padding
    // copied as pixels would show up in the comparison.
    std::vector<uint8_t> buffer(size_t(stride * height), 0xEE);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width * 4; ++x)
            buffer[size_t(y * stride + x)] = uint8_t(y * 100 + x);
    PaddedFrame source(width, height, stride, buffer.data());

    std::unique_ptr<BasicDesktopFrame> copy(BasicDesktopFrame::copyOf(source));
    QCOMPARE(copy->width(), width);
    QCOMPARE(copy->height(), height);
    QCOMPARE(copy->stride(), width * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width * 4; ++x)
            QCOMPARE(int(copy->data()[y * copy->stride() + x]), y * 100 + x);
}

void TestCaptureGeometry::frameOfNegativeSizeIsEmpty()
{
    // A negative width becomes 0 and takes the stride with it; the copy below must cope with a
    // frame that has no pixels.
    BasicDesktopFrame frame(-4, 7);
    QCOMPARE(frame.width(), 0);
    QCOMPARE(frame.stride(), 0);
    std::unique_ptr<BasicDesktopFrame> copy(BasicDesktopFrame::copyOf(frame));
    QCOMPARE(copy->width(), 0);
}

QTEST_APPLESS_MAIN(TestCaptureGeometry)
#include "tst_capturegeometry.moc"
