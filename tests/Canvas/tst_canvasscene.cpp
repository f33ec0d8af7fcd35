// The scene without a window: page units, shape ids, tools and remote points.
#include "canvastestsupport.h"

#include "Canvas/shapedrawingpen.h"
#include "Canvas/shapeids.h"
#include "Canvas/shapepen.h"
#include "Canvas/shapetext.h"

#include "roomcore/studentboardmanager.h"

#include <QSignalSpy>

using namespace CanvasTest;

// Checks the scene's arithmetic on bare CanvasScene objects, and its behaviour with strokes, keys
// and the mouse on canvases from showCanvas. The room, the user's role and the last shape id of
// each page outlive a test function, so the tests use page names of their own and put back the
// block size or role they change. Signal spies on the canvas control tell what would be sent to
// others, and shapeItems() tells what stayed on the page. Pages are 1240 units wide whatever the
// scene's width, which is where the expected coordinates come from.
class TestCanvasScene : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void shapeIdBlocks_data();
    void shapeIdBlocks();
    void receivedIdsMoveLocalIdsOn();
    void zeroBlockSizeFallsBackToOne();
    void zeroWidthFallsBackToOne();
    void gridPointsRoundLikeQRound_data();
    void gridPointsRoundLikeQRound();
    void pageUnitsFollowTheSceneWidth();
    void toolSwitchSetsEditability_data();
    void toolSwitchSetsEditability();
    void remoteStrokeDrawsOnOtherLayer_data();
    void remoteStrokeDrawsOnOtherLayer();
    void deleteKeyErasesSelection();
    void studentLosingThePenMidMove();
    void answerAreaTakesThePress();
};

void TestCanvasScene::initTestCase()
{
    // The spies store signal arguments as QVariant, so these types are registered before a spy is
    // made.
    qRegisterMetaType<CanvasProtocolPtr>();
    qRegisterMetaType<ShapeType>();
    setUpRoom(1);
}

void TestCanvasScene::shapeIdBlocks_data()
{
    QTest::addColumn<int>("lastId");
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("blockSize");
    QTest::addColumn<int>("expected");
    // The rows fit one rule: round the last id up to a whole block, then add the offset, or a full
    // block when the offset is 0. So 207 goes up to 300 and student 7 gets 307, while 307 goes up
    // to 400 and the teacher gets 500.
    QTest::newRow("teacher on a fresh page") << 0 << 0 << 100 << 100;
    QTest::newRow("teacher's next") << 100 << 0 << 100 << 200;
    QTest::newRow("student 7 after the teacher") << 200 << 7 << 100 << 207;
    QTest::newRow("student 7 again") << 207 << 7 << 100 << 307;
    QTest::newRow("teacher after a student") << 307 << 0 << 100 << 500;
    QTest::newRow("block size 0 counts as 1") << 5 << 0 << 0 << 6;
    QTest::newRow("negative block size counts as 1") << 5 << 2 << -3 << 7;
}

void TestCanvasScene::shapeIdBlocks()
{
    QFETCH(int, lastId);
    QFETCH(int, offset);
    QFETCH(int, blockSize);
    QFETCH(int, expected);
    QCOMPARE(shapeIdAfter(lastId, offset, blockSize), expected);
}

void TestCanvasScene::receivedIdsMoveLocalIdsOn()
{
    noteShapeId(QStringLiteral("noted"), 250);
    noteShapeId(QStringLiteral("noted"), 120); // smaller ids change nothing
    // 250 goes up to 300, and the teacher's block makes it 400. Had the later 120 replaced the
    // 250, this would be 300. The next line shows that each page counts for itself.
    QCOMPARE(nextShapeId(QStringLiteral("noted"), 0), 400);
    QCOMPARE(nextShapeId(QStringLiteral("other page"), 0), 100);
}

void TestCanvasScene::zeroBlockSizeFallsBackToOne()
{
    setUpRoom(1, 0);
    // Asking for an id also uses it up, so the same call gives 2 the second time.
    QCOMPARE(nextShapeId(QStringLiteral("zero block"), 0), 1);
    QCOMPARE(nextShapeId(QStringLiteral("zero block"), 0), 2);
    // The room is shared with the tests that follow, which count in blocks of 100.
    setUpRoom(1, 100);
}

