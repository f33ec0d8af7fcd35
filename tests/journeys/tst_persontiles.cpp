// The journeys' reading of the person's tiles on drawn seat rows: the engine's own camera
// picture (the photograph, swaying frame by frame) centre-cropped into 4:3 tiles, mirrored
// as the own tile is.  Glasses drawn onto the photograph over the eyes show as darkened
// pixels in the eye band and nowhere off the face, in every frame of the sway; the same
// glasses on the hair or on the shuttle beside her show outside the band or off the face;
// the plain picture a few frames later darkens nothing, nor does it at one end of the sway
// against captures at the other, where the tile's own strip, which stays put, lies over
// another part of the picture.

#include "persontiles.h"

#include "roomcore/rtcpersonpicture.h"

#include <QPainter>
#include <QTest>

namespace {

const QColor kRoom(30, 26, 51);
const QRect kTile(9, 41, 164, 123);
const QSize kFrame(640, 360);
const QColor kRim(38, 34, 58);
// The tile's box of microphone and name as the program lays it out in a tile of kTile's
// size: 10 pixels in from the left and above the bottom, 21 pixels high, translucent
// black with the name in white.
const QRect kNameBox(kTile.left() + 10, kTile.top() + 92, 69, 21);

// A window's seat row: the room's background and, in kTile, the frame centre-cropped as
// UserVideoWidget draws it, with the tile's strip over it; a second tile to its right.
QImage seatRow(const QImage &frame, bool mirrored)
{
    QImage capture(400, 200, QImage::Format_RGB32);
    capture.fill(kRoom);
    QPainter painter(&capture);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const int shownWidth = frame.height() * kTile.width() / kTile.height();
    const QRect source((frame.width() - shownWidth) / 2, 0, shownWidth, frame.height());
    const QImage shown = frame.copy(source).mirrored(mirrored, false);
    painter.drawImage(kTile, shown);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 102));
    painter.drawRoundedRect(kNameBox, 5, 5);
    painter.setPen(Qt::white);
    painter.drawText(kNameBox.adjusted(20, 0, 0, 0), Qt::AlignVCenter, QStringLiteral("Teach..."));
    painter.fillRect(kTile.translated(kTile.width() + 8, 0), QColor(0x3d, 0x34, 0x70));
    return capture;
}

// The photograph with round glasses, the lens centres at the points (the eyes: 328,281
// and 395,283).
QImage photoWithGlasses(const QPoint &left, const QPoint &right)
{
    QImage photo = RtcPersonPicture::programPhoto();
    QPainter painter(&photo);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(kRim, 3));
    for (const QPoint &centre : { left, right })
        painter.drawEllipse(centre, 24, 24);
    painter.drawLine(left + QPoint(24, 0), right - QPoint(24, 0));
    return photo;
}

struct Look
{
    int inBand = 0;
    int offFace = 0;
};

Look look(const QImage &now, const QVector<QImage> &before, bool mirrored)
{
    const QRect face = PersonTiles::inTile(PersonTiles::faceInFrame(), kTile, mirrored);
    const QRect band = PersonTiles::inTile(PersonTiles::eyeBandInFrame(), kTile, mirrored);
    Look result;
    for (const QPoint &p : PersonTiles::darkened(now, before, kTile)) {
        result.inBand += band.contains(p) ? 1 : 0;
        result.offFace += face.contains(p) ? 0 : 1;
    }
    return result;
}

} // namespace

class TestPersonTiles : public QObject
{
    Q_OBJECT
private slots:
    void findsTheTilesOfTheSeatRow();
    void glassesOnTheEyes_data();
    void glassesOnTheEyes();
    void theFaceLiesWhereThePictureSaysInEveryFrame();
    void capturesAtTheOtherEndOfTheSway_data();
    void capturesAtTheOtherEndOfTheSway();
};

void TestPersonTiles::findsTheTilesOfTheSeatRow()
{
    RtcPersonPicture person;
    const QVector<QRect> tiles
        = PersonTiles::find(seatRow(person.frame(QImage(), 3, kFrame), false));
    QCOMPARE(tiles.size(), 2);
    QCOMPARE(tiles.first(), kTile);
    QVERIFY(PersonTiles::find(QImage()).isEmpty());
}

void TestPersonTiles::glassesOnTheEyes_data()
{
    QTest::addColumn<QPoint>("left");
    QTest::addColumn<QPoint>("right");
    QTest::addColumn<bool>("onTheEyes");
    QTest::newRow("on the eyes") << QPoint(328, 281) << QPoint(395, 283) << true;
    QTest::newRow("on the hair") << QPoint(328, 215) << QPoint(395, 217) << false;
    QTest::newRow("on the shuttle") << QPoint(610, 281) << QPoint(677, 283) << false;
    QTest::newRow("on the chest") << QPoint(328, 420) << QPoint(395, 422) << false;
}

