// The teacher's tool bar acts on the canvas of the page on show, a tab switch is written to
// the room status, and the tool bar's buttons follow the kind of page.

#include "Forms/Board/board.h"

#include "Canvas/canvasconfig.h"
#include "Canvas/canvasscene.h"
#include "Canvas/canvasview.h"
#include "Canvas/toolbar.h"
#include "Forms/Board/CenterLayer/boardtabwidget.h"
#include "Forms/Board/Controller/canvascontroller.h"
#include "Forms/Board/Controller/canvascontrollerfactory.h"
#include "Forms/Board/Module/Video/localvideomodule.h"
#include "Forms/Board/pagewidget.h"
#include "app/Controls/dpiutil.h"

#include "roomcore/datacenter.h"
#include "managers/UserVideoManager/uservideomanager.h"
#include "roomcore/roomcoretesting.h"
#include "roomcore/rtcenginemanager.h"
#include "roomcore/usermanager.h"

#include "widgets/classroomlayout.h"
#include <QCheckBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <memory>

// Each test runs on a page that init() builds afresh: a tool bar, a board and a separate
// courseware canvas under one parent widget. The tests press the real buttons and turn pages
// through openPage(), then read the result from the canvases' shape types, the buttons' states,
// signals and the journal of manager calls that RoomcoreTesting keeps.
class TestBoardRouting : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void toolsReachOnlyTheShownPage_data();
    void toolsReachOnlyTheShownPage();
    void tabSwitchIsWrittenToTheRoom_data();
    void tabSwitchIsWrittenToTheRoom();
    void toolBarFollowsThePageType_data();
    void toolBarFollowsThePageType();
    void aPageWithoutCanvasTakesNoTool();
    void theLocalVideoHidesTheToolBarUntilAskedBack();
    void aTabSwitchAppliesItsSideEffects_data();
    void aTabSwitchAppliesItsSideEffects();
    void mirroringUsesTheSecondStreamOfTheSdkEngine_data();
    void mirroringUsesTheSecondStreamOfTheSdkEngine();

private:
    // Gives null for a name that no button has, and the callers use the result unchecked, so a
    // renamed button crashes the test instead of failing it.
    QPushButton *button(const char *name) const
    {
        return m_toolBar->findChild<QPushButton *>(QLatin1String(name));
    }
    // Goes through the board controller and not through the shown tab, so the whiteboard's tool
    // can be read while another page is on show.
    int whiteboardTool() const
    {
        return CanvasControllerFactory::instance()
            ->boardController()
            ->view()
            ->canvasScene()
            ->shapeType();
    }
    int coursewareTool() const { return m_coursewareView->canvasScene()->shapeType(); }
    BoardTabWidget *tabs() const { return m_board->findChild<PageWidget *>()->tabWidget(); }
    void openPage(int id);

    // Owns the widget tree. The tool bar and the board are its children, so the raw pointers below
    // are valid only between init() and cleanup().
    std::unique_ptr<QWidget> m_page;
    ToolBar *m_toolBar = nullptr;
    Board *m_board = nullptr;
    CanvasView *m_coursewareView = nullptr;
};

void TestBoardRouting::init()
{
    // The room is reset first, before the role and the class model that the board is built on are
    // put in place.
    RoomcoreTesting::resetRoom();
    DpiUtil::init();
    UserManager::instance()->setRole(1);
    auto model = std::make_shared<ClassroomModel>();
    model->shapeIdBlockSize = 100;
    model->pptInfo.resourceId = 7;
    DataCenter::instance()->setClassroomModel(model);
    ClassroomLayout::building();
    // The canvas configuration is one object for the whole process, so the pen style is set to a
    // known value before each tool bar is built.
    CanvasConfig::instance()->setPenStyle(0);

    m_page = std::make_unique<QWidget>();
    m_page->resize(900, 520);
    m_toolBar = new ToolBar(m_page.get());
    m_toolBar->setupMenus(m_page.get(), 0);
    m_board = new Board(m_page.get(), m_toolBar);
    m_board->setGeometry(0, 0, 900, 440);
    m_toolBar->move(20, 450);
    // The web courseware page's canvas, as its page would hold it.
    auto *holder = new QWidget(m_page.get());
    holder->setGeometry(0, 0, 300, 200);
    m_coursewareView = CanvasControllerFactory::instance()->coursewareController()->canvasView(
        holder, QStringLiteral("weiqi"));
    // A failure here makes Qt Test skip the test function, so no test runs against a page that did
    // not come up.
    QVERIFY(ClassroomLayout::show(m_page.get()));
    // Building the page may itself call the managers. Clearing the journal last leaves only the
    // calls a test causes.
    RoomcoreTesting::clearJournal();
}

