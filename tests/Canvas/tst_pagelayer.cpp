// The page layer: what the view shows after each kind of change equals what the page
// holds, and a change draws the layer again only where it changed.  Where the layer was
// drawn again shows through a probe: a stroke the test hides behind the page's back (the
// layer is not told), which the view keeps showing for as long as the layer copies its
// pixels there, and stops showing where the layer is drawn again.
#include "canvastestsupport.h"

#include "Canvas/canvasimagerecord.h"
#include "Canvas/ishapebase.h"
#include "Canvas/shapeimage.h"
#include "Canvas/shapepen.h"

#include <QImage>
#include <QPainter>
#include <QPixmap>

using namespace CanvasTest;

namespace {

const QColor Orange = QColor::fromRgba(0xFFFD5722);
const QColor Blue = QColor(0, 0, 255);
// The probe's stroke, clear of every change below that draws only a part.
const QPointF ProbeFrom(100, 700);
const QPointF ProbeTo(500, 700);
const QPointF ProbeMiddle(300, 700);
const int ProbeId = 150;

// What the view shows, painted the way the view paints itself.
QImage shown(CanvasView *view)
{
    return view->viewport()->grab().toImage().convertToFormat(QImage::Format_ARGB32);
}

QColor colorAt(CanvasView *view, const QImage &image, const QPointF &pagePoint)
{
    const QPointF scenePoint = view->canvasScene()->toScenePoint(pagePoint);
    return image.pixelColor(view->mapFromScene(scenePoint));
}

bool near(const QColor &a, const QColor &b)
{
    return qAbs(a.red() - b.red()) < 40 && qAbs(a.green() - b.green()) < 40
        && qAbs(a.blue() - b.blue()) < 40;
}

CanvasProtocolPtr lineRecord(int id, const QPointF &from, const QPointF &to)
{
    return std::make_shared<CanvasPenProtocol>(
        false, id, Orange,
        std::vector<PointData> { PointData(from.x(), from.y(), 12), PointData(to.x(), to.y(), 12) },
        3);
}

CanvasProtocolPtr imageRecord(int id, const QRectF &pageRect)
{
    QPixmap pixmap(40, 40);
    pixmap.fill(Blue);
    return std::make_shared<CanvasImageRecord>(id, QStringLiteral("u"), pageRect, pixmap);
}

} // namespace

class TestPageLayer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void changeShows_data();
    void changeShows();
    void nothingChangedCopiesOnly();
    void selectedItemIsPaintedLive();

private:
    CanvasScene *scene() const { return m_view->canvasScene(); }
    ICanvasControl *control() const { return m_view->canvasControl(); }
    void drawStroke(int id, const QPointF &from, const QPointF &to);
    // The probe's item, hidden or shown without telling the page.
    QGraphicsItem *probe() const;
    void setProbeShown(bool shown) const;
    bool probeShows() const
    {
        return near(colorAt(m_view.get(), shown(m_view.get()), ProbeMiddle), Orange);
    }
    // A shape on the layer hidden or shown again without telling the page: the next
    // picture equals the last when the layer only copies its pixels.
    bool nextPaintCopiesOnly();

    std::unique_ptr<CanvasView> m_view;
};

void TestPageLayer::initTestCase()
{
    setUpRoom(1);
}

void TestPageLayer::init()
{
    static int run = 0;
    m_view = showCanvas(QStringLiteral("layer%1").arg(++run), QSize(620, 400));
    QVERIFY(m_view);
    QPixmap white(64, 40);
    white.fill(Qt::white);
    m_view->setBackImage(white);
    // Two shapes on the page, and the layer drawn once.
    control()->addShape(QString(), 1, lineRecord(100, QPointF(100, 100), QPointF(500, 100)));
    drawStroke(200, QPointF(100, 400), QPointF(500, 400));
    control()->addShape(QString(), 1, lineRecord(ProbeId, ProbeFrom, ProbeTo));
    const QImage before = shown(m_view.get());
    QVERIFY(near(colorAt(m_view.get(), before, QPointF(300, 100)), Orange));
    QVERIFY(near(colorAt(m_view.get(), before, QPointF(300, 400)), Orange));
    QVERIFY(near(colorAt(m_view.get(), before, QPointF(300, 600)), Qt::white));
    QVERIFY(near(colorAt(m_view.get(), before, ProbeMiddle), Orange));
    QVERIFY(probe() && scene()->isOnPageLayer(probe()));
    QVERIFY(nextPaintCopiesOnly());
}

