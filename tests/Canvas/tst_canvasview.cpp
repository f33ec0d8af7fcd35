// The canvas driven as a user drives it: real mouse events through the window.
#include "canvastestsupport.h"

#include "Canvas/canvascursor.h"
#include "Canvas/shapeimage.h"
#include "Canvas/shapeimagedeleteitem.h"
#include "Canvas/shapepen.h"
#include "Canvas/shapepenrectangle.h"
#include "widgets/onlyitem.h"

#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace CanvasTest;

namespace {

// The first canvas fixes the base width of the process: 930 pixels, so one scene unit is
// 1240 / 930 page units.
const QSize FirstCanvasSize(930, 523);

CanvasProtocolPtr recordAt(const QSignalSpy &spy, int index)
{
    return spy.at(index).at(1).value<CanvasProtocolPtr>();
}

QString writeImage(const QTemporaryDir &dir, const QSize &size)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::darkCyan);
    const QString path = dir.filePath(QStringLiteral("picture.png"));
    image.save(path);
    return path;
}

} // namespace

class TestCanvasView : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void penStrokeBecomesOneSmoothedItem();
    void rectangleDragInPageUnits_data();
    void rectangleDragInPageUnits();
    void clickWithoutDragDrawsNoShape();
    void shapeHeldAsAModalWindowComesIsFinished_data();
    void shapeHeldAsAModalWindowComesIsFinished();
    void eraserRemovesWhatItCrosses();
    void eraserRevealsImageDeleteButton();
    void selectToolMovesAndResizesImage();
    void remoteCursorOnPagePoint_data();
    void remoteCursorOnPagePoint();
    void pointerReportsAreThrottled();
    void pointerEnteringReportsWhereBeforeItShows();
    void mousePassThroughReachesPageBelow();
    void smallOrEarlyResizesAreDropped();
    void canvasLaidOutEarlyTakesItsSizeWithTheLayout();
    void pageStartsAtTheTopLeftCorner_data();
    void pageStartsAtTheTopLeftCorner();
    void emptyCanvasIdNamesBoard();

private:
    std::unique_ptr<CanvasView> m_first;
};

void TestCanvasView::initTestCase()
{
    qRegisterMetaType<CanvasProtocolPtr>();
    qRegisterMetaType<ShapeType>();
    qRegisterMetaType<QGraphicsView *>();
    setUpRoom(1);
    m_first = showCanvas(QStringLiteral("first"), FirstCanvasSize);
    QVERIFY(m_first);
    QCOMPARE(CanvasConfig::instance()->baseWidth(), FirstCanvasSize.width());
    QCOMPARE(m_first->canvasScene()->sceneRect(), QRectF(0, 0, 930, 523));
}

void TestCanvasView::penStrokeBecomesOneSmoothedItem()
{
    auto view = showCanvas(QStringLiteral("pen-page"), FirstCanvasSize);
    QVERIFY(view);
    CanvasScene *scene = view->canvasScene();
    QSignalSpy points(view->canvasControl(), &ICanvasControl::onAddDrawPoint);
    QSignalSpy shapes(view->canvasControl(), &ICanvasControl::onAddShape);

    const QVector<QPoint> path = { { 100, 100 }, { 200, 100 }, { 200, 200 }, { 300, 200 } };
    drag(view->viewport(), path);

    // begin, one move per moved point, end; all in page units with the stroke's id.
    QCOMPARE(points.count(), 5);
    const QVector<PointData::State> states
        = { PointData::Begin, PointData::Move, PointData::Move, PointData::Move, PointData::End };
    const double toPage = 1240.0 / 930.0;
    for (int i = 0; i < points.count(); ++i) {
        QCOMPARE(points.at(i).at(0).toString(), QStringLiteral("pen-page"));
        const CanvasProtocolPtr record = recordAt(points, i);
        QCOMPARE(record->id, 100);
        QCOMPARE(record->type, CanvasProtocolBase::Pen);
        QCOMPARE(record->points.size(), size_t(1));
        QCOMPARE(record->points.front().state, states.at(i));
        const QPoint expected = path.at(qMin(i, path.size() - 1));
        QVERIFY(qAbs(record->points.front().x - expected.x() * toPage) < 0.01);
        QVERIFY(qAbs(record->points.front().y - expected.y() * toPage) < 0.01);
    }

    // One finished stroke, sent whole as new.
    QCOMPARE(shapes.count(), 1);
    const CanvasProtocolPtr whole = recordAt(shapes, 0);
    QCOMPARE(whole->id, 100);
    QVERIFY(whole->isNew);
    QCOMPARE(whole->points.size(), size_t(4));
    QCOMPARE(whole->color, QColor::fromRgba(0xFFFD5722));
    QCOMPARE(whole->points.front().width, 8.0);

    QCOMPARE(scene->shapeItems().size(), 1);
    auto *stroke = dynamic_cast<ShapePen *>(scene->shapeItems().first());
    QVERIFY(stroke);
    QCOMPARE(stroke->id(), 100);
    // The path runs from the first to the last point through the midpoints, and cuts the
    // corners instead of passing through them.
    const QPainterPath drawn = stroke->path();
    QVERIFY(distanceToPath(drawn, QPointF(100, 100)) < 0.5);
    QVERIFY(distanceToPath(drawn, QPointF(300, 200)) < 0.5);
    QVERIFY(distanceToPath(drawn, QPointF(150, 100)) < 0.5);
    QVERIFY(distanceToPath(drawn, QPointF(200, 150)) < 0.5);
    QVERIFY(distanceToPath(drawn, QPointF(250, 200)) < 0.5);
    QVERIFY(distanceToPath(drawn, QPointF(200, 100)) > 10);
    QVERIFY(distanceToPath(drawn, QPointF(200, 200)) > 10);
    // Hits follow the drawn line and its width.
    QVERIFY(stroke->shape().contains(QPointF(150, 102)));
    QVERIFY(!stroke->shape().contains(QPointF(150, 110)));

    // The next stroke on the page takes the next id block.
    drag(view->viewport(), { { 400, 300 }, { 450, 320 } });
    QCOMPARE(recordAt(shapes, 1)->id, 200);
}

