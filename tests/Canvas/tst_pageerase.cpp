// Erasing a stroke draws the page again only where the stroke lay, from the strokes found
// there: what the view shows afterwards equals, pixel for pixel, a board that never had
// the stroke (or, after undo, a board that never lost it).  A part of the page left out of
// the redraw keeps the erased stroke's pixels; a neighbour drawn only in part leaves a gap.
#include "canvastestsupport.h"

#include <QImage>
#include <QPixmap>

#include <cmath>

using namespace CanvasTest;

namespace {

const QColor Orange = QColor::fromRgba(0xFFFD5722);
const QColor Blue = QColor(30, 60, 220);
const QColor Green = QColor(20, 160, 60);
const QSize BoardSize(620, 400);

// A wavy stroke from one page point to another, in page units: enough points that a
// neighbour crossing a small part of the page is drawn only near that part.
struct Stroke
{
    int id = 0;
    QPointF from;
    QPointF to;
    QColor color;
    int width = 12;
    double wave = 10; // page units either side of the straight line; below 0: TurnPoints
    // Above 0: a scribble instead, looping from `from` in steps of this many page units,
    // which crosses itself and its neighbours many times (a crowded page).
    double loops = 0;
};

// Along, a sharp turn back, and back: the curve through the turn reaches far beyond the
// points on either side of it.
const QPointF TurnPoints[] = { { 20, 340 },  { 40, 340 },  { 60, 340 }, { 80, 340 }, { 100, 340 },
                               { 300, 340 }, { 100, 350 }, { 80, 350 }, { 60, 350 }, { 40, 350 } };

CanvasProtocolPtr recordOf(const Stroke &stroke)
{
    const int count = 40;
    std::vector<PointData> points;
    if (stroke.loops > 0) {
        QPointF at = stroke.from;
        for (int i = 0; i < 100; ++i) {
            at += QPointF(std::cos(i * 0.2 + stroke.id), std::sin(i * 0.3 + stroke.id))
                * stroke.loops;
            points.push_back(PointData(at.x(), at.y(), stroke.width));
        }
        return std::make_shared<CanvasPenProtocol>(false, stroke.id, stroke.color, points,
                                                   static_cast<int>(CanvasProtocolBase::Pen));
    }
    if (stroke.wave < 0) {
        for (const QPointF &at : TurnPoints)
            points.push_back(PointData(at.x(), at.y(), stroke.width));
        return std::make_shared<CanvasPenProtocol>(false, stroke.id, stroke.color, points,
                                                   static_cast<int>(CanvasProtocolBase::Pen));
    }
    const QPointF along = stroke.to - stroke.from;
    const double length = std::hypot(along.x(), along.y());
    const QPointF across = length > 0 ? QPointF(-along.y(), along.x()) / length : QPointF();
    for (int i = 0; i < count; ++i) {
        const double t = double(i) / (count - 1);
        const QPointF at = stroke.from + along * t + across * (stroke.wave * std::sin(t * 12.0));
        points.push_back(PointData(at.x(), at.y(), stroke.width));
    }
    return std::make_shared<CanvasPenProtocol>(false, stroke.id, stroke.color, points,
                                               static_cast<int>(CanvasProtocolBase::Pen));
}

QImage shown(CanvasView *view)
{
    return view->viewport()->grab().toImage().convertToFormat(QImage::Format_ARGB32);
}

// The number of pixels that differ, and the first of them.
int differences(const QImage &a, const QImage &b, QPoint *first)
{
    if (a.size() != b.size())
        return a.width() * a.height();
    int count = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            if (a.pixel(x, y) != b.pixel(x, y)) {
                if (count++ == 0)
                    *first = QPoint(x, y);
            }
        }
    }
    return count;
}

// The page's picture: plain white, or a pattern of soft colour steps and fine lines whose
// every pixel tells where on the page it was drawn.
QPixmap pagePicture(bool patterned)
{
    QImage picture(patterned ? QSize(97, 61) : QSize(64, 40), QImage::Format_ARGB32);
    picture.fill(Qt::white);
    if (patterned) {
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x) {
                const bool line = x % 7 == 0 || y % 5 == 0;
                picture.setPixel(
                    x, y, line ? qRgb(40, 40, 40) : qRgb(120 + x, 250 - 3 * y, 90 + (x * y) % 120));
            }
        }
    }
    return QPixmap::fromImage(picture);
}