void TestPersonTiles::glassesOnTheEyes()
{
    QFETCH(QPoint, left);
    QFETCH(QPoint, right);
    QFETCH(bool, onTheEyes);
    RtcPersonPicture plain;
    RtcPersonPicture wearing(photoWithGlasses(left, right));
    // The frames at the ends of the sway and between them, against another frame of the
    // plain picture; the own tile mirrored and the other's not.
    const quint64 period = RtcPersonPicture::periodFrames(kFrame);
    for (const bool mirrored : { false, true }) {
        for (quint64 n = 0; n < period; n += period / 12 + 1) {
            QVector<QImage> frames;
            for (const quint64 other : { n + 17, n + 40, n + 63, n + 86 })
                frames.append(seatRow(plain.frame(QImage(), other, kFrame), mirrored));
            const QImage now = seatRow(wearing.frame(QImage(), n, kFrame), mirrored);
            const Look seen = look(now, frames, mirrored);
            const QString at = QStringLiteral("frame %1%2: %3 in the band, %4 off the face")
                                   .arg(n)
                                   .arg(mirrored ? QStringLiteral(" mirrored") : QString())
                                   .arg(seen.inBand)
                                   .arg(seen.offFace);
            if (onTheEyes)
                QVERIFY2(seen.inBand >= 10 && seen.offFace == 0, qPrintable(at));
            else
                QVERIFY2(seen.inBand < 10 || seen.offFace > 6, qPrintable(at));
        }
    }
}

void TestPersonTiles::theFaceLiesWhereThePictureSaysInEveryFrame()
{
    // The plain picture against itself at other frames: nothing darkens; the mean colour
    // of the face differs from the whole tile's (it holds the face, not the background).
    RtcPersonPicture plain;
    const quint64 period = RtcPersonPicture::periodFrames(kFrame);
    for (quint64 n = 0; n < period; n += period / 8 + 1) {
        const QImage a = seatRow(plain.frame(QImage(), n, kFrame), true);
        QVector<QImage> frames;
        for (const quint64 other : { n + 17, n + 40, n + 63, n + 86 })
            frames.append(seatRow(plain.frame(QImage(), other, kFrame), true));
        const QVector<QPoint> dark = PersonTiles::darkened(a, frames, kTile);
        QVERIFY2(dark.isEmpty(),
                 qPrintable(QStringLiteral("frame %1: %2 darkened, the first at %3,%4")
                                .arg(n)
                                .arg(dark.size())
                                .arg(dark.value(0).x())
                                .arg(dark.value(0).y())));
    }
    // A face box off by its own width in the mirrored tile holds the background and hair
    // only; the one given holds the skin, reddish above blue.
    const QImage shot = seatRow(plain.frame(QImage(), 0, kFrame), true);
    const QColor face = PersonTiles::mean(
        shot, PersonTiles::inTile(PersonTiles::faceInFrame(), kTile, true).adjusted(6, 6, -6, -6));
    QVERIFY2(face.red() > face.blue() + 40, qPrintable(face.name()));
}

void TestPersonTiles::capturesAtTheOtherEndOfTheSway_data()
{
    QTest::addColumn<int>("now");
    QTest::addColumn<QVector<int>>("before");
    // A camera that sends a few frames a second (a busy machine) sways slowly: captures a
    // second apart can all show the picture near one end of its sway, and a capture a few
    // seconds on near the other.
    QTest::newRow("right against left") << 24 << QVector<int> { 66, 68, 70, 72 };
    QTest::newRow("left against right") << 72 << QVector<int> { 18, 20, 22, 24 };
    QTest::newRow("left, middle against right, low") << 360 << QVector<int> { 211, 213, 215, 217 };
}

void TestPersonTiles::capturesAtTheOtherEndOfTheSway()
{
    // The picture there fits those captures only further away than one frame sways from
    // the middle; the tile's strip lies over another part of it in each.
    QFETCH(int, now);
    QFETCH(QVector<int>, before);
    const QSize sway = RtcPersonPicture::swayOf(kFrame);
    for (const int other : before) {
        const QPoint apart = RtcPersonPicture::swayAt(quint64(now), kFrame)
            - RtcPersonPicture::swayAt(quint64(other), kFrame);
        QVERIFY(qAbs(apart.x()) > sway.width() * 3 / 2);
    }
    RtcPersonPicture plain;
    for (const bool mirrored : { false, true }) {
        QVector<QImage> frames;
        for (const int other : before)
            frames.append(seatRow(plain.frame(QImage(), quint64(other), kFrame), mirrored));
        const QVector<QPoint> dark = PersonTiles::darkened(
            seatRow(plain.frame(QImage(), quint64(now), kFrame), mirrored), frames, kTile);
        QVERIFY2(dark.isEmpty(),
                 qPrintable(QStringLiteral("%1%2 darkened, the first at %3,%4 of the tile")
                                .arg(dark.size())
                                .arg(mirrored ? QStringLiteral(" (mirrored)") : QString())
                                .arg(dark.value(0).x() - kTile.left())
                                .arg(dark.value(0).y() - kTile.top())));
    }
}

QTEST_MAIN(TestPersonTiles)
#include "tst_persontiles.moc"
