/*
 * Clicks and signals a ScreenTopBar set over a real share canvas, and reads the effect back from
 * the canvas's shape type and scene, the bar's own signals and the screen layer registry. init()
 * builds an overlay widget, puts the controller's canvas and a new bar on it and makes the tool
 * bar visible; cleanup() takes the overlay down, then clears the controller's view and ends a
 * share left open. The registry gets a probe instead of a real overlay, and the probe's static
 * counters persist from test to test. Tests that read a counter set it to zero after opening the
 * share.
 */
#include "Canvas/canvasconfig.h"
#include "Canvas/canvasscene.h"
#include "Canvas/canvasview.h"
#include "Canvas/icanvascontrol.h"
#include "Canvas/penmenu.h"
#include "Canvas/toolbar.h"
#include "Forms/ScreenShare/screensharecanvascontroller.h"
#include "Forms/ScreenShare/screentopbar.h"

#include "app/Controls/dpiutil.h"
#include "app/Util/iscreenlayer.h"
#include "app/Util/windowsmanager.h"
#include "roomcore/eventtracting.h"
#include "roomcore/roomcoretesting.h"
#include "roomcore/usermanager.h"
#include "sharecanvastestsupport.h"
#include "widgets/onlywidget.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>

#include <functional>
#include <memory>

using BarSignal = std::function<void(ToolBar *)>;
// Lets a std::function travel through a QTest data column. The macro has to stand in the global
// namespace, so it cannot move into the anonymous one below.
Q_DECLARE_METATYPE(BarSignal)

namespace {

// The overlay as the registry sees it: counts what the registry asks of it.
struct OverlayProbe : IScreenLayer
{
    // Static because the registry creates and deletes the probe itself: a count of deletions has
    // to be readable once the object is gone.
    static int shown;
    static int stopped;
    static int deleted;
    static int exclusionsUpdated;
    // A member, not a heap object: the pointer from widget() is valid just as long as the probe
    // and must not be deleted by whoever receives it.
    QWidget window;
    ~OverlayProbe() override { ++deleted; }
    QWidget *widget() override { return &window; }
    void showLayer() override { ++shown; }
    void stopShare() override { ++stopped; }
    void updateExcludeWindows() override { ++exclusionsUpdated; }
};
int OverlayProbe::shown = 0;
int OverlayProbe::stopped = 0;
int OverlayProbe::deleted = 0;
int OverlayProbe::exclusionsUpdated = 0;

} // namespace

// The floating bar of a running share: its tool bar drives the share canvas, its tab menu
// opens a new source choice, its close button ends the share, and it can be dragged.
class TestScreenTopBar : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void penTakesTheCurrentPenShapeAndCatchesTheMouse_data();
    void penTakesTheCurrentPenShapeAndCatchesTheMouse();
    void toolsSetTheirShape_data();
    void toolsSetTheirShape();
    void mouseToolLetsClicksThrough();
    void settingsSwitchBackToTheirTool_data();
    void settingsSwitchBackToTheirTool();
    void undoFollowsTheCanvasAndImageStaysOff();
    void eraserMenuClearsTheCanvas();
    void closeButtonEndsTheShare();
    void screenShareTabOpensANewChoice();
    void pushWebTabOpensOneDialogKeptOutOfTheCapture();
    void draggingMovesTheBar();
    void penMenuOpensUnderTheBar_data();
    void penMenuOpensUnderTheBar();
    void toolsShowOnlyWhileSharing();

private:
    // The bar's drawing tools, as laid out in it.
    ToolBar *toolBar() const { return m_bar->findChild<ToolBar *>(); }
    QPushButton *button(const char *name) const
    {
        return toolBar()->findChild<QPushButton *>(QLatin1String(name));
    }
    int shapeType() const { return m_canvas->canvasControl()->shapeType(); }

    std::unique_ptr<QWidget> m_overlay;
    CanvasView *m_canvas = nullptr;
    ScreenTopBar *m_bar = nullptr;
};

void TestScreenTopBar::initTestCase()
{
    DpiUtil::init();
    // A share runs in an open class, whose window marked its layout ready long since.
    CanvasConfig::instance()->setLayoutReady(true);
    WindowsManager::instance()->setScreenLayerFactory(
        []() -> IScreenLayer * { return new OverlayProbe; });
}

void TestScreenTopBar::init()
{
    RoomcoreTesting::resetRoom();
    UserManager::instance()->setRole(1);
    // Other rows change the shared pen style; the rows that expect free hand, shape 2, rely on it
    // being 0 again.
    CanvasConfig::instance()->setPenStyle(0);
    // The overlay of a share: its canvas and its bar.
    m_overlay = std::make_unique<QWidget>();
    m_overlay->resize(500, 400);
    m_canvas = ScreenShareCanvasController::instance()->view();
    m_canvas->setParent(m_overlay.get());
    m_canvas->setGeometry(0, 0, 500, 400);
    m_bar = new ScreenTopBar(m_overlay.get());
    m_bar->setToolBarVisible(true);
    m_overlay->show();
    m_bar->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_overlay.get()));
    QVERIFY(QTest::qWaitForWindowExposed(m_bar));
}

