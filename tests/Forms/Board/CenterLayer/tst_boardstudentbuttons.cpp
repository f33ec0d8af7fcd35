// The student's pen and hand-up buttons at the board's left edge: the pen binds the slide
// canvas and starts it in the default colour, its menu's colour reaches the canvas; a click
// on the pen or the text button picks its tool and closes its open menu; the
// hand-up button raises the hand while held and tells a click from a long press.

#include "Forms/Board/CenterLayer/boardhandup.h"
#include "Forms/Board/CenterLayer/boardstudentpen.h"
#include "Forms/Board/CenterLayer/boardstudenttext.h"

#include "Canvas/canvasconfig.h"
#include "Canvas/canvasscene.h"
#include "Canvas/itoolbar.h"
#include "Canvas/penmenu.h"
#include "Canvas/studenttextmenu.h"
#include "Forms/Board/Controller/canvascontrollerfactory.h"
#include "Forms/Board/Controller/pptcanvascontroller.h"
#include "app/Controls/dpiutil.h"

#include "roomcore/datacenter.h"
#include "roomcore/eventtracting.h"
#include "roomcore/roomcoretesting.h"
#include "roomcore/usermanager.h"

#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

namespace {

// The hand the button put up and down, in order: "up", "down".
QStringList hands()
{
    QStringList moves;
    for (const RoomJournal::Entry &call :
         RoomcoreTesting::calls(QStringLiteral("HandupManager"), QStringLiteral("doHandup")))
        moves << (call.args.first().toBool() ? QStringLiteral("up") : QStringLiteral("down"));
    return moves;
}

QStringList handEvents()
{
    QStringList names;
    for (const QString &name : RoomcoreTesting::eventNames()) {
        if (name.contains(QLatin1String("RaiseHand")))
            names << name;
    }
    return names;
}

// Lets every timer the button still runs fire now instead of at its time, and waits for
// each.
void runOutTimers(QObject *button)
{
    for (QTimer *timer : button->findChildren<QTimer *>()) {
        if (!timer->isActive())
            continue;
        QSignalSpy fired(timer, &QTimer::timeout);
        timer->start(0);
        QVERIFY(fired.wait(1000));
    }
}

} // namespace

class TestBoardStudentButtons : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void penStartsTheSlideCanvasInTheDefaultColour_data();
    void penStartsTheSlideCanvasInTheDefaultColour();
    void penMenuColourReachesTheCanvasAndCloses();
    void clickPicksTheToolAndClosesTheMenu_data();
    void clickPicksTheToolAndClosesTheMenu();
    void clickOrdersToolAndSelection_data();
    void clickOrdersToolAndSelection();
    void handIsUpWhileHeld_data();
    void handIsUpWhileHeld();
    void pressSoonAfterAnotherDoesNotRaiseTheHand();
    void holdLimitLowersOnlyAHandStillUp_data();
    void holdLimitLowersOnlyAHandStillUp();
    void releaseAfterTheHoldLimitLowersTheHandAgain();

private:
    std::unique_ptr<QWidget> m_page;
};

void TestBoardStudentButtons::init()
{
    RoomcoreTesting::resetRoom();
    DpiUtil::init();
    UserManager::instance()->setRole(0);
    UserManager::instance()->setUserId(QStringLiteral("s-1"));
    auto model = std::make_shared<ClassroomModel>();
    model->shapeIdBlockSize = 100;
    DataCenter::instance()->setClassroomModel(model);
    CanvasConfig::instance()->setPenColor(0xFF00DCDA);
    CanvasConfig::instance()->setPenWidth(9);
    m_page = std::make_unique<QWidget>();
    m_page->resize(640, 400);
    for (PPTCanvasController *slides :
         { CanvasControllerFactory::instance()->pptController(),
           CanvasControllerFactory::instance()->cloudPPTController() }) {
        slides->canvasView(m_page.get(), QStringLiteral("ppt"));
        slides->view()->canvasScene()->setShapeType(3);
    }
}

void TestBoardStudentButtons::penStartsTheSlideCanvasInTheDefaultColour_data()
{
    QTest::addColumn<bool>("cloud");
    QTest::newRow("class deck") << false;
    QTest::newRow("cloud deck") << true;
}

