/*
 * Checks how a recording picture is built, from plain geometry to finished pixels. The placement
 * and crop tests call static RecordLayout functions on sizes alone. The pixel tests drive
 * RecordCompositor, which draws a source and then a camera tile onto one canvas that persists
 * between calls. Its static helpers scaleInto and copyOpaque run on small hand-made images,
 * including input they must refuse. The two-coloured pictures turn a shifted, mirrored or badly
 * cropped result into a wrong colour at a chosen point.
 */
#include "managers/RecordManager/recordcompositor.h"
#include "managers/RecordManager/recordlayout.h"

#include <QPainter>
#include <QTest>

#include <vector>

// Where the recording places its source and camera, and what lands in the canvas.
class TestRecordCompositor : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs a slot once for each row added by its partner ending in _data, so the two names
    // must keep matching.
    void sourcePlacement_data();
    void sourcePlacement();
    void cameraCrop_data();
    void cameraCrop();
    void composedPixels_data();
    void composedPixels();
    void placeholderIsCopiedPixelForPixel();
    void scaleRefusesPartsOutsideThePictures_data();
    void scaleRefusesPartsOutsideThePictures();
    void capturedPicturesAreCopiedOpaque_data();
    void capturedPicturesAreCopiedOpaque();
    void badCapturedPicturesAreRefused_data();
    void badCapturedPicturesAreRefused();
};

namespace {

// The captured-picture test writes these two colours as raw 0xC81E1E and 0x1EC81E, so they have to
// change together.
const QColor kLeft(200, 30, 30);
const QColor kRight(30, 200, 30);
const QColor kCameraEdge(20, 20, 220);
const QColor kCameraMiddle(230, 220, 40);

// Left half one colour, right half another.
QImage halves(QSize size, QImage::Format format = QImage::Format_ARGB32)
{
    QImage image(size, format);
    QPainter painter(&image);
    painter.fillRect(QRect(0, 0, size.width() / 2, size.height()), kLeft);
    // The right part takes what the left one leaves, so an odd width is covered too: 5 columns
    // split into 2 and 3. A new QImage holds undefined pixels, so none may stay unpainted.
    painter.fillRect(QRect(size.width() / 2, 0, size.width() - size.width() / 2, size.height()),
                     kRight);
    return image;
}

// A 16:9 camera picture whose parts outside the centred 4:3 crop are another colour.
QImage camera1280x720()
{
    QImage image(1280, 720, QImage::Format_RGB32);
    image.fill(kCameraEdge);
    // The temporary painter ends with this statement, before the image is returned. The middle is
    // 720 * 4 / 3 = 960 wide and starts at (1280 - 960) / 2 = 160, so a shifted crop brings the
    // edge colour into the tile.
    QPainter(&image).fillRect(QRect(160, 0, 960, 720), kCameraMiddle);
    return image;
}

// Scaling may round a channel, hence the tolerance of 2. Alpha is not compared, so callers check
// it themselves.
bool near(QRgb a, QColor b)
{
    return qAbs(qRed(a) - b.red()) <= 2 && qAbs(qGreen(a) - b.green()) <= 2
        && qAbs(qBlue(a) - b.blue()) <= 2;
}

// The picture of a camera that is off, as the recording shows it: the seat's background
// colour with the teacher icon, 160 x 160, in the middle of the 400 x 300 tile.
QImage noCameraPicture()
{
    QImage image(400, 300, QImage::Format_ARGB32);
    QPainter painter(&image);
    painter.fillRect(image.rect(), QColor(QStringLiteral("#3D3470")));
    // The comparison with this picture is exact, so the filtering matters when the icon is
    // resized. The margins centre it: (400 - 160) / 2 = 120 and (300 - 160) / 2 = 70.
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRect(120, 70, 160, 160),
                      QImage(QStringLiteral(":/seat/res/default/seat/ic_teacher_bg.png")));
    return image;
}

} // namespace