void TestScreenTopBar::cleanup()
{
    m_overlay.reset();
    // Comes after the overlay is gone: the canvas was its child and is already deleted, so the
    // controller, which outlives the single test, must not hand it out again from view().
    ScreenShareCanvasController::instance()->clearView();
    WindowsManager::instance()->onStopShareScreen();
}

void TestScreenTopBar::penTakesTheCurrentPenShapeAndCatchesTheMouse_data()
{
    QTest::addColumn<int>("penStyle");
    QTest::addColumn<int>("shape");
    // The expected shape is the pen style plus 2, so style 3 gives shape 5.
    QTest::newRow("free hand") << 0 << 2;
    QTest::newRow("line") << 1 << 3;
    QTest::newRow("ellipse") << 2 << 4;
    QTest::newRow("rectangle") << 3 << 5;
}

void TestScreenTopBar::penTakesTheCurrentPenShapeAndCatchesTheMouse()
{
    QFETCH(int, penStyle);
    QFETCH(int, shape);
    CanvasConfig::instance()->setPenStyle(penStyle);
    toolBar()->checkTool(0);
    // Made after the bar has left the mouse tool, as leaving it sends a signal that would
    // otherwise be counted here.
    QSignalSpy mouseMode(m_bar, &ScreenTopBar::sigMouseMode);
    button("radio_pen")->click();
    QCOMPARE(shapeType(), shape);
    // Only the mouse tool's own toggles speak of the mouse mode; the bar starts on it.
    QVERIFY(mouseMode.isEmpty());

    // Index 9 is the mouse tool. Whatever checking it sends is cleared, so the one signal counted
    // below comes from leaving it and carries false.
    toolBar()->checkTool(9);
    mouseMode.clear();
    button("radio_pen")->click();
    QCOMPARE(mouseMode.size(), 1);
    QCOMPARE(mouseMode.first().first().toBool(), false);
}

void TestScreenTopBar::toolsSetTheirShape_data()
{
    QTest::addColumn<QString>("tool");
    QTest::addColumn<int>("shape");
    QTest::newRow("select") << "radio_select" << 0;
    QTest::newRow("eraser") << "radio_erase" << 1;
    QTest::newRow("text") << "radio_text" << 7;
}

void TestScreenTopBar::toolsSetTheirShape()
{
    QFETCH(QString, tool);
    QFETCH(int, shape);
    button(tool.toLatin1().constData())->click();
    QCOMPARE(shapeType(), shape);
}

void TestScreenTopBar::mouseToolLetsClicksThrough()
{
    // The bar starts on the mouse tool, and a click on a tool already checked would toggle
    // nothing. The spy comes later, so the false sent by this click is not counted.
    button("radio_pen")->click();
    QSignalSpy mouseMode(m_bar, &ScreenTopBar::sigMouseMode);
    button("radio_mouse")->click();
    QCOMPARE(mouseMode.size(), 1);
    QCOMPARE(mouseMode.first().first().toBool(), true);
}

void TestScreenTopBar::settingsSwitchBackToTheirTool_data()
{
    QTest::addColumn<BarSignal>("emitIt");
    QTest::addColumn<QString>("checked");
    QTest::addColumn<int>("shape");
    // -1: the tool's toggle decides the shape (the free-hand pen here).
    QTest::newRow("pen colour") << BarSignal([](ToolBar *b) {
        emit b->sigPenColorChange(0xFF00A2FF);
    }) << "radio_pen" << 2;
    QTest::newRow("pen width") << BarSignal([](ToolBar *b) { emit b->sigPenLineWidthChange(4); })
                               << "radio_pen" << 2;
    // The new style must reach the shape as well: 3 + 2 = 5, while the other pen rows stay at the
    // free-hand 2 that init() restored.
    QTest::newRow("pen style") << BarSignal([](ToolBar *b) { emit b->sigPenStyleChange(3); })
                               << "radio_pen" << 5;
    QTest::newRow("text colour") << BarSignal([](ToolBar *b) {
        emit b->sigTextColorChange(0xFF1EC864);
    }) << "radio_text" << 7;
    QTest::newRow("text size") << BarSignal([](ToolBar *b) { emit b->sigTextFontSizeChange(24); })
                               << "radio_text" << 7;
}