void TestBoardRouting::cleanup()
{
    m_page.reset();
}

// Opens the page with this id if it needs opening, then turns to it. Ids from 100 up are cloud
// files. The whiteboard, 10, has no case: it falls to the default branch, opens nothing and is
// only turned to.
void TestBoardRouting::openPage(int id)
{
    PageWidget *pages = m_board->findChild<PageWidget *>();
    switch (id) {
    case 11:
        pages->addTab(11, QStringLiteral("courseware"));
        break;
    case 12:
        pages->openWebCoursewareTab(false);
        break;
    case 13:
        pages->openInteractiveTab(false);
        break;
    case 15:
        pages->openLocalVideoTab(false);
        break;
    case 16:
        pages->openAirplayTab(false);
        break;
    default:
        if (id >= 100)
            pages->openCloudTab(id, false);
        break;
    }
    // The turn is made here for every id, so the tests don't depend on whether opening a page also
    // shows it.
    tabs()->setCurrentTab(id);
}

// The numbers are what the scene reports as its shape type. None of them is 9, the mouse, which
// both canvases start from, so a tool that reaches a canvas always shows as a change.
void TestBoardRouting::toolsReachOnlyTheShownPage_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("shapeType");
    QTest::newRow("pen") << "radio_pen" << 2;
    QTest::newRow("select") << "radio_select" << 0;
    QTest::newRow("eraser") << "radio_erase" << 1;
    QTest::newRow("text") << "radio_text" << 7;
}

void TestBoardRouting::toolsReachOnlyTheShownPage()
{
    QFETCH(QString, name);
    QFETCH(int, shapeType);
    // The whiteboard page keeps the mouse button disabled, and click() does nothing on a disabled
    // button, so it is enabled by hand first.
    button("radio_mouse")->setEnabled(true);
    button("radio_mouse")->click();
    QCOMPARE(whiteboardTool(), 9);

    openPage(12);
    QCOMPARE(coursewareTool(), 9); // the courseware page starts with the mouse
    button(name.toLatin1().constData())->click();
    QCOMPARE(coursewareTool(), shapeType);
    // In the pen row, for example, the courseware has gone from 9 to 2 while the whiteboard must
    // still read 9.
    QCOMPARE(whiteboardTool(), 9);

    // Back on the whiteboard, the bar acts on it again and leaves the courseware be.
    tabs()->setCurrentTab(10);
    // The whiteboard was left at 9, so reading 2 here means that turning back to it chose the pen
    // again.
    QCOMPARE(whiteboardTool(), 2);
    button("radio_select")->click();
    QCOMPARE(whiteboardTool(), 0);
    // The pen, eraser and text rows carry this check: their shape types differ from the 0 just
    // given to the whiteboard.
    QCOMPARE(coursewareTool(), shapeType);
}

// The second column is the last argument expected in setStatus. Both cloud files expect 7, so the
// status tells the kind of page and not which file is open.
void TestBoardRouting::tabSwitchIsWrittenToTheRoom_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("subMode");
    QTest::newRow("slides") << 11 << 1;
    QTest::newRow("web courseware") << 12 << 2;
    QTest::newRow("interactive") << 13 << 3;
    QTest::newRow("local video") << 15 << 4;
    QTest::newRow("ipad") << 16 << 6;
    QTest::newRow("first cloud file") << 100 << 7;
    QTest::newRow("second cloud file") << 101 << 7;
}

void TestBoardRouting::tabSwitchIsWrittenToTheRoom()
{
    QFETCH(int, id);
    QFETCH(int, subMode);
    openPage(id);
    auto written
        = RoomcoreTesting::calls(QStringLiteral("RoomStatusManager"), QStringLiteral("setStatus"));
    // Guards last(), which must not be called on an empty list.
    QVERIFY(!written.isEmpty());
    // Only the last call counts, since opening a page and then turning to it may write more than
    // once.
    QCOMPARE(written.last().args, (QVariantList { 0, subMode }));

    // Cleared so that the count below covers the way back alone: one switch must give exactly one
    // write, with 0 for the whiteboard.
    RoomcoreTesting::clearJournal();
    tabs()->setCurrentTab(10);
    written
        = RoomcoreTesting::calls(QStringLiteral("RoomStatusManager"), QStringLiteral("setStatus"));
    QCOMPARE(written.size(), 1);
    QCOMPARE(written.last().args, (QVariantList { 0, 0 }));
    // Every switch drops the students' pen authorisations.
    QVERIFY(RoomcoreTesting::wasCalled(QStringLiteral("TeacherBoardManager"),
                                       QStringLiteral("clearPPTAuth")));
}