void TestCanvasView::rectangleDragInPageUnits_data()
{
    QTest::addColumn<QSize>("windowSize");
    QTest::addColumn<QPoint>("from");
    QTest::addColumn<QPoint>("to");
    // The same page rectangle (124, 124) - (620, 372) drawn at two window sizes.
    QTest::newRow("base width") << QSize(930, 523) << QPoint(93, 93) << QPoint(465, 279);
    QTest::newRow("two thirds") << QSize(620, 348) << QPoint(62, 62) << QPoint(310, 186);
    QTest::newRow("dragged up-left") << QSize(620, 348) << QPoint(310, 186) << QPoint(62, 62);
}

void TestCanvasView::rectangleDragInPageUnits()
{
    QFETCH(QSize, windowSize);
    QFETCH(QPoint, from);
    QFETCH(QPoint, to);
    auto view = showCanvas(QStringLiteral("rect-%1").arg(QTest::currentDataTag()), windowSize);
    QVERIFY(view);
    view->setShapeType(static_cast<int>(ShapeType::Rectangle));
    QSignalSpy shapes(view->canvasControl(), &ICanvasControl::onAddShape);

    drag(view->viewport(), { from, (from + to) / 2, to });

    QCOMPARE(shapes.count(), 1);
    const CanvasProtocolPtr record = recordAt(shapes, 0);
    QCOMPARE(record->type, CanvasProtocolBase::Rectangle);
    QCOMPARE(record->points.size(), size_t(2));
    const PointData &topLeft = record->points.at(0);
    const PointData &bottomRight = record->points.at(1);
    QVERIFY2(qAbs(topLeft.x - 124) < 1 && qAbs(topLeft.y - 124) < 1,
             qPrintable(QStringLiteral("%1,%2").arg(topLeft.x).arg(topLeft.y)));
    QVERIFY2(qAbs(bottomRight.x - 620) < 1 && qAbs(bottomRight.y - 372) < 1,
             qPrintable(QStringLiteral("%1,%2").arg(bottomRight.x).arg(bottomRight.y)));
    // What the user sees: the rectangle covers the dragged area of the window.
    auto *item = dynamic_cast<ShapePenRectangle *>(view->canvasScene()->shapeItems().first());
    QVERIFY(item);
    const QRect onScreen = view->mapFromScene(item->rect()).boundingRect();
    QVERIFY(qAbs(onScreen.left() - qMin(from.x(), to.x())) <= 1);
    QVERIFY(qAbs(onScreen.bottom() - qMax(from.y(), to.y())) <= 1);
}