void TestBoardStudentButtons::penStartsTheSlideCanvasInTheDefaultColour()
{
    QFETCH(bool, cloud);
    CanvasControllerFactory *factory = CanvasControllerFactory::instance();
    PPTCanvasController *bound = cloud ? factory->cloudPPTController() : factory->pptController();
    PPTCanvasController *other = cloud ? factory->pptController() : factory->cloudPPTController();
    BoardStudentPen pen(m_page.get());
    QSignalSpy selected(&pen, &BoardStudentPen::SigSelected);

    pen.attachController(cloud);

    QCOMPARE(pen.controller(), static_cast<IToolbar *>(bound));
    QCOMPARE(CanvasConfig::instance()->penColor(), QRgb(0xFFFD5722));
    QCOMPARE(CanvasConfig::instance()->penWidth(), 4);
    QCOMPARE(bound->view()->canvasScene()->shapeType(), 2);
    QCOMPARE(bound->view()->canvasScene()->penWidth(), 4);
    QCOMPARE(other->view()->canvasScene()->shapeType(), 3); // left alone
    QCOMPARE(selected.count(), 0); // binding is not the student's choice
}

void TestBoardStudentButtons::penMenuColourReachesTheCanvasAndCloses()
{
    BoardStudentPen pen(m_page.get());
    pen.attachController(false);
    QSignalSpy selected(&pen, &BoardStudentPen::SigSelected);
    pen.menu()->show();

    pen.menu()->selectColor(10);

    QCOMPARE(CanvasConfig::instance()->penColor(), QRgb(0xFFFF3BBE));
    QVERIFY(!pen.menu()->isVisible());
    QCOMPARE(selected.count(), 1);
    QCOMPARE(
        CanvasControllerFactory::instance()->pptController()->view()->canvasScene()->shapeType(),
        2);
}

// A button of the student's, bound to the slide canvas, and its hover menu.
using MakeButton = std::function<std::pair<QWidget *, QWidget *>(QWidget *menuParent)>;
Q_DECLARE_METATYPE(MakeButton)

void TestBoardStudentButtons::clickPicksTheToolAndClosesTheMenu_data()
{
    QTest::addColumn<MakeButton>("make");
    QTest::addColumn<int>("tool");
    QTest::newRow("pen") << MakeButton([](QWidget *parent) {
        auto *pen = new BoardStudentPen(parent);
        pen->attachController(false);
        return std::pair<QWidget *, QWidget *>(pen, pen->menu());
    }) << 2;
    QTest::newRow("text") << MakeButton([](QWidget *parent) {
        auto *text = new BoardStudentText(parent);
        text->attachController(false);
        return std::pair<QWidget *, QWidget *>(text, text->menu());
    }) << 7;
}

void TestBoardStudentButtons::clickPicksTheToolAndClosesTheMenu()
{
    QFETCH(MakeButton, make);
    QFETCH(int, tool);
    const auto [button, menu] = make(m_page.get());
    const std::unique_ptr<QWidget> owned(button);
    // The pointer came onto the button: its menu opened beside it.
    menu->show();

    QTest::mouseClick(button, Qt::LeftButton);

    // She goes on to the board beside the button: no menu there takes her presses.
    QVERIFY(menu->isHidden());
    QCOMPARE(
        CanvasControllerFactory::instance()->pptController()->view()->canvasScene()->shapeType(),
        tool);
}

// A button of the student's, bound to the slide canvas, that calls onSelected on each
// SigSelected.
using MakeWatchedButton
    = std::function<QWidget *(QWidget *menuParent, const std::function<void()> &onSelected)>;
Q_DECLARE_METATYPE(MakeWatchedButton)

// The pen takes its tool before it shows itself selected; the text button shows itself
// selected (on which the pen is reset) before it takes the text tool.
void TestBoardStudentButtons::clickOrdersToolAndSelection_data()
{
    QTest::addColumn<MakeWatchedButton>("make");
    QTest::addColumn<int>("toolWhenSelected");
    QTest::addColumn<int>("toolAfter");
    QTest::newRow("pen") << MakeWatchedButton(
        [](QWidget *parent, const std::function<void()> &onSelected) -> QWidget * {
            auto *pen = new BoardStudentPen(parent);
            pen->attachController(false);
            QObject::connect(pen, &BoardStudentPen::SigSelected, onSelected);
            return pen;
        }) << 2 << 2;
    QTest::newRow("text") << MakeWatchedButton(
        [](QWidget *parent, const std::function<void()> &onSelected) -> QWidget * {
            auto *text = new BoardStudentText(parent);
            text->attachController(false);
            QObject::connect(text, &BoardStudentText::SigSelected, onSelected);
            return text;
        }) << 3 << 7;
}