void TestCanvasScene::zeroWidthFallsBackToOne()
{
    CanvasScene scene;
    QSignalSpy ready(static_cast<ICanvasControl *>(&scene), &ICanvasControl::onReady);
    scene.setSceneSize(0, 300);
    // The width is taken as 1, so the factor is 1240 / 1 and the conversions below have no
    // division by zero.
    QCOMPARE(scene.factor(), 1240.0);
    QCOMPARE(scene.sceneRect(), QRectF(0, 0, 1, 300));
    QCOMPARE(ready.count(), 1);
    QVERIFY(qIsFinite(scene.toScenePoint(QPointF(620, 10)).x()));
}

void TestCanvasScene::gridPointsRoundLikeQRound_data()
{
    QTest::addColumn<QPointF>("page");
    QTest::addColumn<QPoint>("expected");
    // Scene width 620: one scene unit is two page units.
    QTest::newRow("halves go up") << QPointF(5, 5) << QPoint(3, 3);
    // -5 page units are -2.5 scene units, and the half goes up to -2, not away from zero to -3.
    // Halves thus move the same way on both sides of zero.
    QTest::newRow("negative halves go up") << QPointF(-5, -5) << QPoint(-2, -2);
    // 4.9 becomes 2.45 and 6.9 becomes 3.45: the rounding comes after the conversion to scene
    // units.
    QTest::newRow("below half goes down") << QPointF(4.9, 6.9) << QPoint(2, 3);
}

void TestCanvasScene::gridPointsRoundLikeQRound()
{
    QFETCH(QPointF, page);
    QFETCH(QPoint, expected);
    CanvasScene scene;
    scene.setSceneSize(620, 400);
    QCOMPARE(scene.toSceneGridPoint(page), expected);
}

void TestCanvasScene::pageUnitsFollowTheSceneWidth()
{
    CanvasScene scene;
    scene.setSceneSize(620, 400);
    QCOMPARE(scene.toPagePoint(QPointF(10, 20)), QPointF(20, 40));
    QCOMPARE(scene.toSceneRect(QRectF(20, 40, 100, 60)), QRectF(10, 20, 50, 30));
    QCOMPARE(scene.toPageLength(4), 8.0);
    // The pen width is kept in page units: a width of 8 is 4 scene units here.
    scene.setPenWidth(8);
    QCOMPARE(scene.scenePen().widthF(), 4.0);
    // The new size alone must change the scene pen, with no second setPenWidth: at 1240 wide a
    // page unit is a scene unit, so 8 stays 8.
    scene.setSceneSize(1240, 800);
    QCOMPARE(scene.scenePen().widthF(), 8.0);
}

void TestCanvasScene::toolSwitchSetsEditability_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<bool>("movable");
    // In these rows items are movable and selectable under 0 and 7, and fixed under 1 and 2.
    QTest::newRow("select to text keeps items movable") << 0 << 7 << true;
    QTest::newRow("text to pen fixes them") << 7 << 2 << false;
    QTest::newRow("pen to select frees them") << 2 << 0 << true;
    QTest::newRow("select to eraser fixes them") << 0 << 1 << false;
}

void TestCanvasScene::toolSwitchSetsEditability()
{
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(bool, movable);
    CanvasScene scene;
    scene.setCanvasId(QStringLiteral("tools"));
    scene.setSceneSize(1240, 700);
    scene.setShapeType(from);
    auto *text = static_cast<ShapeText *>(scene.createShape(7, 1, 1));
    // The item is on the page before the switch, so the flags checked below are those of an
    // existing item and not of one made under the new tool.
    scene.adoptItem(1, text);
    QSignalSpy cursor(static_cast<ICanvasControl *>(&scene), &ICanvasControl::onSetCursor);
    scene.setShapeType(to);
    scene.setShapeType(to); // the same tool again only announces the cursor
    QCOMPARE(cursor.count(), 2);
    QCOMPARE(cursor.last().first().value<ShapeType>(), static_cast<ShapeType>(to));
    QCOMPARE(bool(text->flags() & QGraphicsItem::ItemIsMovable), movable);
    QCOMPARE(bool(text->flags() & QGraphicsItem::ItemIsSelectable), movable);
}

