// The journeys' picture search: an icon is found where it is drawn by its opaque pixels,
// whatever lies behind its soft edges, a translucent one over the colour named behind it,
// and nowhere when it is not there (a flat area of its colour included); areas of one
// colour (faces, letters) are found as rectangles, whatever is drawn on them.
// and nowhere when it is not there (a flat area of its colour included); pictures of
// colour bars are found as a whole, mirrored or with a bar or a label over them; lines of
// a colour are told apart.

#include "imageprobe.h"

#include <QPainter>
#include <QTest>

namespace {

const QPoint kDrawnAt(137, 61);

// A 24 x 24 icon: an opaque two-coloured square with a soft, half-transparent rim.
QImage icon()
{
    QImage image(24, 24, QImage::Format_ARGB32);
    image.fill(qRgba(0, 0, 0, 0));
    for (int y = 0; y < 24; ++y) {
        for (int x = 0; x < 24; ++x) {
            const bool rim = x < 2 || y < 2 || x > 21 || y > 21;
            const QRgb inside = (x + y) % 7 < 3 ? qRgb(230, 120, 40) : qRgb(40, 60, 200);
            image.setPixel(x, y, rim ? qRgba(255, 255, 255, 90) : inside);
        }
    }
    return image;
}

// A white glyph (a plus sign) on a see-through square, translucent as a whole when asked.
QImage glyph(int alpha = 255)
{
    QImage image(20, 20, QImage::Format_ARGB32);
    image.fill(qRgba(0, 0, 0, 0));
    for (int i = 0; i < 20; ++i) {
        for (int w = 8; w < 12; ++w) {
            image.setPixel(i, w, qRgba(255, 255, 255, alpha));
            image.setPixel(w, i, qRgba(255, 255, 255, alpha));
        }
    }
    return image;
}

QImage screenWith(const QImage &picture, const QColor &background)
{
    QImage screen(400, 200, QImage::Format_RGB32);
    screen.fill(background);
    if (!picture.isNull()) {
        QPainter painter(&screen);
        painter.drawImage(kDrawnAt, picture);
    }
    return screen;
}

const QVector<QColor> kBars { QColor(192, 192, 0), QColor(0, 192, 192), QColor(0, 192, 0),
                              QColor(192, 0, 192), QColor(192, 0, 0),   QColor(0, 0, 192) };
const QColor kDark(30, 26, 51);

// Six bars of 20 px side by side, right to left when mirrored.
void drawBars(QImage *screen, const QRect &place, bool mirrored = false)
{
    QPainter painter(screen);
    const int width = place.width() / kBars.size();
    for (int i = 0; i < kBars.size(); ++i) {
        const int index = mirrored ? kBars.size() - 1 - i : i;
        painter.fillRect(QRect(place.left() + i * width, place.top(), width, place.height()),
                         kBars.at(index));
    }
}

QImage darkScreen()
{
    QImage screen(400, 200, QImage::Format_RGB32);
    screen.fill(kDark);
    return screen;
}

} // namespace

class TestImageProbe : public QObject
{
    Q_OBJECT

private slots:
    void findsTheIconWhereItIsDrawn_data();
    void findsTheIconWhereItIsDrawn();
    void findsAreasOfAColour_data();
    void findsAreasOfAColour();
    void findsPicturesOfColourBars_data();
    void findsPicturesOfColourBars();
    void tellsLinesOfAColourApart();
};