void TestCanvasView::clickWithoutDragDrawsNoShape()
{
    auto view = showCanvas(QStringLiteral("click-page"), FirstCanvasSize);
    QVERIFY(view);
    QSignalSpy shapes(view->canvasControl(), &ICanvasControl::onAddShape);
    for (ShapeType tool : { ShapeType::Line, ShapeType::Ellipse, ShapeType::Rectangle }) {
        view->setShapeType(static_cast<int>(tool));
        press(view->viewport(), QPoint(50, 50));
        release(view->viewport(), QPoint(50, 50));
    }
    QCOMPARE(shapes.count(), 0);
    QVERIFY(view->canvasScene()->shapeItems().isEmpty());
    // Only the live layers and the hidden remote cursor are left in the scene.
    QCOMPARE(view->canvasScene()->items().size(), 3);
}

void TestCanvasView::shapeHeldAsAModalWindowComesIsFinished_data()
{
    QTest::addColumn<ShapeType>("tool");
    QTest::addColumn<int>("type");
    QTest::newRow("pen") << ShapeType::Pen << int(CanvasProtocolBase::Pen);
    QTest::newRow("rectangle") << ShapeType::Rectangle << int(CanvasProtocolBase::Rectangle);
}

void TestCanvasView::shapeHeldAsAModalWindowComesIsFinished()
{
    QFETCH(ShapeType, tool);
    QFETCH(int, type);
    auto view = showCanvas(QStringLiteral("held-%1").arg(QTest::currentDataTag()), FirstCanvasSize);
    QVERIFY(view);
    view->setShapeType(static_cast<int>(tool));
    QSignalSpy shapes(view->canvasControl(), &ICanvasControl::onAddShape);

    // The button is still held as a modal window comes (the reconnect notice); the release
    // goes to the modal window, not to the board.
    press(view->viewport(), QPoint(100, 100));
    moveTo(view->viewport(), QPoint(200, 150));
    moveTo(view->viewport(), QPoint(300, 200));
    QDialog notice;
    notice.setModal(true);
    notice.show();
    QVERIFY(QTest::qWaitForWindowExposed(&notice));
    release(view->viewport(), QPoint(400, 250));
    notice.hide();

    // The shape ends where the pointer was as the window came, and is sent.
    QCOMPARE(shapes.count(), 1);
    const CanvasProtocolPtr record = recordAt(shapes, 0);
    QCOMPARE(record->type, type);
    const double toPage = 1240.0 / 930.0;
    QVERIFY(qAbs(record->points.back().x - 300 * toPage) < 1);
    QVERIFY(qAbs(record->points.back().y - 200 * toPage) < 1);
    QCOMPARE(view->canvasScene()->shapeItems().size(), 1);

    // The next one does not take its place.
    drag(view->viewport(), { { 100, 300 }, { 200, 350 }, { 300, 400 } });
    QCOMPARE(shapes.count(), 2);
    QCOMPARE(view->canvasScene()->shapeItems().size(), 2);
}

void TestCanvasView::eraserRemovesWhatItCrosses()
{
    auto view = showCanvas(QStringLiteral("erase-page"), FirstCanvasSize);
    QVERIFY(view);
    QWidget *viewport = view->viewport();
    drag(viewport, { { 100, 100 }, { 300, 100 } }); // id 100
    drag(viewport, { { 100, 300 }, { 300, 300 } }); // id 200
    view->setShapeType(static_cast<int>(ShapeType::Line));
    drag(viewport, { { 500, 50 }, { 500, 450 } }); // id 300

    QSignalSpy erased(view->canvasControl(), &ICanvasControl::onEraseShape);
    QSignalSpy cleared(view->canvasControl(), &ICanvasControl::onClearBoard);
    view->setShapeType(static_cast<int>(ShapeType::Eraser));
    // A wipe from top to bottom between x 150 and 200 crosses both strokes, not the line.
    drag(viewport, { { 150, 60 }, { 160, 100 }, { 170, 200 }, { 180, 300 }, { 190, 350 } });

    QCOMPARE(erased.count(), 2);
    QCOMPARE(recordAt(erased, 0)->id, 100);
    QCOMPARE(recordAt(erased, 1)->id, 200);
    QVERIFY(recordAt(erased, 0)->mark);
    QCOMPARE(view->canvasScene()->shapeItems().size(), 1);
    QCOMPARE(cleared.count(), 0);

    drag(viewport, { { 495, 200 }, { 505, 210 } });
    QCOMPARE(recordAt(erased, 2)->id, 300);
    // Releasing the eraser on an empty page tells the others the page is clear.
    QCOMPARE(cleared.count(), 1);
    QCOMPARE(cleared.first().first().toString(), QStringLiteral("erase-page"));
}