void TestCanvasScene::remoteStrokeDrawsOnOtherLayer_data()
{
    QTest::addColumn<int>("endType");
    QTest::newRow("ended as a stroke") << 2;
    // A peer's end record naming another type still finishes the stroke it began.
    QTest::newRow("ended as a line") << 3;
}

void TestCanvasScene::remoteStrokeDrawsOnOtherLayer()
{
    QFETCH(int, endType);
    // At 930 wide a scene unit is 1240 / 930 page units, so page 124 is scene 93.
    auto view = showCanvas(QStringLiteral("remote-%1").arg(endType), QSize(930, 523));
    QVERIFY(view);
    CanvasScene *scene = view->canvasScene();
    QSignalSpy points(view->canvasControl(), &ICanvasControl::onAddDrawPoint);
    QSignalSpy shapes(view->canvasControl(), &ICanvasControl::onAddShape);
    // The controllers set the received stroke's pen before replaying its points.
    view->setPenColor(Qt::blue);
    view->setPenWidth(4);
    // A student's stroke (role 0) on the teacher's board, in page units, not sent again.
    scene->beginDrawPoint(QString(), 0, 2, 307, QPointF(124, 124), 4, false);
    // Role 0 is not the local role, so the stroke is held in the Other slot and leaves the user's
    // own slot free.
    QVERIFY(scene->currentItem(CanvasScene::Slot::Other));
    QVERIFY(!scene->currentItem(CanvasScene::Slot::Own));
    // Moves and the end carry no id: they go on with the stroke that beginDrawPoint opened for
    // this role.
    scene->moveDrawPoint(QString(), 0, QPointF(248, 124), 4, false);
    scene->endDrawPoint(QString(), 0, endType, QPointF(248, 124), 4, false);
    QVERIFY(!scene->currentItem(CanvasScene::Slot::Other));
    QCOMPARE(points.count(), 0);
    QCOMPARE(shapes.count(), 0);
    QCOMPARE(scene->shapeItems().size(), 1);
    // The cast proves the item is still a stroke in the row whose end record says 3.
    auto *stroke = dynamic_cast<ShapePen *>(scene->shapeItems().first());
    QVERIFY(stroke);
    QCOMPARE(stroke->id(), 307);
    QCOMPARE(stroke->role(), 0);
    QCOMPARE(stroke->points().first(), QPointF(93, 93)); // 124 page units at 930 wide
    QCOMPARE(stroke->pen().color(), QColor(Qt::blue));

    // Clearing the page leaves the live layer in place for the next stroke.
    scene->clearBoard(false);
    QVERIFY(scene->shapeItems().isEmpty());
    scene->beginDrawPoint(QString(), 0, 2, 407, QPointF(124, 248), 4, false);
    scene->moveDrawPoint(QString(), 0, QPointF(248, 248), 4, false);
    scene->endDrawPoint(QString(), 0, 2, QPointF(248, 248), 4, false);
    QCOMPARE(scene->shapeItems().size(), 1);
    QCOMPARE(IShapeBase::itemId(scene->shapeItems().first()), 407u);
}

void TestCanvasScene::deleteKeyErasesSelection()
{
    auto view = showCanvas(QStringLiteral("delete"), QSize(930, 523));
    QVERIFY(view);
    CanvasScene *scene = view->canvasScene();
    // Qt ignores setSelected on an item that is not selectable, so the select tool has to be
    // chosen before the boxes are selected.
    view->setShapeType(0);
    for (int id : { 11, 12 }) {
        auto *text = static_cast<ShapeText *>(scene->createShape(7, 1, id));
        text->setText(QStringLiteral("t%1").arg(id));
        text->setPos(100 * id, 100);
        scene->adoptItem(1, text);
        text->setSelected(true);
    }
    QSignalSpy erased(view->canvasControl(), &ICanvasControl::onEraseShape);
    QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    // Both QGraphicsScene and ICanvasControl are QObjects, so the cast picks the base that gets
    // the key. sendEvent delivers at once and does not take ownership, which allows an event on
    // the stack.
    QCoreApplication::sendEvent(static_cast<QGraphicsScene *>(scene), &del);
    QCOMPARE(erased.count(), 2);
    QVERIFY(scene->shapeItems().isEmpty());
}