void TestImageProbe::findsTheIconWhereItIsDrawn_data()
{
    QTest::addColumn<QImage>("picture");
    QTest::addColumn<QImage>("screen");
    QTest::addColumn<QRect>("within");
    QTest::addColumn<QColor>("behind");
    QTest::addColumn<QRect>("found");
    const QRect there(kDrawnAt, QSize(24, 24));
    const QColor none;
    QTest::newRow("on white") << icon() << screenWith(icon(), Qt::white) << QRect() << none
                              << there;
    QTest::newRow("on dark, the rim blends otherwise")
        << icon() << screenWith(icon(), QColor(30, 26, 51)) << QRect() << none << there;
    QTest::newRow("within the area")
        << icon() << screenWith(icon(), Qt::white) << QRect(100, 40, 100, 60) << none << there;
    QTest::newRow("outside the area")
        << icon() << screenWith(icon(), Qt::white) << QRect(0, 0, 100, 200) << none << QRect();
    QTest::newRow("not drawn") << icon() << screenWith(QImage(), Qt::white) << QRect() << none
                               << QRect();
    QImage corner = screenWith(icon(), Qt::white);
    corner.setPixel(kDrawnAt + QPoint(3, 3), qRgb(0, 255, 0)); // one pixel of 400 covered
    QTest::newRow("a pixel covered") << icon() << corner << QRect() << none << there;
    QImage covered = screenWith(icon(), Qt::white);
    QPainter(&covered).fillRect(QRect(kDrawnAt + QPoint(2, 2), QSize(10, 10)), Qt::green);
    QTest::newRow("a quarter covered") << icon() << covered << QRect() << none << QRect();
    QImage tinted = icon();
    QPainter(&tinted).fillRect(tinted.rect(), QColor(0, 0, 0, 80));
    QTest::newRow("darker than the tolerance")
        << icon() << screenWith(tinted, Qt::white) << QRect() << none << QRect();

    const QRect glyphThere(kDrawnAt, QSize(20, 20));
    QTest::newRow("a glyph on grey")
        << glyph() << screenWith(glyph(), Qt::gray) << QRect() << none << glyphThere;
    QTest::newRow("a flat area of the glyph's colour")
        << glyph() << screenWith(QImage(), Qt::white) << QRect() << none << QRect();
    const QColor face(102, 102, 102);
    QTest::newRow("translucent, on the face named")
        << glyph(204) << screenWith(glyph(204), face) << QRect() << face << glyphThere;
    QTest::newRow("translucent, nothing named")
        << glyph(204) << screenWith(glyph(204), face) << QRect() << none << QRect();
    QTest::newRow("translucent, on another face")
        << glyph(204) << screenWith(glyph(204), Qt::black) << QRect() << face << QRect();
}

void TestImageProbe::findsTheIconWhereItIsDrawn()
{
    QFETCH(QImage, picture);
    QFETCH(QImage, screen);
    QFETCH(QRect, within);
    QFETCH(QColor, behind);
    QFETCH(QRect, found);
    QCOMPARE(ImageProbe::findIcon(screen, picture, within, ImageProbe::kDefaultTolerance, behind),
             found);
}

namespace {

const QColor kFace(0x3B, 0x33, 0x66);

// A screen of the colour with rectangles of others on it.
QImage screenOf(const QColor &background, const QVector<QPair<QRect, QColor>> &rectangles)
{
    QImage screen(400, 200, QImage::Format_RGB32);
    screen.fill(background);
    QPainter painter(&screen);
    for (const auto &rectangle : rectangles)
        painter.fillRect(rectangle.first, rectangle.second);
    return screen;
}

// A round face with a white letter on it, as an option button draws itself.
QImage screenWithDisc(const QRect &disc)
{
    QImage screen = screenOf(QColor(0x1C, 0x17, 0x33), {});
    QPainter painter(&screen);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(kFace);
    painter.drawEllipse(disc);
    painter.fillRect(QRect(disc.center() - QPoint(3, 5), QSize(7, 10)), Qt::white);
    return screen;
}

} // namespace

