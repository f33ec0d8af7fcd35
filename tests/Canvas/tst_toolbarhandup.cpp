// The tool bar's hand-up button: it opens and closes the list of raised hands, places the
// menu over itself, flashes while hands are up and passes the menu's stage request on.

#include "Canvas/toolbar.h"

#include "Canvas/handupmenu.h"
#include "app/Controls/dpiutil.h"

#include "roomcore/datacenter.h"
#include "roomcore/handupmanager.h"
#include "roomcore/localsetting.h"
#include "roomcore/roomcoretesting.h"
#include "roomcore/usermanager.h"
#include "widgets/onlywidget.h"

#include <QGraphicsEffect>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

// Plays members who raise and lower their hands, and checks how the tool bar's button and its
// HandUpMenu answer. hand() passes in a member's "handup" message; HandupManager's handupChanged
// signal then reaches the bar through the connection made in build(). So each test calls build()
// before its first hand(). init() resets the room and the settings but builds no bar, since the
// tests choose the seat layout themselves.
void hand(const QString &userId, bool up)
{
    RoomcoreTesting::receiveFromMember(userId, QStringLiteral("handup"),
                                       up ? QStringLiteral("up") : QStringLiteral("down"));
}

} // namespace

// The rows with seatsBesideBoard run each placement test in both layouts. Positions are compared
// in the panel's coordinates, which the bar's menus share as children of the panel.
class TestToolBarHandup : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void buttonOpensAndClosesTheList_data();
    void buttonOpensAndClosesTheList();
    void closingTheMenuUnchecksTheButton();
    void raisedHandPlacesTheTip_data();
    void raisedHandPlacesTheTip();
    void buttonFlashesWhileHandsAreUp();
    void stageRequestIsPassedOn();
    void closingWhileTheButtonFlashes();

private:
    // The tool bar's menus are children of the window it was given.
    template<typename Menu>
    Menu *toolMenu() const
    {
        return OnlyWidget::under<Menu>(m_panel.get());
    }
    void build(bool seatsBesideBoard);
    QPushButton *handupButton() const { return m_bar->findChild<QPushButton *>("btn_handup"); }
    // btn_handup's centre top in the panel.
    QPoint anchor() const
    {
        // Maps the middle of the button's top edge: for a button 40 wide that is its point (20,
        // 0). Both placement tests measure from here.
        return handupButton()->mapTo(m_panel.get(), QPoint(handupButton()->width() / 2, 0));
    }

    std::unique_ptr<QWidget> m_panel;
    ToolBar *m_bar = nullptr;
    // The user's own setting, kept while the tests run with tips switched on.
    bool m_storedTip = true;
};

void TestToolBarHandup::initTestCase()
{
    DpiUtil::init();
    m_storedTip = LocalSetting::instance()->isHandupTip();
}

void TestToolBarHandup::init()
{
    RoomcoreTesting::resetRoom();
    UserManager::instance()->setRole(1);
    LocalSetting::instance()->setHandupTip(true);
}

void TestToolBarHandup::cleanup()
{
    m_panel.reset();
    LocalSetting::instance()->setHandupTip(m_storedTip);
}

void TestToolBarHandup::build(bool seatsBesideBoard)
{
    auto model = std::make_shared<ClassroomModel>();
    model->seatsBesideBoard = seatsBesideBoard;
    // The model must be in place before the ToolBar is made, as its seat layout decides where the
    // menu goes.
    DataCenter::instance()->setClassroomModel(model);
    m_panel = std::make_unique<QWidget>();
    m_panel->resize(900, 600);
    m_bar = new ToolBar(m_panel.get());
    m_bar->setupMenus(m_panel.get(), 0);
    m_bar->move(200, 500);
    m_panel->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_panel.get()));
    // With the bar as receiver, Qt drops the connection when the bar is deleted. HandupManager
    // outlives each bar and so never calls a dead one.
    connect(HandupManager::instance(), &HandupManager::handupChanged, m_bar,
            &ToolBar::onHandupChanged);
}

void TestToolBarHandup::buttonOpensAndClosesTheList_data()
{
    QTest::addColumn<bool>("seatsBesideBoard");
    QTest::addColumn<int>("rightOfAnchor"); // menu's right edge - anchor x, when not centred
    QTest::newRow("seats beside the board: centred") << true << 0;
    // With the anchor at x = 300 the menu's right edge comes to 330, so most of the menu lies to
    // the left of the button.
    QTest::newRow("seats above the board: opens to the left") << false << 30;
}