// Scribbles piled on one another, in a band of the page; one of them (id 1300) partly
// translucent, which hides nothing below it.
QVector<Stroke> pile()
{
    const QColor colors[] = { Orange, Blue, Green, QColor(200, 30, 90, 140) };
    QVector<Stroke> strokes;
    for (int i = 0; i < 30; ++i) {
        const int id = (i + 1) * 100;
        const QPointF from(180 + (i * 37) % 160, 160 + (i * 23) % 90);
        strokes.append({ id, from, from, colors[id == 1300 ? 3 : i % 3], 8 + (i % 3) * 4, 0, 6 });
    }
    return strokes;
}

// More strokes than one of the page layer's holders takes: short strokes in rows across
// the page, each crossing its neighbours, so that the page is filled in several holders
// and an erased stroke of a later one is drawn over and under others.
QVector<Stroke> crowd()
{
    const QColor colors[] = { Orange, Blue, Green };
    QVector<Stroke> strokes;
    for (int i = 0; i < 600; ++i) {
        const int id = (i + 1) * 100;
        const QPointF from(40 + (i % 30) * 30, 40 + (i / 30) * 26);
        strokes.append({ id, from, from + QPointF(48, 30), colors[i % 3], 6 + (i % 2) * 4, 6 });
    }
    return strokes;
}

} // namespace

Q_DECLARE_METATYPE(Stroke)

class TestPageErase : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void erasedAreaEqualsBoardWithout_data();
    void erasedAreaEqualsBoardWithout();

private:
    std::unique_ptr<CanvasView> board(const QVector<Stroke> &strokes, bool patterned);

    std::vector<std::unique_ptr<CanvasView>> m_views;
};

void TestPageErase::initTestCase()
{
    setUpRoom(1);
    // The first board of the process fixes the page width for the others and takes the
    // room's shape; the boards compared below all come after it, alike.
    m_views.push_back(showCanvas(QStringLiteral("first"), BoardSize));
    QVERIFY(m_views.back());
}

void TestPageErase::cleanup()
{
    m_views.resize(1);
}

std::unique_ptr<CanvasView> TestPageErase::board(const QVector<Stroke> &strokes, bool patterned)
{
    static int count = 0;
    auto view = showCanvas(QStringLiteral("erase%1").arg(++count), BoardSize);
    if (!view)
        return nullptr;
    view->setBackImage(pagePicture(patterned));
    for (const Stroke &stroke : strokes)
        view->canvasControl()->addShape(QString(), 1, recordOf(stroke));
    return view;
}

