#include "Canvas/canvasconfig.h"
#include "Canvas/canvasscene.h"
#include "Canvas/canvasview.h"
#include "Canvas/icanvascontrol.h"
#include "Forms/ScreenShare/screensharecanvascontroller.h"

#include "app/Controls/dpiutil.h"
#include "roomcore/roomcoretesting.h"
#include "roomcore/usermanager.h"
#include "sharecanvastestsupport.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <functional>
#include <memory>

using ToolbarCall = std::function<void(IToolbar *)>;
Q_DECLARE_METATYPE(ToolbarCall)

// The canvas laid over a shared screen, driven through the tool bar interface: one canvas
// per share, nothing carried from one share to the next.
class TestScreenShareCanvasController : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void callsWithoutACanvasChangeNothing_data();
    void callsWithoutACanvasChangeNothing();
    void toolCallsReachTheCanvas();
    void strokeMakesUndoPossibleAndUndoTakesItBack();
    void clearingEmptiesTheCanvasAndWithdrawsUndo();
    void nextShareStartsWithAnEmptyCanvas();
    void canvasDeletedWithItsOverlayIsNotUsedAgain();

private:
    // The share's canvas, shown the way the overlay shows it.
    CanvasView *showShareCanvas();
    ScreenShareCanvasController *controller() { return ScreenShareCanvasController::instance(); }
    // The canvases that exist, shown or not.
    static int canvasCount()
    {
        const QWidgetList widgets = QApplication::allWidgets();
        return int(std::count_if(widgets.cbegin(), widgets.cend(), [](QWidget *widget) {
            return qobject_cast<CanvasView *>(widget) != nullptr;
        }));
    }
    std::unique_ptr<QWidget> m_overlay;
};

void TestScreenShareCanvasController::initTestCase()
{
    DpiUtil::init();
    // A share runs in an open class, whose window marked its layout ready long since.
    CanvasConfig::instance()->setLayoutReady(true);
}

void TestScreenShareCanvasController::init()
{
    RoomcoreTesting::resetRoom();
    UserManager::instance()->setRole(1);
}

void TestScreenShareCanvasController::cleanup()
{
    m_overlay.reset();
    controller()->clearView();
}

CanvasView *TestScreenShareCanvasController::showShareCanvas()
{
    m_overlay = std::make_unique<QWidget>();
    m_overlay->resize(400, 300);
    CanvasView *view = controller()->view();
    view->setParent(m_overlay.get());
    view->setGeometry(0, 0, 400, 300);
    m_overlay->show();
    if (!QTest::qWaitForWindowExposed(m_overlay.get()))
        return nullptr;
    return view;
}

void TestScreenShareCanvasController::callsWithoutACanvasChangeNothing_data()
{
    QTest::addColumn<ToolbarCall>("call");
    QTest::newRow("shape") << ToolbarCall([](IToolbar *t) { t->setShapeType(1); });
    QTest::newRow("pen colour") << ToolbarCall([](IToolbar *t) { t->setPenColor(Qt::blue); });
    QTest::newRow("pen width") << ToolbarCall([](IToolbar *t) { t->setPenWidth(3); });
    QTest::newRow("pen style") << ToolbarCall([](IToolbar *t) { t->setPenStyle(2); });
    QTest::newRow("text colour") << ToolbarCall([](IToolbar *t) { t->setTextColor(Qt::red); });
    QTest::newRow("text size") << ToolbarCall([](IToolbar *t) { t->setTextSize(20); });
    QTest::newRow("undo") << ToolbarCall([](IToolbar *t) { t->undo(); });
    QTest::newRow("image") << ToolbarCall([](IToolbar *t) { t->addImage("/no/such.png", ""); });
    QTest::newRow("clear") << ToolbarCall([](IToolbar *t) { t->clearBoard(); });
}

void TestScreenShareCanvasController::callsWithoutACanvasChangeNothing()
{
    QFETCH(ToolbarCall, call);
    QCOMPARE(canvasCount(), 0);
    call(controller());
    // No canvas was made by the call, and the next share's canvas has its defaults.
    QCOMPARE(canvasCount(), 0);
    QVERIFY(!controller()->canUndo());
    CanvasView *fresh = controller()->view();
    QCOMPARE(fresh->canvasControl()->shapeType(), 2);
    delete fresh;
}

