// A picture check: a page with one of each kind rendered to an image, compared at chosen
// pixels with a tolerance for anti-aliasing.
#include "canvastestsupport.h"

#include "Canvas/shapetext.h"
#include "paths/testpaths.h"

#include <QImage>
#include <QPainter>

using namespace CanvasTest;

namespace {

// Draws a stroke, a line, an ellipse, a rectangle and a text box on one canvas, renders the scene
// once into a white 1240 x 698 image, and then checks pixels of that image. initTestCase does the
// drawing and the rendering, so a shape added after scene->render is not in the picture. pixels
// takes its points and colours from pixels_data, while textIsDrawn scans the box kept in
// m_textRect. Colours match when red, green and blue each lie within the tolerance, limit
// included; alpha is not compared.
bool near(QRgb actual, QColor expected, int tolerance = 60)
{
    return qAbs(qRed(actual) - expected.red()) <= tolerance
        && qAbs(qGreen(actual) - expected.green()) <= tolerance
        && qAbs(qBlue(actual) - expected.blue()) <= tolerance;
}

// Any two of these differ by more than the default tolerance of 60 in some channel: line and text
// are exactly 60 apart in blue, but 90 in red. White is at least 225 away in one channel. Keep
// this when changing a colour, or one shape could pass for another.
const QColor StrokeColor(220, 30, 30);
const QColor LineColor(30, 30, 220);
const QColor EllipseColor(30, 160, 30);
const QColor RectangleColor(200, 120, 0);
const QColor TextColor(120, 0, 160);

} // namespace

class TestCanvasRender : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void pixels_data();
    void pixels();
    void textIsDrawn();

private:
    void drawShape(ShapeType type, const QColor &color, const QVector<QPointF> &pagePoints);

    std::unique_ptr<CanvasView> m_view;
    QImage m_image;
    QRect m_textRect;
    int m_nextId = 1;
};

// Plays a drag into the control: begin at the first point, a move for each further one, end at the
// last point again. The list must not be empty, since first() and last() need an element.
void TestCanvasRender::drawShape(ShapeType type, const QColor &color,
                                 const QVector<QPointF> &pagePoints)
{
    ICanvasControl *control = m_view->canvasControl();
    m_view->setPenColor(color);
    m_view->setPenWidth(8);
    const int id = m_nextId++;
    control->beginDrawPoint(QString(), 1, static_cast<int>(type), id, pagePoints.first(), 8, false);
    for (int i = 1; i < pagePoints.size(); ++i)
        control->moveDrawPoint(QString(), 1, pagePoints.at(i), 8, false);
    control->endDrawPoint(QString(), 1, static_cast<int>(type), pagePoints.last(), 8, false);
}

void TestCanvasRender::initTestCase()
{
    setUpRoom(1);
    // A page of 1240 scene units: one scene unit is one page unit.
    m_view = showCanvas(QStringLiteral("render"), QSize(1240, 698));
    QVERIFY(m_view);
    CanvasScene *scene = m_view->canvasScene();
    // The points in pixels_data are page units used as image pixels, which needs a factor of 1. A
    // failure here fails initTestCase, and Qt Test then runs none of the test functions.
    QCOMPARE(scene->factor(), 1.0);

    drawShape(ShapeType::Pen, StrokeColor,
              { { 100, 100 }, { 200, 150 }, { 300, 100 }, { 400, 150 } });
    drawShape(ShapeType::Line, LineColor, { { 100, 300 }, { 500, 300 } });
    drawShape(ShapeType::Ellipse, EllipseColor, { { 600, 100 }, { 900, 300 } });
    drawShape(ShapeType::Rectangle, RectangleColor, { { 600, 400 }, { 1000, 600 } });
    QCOMPARE(scene->shapeItems().size(), 4);

    auto *text = static_cast<ShapeText *>(
        scene->createShape(static_cast<int>(ShapeType::Text), 1, m_nextId++));
    scene->addItem(text);
    text->setTextColor(TextColor);
    text->setTextSize(60, 60);
    text->setText(QStringLiteral("MWMWM"));
    text->setPos(100, 450);
    // Taken after the text and the position are set, as both change this box.
    m_textRect = text->sceneBoundingRect().toRect();

    m_image = QImage(1240, 698, QImage::Format_ARGB32);
    m_image.fill(Qt::white);
    QPainter painter(&m_image);
    painter.setRenderHint(QPainter::Antialiasing);
    scene->render(&painter, QRectF(m_image.rect()), scene->sceneRect());
    painter.end();
    m_image.save(TestPaths::binaryDir() + QStringLiteral("/canvas-render.png"));
}