void TestCanvasView::eraserRevealsImageDeleteButton()
{
    QTemporaryDir dir;
    auto view = showCanvas(QStringLiteral("image-erase"), FirstCanvasSize);
    QVERIFY(view);
    CanvasScene *scene = view->canvasScene();
    scene->addImage(writeImage(dir, QSize(200, 100)), QStringLiteral("http://host/a.png?type=jpg"));
    QCOMPARE(scene->shapeItems().size(), 1);
    auto *image = dynamic_cast<ShapeImage *>(scene->shapeItems().first());
    QVERIFY(image);
    QCOMPARE(image->url(), QStringLiteral("http://host/a.png?type=png"));
    QCOMPARE(image->pixmap().size(), QSize(300, 150)); // fitted into the default box

    QSignalSpy erased(view->canvasControl(), &ICanvasControl::onEraseShape);
    view->setShapeType(static_cast<int>(ShapeType::Eraser));
    const QPoint middle = view->mapFromScene(QPointF(150, 100));
    drag(view->viewport(), { middle, middle + QPoint(5, 5) });
    QCOMPARE(erased.count(), 0);
    QCOMPARE(scene->shapeItems().size(), 1);
    QVERIFY(deleteButtonOf(image)->isVisible());

    // A press on the shown delete button erases the image.
    const QPoint button = view->mapFromScene(deleteButtonOf(image)->sceneBoundingRect().center());
    press(view->viewport(), button);
    release(view->viewport(), button);
    QCOMPARE(erased.count(), 1);
    QCOMPARE(recordAt(erased, 0)->type, CanvasProtocolBase::Image);
    QVERIFY(scene->shapeItems().isEmpty());
}

void TestCanvasView::selectToolMovesAndResizesImage()
{
    QTemporaryDir dir;
    auto view = showCanvas(QStringLiteral("select-page"), FirstCanvasSize);
    QVERIFY(view);
    CanvasScene *scene = view->canvasScene();
    view->setShapeType(static_cast<int>(ShapeType::Select));
    scene->addImage(writeImage(dir, QSize(200, 100)), QStringLiteral("u.png"));
    auto *image = dynamic_cast<ShapeImage *>(scene->shapeItems().first());
    QVERIFY(image && image->isSelected());
    QSignalSpy shapes(view->canvasControl(), &ICanvasControl::onAddShape);
    const double toPage = 1240.0 / 930.0;

    // Move: drag the middle of the picture by (60, 40).
    drag(view->viewport(), { { 150, 75 }, { 180, 95 }, { 210, 115 } });
    QCOMPARE(image->pos(), QPointF(60, 40));
    QCOMPARE(shapes.count(), 1);
    CanvasProtocolPtr record = recordAt(shapes, 0);
    QVERIFY(!record->isNew);
    QVERIFY(qAbs(record->rect.x() - 60 * toPage) < 0.01);
    QVERIFY(qAbs(record->rect.width() - 300 * toPage) < 0.01);

    // Resize: take the bottom-right anchor 290 units right of the top-left corner and drag
    // it 145 further: one and a half times the size, the aspect kept about that corner.
    const QPoint corner = view->mapFromScene(image->mapToScene(QPointF(290, 145)));
    drag(view->viewport(), { corner, corner + QPoint(70, 0), corner + QPoint(145, 0) });
    QCOMPARE(image->pos(), QPointF(60, 40));
    QCOMPARE(image->pixmap().size(), QSize(450, 225));
    record = recordAt(shapes, shapes.count() - 1);
    QVERIFY(qAbs(record->rect.width() - 450 * toPage) < 0.01);
    QVERIFY(qAbs(record->rect.height() - 225 * toPage) < 0.01);

    // Shrinking far below the smallest size keeps 48 on the short side.
    const QPoint newCorner = view->mapFromScene(image->mapToScene(QPointF(445, 220)));
    drag(view->viewport(), { newCorner, view->mapFromScene(QPointF(62, 42)) });
    QCOMPARE(image->pixmap().size(), QSize(96, 48));
}

void TestCanvasView::remoteCursorOnPagePoint_data()
{
    QTest::addColumn<QSize>("windowSize");
    QTest::newRow("base width") << QSize(930, 523);
    QTest::newRow("half width") << QSize(465, 261);
    QTest::newRow("taller than the page") << QSize(465, 400);
}