// The pen column also stands for the text and eraser buttons, which are checked against the same
// value.
void TestBoardRouting::toolBarFollowsThePageType_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<bool>("mouse");
    QTest::addColumn<bool>("pen");
    QTest::addColumn<bool>("select");
    QTest::newRow("whiteboard") << 10 << false << true << true;
    QTest::newRow("slides") << 11 << false << true << true;
    QTest::newRow("web courseware") << 12 << true << true << true;
    QTest::newRow("interactive") << 13 << false << false << true;
    QTest::newRow("ipad") << 16 << false << false << true;
}

void TestBoardRouting::toolBarFollowsThePageType()
{
    QFETCH(int, id);
    QFETCH(bool, mouse);
    QFETCH(bool, pen);
    QFETCH(bool, select);
    // On the interactive page only select is enabled, out of the buttons checked here. The
    // whiteboard row therefore has to see pen, text and eraser come back on, not just stay as they
    // were built.
    openPage(13); // start from another kind of page
    openPage(id);
    QCOMPARE(button("radio_mouse")->isEnabled(), mouse);
    QCOMPARE(button("radio_pen")->isEnabled(), pen);
    QCOMPARE(button("radio_text")->isEnabled(), pen);
    QCOMPARE(button("radio_erase")->isEnabled(), pen);
    QCOMPARE(button("radio_select")->isEnabled(), select);
}

void TestBoardRouting::aPageWithoutCanvasTakesNoTool()
{
    // Puts the whiteboard at 0, the value compared at the end.
    button("radio_select")->click();
    openPage(15);
    // Every choice of the bar is harmless while no canvas is shown.
    for (const char *name :
         { "radio_mouse", "radio_select", "radio_pen", "radio_erase", "radio_text", "btn_undo" }) {
        // Enabled by hand, because a click on a disabled button would never reach the code under
        // test.
        button(name)->setEnabled(true);
        button(name)->click();
    }
    // The menus' signals are emitted directly, without opening the menus. The colour needs the
    // cast because 0xFF00A2FF is too large for a signed int.
    emit m_toolBar->sigPenColorChange(int(0xFF00A2FF));
    emit m_toolBar->sigPenLineWidthChange(4);
    emit m_toolBar->sigPenStyleChange(3);
    emit m_toolBar->sigTextColorChange(int(0xFF1EC864));
    emit m_toolBar->sigTextFontSizeChange(36);
    emit m_toolBar->sigEraserMenuClicked(nullptr);
    // The last tool clicked was text, which would have left 7 here had it reached the hidden
    // whiteboard.
    QCOMPARE(whiteboardTool(), 0);
}

void TestBoardRouting::theLocalVideoHidesTheToolBarUntilAskedBack()
{
    openPage(15);
    LocalVideoModule *video = m_board->findChild<PageWidget *>()->localVideoModule();
    QVERIFY(video);
    auto *playBar = video->findChild<QWidget *>(QStringLiteral("LocalVideoPlayBar"));
    QVERIFY(playBar);
    QVERIFY(!m_toolBar->isVisible());
    QVERIFY(m_board->openToolbarButton()->isVisible());
    // isHidden() asks about the widget's own state, whereas isVisible() would also depend on its
    // parents.
    QVERIFY(!playBar->isHidden());

    // The tool bar and the play bar trade places: asking for the first must hide the second.
    qobject_cast<QPushButton *>(m_board->openToolbarButton())->click();
    QVERIFY(m_toolBar->isVisible());
    QVERIFY(!m_board->openToolbarButton()->isVisible());
    QVERIFY(playBar->isHidden());

    // A default VideoInfo is enough, as only the state of the play check box matters here.
    video->startPlay(VideoInfo());
    tabs()->setCurrentTab(10);
    // Paused when the teacher leaves the page.
    QVERIFY(!video->findChild<QCheckBox *>(QStringLiteral("check_play"))->isChecked());
}