void TestCanvasRender::pixels_data()
{
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<QColor>("color");
    const QColor white(Qt::white);
    // The stroke runs through the midpoints of its points, not through the corners.
    QTest::newRow("stroke start") << QPoint(101, 101) << StrokeColor;
    // Halfway between (100, 100) and (200, 150); the next row is halfway between (200, 150) and
    // (300, 100).
    QTest::newRow("stroke midpoint") << QPoint(150, 125) << StrokeColor;
    QTest::newRow("stroke between midpoints") << QPoint(250, 125) << StrokeColor;
    QTest::newRow("stroke end") << QPoint(399, 149) << StrokeColor;
    // A stroke 8 wide through the corner point (200, 150) would colour this pixel.
    QTest::newRow("stroke cut corner") << QPoint(200, 149) << white;
    QTest::newRow("line middle") << QPoint(300, 300) << LineColor;
    // Centred on y 300 and 8 wide, the line reaches 4 to each side: 303 is inside, 310 is outside.
    QTest::newRow("line edge of width") << QPoint(300, 303) << LineColor;
    QTest::newRow("beside line") << QPoint(300, 310) << white;
    // The outline touches its box (600, 100) - (900, 300) at the middle of the sides, so the left
    // point is at half the height.
    QTest::newRow("ellipse left") << QPoint(600, 200) << EllipseColor;
    QTest::newRow("ellipse top") << QPoint(750, 100) << EllipseColor;
    QTest::newRow("ellipse inside") << QPoint(750, 200) << white;
    QTest::newRow("ellipse bounding corner") << QPoint(605, 105) << white;
    QTest::newRow("rectangle corner") << QPoint(600, 400) << RectangleColor;
    QTest::newRow("rectangle bottom") << QPoint(800, 600) << RectangleColor;
    QTest::newRow("rectangle inside") << QPoint(800, 500) << white;
    QTest::newRow("empty page") << QPoint(1100, 100) << white;
}

void TestCanvasRender::pixels()
{
    QFETCH(QPoint, point);
    QFETCH(QColor, color);
    const QRgb actual = m_image.pixel(point);
    QVERIFY2(near(actual, color),
             qPrintable(QStringLiteral("pixel (%1, %2) is %3, expected near %4")
                            .arg(point.x())
                            .arg(point.y())
                            .arg(QColor(actual).name(), color.name())));
}

void TestCanvasRender::textIsDrawn()
{
    QVERIFY(m_textRect.width() > 100);
    int inked = 0;
    for (int y = m_textRect.top(); y <= m_textRect.bottom(); ++y) {
        for (int x = m_textRect.left(); x <= m_textRect.right(); ++x) {
            // Green is 0 in the text colour and 255 in white, so with a tolerance of 40 a pixel
            // counts from about 84% ink; paler edge pixels are left out.
            if (near(m_image.pixel(x, y), TextColor, 40))
                ++inked;
        }
    }
    // Five wide capitals at 60 pixels leave plenty of ink, and only inside the box.
    QVERIFY2(inked > 1000, qPrintable(QString::number(inked)));
    QVERIFY(near(m_image.pixel(m_textRect.right() + 30, m_textRect.center().y()), Qt::white));
}

QTEST_MAIN(TestCanvasRender)
#include "tst_canvasrender.moc"