void TestCanvasView::remoteCursorOnPagePoint()
{
    QFETCH(QSize, windowSize);
    auto view = showCanvas(QStringLiteral("cursor-page"), windowSize);
    QVERIFY(view);
    CanvasCursor *cursor = OnlyItem::in<CanvasCursor>(view->canvasScene());
    QVERIFY(!cursor->isVisible());

    view->setRemoteCursor(QStringLiteral("pencil"));
    view->setRemoteCursorVisible(true);
    view->setRemoteCursorPos(620, 310);
    QVERIFY(cursor->isVisible());
    // The pencil's tip (its pixmap's bottom-left) sits on the page point (620, 310), which
    // is (w / 2, w / 4) in window pixels on a board w pixels wide, whatever its height.
    const QPoint tipOnScreen(windowSize.width() / 2, windowSize.width() / 4);
    const QPoint topLeftOnScreen = view->mapFromScene(cursor->pos());
    QVERIFY(qAbs(tipOnScreen.x() - topLeftOnScreen.x()) <= 1);
    QVERIFY(qAbs(tipOnScreen.y() - topLeftOnScreen.y() - 20) <= 1);

    // It follows the teacher to the right edge of the page, half a page width down.
    view->setRemoteCursor(QStringLiteral("cursor"));
    view->setRemoteCursorPos(1240, 620);
    const double sceneWidth = view->canvasScene()->sceneRect().width();
    QCOMPARE(cursor->pos(), QPointF(sceneWidth, int(sceneWidth / 2)));
    view->setRemoteCursorVisible(false);
    QVERIFY(!cursor->isVisible());
}

void TestCanvasView::pointerReportsAreThrottled()
{
    auto view = showCanvas(QStringLiteral("report-page"), QSize(620, 348));
    QVERIFY(view);
    QSignalSpy reports(view->canvasControl(), &ICanvasControl::onSetCursorPos);
    QWidget *viewport = view->viewport();
    moveTo(viewport, QPoint(10, 10), 25);
    moveTo(viewport, QPoint(20, 20), 10); // 10 ms later: no report
    moveTo(viewport, QPoint(31, 31), 25);
    QCOMPARE(reports.count(), 2);
    QCOMPARE(reports.at(1).at(0).value<QGraphicsView *>(), view.get());
    // In page units on both axes, as the strokes drawn there: 1240 units over 620 pixels.
    const QPointF page = reports.at(1).at(1).toPointF();
    QVERIFY(qAbs(page.x() - 31 * 1240.0 / 620) < 0.01);
    QVERIFY(qAbs(page.y() - 31 * 1240.0 / 620) < 0.01);
    // A release always reports, without the interval.
    press(viewport, QPoint(40, 40));
    release(viewport, QPoint(40, 40));
    QVERIFY(reports.count() >= 3);
    QVERIFY(qAbs(reports.last().at(1).toPointF().x() - 80) < 0.01);
}

// The others see the teacher's cursor from the first move that says where it is: shown on
// entering alone, it stood where the pointer last was (at first the page's corner).
void TestCanvasView::pointerEnteringReportsWhereBeforeItShows()
{
    auto view = showCanvas(QStringLiteral("enter-page"), QSize(620, 348));
    QVERIFY(view);
    ICanvasControl *control = view->canvasControl();
    QStringList heard;
    QPointF reported;
    connect(control, &ICanvasControl::onSetCursorPos, control, [&](QGraphicsView *, QPointF point) {
        heard << QStringLiteral("position");
        reported = point;
    });
    connect(control, &ICanvasControl::onShowCursor, control, [&](bool shown) {
        heard << (shown ? QStringLiteral("shown") : QStringLiteral("hidden"));
    });

    const QPoint inside(31, 40);
    QEnterEvent enter(inside, inside, view->viewport()->mapToGlobal(inside));
    QApplication::sendEvent(view.get(), &enter);
    QCOMPARE(heard, QStringList());

    moveTo(view->viewport(), inside);
    QCOMPARE(heard, QStringList({ QStringLiteral("position"), QStringLiteral("shown") }));
    QVERIFY(qAbs(reported.x() - 31 * 1240.0 / 620) < 0.01);
    QVERIFY(qAbs(reported.y() - 40 * 1240.0 / 620) < 0.01);
    // Moving on shows it no more; leaving hides it.
    moveTo(view->viewport(), QPoint(60, 60), 25);
    QCOMPARE(heard.count(QStringLiteral("shown")), 1);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(view.get(), &leave);
    QCOMPARE(heard.last(), QStringLiteral("hidden"));
}