void TestScreenShareCanvasController::toolCallsReachTheCanvas()
{
    CanvasView *view = showShareCanvas();
    QVERIFY(view);
    controller()->setShapeType(1);
    QCOMPARE(view->canvasControl()->shapeType(), 1);
    controller()->setShapeType(7);
    QCOMPARE(view->canvasControl()->shapeType(), 7);
    // The canvas sizes itself to the overlay, never to the board's base width.
    QVERIFY(!view->autoResize());
}

void TestScreenShareCanvasController::strokeMakesUndoPossibleAndUndoTakesItBack()
{
    CanvasView *view = showShareCanvas();
    QVERIFY(view);
    QSignalSpy canUndo(controller(), &ScreenShareCanvasController::sigCanUndo);
    const int emptyPage = view->canvasScene()->shapeItems().size();
    controller()->setShapeType(2);
    ShareCanvasTest::drawStroke(view->viewport());
    QTRY_VERIFY(controller()->canUndo());
    QVERIFY(!canUndo.isEmpty());
    QCOMPARE(canUndo.last().first().toBool(), true);
    QCOMPARE(view->canvasScene()->shapeItems().size(), emptyPage + 1);

    controller()->undo();
    QVERIFY(!controller()->canUndo());
    QCOMPARE(canUndo.last().first().toBool(), false);
    QCOMPARE(view->canvasScene()->shapeItems().size(), emptyPage);
}

void TestScreenShareCanvasController::clearingEmptiesTheCanvasAndWithdrawsUndo()
{
    CanvasView *view = showShareCanvas();
    QVERIFY(view);
    const int emptyPage = view->canvasScene()->shapeItems().size();
    controller()->setShapeType(2);
    ShareCanvasTest::drawStroke(view->viewport());
    ShareCanvasTest::drawStroke(view->viewport(), QPoint(100, 40));
    QTRY_COMPARE(view->canvasScene()->shapeItems().size(), emptyPage + 2);
    QVERIFY(controller()->canUndo());
    QSignalSpy canUndo(controller(), &ScreenShareCanvasController::sigCanUndo);
    controller()->clearBoard();
    QCOMPARE(view->canvasScene()->shapeItems().size(), emptyPage);
    QVERIFY(!controller()->canUndo());
    // Whoever shows the undo button learns it has nothing left to undo.
    QCOMPARE(canUndo.size(), 1);
    QCOMPARE(canUndo.first().first().toBool(), false);
}

void TestScreenShareCanvasController::nextShareStartsWithAnEmptyCanvas()
{
    CanvasView *first = showShareCanvas();
    QVERIFY(first);
    QCOMPARE(controller()->view(), first);
    const int emptyPage = first->canvasScene()->shapeItems().size();
    controller()->setShapeType(2);
    ShareCanvasTest::drawStroke(first->viewport());
    QTRY_COMPARE(first->canvasScene()->shapeItems().size(), emptyPage + 1);

    // The overlay goes with its canvas and lets the controller forget it.
    m_overlay.reset();
    controller()->clearView();
    CanvasView *second = showShareCanvas();
    QVERIFY(second);
    QCOMPARE(second->canvasScene()->shapeItems().size(), emptyPage);
    QVERIFY(!controller()->canUndo());
    // The new canvas still reports to the controller.
    QSignalSpy canUndo(controller(), &ScreenShareCanvasController::sigCanUndo);
    controller()->setShapeType(2);
    ShareCanvasTest::drawStroke(second->viewport());
    QTRY_VERIFY(!canUndo.isEmpty());
}

void TestScreenShareCanvasController::canvasDeletedWithItsOverlayIsNotUsedAgain()
{
    QVERIFY(showShareCanvas());
    // The overlay went away without a word (a crash path of the share, say).
    m_overlay.reset();
    controller()->setShapeType(1);
    controller()->clearBoard();
    QVERIFY(!controller()->canUndo());
    QCOMPARE(canvasCount(), 0);
}

QTEST_MAIN(TestScreenShareCanvasController)
#include "tst_screensharecanvascontroller.moc"