void TestToolBarHandup::buttonOpensAndClosesTheList()
{
    QFETCH(bool, seatsBesideBoard);
    QFETCH(int, rightOfAnchor);
    build(seatsBesideBoard);
    hand(QStringLiteral("s1"), true);
    HandUpMenu *menu = toolMenu<HandUpMenu>();

    // The raised hand has already opened the menu as a tip. This click therefore has to turn the
    // tip into the list, not close the menu.
    QTest::mouseClick(handupButton(), Qt::LeftButton);

    QVERIFY(handupButton()->isChecked());
    QVERIFY(menu->isVisible());
    // The list, not the tip of one hand.
    QVERIFY(menu->findChild<QWidget *>(QStringLiteral("frame"))->isVisible());
    QVERIFY(!menu->findChild<QWidget *>(QStringLiteral("area_tip"))->isVisible());
    QCOMPARE(menu->rowOfUser(QStringLiteral("s1")), 0);
    // The list's bottom edge touches the button's top.
    QCOMPARE(menu->geometry().bottom() + 1, anchor().y());
    // QRect::right() is x + width - 1, so 1 is added to get the true edge, as with bottom() above.
    if (seatsBesideBoard)
        QCOMPARE(menu->x(), anchor().x() - menu->width() / 2);
    else
        QCOMPARE(menu->geometry().right() + 1, anchor().x() + rightOfAnchor);

    // The second click must undo both things: the checked state and the open menu.
    QTest::mouseClick(handupButton(), Qt::LeftButton);
    QVERIFY(!handupButton()->isChecked());
    QVERIFY(!menu->isVisible());
}

void TestToolBarHandup::closingTheMenuUnchecksTheButton()
{
    build(true);
    QTest::mouseClick(handupButton(), Qt::LeftButton);
    QVERIFY(toolMenu<HandUpMenu>()->isVisible());

    // Here the menu closes itself. If the button stayed checked, the next click would uncheck it
    // instead of opening the list.
    QTest::mouseClick(toolMenu<HandUpMenu>()->findChild<QPushButton *>("btn_close"),
                      Qt::LeftButton);

    QVERIFY(!handupButton()->isChecked());
    QVERIFY(!toolMenu<HandUpMenu>()->isVisible());
}

void TestToolBarHandup::raisedHandPlacesTheTip_data()
{
    // Uses the same rows, because the tip keeps the list's horizontal rule and differs only in its
    // height above the button.
    buttonOpensAndClosesTheList_data();
}

void TestToolBarHandup::raisedHandPlacesTheTip()
{
    QFETCH(bool, seatsBesideBoard);
    QFETCH(int, rightOfAnchor);
    build(seatsBesideBoard);
    HandUpMenu *menu = toolMenu<HandUpMenu>();

    hand(QStringLiteral("s1"), true);

    // No click and no wait: the message alone has to open the menu before hand() returns.
    QVERIFY(menu->isVisible());
    // 10 pixels above the button.
    QCOMPARE(menu->geometry().bottom() + 1, anchor().y() - 10);
    if (seatsBesideBoard)
        QCOMPARE(menu->x(), anchor().x() - menu->width() / 2);
    else
        QCOMPARE(menu->geometry().right() + 1, anchor().x() + rightOfAnchor);
}

void TestToolBarHandup::buttonFlashesWhileHandsAreUp()
{
    build(true);
    // The effect exists from the start and is only switched on and off, so this one pointer serves
    // for the whole test.
    QGraphicsEffect *flash = handupButton()->graphicsEffect();
    QVERIFY(flash);
    QVERIFY(!flash->isEnabled());

    hand(QStringLiteral("s1"), true);
    hand(QStringLiteral("s2"), true);
    QVERIFY(flash->isEnabled());

    // One lowered hand must not stop the flash while another is up; only the last one does.
    hand(QStringLiteral("s1"), false);
    QVERIFY(flash->isEnabled()); // s2 still waits
    hand(QStringLiteral("s2"), false);
    QVERIFY(!flash->isEnabled());
}

void TestToolBarHandup::stageRequestIsPassedOn()
{
    build(true);
    QSignalSpy asked(m_bar, &ToolBar::sigSetUserStageUp);
    hand(QStringLiteral("s3"), true);

    QTest::mouseClick(toolMenu<HandUpMenu>()->findChild<QPushButton *>("btn_stage"),
                      Qt::LeftButton);

    QCOMPARE(asked.count(), 1);
    // Compares the whole argument list, so the signal must carry the user's id and nothing else.
    QCOMPARE(asked.first(), (QVariantList { QStringLiteral("s3") }));
}

void TestToolBarHandup::closingWhileTheButtonFlashes()
{
    build(true);
    hand(QStringLiteral("s1"), true);
    QVERIFY(handupButton()->graphicsEffect()->isEnabled());

    // The window goes while the flash runs: nothing left behind touches the button's effect.
    m_panel.reset();
    // Runs the event loop after the bar is gone, giving a flash timer that is still running the
    // chance to fire. cleanup() then resets an empty pointer, which does nothing.
    QTest::qWait(50);
}

QTEST_MAIN(TestToolBarHandup)
#include "tst_toolbarhandup.moc"
