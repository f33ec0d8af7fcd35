// Raised hands on the teacher's board: the room's hands reach the tool bar, and the
// hand-up menu's stage request brings the student on stage.

#include "Forms/Board/board.h"

#include "Canvas/handupmenu.h"
#include "Canvas/toolbar.h"
#include "app/Controls/dpiutil.h"

#include "roomcore/datacenter.h"
#include "roomcore/localsetting.h"
#include "roomcore/roomcoretesting.h"
#include "roomcore/stagemanager.h"
#include "roomcore/usermanager.h"
#include "widgets/onlywidget.h"

#include <QGraphicsEffect>
#include <QPushButton>
#include <QTest>

#include <memory>

// Each test builds a page with tool bar, menus and board through build(), feeds it messages as if
// from the room, and looks at the widgets or the journal. The page owns all the widgets, so
// resetting it in cleanup() ends them together.
class TestBoardHandup : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void raisedHandsReachTheTeachersToolBar_data();
    void raisedHandsReachTheTeachersToolBar();
    void stageRequestBringsTheStudentOnStage();

private:
    // The tool bar's menus are children of the window it was given.
    template<typename Menu>
    Menu *toolMenu() const
    {
        // Searches below the window, so it finds a menu only after build() has passed that same
        // window to setupMenus().
        return OnlyWidget::under<Menu>(m_page.get());
    }
    void build(int role);

    std::unique_ptr<QWidget> m_page;
    ToolBar *m_toolBar = nullptr;
    // The setting as it was before the tests, kept so that cleanup() can put it back.
    bool m_storedTip = true;
};

// Runs once, before the first init() overwrites the setting, so the value kept here is the stored
// one.
void TestBoardHandup::initTestCase()
{
    DpiUtil::init();
    m_storedTip = LocalSetting::instance()->isHandupTip();
}

void TestBoardHandup::init()
{
    RoomcoreTesting::resetRoom();
    // Set for each test, so that the result does not hang on what was stored before.
    LocalSetting::instance()->setHandupTip(true);
}

void TestBoardHandup::cleanup()
{
    m_page.reset();
    LocalSetting::instance()->setHandupTip(m_storedTip);
}

// The user id is "t1" for both roles, so between the teacher and student rows the role alone makes
// the difference.
void TestBoardHandup::build(int role)
{
    UserManager::instance()->setRole(role);
    UserManager::instance()->setUserId(QStringLiteral("t1"));
    UserManager::instance()->setTeacherId(QStringLiteral("t1"));
    auto model = std::make_shared<ClassroomModel>();
    model->shapeIdBlockSize = 100;
    DataCenter::instance()->setClassroomModel(model);
    m_page = std::make_unique<QWidget>();
    m_page->resize(640, 480);
    m_toolBar = new ToolBar(m_page.get());
    m_toolBar->setupMenus(m_page.get(), 0);
    // Built after setupMenus(), so the board receives a tool bar that already has its menus. The
    // page owns the board, and no pointer is needed because the tests reach it through room
    // messages.
    new Board(m_page.get(), m_toolBar);
    m_page->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_page.get()));
}

void TestBoardHandup::raisedHandsReachTheTeachersToolBar_data()
{
    QTest::addColumn<int>("role");
    QTest::addColumn<bool>("flashes");
    QTest::newRow("teacher") << 1 << true;
    QTest::newRow("student") << 0 << false;
}

void TestBoardHandup::raisedHandsReachTheTeachersToolBar()
{
    QFETCH(int, role);
    QFETCH(bool, flashes);
    build(role);

    RoomcoreTesting::receiveFromMember(QStringLiteral("s1"), QStringLiteral("handup"),
                                       QStringLiteral("up"));

    auto *button = m_toolBar->findChild<QPushButton *>(QStringLiteral("btn_handup"));
    // Flashing is read from the button's graphics effect: enabled means it flashes. The effect has
    // to exist for a student as well, only switched off.
    QCOMPARE(button->graphicsEffect()->isEnabled(), flashes);
}

void TestBoardHandup::stageRequestBringsTheStudentOnStage()
{
    build(1);
    // Only a member of the class can be put on stage.
    RoomcoreTesting::receiveFromMember(QStringLiteral("s2"), QStringLiteral("member"),
                                       QStringLiteral("join"),
                                       { { "userId", QStringLiteral("s2") },
                                         { "nickname", QStringLiteral("s2") },
                                         { "role", 0 } });
    // Comes after the join, so the hand belongs to a known member when the menu asks for the
    // stage.
    RoomcoreTesting::receiveFromMember(QStringLiteral("s2"), QStringLiteral("handup"),
                                       QStringLiteral("up"));

    auto *stage = toolMenu<HandUpMenu>()->findChild<QPushButton *>(QStringLiteral("btn_stage"));
    QTest::mouseClick(stage, Qt::LeftButton);

    const auto calls
        = RoomcoreTesting::calls(QStringLiteral("StageManager"), QStringLiteral("userStageUp"));
    QCOMPARE(calls.size(), 1);
    QCOMPARE(calls.first().args.first(), QVariant(QStringLiteral("s2")));
    // The request is in the journal right after the click, while the stage state is given time to
    // follow through the event loop.
    QTRY_VERIFY(StageManager::instance()->isUserStageUp(QStringLiteral("s2")));
}

QTEST_MAIN(TestBoardHandup)
#include "tst_boardhandup.moc"
