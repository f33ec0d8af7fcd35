#include "Forms/ScreenShare/capturedimage.h"
#include "Forms/ScreenShare/desktopframe.h"

#include <QTest>

#include <memory>
#include <vector>

namespace {

// A captured picture as a capturer hands it out: rows padded to its stride, each pixel
// (x, y) coloured from its place, the padding filled with a colour that must never show.
class PaddedFrame : public DesktopFrame
{
public:
    PaddedFrame(int width, int height, int stride, std::vector<uint8_t> *buffer)
        : DesktopFrame(width, height, stride, buffer->data())
    { }

    static std::unique_ptr<std::vector<uint8_t>> fill(int width, int height, int stride)
    {
        auto buffer = std::make_unique<std::vector<uint8_t>>(size_t(stride) * size_t(height), 0xEE);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                uint8_t *p = buffer->data() + size_t(y) * size_t(stride) + size_t(x) * 4u;
                p[0] = uint8_t(x * 7); // blue
                p[1] = uint8_t(y * 11); // green
                p[2] = 0x40; // red
                p[3] = 0x00; // no colour
            }
        }
        return buffer;
    }
};

} // namespace

// A captured frame becomes an image of its own, read with its real stride.
class TestCapturedImage : public QObject
{
    Q_OBJECT
private slots:
    void rowsFollowTheFrameStride_data();
    void rowsFollowTheFrameStride();
    void imageOutlivesTheCapturerBuffer();
    void unusableFramesGiveNoImage_data();
    void unusableFramesGiveNoImage();
};

void TestCapturedImage::rowsFollowTheFrameStride_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("stride");
    QTest::newRow("tight rows") << 33 << 17 << 33 * 4;
    QTest::newRow("rows padded to 64 bytes") << 33 << 17 << 192;
    QTest::newRow("one pixel, wide row") << 1 << 1 << 64;
    QTest::newRow("one column") << 1 << 9 << 16;
}

void TestCapturedImage::rowsFollowTheFrameStride()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, stride);
    auto buffer = PaddedFrame::fill(width, height, stride);
    PaddedFrame frame(width, height, stride, buffer.get());
    const QImage image = capturedImage(&frame);
    QCOMPARE(image.size(), QSize(width, height));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const QRgb pixel = image.pixel(x, y);
            QCOMPARE(qBlue(pixel), int(uint8_t(x * 7)));
            QCOMPARE(qGreen(pixel), int(uint8_t(y * 11)));
            QCOMPARE(qRed(pixel), 0x40);
            // The byte that carries no colour does not make the picture see-through.
            QCOMPARE(qAlpha(pixel), 255);
        }
    }
}

void TestCapturedImage::imageOutlivesTheCapturerBuffer()
{
    auto buffer = PaddedFrame::fill(20, 10, 96);
    QImage image;
    {
        PaddedFrame frame(20, 10, 96, buffer.get());
        image = capturedImage(&frame);
    }
    // The capturer frees its buffer (or writes the next picture into it).
    buffer.reset();
    QCOMPARE(qGreen(image.pixel(19, 9)), 99);
    QCOMPARE(qBlue(image.pixel(19, 9)), 133);
}

void TestCapturedImage::unusableFramesGiveNoImage_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("stride");
    QTest::newRow("no width") << 0 << 10 << 64;
    QTest::newRow("no height") << 10 << 0 << 64;
    QTest::newRow("stride shorter than a row") << 10 << 4 << 36;
}

void TestCapturedImage::unusableFramesGiveNoImage()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, stride);
    std::vector<uint8_t> buffer(256, 0);
    PaddedFrame frame(width, height, stride, &buffer);
    QVERIFY(capturedImage(&frame).isNull());
    QVERIFY(capturedImage(nullptr).isNull());
}

QTEST_MAIN(TestCapturedImage)
#include "tst_capturedimage.moc"