void TestImageProbe::findsAreasOfAColour_data()
{
    QTest::addColumn<QImage>("screen");
    QTest::addColumn<QRect>("within");
    QTest::addColumn<int>("reach");
    QTest::addColumn<QVector<QRect>>("areas");
    const QColor back(30, 26, 51);
    const QRect a(200, 40, 36, 36);
    const QRect b(50, 100, 100, 36);
    const QRect c(300, 40, 20, 20);
    QTest::newRow("a round face with a letter on it")
        << screenWithDisc(a) << QRect() << 1 << QVector<QRect> { a };
    QTest::newRow("top to bottom, then left to right")
        << screenOf(back, { { b, kFace }, { c, kFace }, { a, kFace } }) << QRect() << 1
        << QVector<QRect> { a, c, b };
    QTest::newRow("alike within the tolerance")
        << screenOf(back, { { a, kFace }, { a.adjusted(0, 18, 0, 0), kFace.lighter(115) } })
        << QRect() << 1 << QVector<QRect> { a };
    QTest::newRow("another colour beside it")
        << screenOf(back, { { a, kFace }, { a.adjusted(0, 18, 0, 0), QColor(0xEF, 0x90, 0x35) } })
        << QRect() << 1 << QVector<QRect> { a.adjusted(0, 0, 0, -18) };
    QTest::newRow("cut by the area") << screenOf(back, { { b, kFace } }) << QRect(0, 0, 100, 200)
                                     << 1 << QVector<QRect> { QRect(50, 100, 50, 36) };
    QTest::newRow("specks left out")
        << screenOf(back, { { a, kFace }, { QRect(10, 10, 3, 3), kFace } }) << QRect() << 1
        << QVector<QRect> { a };
    QTest::newRow("touching at a corner only")
        << screenOf(back,
                    { { QRect(100, 100, 10, 10), kFace }, { QRect(110, 110, 10, 10), kFace } })
        << QRect() << 1 << QVector<QRect> { QRect(100, 100, 10, 10), QRect(110, 110, 10, 10) };
    const QVector<QPair<QRect, QColor>> strokes = { { QRect(100, 100, 2, 12), kFace },
                                                    { QRect(104, 100, 2, 12), kFace },
                                                    { QRect(140, 100, 2, 12), kFace } };
    QTest::newRow("strokes 2 px apart, apart")
        << screenOf(back, strokes) << QRect() << 1
        << QVector<QRect> { QRect(100, 100, 2, 12), QRect(104, 100, 2, 12),
                            QRect(140, 100, 2, 12) };
    QTest::newRow("strokes 2 px apart, within reach")
        << screenOf(back, strokes) << QRect() << 3
        << QVector<QRect> { QRect(100, 100, 6, 12), QRect(140, 100, 2, 12) };
    QTest::newRow("none") << screenOf(back, {}) << QRect() << 1 << QVector<QRect>();
}

void TestImageProbe::findsAreasOfAColour()
{
    QFETCH(QImage, screen);
    QFETCH(QRect, within);
    QFETCH(int, reach);
    QFETCH(QVector<QRect>, areas);
    QCOMPARE(ImageProbe::areasOf(screen, kFace, within, ImageProbe::kDefaultTolerance, 16, reach),
             areas);
}