// Thumbnails belong to the slides alone and courseware badges to the web courseware alone. Pen
// badges and the notes go together, on slides and cloud files. The courseware entry is disabled
// only while the slides are shown.
void TestBoardRouting::aTabSwitchAppliesItsSideEffects_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<bool>("thumbnails");
    QTest::addColumn<bool>("penBadges");
    QTest::addColumn<bool>("coursewareBadges");
    QTest::addColumn<bool>("notesShown");
    QTest::addColumn<bool>("coursewareEntry");
    // From the interactive page: the undo and image buttons are off there.
    QTest::newRow("whiteboard") << 10 << false << false << false << false << true;
    QTest::newRow("slides") << 11 << true << true << false << true << false;
    QTest::newRow("web courseware") << 12 << false << false << true << false << true;
    QTest::newRow("interactive") << 13 << false << false << false << false << true;
    QTest::newRow("ipad") << 16 << false << false << false << false << true;
    QTest::newRow("cloud") << 100 << false << true << false << true << true;
    QTest::newRow("second cloud") << 101 << false << true << false << true << true;
}

void TestBoardRouting::aTabSwitchAppliesItsSideEffects()
{
    QFETCH(int, id);
    QFETCH(bool, thumbnails);
    QFETCH(bool, penBadges);
    QFETCH(bool, coursewareBadges);
    QFETCH(bool, notesShown);
    QFETCH(bool, coursewareEntry);
    // The notes window has no parent and is never handed to the board, so its object name is the
    // only link between them.
    QWidget notes;
    notes.setObjectName(QStringLiteral("PPTNoteDialog"));
    notes.show();
    openPage(13);
    // Turning to the interactive page hides the notes, so they are shown again. Otherwise a row
    // that expects them visible could not pass by the board leaving them alone.
    notes.show();
    // The spies start after the first turn and so record only the switch to the row's page.
    QSignalSpy thumbnail(m_board, &Board::sigShowThumbnail);
    QSignalSpy pen(UserVideoManager::instance(), &UserVideoManager::sigShowPenAuth);
    QSignalSpy courseware(UserVideoManager::instance(), &UserVideoManager::sigShowAuthStatus);
    openPage(id);
    // All three signals must come even when they carry false, and in the interactive row even
    // though that page is already shown. The check also protects the last() calls below.
    QVERIFY(!thumbnail.isEmpty() && !pen.isEmpty() && !courseware.isEmpty());
    QCOMPARE(thumbnail.last().first().toBool(), thumbnails);
    QCOMPARE(pen.last().first().toBool(), penBadges);
    QCOMPARE(courseware.last().first().toBool(), coursewareBadges);
    QCOMPARE(notes.isVisible(), notesShown);
    auto *entry = m_page->findChild<QWidget *>(QStringLiteral("tab_menu_ppt"));
    QVERIFY(entry);
    QCOMPARE(entry->isEnabled(), coursewareEntry);
    QVERIFY(!button("btn_undo")->isEnabled()); // nothing drawn yet on any page
    QVERIFY(!button("btn_image")->isEnabled());
}

// The order of the list matters: leaving turns the second stream off, and coming back prepares the
// mirror video before turning the stream on. Engine type 0 must make none of these calls.
void TestBoardRouting::mirroringUsesTheSecondStreamOfTheSdkEngine_data()
{
    QTest::addColumn<int>("engineType");
    QTest::addColumn<QStringList>("calls");
    QTest::newRow("in-house engine") << 0 << QStringList();
    QTest::newRow("sdk engine") << 1
                                << QStringList { "enableMinorVideo false", "prepareMirrorVideo",
                                                 "enableMinorVideo true" };
}

void TestBoardRouting::mirroringUsesTheSecondStreamOfTheSdkEngine()
{
    QFETCH(int, engineType);
    QFETCH(QStringList, calls);
    QVERIFY(RtcEngineManager::instance()->initEngine(engineType));
    openPage(16);
    // Mirroring is started by calling the slot directly. The journal is cleared after it, so only
    // leaving and returning are compared.
    m_board->onStartAirplay();
    RoomcoreTesting::clearJournal();
    tabs()->setCurrentTab(10); // leaving the mirroring page
    tabs()->setCurrentTab(16); // and back
    QStringList made;
    // Other engine calls are skipped, so they may come in between without failing the test.
    // value(0) yields an invalid variant, read as false, if a call has no arguments.
    for (const RoomJournal::Entry &call : RoomcoreTesting::calls(QStringLiteral("RtcEngineBase"))) {
        if (call.operation == QLatin1String("prepareMirrorVideo"))
            made << call.operation;
        else if (call.operation == QLatin1String("enableMinorVideo"))
            made << call.operation + (call.args.value(0).toBool() ? " true" : " false");
    }
    QCOMPARE(made, calls);
}

QTEST_MAIN(TestBoardRouting)
#include "tst_boardrouting.moc"