void TestPageErase::erasedAreaEqualsBoardWithout_data()
{
    QTest::addColumn<QVector<Stroke>>("strokes");
    QTest::addColumn<int>("erased"); // the id taken off the page
    // "eraser": the tool's square at a page point; "received": another member's erase;
    // "undo": erased with the tool's road, then brought back by undo.
    QTest::addColumn<QString>("how");
    QTest::addColumn<QPointF>("touch"); // page point of the eraser
    // Another id taken off right after, before the page is painted (0: none).
    QTest::addColumn<int>("alsoErased");
    // Whether the erased stroke showed at all (not hidden under others).
    QTest::addColumn<bool>("showed");
    // Whether the page's picture is a pattern (else plain white).
    QTest::addColumn<bool>("patterned");

    // Under one stroke and over another, both crossing it; a long one passing through
    // the middle of its area and reaching far out of it on both sides.
    const QVector<Stroke> crossed {
        { 100, QPointF(250, 150), QPointF(350, 450), Blue },
        { 200, QPointF(150, 300), QPointF(450, 300), Orange },
        { 300, QPointF(400, 150), QPointF(250, 450), Green },
        { 400, QPointF(300, 60), QPointF(300, 680), Blue, 8 },
        // Straight, beside it: only the edges of the lines reach into its area.
        { 500, QPointF(120, 316), QPointF(480, 316), Green, 12, 0 },
        { 600, QPointF(120, 319), QPointF(480, 319), Blue, 12, 0 },
        { 700, QPointF(120, 322), QPointF(480, 322), Green, 12, 0 },
        { 800, QPointF(120, 325), QPointF(480, 325), Blue, 12, 0 },
        { 900, QPointF(120, 328), QPointF(480, 328), Green, 12, 0 },
    };
    QTest::newRow("eraser, under and over other strokes")
        << crossed << 200 << "eraser" << QPointF(170, 300) << 0 << true << false;
    QTest::newRow("received, under and over other strokes")
        << crossed << 200 << "received" << QPointF() << 0 << true << false;
    QTest::newRow("undo brings it back")
        << crossed << 200 << "undo" << QPointF() << 0 << true << false;
    // The page's grid is cut every 64 scene units (128 page units on this board): a
    // stroke lying along a cut, its neighbours filed in the cells on either side.
    const QVector<Stroke> alongCut {
        { 100, QPointF(600, 140), QPointF(700, 560), Green },
        { 200, QPointF(512, 200), QPointF(512, 500), Orange, 16 },
        { 300, QPointF(480, 420), QPointF(570, 250), Blue },
        { 400, QPointF(390, 330), QPointF(511, 330), Green, 8 },
    };
    QTest::newRow("eraser, along a cut of the page's grid")
        << alongCut << 200 << "eraser" << QPointF(512, 210) << 0 << true << false;
    QTest::newRow("received, along a cut of the page's grid")
        << alongCut << 200 << "received" << QPointF() << 0 << true << false;
    QTest::newRow("the last stroke of the page")
        << QVector<Stroke> { { 200, QPointF(100, 100), QPointF(900, 500), Orange } } << 200
        << "eraser" << QPointF(100, 100) << 0 << true << false;
    QTest::newRow("received, the last stroke of the page")
        << QVector<Stroke> { { 200, QPointF(100, 100), QPointF(900, 500), Orange } } << 200
        << "received" << QPointF() << 0 << true << false;
    // A wide opaque stroke lies over the middle of the erased one: where it covers it
    // whole nothing is drawn again, around it the erased stroke's pixels go.
    const QVector<Stroke> underWide {
        { 50, QPointF(200, 100), QPointF(420, 320), Green },
        { 100, QPointF(100, 200), QPointF(520, 210), Orange },
        { 300, QPointF(300, 110), QPointF(310, 300), Blue, 70, 0 },
        { 400, QPointF(150, 260), QPointF(480, 150), Green, 6 },
    };
    QTest::newRow("eraser, half under a wide stroke")
        << underWide << 100 << "eraser" << QPointF(120, 200) << 0 << true << false;
    QTest::newRow("received, half under a wide stroke")
        << underWide << 100 << "received" << QPointF() << 0 << true << false;
    QTest::newRow("undo brings back a stroke half under a wide one")
        << underWide << 100 << "undo" << QPointF() << 0 << true << false;
    // The wide stroke goes too, before the page is painted: what lay under it shows again.
    QTest::newRow("received, a stroke and the wide one over it")
        << underWide << 100 << "received" << QPointF() << 300 << true << false;
    QTest::newRow("received, the wide stroke and the one under it")
        << underWide << 300 << "received" << QPointF() << 100 << true << false;
    // Wholly under the wide stroke: nothing changes.
    const QVector<Stroke> hidden {
        { 100, QPointF(290, 180), QPointF(320, 220), Orange, 8, 0 },
        { 300, QPointF(305, 100), QPointF(305, 300), Blue, 90, 0 },
    };
    QTest::newRow("received, hidden under a wide stroke")
        << hidden << 100 << "received" << QPointF() << 0 << false << false;
    // Over the wide stroke instead: drawn again is the wide stroke alone, in every part.
    const QVector<Stroke> onWide {
        { 300, QPointF(290, 180), QPointF(320, 220), Orange, 8, 0 },
        { 100, QPointF(305, 100), QPointF(305, 300), Blue, 90, 0 },
    };
    QTest::newRow("received, lying on a wide stroke")
        << onWide << 300 << "received" << QPointF() << 0 << true << false;
    // A neighbour that turns sharply beside the erased stroke: the curve through the turn
    // bulges far beyond the points on either side of it.
    const QVector<Stroke> sharpTurn {
        { 100, QPointF(240, 300), QPointF(240, 390), Orange, 12, 0 },
        { 200, QPointF(), QPointF(), Green, 12, -1 },
    };
    QTest::newRow("received, beside a neighbour's sharp turn")
        << sharpTurn << 100 << "received" << QPointF() << 0 << true << false;
    // The page's picture shows through where the erased stroke lay: drawn again there as
    // the whole page draws it.
    QTest::newRow("eraser, over the page's picture")
        << crossed << 200 << "eraser" << QPointF(170, 300) << 0 << true << true;
    QTest::newRow("received, half under a wide stroke, over the page's picture")
        << underWide << 100 << "received" << QPointF() << 0 << true << true;
    // A crowded page: the neighbours cross the erased stroke's area many times, and are
    // drawn again only in their curves that reach where it showed.
    QTest::newRow("received, in a pile of scribbles")
        << pile() << 1500 << "received" << QPointF() << 0 << true << false;
    QTest::newRow("received, the bottom of a pile of scribbles")
        << pile() << 100 << "received" << QPointF() << 0 << true << true;
    QTest::newRow("received, a translucent scribble in a pile")
        << pile() << 1300 << "received" << QPointF() << 0 << true << true;
    QTest::newRow("received, under a translucent scribble in a pile")
        << pile() << 1200 << "received" << QPointF() << 1600 << true << false;
    QTest::newRow("undo brings back a scribble in a pile")
        << pile() << 1500 << "undo" << QPointF() << 0 << true << true;
    // A page in several holders: the strokes of the last and of the first one.
    QTest::newRow("eraser, on a crowded page")
        << crowd() << 60000 << "eraser" << QPointF(935, 548) << 0 << true << false;
    QTest::newRow("received, on a crowded page, and one of the first strokes")
        << crowd() << 58000 << "received" << QPointF() << 200 << true << true;
    QTest::newRow("undo brings back a stroke of a crowded page")
        << crowd() << 60000 << "undo" << QPointF() << 0 << true << false;
}