void TestCanvasView::mousePassThroughReachesPageBelow()
{
    QWidget page;
    page.resize(FirstCanvasSize);
    auto *button = new QPushButton(QStringLiteral("page content"), &page);
    button->setGeometry(0, 0, FirstCanvasSize.width(), FirstCanvasSize.height());
    auto *view = new CanvasView(&page, QStringLiteral("pass-page"));
    view->setGeometry(button->geometry());
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    QSignalSpy clicked(button, &QPushButton::clicked);

    view->setShapeType(static_cast<int>(ShapeType::Mouse));
    press(&page, QPoint(100, 100));
    release(&page, QPoint(100, 100));
    QCOMPARE(clicked.count(), 1);

    view->setShapeType(static_cast<int>(ShapeType::Pen));
    press(&page, QPoint(100, 100));
    release(&page, QPoint(100, 100));
    QCOMPARE(clicked.count(), 1);
}

void TestCanvasView::smallOrEarlyResizesAreDropped()
{
    auto view = showCanvas(QStringLiteral("small-page"), QSize(620, 348));
    QVERIFY(view);
    const QRectF sceneRect = view->canvasScene()->sceneRect();
    const double scale = view->viewScale();
    QCOMPARE(sceneRect, QRectF(0, 0, 930, 522)); // base width x 348 / 620
    view->resize(100, 500);
    QCoreApplication::processEvents();
    QCOMPARE(view->canvasScene()->sceneRect(), sceneRect);
    QCOMPARE(view->viewScale(), scale);
}

void TestCanvasView::canvasLaidOutEarlyTakesItsSizeWithTheLayout()
{
    // The classroom window's order: its canvases are laid out while it shows itself, and
    // only then is the layout marked ready.  Until then a canvas gets no size ...
    ClassroomLayout::building();
    auto early = std::make_unique<CanvasView>(nullptr, QStringLiteral("early-page"));
    early->resize(620, 348);
    early->show();
    QVERIFY(QTest::qWaitForWindowExposed(early.get()));
    QVERIFY(!early->canvasControl()->isReady(QString()));
    // ... and it takes it as the layout is marked ready, without another resize.
    CanvasConfig::instance()->setLayoutReady(true);
    QVERIFY(early->canvasControl()->isReady(QString()));
    QCOMPARE(early->canvasScene()->sceneRect(), QRectF(0, 0, 930, 522));
    QCOMPARE(early->viewScale(), 620.0 / 930);
    QSignalSpy points(early->canvasControl(), &ICanvasControl::onAddDrawPoint);
    drag(early->viewport(), { QPoint(310, 100), QPoint(320, 110) });
    QVERIFY(!points.isEmpty());
    const PointData begin = recordAt(points, 0)->points.front();
    QVERIFY(qAbs(begin.x - 620) < 0.01); // the middle of the page
    QVERIFY(qAbs(begin.y - 200) < 0.01);
}

void TestCanvasView::pageStartsAtTheTopLeftCorner_data()
{
    QTest::addColumn<QSize>("windowSize");
    QTest::newRow("as the page") << QSize(620, 349);
    QTest::newRow("made taller") << QSize(620, 500);
    QTest::newRow("made wider") << QSize(620, 200);
}

void TestCanvasView::pageStartsAtTheTopLeftCorner()
{
    // Boards differ in shape, and change it with their window: a page point is as far
    // from the top-left corner, in page widths, on every one.
    QFETCH(QSize, windowSize);
    auto view = showCanvas(QStringLiteral("corner-page"), QSize(620, 349));
    QVERIFY(view);
    view->resize(windowSize);
    QTRY_COMPARE(view->size(), windowSize);
    QSignalSpy points(view->canvasControl(), &ICanvasControl::onAddDrawPoint);
    drag(view->viewport(), { QPoint(62, 31), QPoint(124, 62) });
    QVERIFY(points.count() >= 2);
    const PointData begin = recordAt(points, 0)->points.front();
    QVERIFY(qAbs(begin.x - 124) < 0.01);
    QVERIFY(qAbs(begin.y - 62) < 0.01);
}

void TestCanvasView::emptyCanvasIdNamesBoard()
{
    CanvasView view(nullptr, QString());
    QCOMPARE(view.objectName(), QStringLiteral("board"));
    QCOMPARE(view.canvasControl()->objectName(), QStringLiteral("board"));
    QCOMPARE(view.canvasScene()->QGraphicsScene::objectName(), QStringLiteral("board"));
}

QTEST_MAIN(TestCanvasView)
#include "tst_canvasview.moc"