void TestBoardStudentButtons::clickOrdersToolAndSelection()
{
    QFETCH(MakeWatchedButton, make);
    QFETCH(int, toolWhenSelected);
    QFETCH(int, toolAfter);
    CanvasScene *slides
        = CanvasControllerFactory::instance()->pptController()->view()->canvasScene();
    QList<int> seen;
    const std::unique_ptr<QWidget> button(
        make(m_page.get(), [&seen, slides] { seen << slides->shapeType(); }));
    slides->setShapeType(3); // some other tool was in use

    QTest::mouseClick(button.get(), Qt::LeftButton);

    QCOMPARE(seen, QList<int> { toolWhenSelected });
    QCOMPARE(slides->shapeType(), toolAfter);
}

void TestBoardStudentButtons::handIsUpWhileHeld_data()
{
    QTest::addColumn<int>("heldMs");
    QTest::addColumn<QString>("event");
    QTest::newRow("click") << 0 << "LiveUserClickRaiseHand";
    QTest::newRow("long press") << 250 << "LiveUserLongRaiseHand";
}

void TestBoardStudentButtons::handIsUpWhileHeld()
{
    QFETCH(int, heldMs);
    QFETCH(QString, event);
    BoardHandup button(m_page.get());
    QTest::mousePress(&button, Qt::LeftButton);
    QCOMPARE(hands(), QStringList { QStringLiteral("up") });
    QTest::qWait(heldMs);
    QTest::mouseRelease(&button, Qt::LeftButton);
    QCOMPARE(hands(), (QStringList { QStringLiteral("up"), QStringLiteral("down") }));
    QCOMPARE(handEvents(), QStringList { event });
}

void TestBoardStudentButtons::pressSoonAfterAnotherDoesNotRaiseTheHand()
{
    BoardHandup button(m_page.get());
    QTest::mouseClick(&button, Qt::LeftButton);
    QTest::mouseClick(&button, Qt::LeftButton); // within the 3 s rest
    QCOMPARE(
        hands(),
        (QStringList { QStringLiteral("up"), QStringLiteral("down"), QStringLiteral("down") }));
    QCOMPARE(handEvents().size(), 2);
}

void TestBoardStudentButtons::holdLimitLowersOnlyAHandStillUp_data()
{
    QTest::addColumn<bool>("released");
    QTest::newRow("released before the limit") << true;
    QTest::newRow("held to the limit") << false;
}

void TestBoardStudentButtons::holdLimitLowersOnlyAHandStillUp()
{
    QFETCH(bool, released);
    BoardHandup button(m_page.get());
    QTest::mousePress(&button, Qt::LeftButton);
    if (released)
        QTest::mouseRelease(&button, Qt::LeftButton);
    runOutTimers(&button);
    // One "down" either way: by the release, or by the limit while the hand was still up.
    QCOMPARE(hands(), (QStringList { QStringLiteral("up"), QStringLiteral("down") }));
    QCOMPARE(handEvents().size(), 1);
}

void TestBoardStudentButtons::releaseAfterTheHoldLimitLowersTheHandAgain()
{
    BoardHandup button(m_page.get());
    QTest::mousePress(&button, Qt::LeftButton);
    runOutTimers(&button);
    QCOMPARE(hands(), (QStringList { QStringLiteral("up"), QStringLiteral("down") }));
    // The button still held is let go later: a second "down" and a second event.
    QTest::mouseRelease(&button, Qt::LeftButton);
    QCOMPARE(
        hands(),
        (QStringList { QStringLiteral("up"), QStringLiteral("down"), QStringLiteral("down") }));
    QCOMPARE(handEvents().size(), 2);
}

QTEST_MAIN(TestBoardStudentButtons)
#include "tst_boardstudentbuttons.moc"