void TestRecordCompositor::sourcePlacement_data()
{
    QTest::addColumn<QSize>("source");
    QTest::addColumn<bool>("fullFrame");
    QTest::addColumn<QRect>("expected");
    // Without full frame the source gets the left 1440 x 1080 of the canvas. A width of 1920
    // shrinks by 0.75 to 1440 x 810, and the 270 spare rows are split into 135 above and 135
    // below.
    QTest::newRow("16:9 screen") << QSize(1920, 1080) << false << QRect(0, 135, 1440, 810);
    QTest::newRow("16:9 screen, full frame")
        << QSize(1920, 1080) << true << QRect(0, 0, 1920, 1080);
    QTest::newRow("4:3 board fills the area")
        << QSize(1440, 1080) << false << QRect(0, 0, 1440, 1080);
    QTest::newRow("small board scaled up") << QSize(960, 720) << false << QRect(0, 0, 1440, 1080);
    // The height already fits, so the scale is 1 and the spare width is split: (1440 - 500) / 2 =
    // 470, or (1920 - 500) / 2 = 710 in full frame.
    QTest::newRow("very tall") << QSize(500, 1080) << false << QRect(470, 0, 500, 1080);
    QTest::newRow("very tall, full frame") << QSize(500, 1080) << true << QRect(710, 0, 500, 1080);
    QTest::newRow("4:3 board, full frame")
        << QSize(1440, 1080) << true << QRect(240, 0, 1440, 1080);
    // Scaling by 1440 / 4000 gives a height of 0.36, which would round to nothing. One row is
    // kept, at (1080 - 1) / 2 = 539 in whole numbers.
    QTest::newRow("one-pixel strip keeps a row")
        << QSize(4000, 1) << false << QRect(0, 539, 1440, 1);
    QTest::newRow("empty") << QSize(0, 0) << false << QRect();
    QTest::newRow("no height") << QSize(100, 0) << true << QRect();
}

void TestRecordCompositor::sourcePlacement()
{
    QFETCH(QSize, source);
    QFETCH(bool, fullFrame);
    QFETCH(QRect, expected);
    QCOMPARE(RecordLayout::sourceRect(source, fullFrame), expected);
}

void TestRecordCompositor::cameraCrop_data()
{
    QTest::addColumn<QSize>("camera");
    QTest::addColumn<QRect>("expected");
    QTest::newRow("1280x720") << QSize(1280, 720) << QRect(160, 0, 960, 720);
    QTest::newRow("640x480 whole") << QSize(640, 480) << QRect(0, 0, 640, 480);
    // Too tall for 4:3, so the full width stays and rows are cut: 480 * 3 / 4 = 360 high, from
    // (640 - 360) / 2 = 140.
    QTest::newRow("portrait") << QSize(480, 640) << QRect(0, 140, 480, 360);
    QTest::newRow("empty") << QSize() << QRect();
}

void TestRecordCompositor::cameraCrop()
{
    QFETCH(QSize, camera);
    QFETCH(QRect, expected);
    QCOMPARE(RecordLayout::cameraCrop(camera), expected);
}

void TestRecordCompositor::composedPixels_data()
{
    QTest::addColumn<QSize>("source");
    QTest::addColumn<int>("format");
    QTest::addColumn<bool>("fullFrame");
    QTest::addColumn<bool>("camera");
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<QColor>("expected");
    const QColor background = RecordLayout::background();
    const QColor placeholder(QStringLiteral("#3D3470"));
    const int argb = QImage::Format_ARGB32;
    const QSize screen(1920, 1080);
    QTest::newRow("screen, left half")
        << screen << argb << false << true << QPoint(10, 540) << kLeft;
    QTest::newRow("screen, right half")
        << screen << argb << false << true << QPoint(1430, 540) << kRight;
    // The scaled screen covers rows 135 to 944, so 134 and 945 are the nearest background rows and
    // a shift by one row is noticed.
    QTest::newRow("letterbox above")
        << screen << argb << false << true << QPoint(700, 134) << background;
    QTest::newRow("first source row")
        << screen << argb << false << true << QPoint(10, 135) << kLeft;
    QTest::newRow("letterbox below")
        << screen << argb << false << true << QPoint(700, 945) << background;
    // The tile spans columns 1480 to 1879 and rows 0 to 299. Column 1460 lies in the gap after the
    // source area, which ends at 1439, and column 1900 in the strip right of the tile.
    QTest::newRow("column before the tile")
        << screen << argb << false << true << QPoint(1460, 100) << background;
    QTest::newRow("column after the tile")
        << screen << argb << false << true << QPoint(1900, 100) << background;
    QTest::newRow("below the tile")
        << screen << argb << false << true << QPoint(1600, 600) << background;
    QTest::newRow("tile, first pixel")
        << screen << argb << false << true << QPoint(1480, 0) << kCameraMiddle;
    QTest::newRow("tile, last pixel")
        << screen << argb << false << true << QPoint(1879, 299) << kCameraMiddle;
    QTest::newRow("no camera, placeholder")
        << screen << argb << false << false << QPoint(1485, 5) << placeholder;
    QTest::newRow("full frame, right edge")
        << screen << argb << true << true << QPoint(1919, 540) << kRight;
    QTest::newRow("full frame, where the tile was")
        << screen << argb << true << true << QPoint(1600, 100) << kRight;
    QTest::newRow("tall source, left of it")
        << QSize(500, 1080) << argb << false << true << QPoint(469, 500) << background;
    QTest::newRow("tall source, its first column")
        << QSize(500, 1080) << argb << false << true << QPoint(470, 500) << kLeft;
    QTest::newRow("24-bit source")
        << screen << int(QImage::Format_RGB888) << false << true << QPoint(1430, 540) << kRight;
    QTest::newRow("no source, background")
        << QSize() << argb << false << true << QPoint(700, 540) << background;
}

