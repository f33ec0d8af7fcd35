// The journeys' picture search: an icon is found where it is drawn by its opaque pixels,
// whatever lies behind its soft edges, and nowhere when it is not there.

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

} // namespace

class TestImageProbe : public QObject
{
    Q_OBJECT

private slots:
    void findsTheIconWhereItIsDrawn_data();
    void findsTheIconWhereItIsDrawn();
};

void TestImageProbe::findsTheIconWhereItIsDrawn_data()
{
    QTest::addColumn<QImage>("screen");
    QTest::addColumn<QRect>("within");
    QTest::addColumn<QRect>("found");
    const QRect there(kDrawnAt, QSize(24, 24));
    QTest::newRow("on white") << screenWith(icon(), Qt::white) << QRect() << there;
    QTest::newRow("on dark, the rim blends otherwise")
        << screenWith(icon(), QColor(30, 26, 51)) << QRect() << there;
    QTest::newRow("within the area")
        << screenWith(icon(), Qt::white) << QRect(100, 40, 100, 60) << there;
    QTest::newRow("outside the area")
        << screenWith(icon(), Qt::white) << QRect(0, 0, 100, 200) << QRect();
    QTest::newRow("not drawn") << screenWith(QImage(), Qt::white) << QRect() << QRect();
    QImage corner = screenWith(icon(), Qt::white);
    corner.setPixel(kDrawnAt + QPoint(3, 3), qRgb(0, 255, 0)); // one pixel of 400 covered
    QTest::newRow("a pixel covered") << corner << QRect() << there;
    QImage covered = screenWith(icon(), Qt::white);
    QPainter(&covered).fillRect(QRect(kDrawnAt + QPoint(2, 2), QSize(10, 10)), Qt::green);
    QTest::newRow("a quarter covered") << covered << QRect() << QRect();
    QImage tinted = icon();
    QPainter(&tinted).fillRect(tinted.rect(), QColor(0, 0, 0, 80));
    QTest::newRow("darker than the tolerance")
        << screenWith(tinted, Qt::white) << QRect() << QRect();
}

void TestImageProbe::findsTheIconWhereItIsDrawn()
{
    QFETCH(QImage, screen);
    QFETCH(QRect, within);
    QFETCH(QRect, found);
    QCOMPARE(ImageProbe::findIcon(screen, icon(), within), found);
}

QTEST_MAIN(TestImageProbe)
#include "tst_imageprobe.moc"