void TestPageErase::erasedAreaEqualsBoardWithout()
{
    QFETCH(QVector<Stroke>, strokes);
    QFETCH(int, erased);
    QFETCH(QString, how);
    QFETCH(QPointF, touch);
    QFETCH(int, alsoErased);
    QFETCH(bool, showed);
    QFETCH(bool, patterned);

    QVector<Stroke> others;
    for (const Stroke &stroke : qAsConst(strokes)) {
        if (stroke.id != erased && stroke.id != alsoErased)
            others.append(stroke);
    }
    const bool undo = how == QLatin1String("undo");
    m_views.push_back(board(strokes, patterned));
    m_views.push_back(board(undo ? strokes : others, patterned));
    CanvasView *view = m_views.at(1).get();
    CanvasView *expected = m_views.at(2).get();
    QVERIFY(view && expected);
    CanvasScene *scene = view->canvasScene();
    // Every shape on the page layer, drawn there once whole, and in the scene.
    for (QGraphicsItem *item : scene->shapeItems()) {
        QVERIFY(scene->isOnPageLayer(item));
        QCOMPARE(item->scene(), static_cast<QGraphicsScene *>(scene));
    }
    const QImage before = shown(view);
    QCOMPARE(scene->shapeItems().size(), strokes.size());

    if (how == QLatin1String("eraser")) {
        view->setShapeType(ShapeType::Eraser);
        QVERIFY(scene->eraseAt(scene->toScenePoint(touch)));
    } else if (how == QLatin1String("received")) {
        view->canvasControl()->eraseShape(QString(), erased, false, false);
    } else {
        view->canvasControl()->eraseShape(QString(), erased, true, true);
    }
    if (alsoErased)
        view->canvasControl()->eraseShape(QString(), alsoErased, false, false);
    QCOMPARE(scene->shapeItems().size(), strokes.size() - (alsoErased ? 2 : 1));
    const QImage afterErase = shown(view);
    QCOMPARE(afterErase != before, showed);
    if (undo) {
        view->canvasControl()->undo();
        QCOMPARE(scene->shapeItems().size(), strokes.size());
    }

    const QImage after = undo ? shown(view) : afterErase;
    const QImage wanted = shown(expected);
    QPoint first;
    const int wrong = differences(after, wanted, &first);
    QVERIFY2(wrong == 0,
             qPrintable(
                 QStringLiteral("%1 pixels differ, the first at %2,%3: %4 for %5")
                     .arg(wrong)
                     .arg(first.x())
                     .arg(first.y())
                     .arg(QColor(after.pixel(first)).name(), QColor(wanted.pixel(first)).name())));
}

QTEST_MAIN(TestPageErase)
#include "tst_pageerase.moc"