void TestScreenTopBar::settingsSwitchBackToTheirTool()
{
    QFETCH(BarSignal, emitIt);
    QFETCH(QString, checked);
    QFETCH(int, shape);
    // Starts from a tool that no row expects, so the checked button and the shape both have to
    // change.
    button("radio_erase")->click();
    QCOMPARE(shapeType(), 1);
    emitIt(toolBar());
    QVERIFY(button(checked.toLatin1().constData())->isChecked());
    QVERIFY(!button("radio_erase")->isChecked());
    QCOMPARE(shapeType(), shape);
    auto *scene = m_canvas->canvasScene();
    // Comparing with a QByteArray compares the text, not the addresses. The row names select these
    // checks, so a renamed row would skip its check without a failure.
    if (QTest::currentDataTag() == QByteArray("pen colour"))
        QCOMPARE(scene->scenePen().color(), QColor::fromRgba(0xFF00A2FF));
    if (QTest::currentDataTag() == QByteArray("pen width"))
        QCOMPARE(scene->penWidth(), 4);
    if (QTest::currentDataTag() == QByteArray("text colour"))
        QCOMPARE(scene->textColor(), QColor::fromRgba(0xFF1EC864));
    if (QTest::currentDataTag() == QByteArray("text size"))
        QCOMPARE(scene->textSize(), 24);
}

void TestScreenTopBar::undoFollowsTheCanvasAndImageStaysOff()
{
    QVERIFY(!button("btn_undo")->isEnabled());
    QVERIFY(!button("btn_image")->isEnabled());
    for (const char *tool : { "radio_select", "radio_pen", "radio_erase", "radio_text" })
        QVERIFY2(button(tool)->isEnabled(), tool);

    // Taken as a baseline, since the page may hold items before a stroke is drawn; the undo has to
    // bring the count back to it.
    const int emptyPage = m_canvas->canvasScene()->shapeItems().size();
    button("radio_pen")->click();
    ShareCanvasTest::drawStroke(m_canvas->viewport());
    QTRY_VERIFY(button("btn_undo")->isEnabled());
    QVERIFY(!button("btn_image")->isEnabled());

    button("btn_undo")->click();
    QCOMPARE(m_canvas->canvasScene()->shapeItems().size(), emptyPage);
    QVERIFY(!button("btn_undo")->isEnabled());
}

void TestScreenTopBar::eraserMenuClearsTheCanvas()
{
    const int emptyPage = m_canvas->canvasScene()->shapeItems().size();
    button("radio_pen")->click();
    ShareCanvasTest::drawStroke(m_canvas->viewport());
    ShareCanvasTest::drawStroke(m_canvas->viewport(), QPoint(150, 30));
    QTRY_COMPARE(m_canvas->canvasScene()->shapeItems().size(), emptyPage + 2);
    QVERIFY(button("btn_undo")->isEnabled());
    // Emitted with a null argument, so clearing must work without it. Afterwards undo is off
    // again: the cleared strokes cannot be brought back from the bar.
    emit toolBar()->sigEraserMenuClicked(nullptr);
    QCOMPARE(m_canvas->canvasScene()->shapeItems().size(), emptyPage);
    QVERIFY(!button("btn_undo")->isEnabled());
    QVERIFY(!button("btn_image")->isEnabled());
}

void TestScreenTopBar::closeButtonEndsTheShare()
{
    WindowsManager::instance()->onShareScreen();
    QVERIFY(WindowsManager::instance()->screenLayer());
    // Zeroed once the share is open, since earlier tests and their cleanup() add to the same
    // counters. The close click must then yield one stop and one deletion, and leave the registry
    // without a layer.
    OverlayProbe::stopped = 0;
    OverlayProbe::deleted = 0;
    QSignalSpy ended(m_bar, &ScreenTopBar::sigShareEnded);
    m_bar->findChild<QPushButton *>(QStringLiteral("btn_close"))->click();
    QCOMPARE(ended.size(), 1);
    QCOMPARE(OverlayProbe::stopped, 1);
    QCOMPARE(OverlayProbe::deleted, 1);
    QVERIFY(!WindowsManager::instance()->screenLayer());
}

void TestScreenTopBar::screenShareTabOpensANewChoice()
{
    WindowsManager::instance()->onShareScreen();
    // Opening the share may itself show the layer, so the count starts here and the 1 below
    // belongs to the tab click.
    OverlayProbe::shown = 0;
    emit toolBar()->sigTabClicked(TabScreenShare);
    QCOMPARE(OverlayProbe::shown, 1);
    QVERIFY(RoomcoreTesting::eventNames().contains(QStringLiteral("ScreenSharing")));

    // Entries the share bar does not serve do nothing.
    OverlayProbe::shown = 0;
    emit toolBar()->sigTabClicked(TabTimer);
    emit toolBar()->sigTabClicked(TabAudio);
    QCOMPARE(OverlayProbe::shown, 0);
}