QGraphicsItem *TestPageLayer::probe() const
{
    for (QGraphicsItem *item : scene()->shapeItems()) {
        if (IShapeBase::itemId(item) == unsigned(ProbeId))
            return item;
    }
    return nullptr;
}

void TestPageLayer::setProbeShown(bool shown) const
{
    QGraphicsItem *item = probe();
    QVERIFY(item);
    item->setVisible(shown);
}

bool TestPageLayer::nextPaintCopiesOnly()
{
    QGraphicsItem *item = nullptr;
    for (QGraphicsItem *shape : scene()->shapeItems()) {
        if (scene()->isOnPageLayer(shape))
            item = shape;
    }
    if (!item)
        return true; // nothing on the page to tell by
    const QImage before = shown(m_view.get());
    item->setVisible(!item->isVisible());
    const QImage after = shown(m_view.get());
    item->setVisible(!item->isVisible());
    return after == before;
}

void TestPageLayer::cleanup()
{
    m_view.reset();
}

void TestPageLayer::drawStroke(int id, const QPointF &from, const QPointF &to)
{
    control()->beginDrawPoint(QString(), 1, 2, id, from, 12, false);
    for (int i = 1; i <= 10; ++i)
        control()->moveDrawPoint(QString(), 1, from + (to - from) * i / 10.0, 12, false);
    control()->endDrawPoint(QString(), 1, 2, to, 12, false);
}

void TestPageLayer::changeShows_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QPointF>("where"); // page point
    QTest::addColumn<QColor>("color"); // what shows there afterwards
    QTest::addColumn<bool>("whole"); // the whole layer is drawn again
    QTest::newRow("stroke drawn") << "draw" << QPointF(300, 600) << Orange << false;
    QTest::newRow("stroke erased") << "erase" << QPointF(300, 400) << QColor(Qt::white) << false;
    QTest::newRow("erase undone") << "undo" << QPointF(300, 400) << Orange << false;
    QTest::newRow("drawing undone")
        << "undo drawing" << QPointF(300, 600) << QColor(Qt::white) << false;
    QTest::newRow("record received") << "receive" << QPointF(300, 600) << Orange << false;
    QTest::newRow("image moved away") << "move" << QPointF(620, 220) << QColor(Qt::white) << false;
    QTest::newRow("image moved there") << "move" << QPointF(920, 520) << Blue << false;
    QTest::newRow("image dragged away")
        << "drag" << QPointF(620, 220) << QColor(Qt::white) << false;
    QTest::newRow("image dragged there") << "drag" << QPointF(920, 520) << Blue << false;
    QTest::newRow("page cleared") << "clear" << QPointF(300, 100) << QColor(Qt::white) << true;
    QTest::newRow("view resized") << "resize" << QPointF(300, 100) << Orange << true;
    QTest::newRow("picture changed") << "picture" << QPointF(300, 600) << QColor(Qt::green) << true;
    // The picture is stretched over the page: a taller page shows its top half further down.
    QTest::newRow("page made taller")
        << "page size" << QPointF(620, 600) << QColor(Qt::white) << true;
}