void TestRecordCompositor::composedPixels()
{
    QFETCH(QSize, source);
    QFETCH(int, format);
    QFETCH(bool, fullFrame);
    QFETCH(bool, camera);
    QFETCH(QPoint, point);
    QFETCH(QColor, expected);

    RecordCompositor compositor;
    // Leftovers of an earlier picture must not show through.
    compositor.composeSource(halves(QSize(1920, 1080)).mirrored(true, false), true);
    // An empty size gives halves() nothing to paint on, so a null image is passed instead. It must
    // still clear the source area, or the mirrored picture drawn before would show at (700, 540).
    compositor.composeSource(source.isEmpty() ? QImage() : halves(source, QImage::Format(format)),
                             fullFrame);
    // In full frame the source covers the tile's place, and composing the camera afterwards would
    // paint over it. The return value tells a drawn camera picture (true) from the placeholder
    // (false).
    if (!fullFrame) {
        const QImage picture = camera1280x720();
        QCOMPARE(compositor.composeCamera(camera ? &picture : nullptr), camera);
    }
    const QRgb pixel = compositor.canvas().pixel(point);
    QVERIFY2(
        near(pixel, expected),
        qPrintable(QStringLiteral("%1 instead of %2").arg(QColor(pixel).name(), expected.name())));
    // The box filter may round a full alpha down by a step or two.
    QVERIFY2(qAlpha(pixel) >= 250, qPrintable(QString::number(qAlpha(pixel))));
}

void TestRecordCompositor::placeholderIsCopiedPixelForPixel()
{
    RecordCompositor compositor;
    QVERIFY(!compositor.composeCamera(nullptr));
    const QImage tile = compositor.canvas().copy(RecordLayout::cameraTile());
    // QImage equality covers format and size as well as pixels. If the icon resource failed to
    // load, both pictures would lack it and still match, which is why the centre pixel is checked
    // next.
    QCOMPARE(tile, noCameraPicture());
    // The teacher icon lies in the middle of the placeholder.
    QVERIFY(tile.pixel(200, 150) != QColor(QStringLiteral("#3D3470")).rgb());
    QCOMPARE(tile.pixel(10, 10), QColor(QStringLiteral("#3D3470")).rgb());
}

void TestRecordCompositor::scaleRefusesPartsOutsideThePictures_data()
{
    QTest::addColumn<QRect>("from");
    QTest::addColumn<QRect>("to");
    QTest::addColumn<bool>("drawn");
    QTest::newRow("inside") << QRect(0, 0, 10, 10) << QRect(0, 0, 20, 20) << true;
    // Columns 5 to 14 are asked of a source 10 wide; the next row reaches 90 + 20 = 110 in a
    // target of 100.
    QTest::newRow("source part too wide") << QRect(5, 0, 10, 10) << QRect(0, 0, 20, 20) << false;
    QTest::newRow("target part past the edge")
        << QRect(0, 0, 10, 10) << QRect(90, 90, 20, 20) << false;
    QTest::newRow("negative place") << QRect(0, 0, 10, 10) << QRect(-1, 0, 20, 20) << false;
    QTest::newRow("empty source part") << QRect(0, 0, 0, 10) << QRect(0, 0, 20, 20) << false;
}

void TestRecordCompositor::scaleRefusesPartsOutsideThePictures()
{
    QFETCH(QRect, from);
    QFETCH(QRect, to);
    QFETCH(bool, drawn);
    QImage source(10, 10, QImage::Format_ARGB32);
    source.fill(kLeft);
    QImage target(100, 100, QImage::Format_ARGB32);
    target.fill(Qt::black);
    // One flag is checked twice: against the return value, and against whether pixel (0, 0) turned
    // from black to the source colour.
    QCOMPARE(RecordCompositor::scaleInto(source, from, target, to), drawn);
    QCOMPARE(near(target.pixel(0, 0), kLeft), drawn);
}

