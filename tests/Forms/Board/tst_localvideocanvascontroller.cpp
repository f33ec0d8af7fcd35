/*
 * Runs one tool bar call per row on the local video's canvas controller and checks that the canvas
 * is as it was before. Each row stores its call as a function taking IToolbar, so a single test
 * body serves them all. The controller is a singleton shared by the rows, while the page under its
 * view is new for each one; cleanup() therefore has to release the controller before it destroys
 * the page.
 */
#include "Canvas/canvasconfig.h"
#include "Canvas/canvasscene.h"
#include "Canvas/canvasview.h"
#include "Canvas/icanvascontrol.h"
#include "Canvas/shapetype.h"
#include "Forms/Board/Module/Video/localvideocanvascontroller.h"

#include "app/Controls/dpiutil.h"
#include "roomcore/roomcoretesting.h"
#include "roomcore/usermanager.h"

#include <QTest>

#include <functional>
#include <memory>

using ToolbarCall = std::function<void(IToolbar *)>;
// addColumn() and QFETCH need a type known to Qt's meta-type system, which std::function is not by
// itself.
Q_DECLARE_METATYPE(ToolbarCall)

// The canvas over the local video lets the pointer through to the video whatever the
// tool bar chooses: no tool, pen, text or picture reaches it, and nothing is undone there.
class TestLocalVideoCanvasController : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void toolbarChoicesLeaveThePointerPassingThrough_data();
    void toolbarChoicesLeaveThePointerPassingThrough();

private:
    // A member and not a local, so that cleanup() still controls the order of destruction when a
    // failed check leaves the test early.
    std::unique_ptr<QWidget> m_page;
};

// Runs once for the whole class, so the rows share this room, the teacher's role and the ready
// layout.
void TestLocalVideoCanvasController::initTestCase()
{
    RoomcoreTesting::resetRoom();
    DpiUtil::init();
    UserManager::instance()->setRole(1);
    CanvasConfig::instance()->setLayoutReady(true);
}

void TestLocalVideoCanvasController::cleanup()
{
    // Released while the page that was handed to canvasView() still exists.
    LocalVideoCanvasController::instance()->release();
    m_page.reset();
}

void TestLocalVideoCanvasController::toolbarChoicesLeaveThePointerPassingThrough_data()
{
    QTest::addColumn<ToolbarCall>("call");
    // The lambdas are wrapped in ToolbarCall because a row's value must have exactly the type of
    // its column.
    QTest::newRow("pen") << ToolbarCall([](IToolbar *t) { t->setShapeType(ShapeType::Pen); });
    QTest::newRow("text") << ToolbarCall([](IToolbar *t) { t->setShapeType(ShapeType::Text); });
    QTest::newRow("eraser") << ToolbarCall([](IToolbar *t) { t->setShapeType(ShapeType::Eraser); });
    QTest::newRow("pen colour") << ToolbarCall([](IToolbar *t) { t->setPenColor(Qt::blue); });
    QTest::newRow("pen width") << ToolbarCall([](IToolbar *t) { t->setPenWidth(3); });
    QTest::newRow("pen style") << ToolbarCall([](IToolbar *t) { t->setPenStyle(2); });
    QTest::newRow("text colour") << ToolbarCall([](IToolbar *t) { t->setTextColor(Qt::red); });
    QTest::newRow("text size") << ToolbarCall([](IToolbar *t) { t->setTextSize(20); });
    QTest::newRow("undo") << ToolbarCall([](IToolbar *t) { t->undo(); });
    QTest::newRow("image") << ToolbarCall([](IToolbar *t) { t->addImage("/no/such.png", ""); });
    QTest::newRow("clear") << ToolbarCall([](IToolbar *t) { t->clearBoard(); });
}

void TestLocalVideoCanvasController::toolbarChoicesLeaveThePointerPassingThrough()
{
    QFETCH(ToolbarCall, call);
    m_page = std::make_unique<QWidget>();
    m_page->resize(400, 300);
    LocalVideoCanvasController *controller = LocalVideoCanvasController::instance();
    CanvasView *view = controller->canvasView(m_page.get());
    CanvasScene *scene = view->canvasScene();
    // Read before the call, so the test relies on no particular default width or size.
    const int penWidth = scene->penWidth();
    const int textSize = scene->textSize();

    call(controller);

    QVERIFY(view->isMouseTransparent());
    // Holds for the pen, text and eraser rows too: the type they ask for is not taken over.
    QCOMPARE(scene->shapeType(), int(ShapeType::Mouse));
    QCOMPARE(scene->penWidth(), penWidth);
    QCOMPARE(scene->textSize(), textSize);
    QVERIFY(!controller->canUndo());
}

QTEST_MAIN(TestLocalVideoCanvasController)
#include "tst_localvideocanvascontroller.moc"