void TestPageLayer::changeShows()
{
    QFETCH(QString, change);
    QFETCH(QPointF, where);
    QFETCH(QColor, color);
    QFETCH(bool, whole);
    if (change == QLatin1String("move") || change == QLatin1String("drag")) {
        control()->addShape(QString(), 1, imageRecord(300, QRectF(600, 200, 60, 60)));
        QVERIFY(near(colorAt(m_view.get(), shown(m_view.get()), QPointF(620, 220)), Blue));
    } else if (change == QLatin1String("page size")) {
        // White above, green below.
        QPixmap halves(64, 40);
        halves.fill(Qt::white);
        QPainter painter(&halves);
        painter.fillRect(0, 20, 64, 20, Qt::green);
        painter.end();
        m_view->setBackImage(halves);
        QVERIFY(near(colorAt(m_view.get(), shown(m_view.get()), where), Qt::green));
    } else if (change == QLatin1String("undo drawing")) {
        // Drawn here, so that undo has it to take back.
        control()->beginDrawPoint(QString(), 1, 2, 400, QPointF(100, 600), 12, true);
        control()->moveDrawPoint(QString(), 1, QPointF(300, 600), 12, true);
        control()->endDrawPoint(QString(), 1, 2, QPointF(500, 600), 12, true);
        QVERIFY(near(colorAt(m_view.get(), shown(m_view.get()), where), Orange));
    }
    setProbeShown(false);
    QVERIFY(probeShows()); // the layer was not told

    if (change == QLatin1String("draw")) {
        drawStroke(400, QPointF(100, 600), QPointF(500, 600));
    } else if (change == QLatin1String("erase")) {
        control()->eraseShape(QString(), 200, true, true);
    } else if (change == QLatin1String("undo drawing")) {
        control()->undo();
    } else if (change == QLatin1String("undo")) {
        control()->eraseShape(QString(), 200, true, true);
        QVERIFY(near(colorAt(m_view.get(), shown(m_view.get()), where), Qt::white));
        control()->undo();
    } else if (change == QLatin1String("receive")) {
        control()->addShape(QString(), 1, lineRecord(500, QPointF(100, 600), QPointF(500, 600)));
    } else if (change == QLatin1String("move")) {
        control()->handleShape(QString(), 1, imageRecord(300, QRectF(900, 500, 60, 60)));
    } else if (change == QLatin1String("drag")) {
        // Picked up, moved by (300, 300) page units, and let go by a click beside it.
        m_view->setShapeType(0);
        const auto at = [this](const QPointF &page) {
            return m_view->mapFromScene(scene()->toScenePoint(page));
        };
        drag(m_view->viewport(),
             { at(QPointF(630, 230)), at(QPointF(780, 380)), at(QPointF(930, 530)) });
        QVERIFY(!scene()->isOnPageLayer(scene()->shapeItems().last()));
        press(m_view->viewport(), at(QPointF(200, 650)));
        release(m_view->viewport(), at(QPointF(200, 650)));
        QVERIFY(scene()->isOnPageLayer(scene()->shapeItems().last()));
        m_view->setShapeType(2);
    } else if (change == QLatin1String("clear")) {
        control()->clearBoard(false);
    } else if (change == QLatin1String("resize")) {
        m_view->resize(930, 600);
        QTest::qWait(10);
    } else if (change == QLatin1String("picture")) {
        QPixmap green(64, 40);
        green.fill(Qt::green);
        m_view->setBackImage(green);
    } else if (change == QLatin1String("page size")) {
        scene()->setSceneSize(620, 800);
    }

    const QImage after = shown(m_view.get());
    QVERIFY2(near(colorAt(m_view.get(), after, where), color),
             qPrintable(colorAt(m_view.get(), after, where).name()));
    // Drawn again everywhere, the hidden probe is gone; drawn only where it changed, the
    // probe's pixels were copied.
    QCOMPARE(probeShows(), !whole);
    QVERIFY(nextPaintCopiesOnly());
}

void TestPageLayer::nothingChangedCopiesOnly()
{
    setProbeShown(false);
    const QImage first = shown(m_view.get());
    const QImage second = shown(m_view.get());
    QCOMPARE(second, first);
    QVERIFY(probeShows());
}

void TestPageLayer::selectedItemIsPaintedLive()
{
    // Large enough that its middle stays clear of the selection's anchors and delete button.
    control()->addShape(QString(), 1, imageRecord(300, QRectF(600, 200, 200, 200)));
    const QPointF middle(700, 300);
    m_view->setShapeType(0);
    QGraphicsItem *image = scene()->shapeItems().last();
    QVERIFY(scene()->isOnPageLayer(image));
    QVERIFY(near(colorAt(m_view.get(), shown(m_view.get()), middle), Blue));
    setProbeShown(false);

    image->setSelected(true);
    QVERIFY(!scene()->isOnPageLayer(image));
    // Still shown, now painted by itself; the layer was drawn again only there.
    QVERIFY(near(colorAt(m_view.get(), shown(m_view.get()), middle), Blue));
    image->setSelected(false);
    QVERIFY(scene()->isOnPageLayer(image));
    QVERIFY(near(colorAt(m_view.get(), shown(m_view.get()), middle), Blue));
    QVERIFY(probeShows());
    m_view->setShapeType(2);
}

QTEST_MAIN(TestPageLayer)
#include "tst_pagelayer.moc"