void TestScreenTopBar::pushWebTabOpensOneDialogKeptOutOfTheCapture()
{
    WindowsManager::instance()->onShareScreen();
    OverlayProbe::exclusionsUpdated = 0;
    emit toolBar()->sigTabClicked(TabPushWeb);
    QWidget *dialog = WindowsManager::findWidget(QStringLiteral("PushWebDialog"));
    QVERIFY(dialog);
    QVERIFY(dialog->isVisible());
    QCOMPARE(OverlayProbe::exclusionsUpdated, 1);

    // A second click leaves the open dialog alone.
    emit toolBar()->sigTabClicked(TabPushWeb);
    QCOMPARE(WindowsManager::findWidget(QStringLiteral("PushWebDialog")), dialog);
    QCOMPARE(OverlayProbe::exclusionsUpdated, 1);
    delete dialog;
}

void TestScreenTopBar::draggingMovesTheBar()
{
    QSignalSpy moved(m_bar, &ScreenTopBar::sigMoved);
    const QPoint start = m_bar->pos();
    // Straight to the bar: the window system's own move of the window must not add
    // pointer moves of its own.
    const QPoint grip(8, m_bar->height() / 2);
    const QPoint globalGrip = start + grip;
    const auto send = [this](QEvent::Type type, const QPoint &global, Qt::MouseButton button,
                             Qt::MouseButtons buttons) {
        // The local position is worked out from where the bar stands at that moment. After the
        // first move it stands at start + (15, 5), so the second event, at globalGrip + (40, 25),
        // has the local point grip + (25, 20).
        QMouseEvent event(type, global - m_bar->pos(), global, button, buttons, Qt::NoModifier);
        QApplication::sendEvent(m_bar, &event);
    };
    send(QEvent::MouseButtonPress, globalGrip, Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseMove, globalGrip + QPoint(15, 5), Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseMove, globalGrip + QPoint(40, 25), Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, globalGrip + QPoint(40, 25), Qt::LeftButton, Qt::NoButton);
    QCOMPARE(moved.size(), 2);
    QCOMPARE(m_bar->pos(), start + QPoint(40, 25));

    // A move without the button held drags nothing.
    send(QEvent::MouseMove, globalGrip + QPoint(90, 90), Qt::NoButton, Qt::NoButton);
    QCOMPARE(m_bar->pos(), start + QPoint(40, 25));
    QCOMPARE(moved.size(), 2);
}

void TestScreenTopBar::penMenuOpensUnderTheBar_data()
{
    QTest::addColumn<bool>("byClick");
    QTest::newRow("pointer over the pen") << false;
    // A click shows the menu too (a pinned menu stays so, over the share).
    QTest::newRow("pen clicked") << true;
}

void TestScreenTopBar::penMenuOpensUnderTheBar()
{
    QFETCH(bool, byClick);
    m_bar->move(300, 200);
    // The window system may apply the move later, and the menu's expected place is worked out from
    // the bar's real one.
    QTRY_COMPARE(m_bar->pos(), QPoint(300, 200));
    QPushButton *pen = button("radio_pen");
    // The share's menus are windows of their own.
    QWidget *menu = OnlyWidget::anywhere<PenMenu>();
    QVERIFY(menu);
    // Hidden first, so that finding it visible below proves that the click or the enter event
    // opened it.
    menu->hide();
    if (byClick) {
        pen->click();
    } else {
        QEvent enter(QEvent::Enter);
        QApplication::sendEvent(pen, &enter);
    }
    QVERIFY(menu->isVisible());
    // Below the pen button, starting at the tool bar's left edge, wherever the bar is.
    const QPoint toolBarLeft = toolBar()->mapToGlobal(QPoint(0, 0));
    // x is taken from the tool bar and y from the pen button: 10 to the right of the bar's left
    // edge, at the pen's lower edge.
    QCOMPARE(menu->pos().x(), toolBarLeft.x() + 10);
    QCOMPARE(menu->pos().y(), pen->mapToGlobal(QPoint(0, pen->height())).y());
}

void TestScreenTopBar::toolsShowOnlyWhileSharing()
{
    const int withTools = m_bar->width();
    m_bar->setToolBarVisible(false);
    QVERIFY(toolBar()->isHidden());
    QVERIFY(m_bar->width() < withTools);
    m_bar->setToolBarVisible(true);
    QVERIFY(!toolBar()->isHidden());
    // Showing the tools again has to restore the exact width, so that switching back and forth
    // does not make the bar creep.
    QCOMPARE(m_bar->width(), withTools);
}

QTEST_MAIN(TestScreenTopBar)
#include "tst_screentopbar.moc"
