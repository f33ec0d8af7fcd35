// The picture of a camera without a device: the program's photograph of a person, moving by
// one pixel a frame within its bounds and coming back to where it began, every pixel
// written, with a member's name over its top third; the colour bars without a photograph.

#include "roomcore/rtcpersonpicture.h"
#include "roomcore/rtctestpattern.h"

#include <QTest>

#include <cstring>

namespace {

// Colour bars: every column one colour below the top third (where a name may be).
bool isBars(const QImage &picture)
{
    for (int x = 0; x < picture.width(); ++x) {
        for (int y = picture.height() / 3; y < picture.height(); ++y) {
            if (picture.pixel(x, y) != picture.pixel(x, picture.height() / 3))
                return false;
        }
    }
    return true;
}

// The mean difference of the colour channels (0..255) between two pictures seen coarsely,
// each scaled to 32 x 18: small where they show the same scene, whatever the fine detail.
double coarseDifference(const QImage &a, const QImage &b)
{
    const QSize coarse(32, 18);
    const QImage sa = a.scaled(coarse, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const QImage sb = b.scaled(coarse, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    double sum = 0;
    for (int y = 0; y < coarse.height(); ++y) {
        for (int x = 0; x < coarse.width(); ++x) {
            const QRgb pa = sa.pixel(x, y);
            const QRgb pb = sb.pixel(x, y);
            sum += qAbs(qRed(pa) - qRed(pb)) + qAbs(qGreen(pa) - qGreen(pb))
                + qAbs(qBlue(pa) - qBlue(pb));
        }
    }
    return sum / (3.0 * coarse.width() * coarse.height());
}

// Whether after shows before's scene moved by the offset: after(x, y) is before(x + dx,
// y + dy) wherever both lie in the picture.
bool movedBy(const QImage &before, const QImage &after, const QPoint &offset)
{
    const int w = before.width() - qAbs(offset.x());
    for (int y = 0; y < before.height(); ++y) {
        const int from = y + offset.y();
        if (from < 0 || from >= before.height())
            continue;
        const QRgb *a = reinterpret_cast<const QRgb *>(after.constScanLine(y));
        const QRgb *b = reinterpret_cast<const QRgb *>(before.constScanLine(from));
        if (offset.x() >= 0 ? std::memcmp(a, b + offset.x(), size_t(w) * sizeof(QRgb)) != 0
                            : std::memcmp(a - offset.x(), b, size_t(w) * sizeof(QRgb)) != 0)
            return false;
    }
    return true;
}

// The frame drawn over a picture whose pixels were all set to fill before.
QImage drawnOver(RtcPersonPicture &person, QRgb fill, quint64 frameNumber, const QSize &size)
{
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(fill);
    person.draw(picture, QImage(), frameNumber);
    return picture;
}

} // namespace

class TstRtcPersonPicture : public QObject
{
    Q_OBJECT
private slots:
    void framesShowThePhotograph();
    void framesMoveOnePixelAtATime_data();
    void framesMoveOnePixelAtATime();
    void nameBandLiesOverTheTopThird();
    void labelOfAnotherSizeIsLeftOut();
    void sizesComeAndGo();
    void withoutAPhotographTheBars();
    void otherFormatsAreLeftAlone();
};

void TstRtcPersonPicture::framesShowThePhotograph()
{
    const QImage photo = RtcPersonPicture::programPhoto();
    QVERIFY2(!photo.isNull(), "the program's photograph cannot be read");
    // A 16:9 frame, as a camera's.
    QCOMPARE(photo.width() * 9, photo.height() * 16);
    RtcPersonPicture person;
    QVERIFY(person.hasPhoto());
    const QImage frame = person.frame(QImage(), 0);
    QCOMPARE(frame.size(), kRtcTestPatternSize);
    QVERIFY(!isBars(frame));
    // The photograph, whole but for the few pixels its sway needs at each edge (a window
    // of it 60 pixels aside differs by about 30).
    const QSize sway = RtcPersonPicture::swayOf(frame.size());
    const double keptAcross = double(frame.width()) / (frame.width() + 2 * sway.width());
    const double keptDown = double(frame.height()) / (frame.height() + 2 * sway.height());
    const QSize kept(qRound(photo.width() * keptAcross), qRound(photo.height() * keptDown));
    const QImage middle
        = photo.copy((photo.width() - kept.width()) / 2, (photo.height() - kept.height()) / 2,
                     kept.width(), kept.height());
    const double fromPhoto = coarseDifference(frame, middle);
    QVERIFY2(fromPhoto < 3, qPrintable(QString::number(fromPhoto)));
    const double fromBars = coarseDifference(frame, rtcTestPattern(QImage(), 0));
    QVERIFY2(fromBars > 30, qPrintable(QString::number(fromBars)));
}

void TstRtcPersonPicture::framesMoveOnePixelAtATime_data()
{
    QTest::addColumn<QSize>("size");
    QTest::newRow("the engine's 640 x 360") << kRtcTestPatternSize;
    QTest::newRow("160 x 90") << QSize(160, 90);
    QTest::newRow("odd, 101 x 57") << QSize(101, 57);
    QTest::newRow("tiny, 8 x 6") << QSize(8, 6);
}

void TstRtcPersonPicture::framesMoveOnePixelAtATime()
{
    QFETCH(QSize, size);
    RtcPersonPicture person;
    const QSize sway = RtcPersonPicture::swayOf(size);
    QVERIFY(sway.width() >= 1 && sway.height() >= 1);
    const quint64 period = RtcPersonPicture::periodFrames(size);
    const QVector<QPoint> steps { QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1), QPoint(0, -1) };
    QImage before = drawnOver(person, 0xff000000, 0, size);
    const QImage first = before;
    int across = 0;
    int upAndDown = 0;
    for (quint64 n = 1; n <= period; ++n) {
        const QImage after = drawnOver(person, 0xff000000, n, size);
        // Every pixel is the frame's, whatever the picture held.
        QVERIFY2(after == drawnOver(person, 0xffffffff, n, size),
                 qPrintable(QStringLiteral("frame %1 leaves pixels unwritten").arg(n)));
        QVERIFY2(after != before, qPrintable(QStringLiteral("frame %1 did not move").arg(n)));
        QPoint step;
        for (const QPoint &candidate : steps) {
            if (movedBy(before, after, candidate))
                step = candidate;
        }
        QVERIFY2(
            !step.isNull(),
            qPrintable(
                QStringLiteral("frame %1 is not frame %2 moved by a pixel").arg(n).arg(n - 1)));
        (step.x() != 0 ? across : upAndDown) += 1;
        const QPoint at = RtcPersonPicture::swayAt(n, size);
        QVERIFY(qAbs(at.x()) <= sway.width() && qAbs(at.y()) <= sway.height());
        before = after;
    }
    // Across and up and down by turns, and back where it began.
    QCOMPARE(across, int(period / 2));
    QCOMPARE(upAndDown, int(period / 2));
    QCOMPARE(before, first);
}

void TstRtcPersonPicture::nameBandLiesOverTheTopThird()
{
    RtcPersonPicture person;
    const QImage label = rtcTestPatternLabel(QStringLiteral("Ada"));
    const QImage named = person.frame(label, 7);
    const QImage own = person.frame(QImage(), 7);
    const int band = kRtcTestPatternSize.height() / 3;
    QCOMPARE(named.copy(0, 0, named.width(), band), label);
    QCOMPARE(named.copy(0, band, named.width(), named.height() - band),
             own.copy(0, band, own.width(), own.height() - band));
    // The own camera's picture carries no band.
    QVERIFY(own.copy(0, 0, own.width(), band) != label);
}

void TstRtcPersonPicture::labelOfAnotherSizeIsLeftOut()
{
    RtcPersonPicture person;
    const QImage label = rtcTestPatternLabel(QStringLiteral("Ada"), QSize(320, 180));
    QCOMPARE(person.frame(label, 3), person.frame(QImage(), 3));
}

void TstRtcPersonPicture::sizesComeAndGo()
{
    // More sizes than the object keeps scaled photographs for: each frame is that of a
    // fresh object.
    RtcPersonPicture person;
    const QVector<QSize> sizes { kRtcTestPatternSize, QSize(160, 90),      QSize(101, 57),
                                 QSize(8, 6),         kRtcTestPatternSize, QSize(8, 6) };
    quint64 n = 0;
    for (const QSize &size : sizes) {
        RtcPersonPicture fresh;
        QCOMPARE(person.frame(QImage(), n, size), fresh.frame(QImage(), n, size));
        n += 5;
    }
}

void TstRtcPersonPicture::withoutAPhotographTheBars()
{
    RtcPersonPicture person { QImage() };
    QVERIFY(!person.hasPhoto());
    const QImage label = rtcTestPatternLabel(QStringLiteral("Ben"));
    for (quint64 n : { 0, 1, 40 }) {
        QCOMPARE(person.frame(label, n), rtcTestPattern(label, n));
        QCOMPARE(person.frame(QImage(), n), rtcTestPattern(QImage(), n));
    }
}

void TstRtcPersonPicture::otherFormatsAreLeftAlone()
{
    RtcPersonPicture person;
    QImage picture(kRtcTestPatternSize, QImage::Format_ARGB32);
    picture.fill(0x80204060);
    const QImage before = picture;
    person.draw(picture, QImage(), 3);
    QCOMPARE(picture, before);
    QImage none;
    person.draw(none, QImage(), 3);
    QVERIFY(none.isNull());
}

QTEST_MAIN(TstRtcPersonPicture)
#include "tst_rtcpersonpicture.moc"