void TestRecordCompositor::capturedPicturesAreCopiedOpaque_data()
{
    QTest::addColumn<int>("fourthByte");
    QTest::addColumn<int>("padding");
    // A 24-bit screen read as 32-bit pixels: the fourth byte is whatever the server left.
    QTest::newRow("fourth byte 0") << 0x00 << 0;
    QTest::newRow("fourth byte 0, padded rows") << 0x00 << 12;
    QTest::newRow("fourth byte 0x7f") << 0x7F << 0;
    QTest::newRow("already opaque") << 0xFF << 4;
}

void TestRecordCompositor::capturedPicturesAreCopiedOpaque()
{
    QFETCH(int, fourthByte);
    QFETCH(int, padding);
    const QSize size(40, 30);
    // Written through a 32-bit RGB image, which keeps the fourth byte as it is stored.
    const int stride = size.width() * 4 + padding;
    // The padding keeps the value 0xEE, so a copy that ignored the stride would pick up pixels of
    // neither colour.
    std::vector<uchar> pixels(size_t(stride) * size.height(), 0xEE);
    // The image wraps this buffer without copying, so writes through scanLine land in pixels,
    // which must outlive it.
    QImage captured(pixels.data(), size.width(), size.height(), stride, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        auto *row = reinterpret_cast<quint32 *>(captured.scanLine(y));
        for (int x = 0; x < size.width(); ++x)
            row[x] = (quint32(fourthByte) << 24) | (x < size.width() / 2 ? 0x00C81E1E : 0x001EC81E);
    }

    // The size and format differ from the expected result, which shows that copyOpaque replaces
    // the target.
    QImage copied(7, 7, QImage::Format_RGB16);
    RecordCompositor::copyOpaque(pixels.data(), size.width(), size.height(), stride, copied);
    QCOMPARE(copied.size(), size);
    QCOMPARE(copied.format(), QImage::Format_ARGB32);
    QCOMPARE(copied.pixel(0, 0), QRgb(0xFFC81E1E));
    QCOMPARE(copied.pixel(size.width() - 1, size.height() - 1), QRgb(0xFF1EC81E));
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x)
            QCOMPARE(qAlpha(copied.pixel(x, y)), 255);
    }

    // Scaled into the recording, the picture stays opaque (within the box filter's
    // rounding).
    RecordCompositor compositor;
    // The 40 x 30 picture grows 36 times to 1440 x 1080 at x 240. Its colours meet at 240 + 720 =
    // 960, so x 400 falls in the left half and x 1500 in the right.
    compositor.composeSource(copied, true);
    for (const QPoint at : { QPoint(400, 540), QPoint(1500, 540) }) {
        const QRgb composed = compositor.canvas().pixel(at);
        QVERIFY(near(composed, at.x() < 960 ? kLeft : kRight));
        QVERIFY2(qAlpha(composed) >= 250, qPrintable(QString::number(qAlpha(composed))));
    }
}

void TestRecordCompositor::badCapturedPicturesAreRefused_data()
{
    QTest::addColumn<bool>("withPixels");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("stride");
    QTest::newRow("no pixels") << false << QSize(4, 4) << 16;
    QTest::newRow("no width") << true << QSize(0, 4) << 16;
    QTest::newRow("no height") << true << QSize(4, 0) << 16;
    // Four pixels of 4 bytes need 16 bytes, so this stride is one short.
    QTest::newRow("rows too short") << true << QSize(4, 4) << 15;
}

void TestRecordCompositor::badCapturedPicturesAreRefused()
{
    QFETCH(bool, withPixels);
    QFETCH(QSize, size);
    QFETCH(int, stride);
    std::vector<uchar> pixels(64, 0x80);
    // The target starts as a valid image, so a null one afterwards proves that a refusal clears it
    // and leaves no stale picture.
    QImage target(4, 4, QImage::Format_ARGB32);
    RecordCompositor::copyOpaque(withPixels ? pixels.data() : nullptr, size.width(), size.height(),
                                 stride, target);
    QVERIFY(target.isNull());
}

QTEST_MAIN(TestRecordCompositor)
#include "tst_recordcompositor.moc"