void TestImageProbe::findsPicturesOfColourBars_data()
{
    QTest::addColumn<QImage>("screen");
    QTest::addColumn<QRect>("within");
    QTest::addColumn<QVector<QRect>>("found");
    QTest::addColumn<QColor>("moving");
    const QRect first(20, 20, 120, 60);
    const QRect second(200, 110, 120, 60);

    QImage two = darkScreen();
    drawBars(&two, first);
    drawBars(&two, second, true);
    QTest::newRow("two pictures, one mirrored")
        << two << QRect() << QVector<QRect> { first, second } << QColor();
    QTest::newRow("within the area")
        << two << QRect(150, 0, 250, 200) << QVector<QRect> { second } << QColor();

    QImage moving = darkScreen();
    drawBars(&moving, first);
    QPainter(&moving).fillRect(QRect(75, 20, 10, 60), Qt::white);
    QTest::newRow("a white bar over them")
        << moving << QRect() << QVector<QRect> { first } << QColor();
    // The moving bar's colour is bridged where the bar, a sixteenth of a wide picture, is
    // wider than a gap ...
    const QRect widePicture(20, 20, 348, 60);
    QImage wide = darkScreen();
    drawBars(&wide, widePicture);
    QPainter(&wide).fillRect(QRect(150, 20, 24, 60), Qt::white);
    QTest::newRow("a moving bar wider than a gap")
        << wide << QRect() << QVector<QRect> { widePicture } << QColor(Qt::white);
    // ... but a white card beside the picture, far wider than a sixteenth of it, is no part
    // of it, whatever of a bar's colour lies beyond.
    QImage card = darkScreen();
    drawBars(&card, first);
    {
        QPainter painter(&card);
        painter.fillRect(QRect(142, 20, 120, 60), Qt::white);
        painter.fillRect(QRect(262, 20, 20, 60), kBars.at(5));
    }
    QTest::newRow("a white card beside them")
        << card << QRect() << QVector<QRect> { first } << QColor(Qt::white);

    // A label 50 px wide over rows 60 to 71: the rows below it are a stretch of 8 rows.
    QImage labelled = darkScreen();
    drawBars(&labelled, first);
    QPainter(&labelled).fillRect(QRect(25, 60, 50, 12), kDark);
    QTest::newRow("a label over the lower rows")
        << labelled << QRect() << QVector<QRect> { QRect(20, 20, 120, 40) } << QColor();

    QImage stacked = darkScreen();
    drawBars(&stacked, QRect(20, 20, 120, 40));
    drawBars(&stacked, QRect(20, 62, 120, 40), true);
    QTest::newRow("two pictures two rows apart")
        << stacked << QRect() << QVector<QRect> { QRect(20, 20, 120, 40), QRect(20, 62, 120, 40) }
        << QColor();

    QImage flat = darkScreen();
    QPainter(&flat).fillRect(first, kBars.at(2));
    QTest::newRow("a flat area of a bar's colour")
        << flat << QRect() << QVector<QRect>() << QColor();

    QImage narrow = darkScreen();
    drawBars(&narrow, QRect(20, 20, 120, 10));
    QTest::newRow("fewer rows than asked") << narrow << QRect() << QVector<QRect>() << QColor();
}

void TestImageProbe::findsPicturesOfColourBars()
{
    QFETCH(QImage, screen);
    QFETCH(QRect, within);
    QFETCH(QVector<QRect>, found);
    QFETCH(QColor, moving);
    QCOMPARE(ImageProbe::findColourBars(screen, kBars, 5, 12, within, ImageProbe::kDefaultTolerance,
                                        moving),
             found);
}

void TestImageProbe::tellsLinesOfAColourApart()
{
    QImage screen = darkScreen();
    QPainter painter(&screen);
    painter.fillRect(QRect(30, 20, 80, 9), Qt::white);
    painter.fillRect(QRect(30, 40, 80, 9), QColor(239, 144, 53)); // another colour's line
    painter.fillRect(QRect(30, 60, 3, 9), Qt::white);
    painter.fillRect(QRect(30, 70, 80, 5), Qt::white); // one row apart from the line above
    painter.end();
    const QRect area(0, 10, 400, 180);
    QCOMPARE(ImageProbe::rowBands(screen, area, Qt::white),
             (QVector<QRect> { QRect(0, 20, 400, 9), QRect(0, 60, 400, 9), QRect(0, 70, 400, 5) }));
    // Lines of fewer pixels than asked are no lines.
    QCOMPARE(ImageProbe::rowBands(screen, area, Qt::white, 10),
             (QVector<QRect> { QRect(0, 20, 400, 9), QRect(0, 70, 400, 5) }));
    // A row apart is one line when asked.
    QCOMPARE(ImageProbe::rowBands(screen, area, Qt::white, 1, 1),
             (QVector<QRect> { QRect(0, 20, 400, 9), QRect(0, 60, 400, 15) }));
}

QTEST_MAIN(TestImageProbe)
#include "tst_imageprobe.moc"