void TestCanvasScene::studentLosingThePenMidMove()
{
    UserManager::instance()->setRole(0);
    auto view = showCanvas(QStringLiteral("student-move"), QSize(930, 523));
    QVERIFY(view);
    emit StudentBoardManager::instance()->onChangePenAuth(true, 7);
    CanvasScene *scene = view->canvasScene();
    view->setShapeType(0);
    auto *text = static_cast<ShapeText *>(scene->createShape(7, 0, 7));
    text->setText(QStringLiteral("moved"));
    text->setPos(100, 100);
    scene->adoptItem(0, text);
    QSignalSpy added(view->canvasControl(), &ICanvasControl::onAddShape);
    QSignalSpy erased(view->canvasControl(), &ICanvasControl::onEraseShape);

    // The teacher takes the pen back while the student drags the box: the moved box is
    // not sent, it leaves the student's page with an erase record.
    const QPoint inside = view->mapFromScene(text->sceneBoundingRect().center());
    press(view->viewport(), inside);
    moveTo(view->viewport(), inside + QPoint(20, 10));
    // Sent between two moves with the button still down, so the drag is already under way when the
    // right to draw goes.
    emit StudentBoardManager::instance()->onChangePenAuth(false, 7);
    moveTo(view->viewport(), inside + QPoint(40, 20));
    release(view->viewport(), inside + QPoint(40, 20));
    // Put back before the checks, because a failed QCOMPARE returns at once and would leave the
    // later tests running as a student.
    UserManager::instance()->setRole(1);

    QCOMPARE(added.count(), 0);
    QCOMPARE(erased.count(), 1);
    // Argument 0 of the signal is the page, argument 1 the record.
    QCOMPARE(erased.first().at(1).value<CanvasProtocolPtr>()->id, 7);
    QVERIFY(scene->shapeItems().isEmpty());
}

void TestCanvasScene::answerAreaTakesThePress()
{
    auto view = showCanvas(QStringLiteral("practice"), QSize(930, 523));
    QVERIFY(view);
    CanvasScene *scene = view->canvasScene();
    scene->addAnswerArea(QString(), 5, 0, QRectF(124, 124, 620, 372));
    scene->addAnswerArea(QString(), 5, 2, QRectF(0, 0, 10, 10)); // already there: ignored
    QSignalSpy points(view->canvasControl(), &ICanvasControl::onAddDrawPoint);
    // A pen press on the mark button draws nothing.
    QGraphicsItem *button = nullptr;
    for (QGraphicsItem *item : scene->items()) {
        // The button is found by its item type, its being visible and its z value, so a change to
        // any of these in the canvas must be followed here.
        if (item->type() == QGraphicsItem::UserType + 8 && item->isVisible()
            && item->zValue() == 50000)
            button = item;
    }
    QVERIFY(button);
    // The first area's right edge is 124 + 620 = 744 page units, or 558 scene units, and its top
    // 124 is 93. The second call's rectangle would have put the corner elsewhere.
    QCOMPARE(button->sceneBoundingRect().topRight(), QPointF(558, 93));
    QVERIFY(button->sceneBoundingRect().width() >= 96);
    const QPoint onButton = view->mapFromScene(button->sceneBoundingRect().center());
    drag(view->viewport(), { onButton, onButton + QPoint(0, 5) });
    QCOMPARE(points.count(), 0);
    // This drag starts inside the answer area but off the button, and it draws: begin, one move
    // and end make three records. So the button takes the press, not the whole area.
    drag(view->viewport(), { QPoint(200, 300), QPoint(220, 320) });
    QCOMPARE(points.count(), 3);
}

QTEST_MAIN(TestCanvasScene)
#include "tst_canvasscene.moc"
