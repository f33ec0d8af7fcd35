// The board's page stack: pages open under their ids with a tab each, show the right kind
// of page, and close with their tab, their module and the room's clean-up.

#include "Forms/Board/pagewidget.h"

#include "Forms/Board/CenterLayer/boardtabwidget.h"
#include "Forms/Board/Controller/canvascontrollerfactory.h"
#include "Forms/Board/Controller/pptcanvascontroller.h"
#include "Forms/Board/PPT/pptmodule.h"
#include "Forms/Board/board.h"
#include "Forms/ScreenShare/screensharewidget.h"
#include "app/Controls/dpiutil.h"

#include "roomcore/canvasprotocolbuilder.h"
#include "roomcore/datacenter.h"
#include "roomcore/roomcoretesting.h"
#include "roomcore/roomstatusmanager.h"
#include "roomcore/rtcenginebase.h"
#include "roomcore/rtcenginemanager.h"
#include "roomcore/rtcvideoprocessor.h"
#include "roomcore/teachercloudpptmanager.h"
#include "roomcore/usermanager.h"

#include <QAbstractButton>
#include <QImage>
#include <QPointer>
#include <QTabBar>
#include <QTest>

#include <memory>

namespace {

// One value for each kind of page that the data rows open, so a single test body can pick the
// matching call in its switch. Slides has no row and its case does nothing; slide pages are added
// with addTab in slidesNeedADeck.
enum class Open { Web, Interactive, LocalVideo, Airplay, Pdf, Cloud, Slides };

} // namespace

// The data table keeps its values by metatype, so addColumn<Open> and QFETCH need the enum
// declared as one. The macro specialises a template of Qt's and has to stand outside the unnamed
// namespace.
Q_DECLARE_METATYPE(Open)

class TestPageWidget : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void pagesOpenSwitchAndClose_data();
    void pagesOpenSwitchAndClose();
    void openingAgainOnlySelects();
    void addingAnOpenCloudTabKeepsItsPage();
    void aCloudTabKeepsItsNameUntilTheDeckIsNamed();
    void theWhiteboardCannotBeClosed_data();
    void theWhiteboardCannotBeClosed();
    void closingTheLastCloudTabClearsTheCloudStatus();
    void aPdfRequestAddsOnePdfPage();
    void slidesNeedADeck_data();
    void slidesNeedADeck();
    void studentsSeeTheScreenShareAndComeBack();

private:
    // The page of a cloud deck's tab.
    PPTModule *cloudPage(int id) const
    {
        // The id is turned into a position at the time of the call, because positions shift as
        // tabs open and close. The cast gives null when the tab holds another kind of page.
        return qobject_cast<PPTModule *>(tabs()->widget(tabs()->indexOfTab(id)));
    }
    void makeBoard(int role);
    // Searches below the board on each call, so makeBoard has to run first in a test.
    BoardTabWidget *tabs() const { return m_board->findChild<PageWidget *>()->tabWidget(); }
    void clickClose(int id);

    // The top-level widget that makeBoard passes to the board. Cleanup deletes this widget and
    // nothing else, so m_board must not be used after it.
    std::unique_ptr<QWidget> m_host;
    Board *m_board = nullptr;
};

void TestPageWidget::init()
{
    // The room's managers are singletons that outlive a test function, so what one test or data
    // row left in them would otherwise reach the next.
    RoomcoreTesting::resetRoom();
    DpiUtil::init();
    auto model = std::make_shared<ClassroomModel>();
    // A non-zero id gives the class a deck. slidesNeedADeck overwrites it in its own rows before
    // it makes the board.
    model->pptInfo.resourceId = 7;
    DataCenter::instance()->setClassroomModel(model);
}

void TestPageWidget::cleanup()
{
    // Runs after every test function and data row, also when a failed check returned early, so no
    // board lives on into the next init.
    m_host.reset();
}

void TestPageWidget::makeBoard(int role)
{
    // The role is set before the board is constructed, so the board already finds it while it
    // builds its tabs. 1 is the teacher and 0 the student.
    UserManager::instance()->setRole(role);
    m_host = std::make_unique<QWidget>();
    m_host->resize(900, 500);
    m_board = new Board(m_host.get(), nullptr);
    m_board->resize(900, 500);
    // A child of a hidden window is never visible. Without this call the student test's check that
    // the tab bar is not visible would pass whatever the board did.
    m_host->show();
}

// Closes a tab the way a user does, through its button. A failed check in here returns from this
// helper only: the failure is recorded, but the calling test goes on with its next line.
void TestPageWidget::clickClose(int id)
{
    QVERIFY(tabs()->hasTab(id));
    // The close button is the widget that the tab bar holds on the tab's right side. tabButton
    // gives null where there is none, which is what theWhiteboardCannotBeClosed relies on.
    auto *close = qobject_cast<QAbstractButton *>(
        tabs()->tabBar()->tabButton(tabs()->indexOfTab(id), QTabBar::RightSide));
    QVERIFY2(close, "the tab has a close button");
    close->click();
}

void TestPageWidget::pagesOpenSwitchAndClose_data()
{
    // The column names and types must match the QFETCH lines of pagesOpenSwitchAndClose, since
    // values are looked up by name at run time.
    QTest::addColumn<Open>("open");
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("pageType");
    QTest::addColumn<QString>("cleanUpClass");
    QTest::addColumn<QString>("cleanUp");
    QTest::newRow("web courseware") << Open::Web << 12 << 2 << "TeacherCoursewareManager"
                                    << "clearUrl";
    QTest::newRow("interactive") << Open::Interactive << 13 << 3 << "TeacherInteractiveManager"
                                 << "clearInfo";
    QTest::newRow("local video") << Open::LocalVideo << 15 << 6 << "TeacherLocalVideoManager"
                                 << "closeVideoTag";
    // No clean-up call is expected for this page. The empty class name makes the test skip
    // wasCalled, and the airplayMirroring check at its end covers the row instead.
    QTest::newRow("ipad") << Open::Airplay << 16 << 7 << QString() << QString();
    // The class leaves the document with the teacher.
    QTest::newRow("pdf") << Open::Pdf << 14 << 4 << "PdfManager"
                         << "clearPdfStatus";
    // The cloud rows use ids 100, 101 and 137 and all expect page type 8: the tab id tells the
    // decks apart, while the page type is shared by them.
    QTest::newRow("first cloud file") << Open::Cloud << 100 << 8 << "TeacherCloudPPTManager"
                                      << "removeCloudInfo";
    QTest::newRow("second cloud file") << Open::Cloud << 101 << 8 << "TeacherCloudPPTManager"
                                       << "removeCloudInfo";
    QTest::newRow("later cloud file") << Open::Cloud << 137 << 8 << "TeacherCloudPPTManager"
                                      << "removeCloudInfo";
}

void TestPageWidget::pagesOpenSwitchAndClose()
{
    QFETCH(Open, open);
    QFETCH(int, id);
    QFETCH(int, pageType);
    QFETCH(QString, cleanUpClass);
    QFETCH(QString, cleanUp);
    makeBoard(1);
    PageWidget *pages = m_board->findChild<PageWidget *>();
    // A new board starts on the whiteboard, tab 10 with page type 0. The test comes back to this
    // state twice: by switching tabs and after the close.
    QCOMPARE(tabs()->currentTabId(), 10);
    QCOMPARE(pages->currentPageType(), 0);

    switch (open) {
    case Open::Web:
        pages->openWebCoursewareTab(true);
        break;
    case Open::Interactive:
        pages->openInteractiveTab(true);
        break;
    case Open::LocalVideo:
        pages->openLocalVideoTab(true);
        break;
    case Open::Airplay:
        pages->openAirplayTab(true);
        break;
    case Open::Pdf:
        pages->openPdfTab(true);
        break;
    case Open::Cloud:
        pages->openCloudTab(id, true);
        break;
    case Open::Slides:
        break;
    }
    QVERIFY(tabs()->hasTab(id));
    QCOMPARE(tabs()->currentTabId(), id);
    QCOMPARE(pages->currentPageType(), pageType);
    // A QPointer turns null when its widget is destroyed, so the test can ask after the close
    // whether the page is gone without touching a dangling pointer.
    QPointer<QWidget> module = tabs()->currentWidget();
    QVERIFY(module);

    // Back to the whiteboard and again to the page.
    tabs()->setCurrentTab(10);
    QCOMPARE(pages->currentPageType(), 0);
    tabs()->setCurrentTab(id);
    // The same widget has to come back: leaving a page and returning must not build a new one,
    // which would lose what the page was showing.
    QCOMPARE(tabs()->currentWidget(), module.data());

    clickClose(id);
    QVERIFY(!tabs()->hasTab(id));
    // The test runs no event loop between the click and this line, so a page merely queued with
    // deleteLater would still be found here.
    QVERIFY(!module); // deleted with its tab
    QCOMPARE(tabs()->currentTabId(), 10);
    if (!cleanUpClass.isEmpty())
        QVERIFY(RoomcoreTesting::wasCalled(cleanUpClass, cleanUp));
    QVERIFY(!RoomStatusManager::instance()->airplayMirroring);
}

void TestPageWidget::openingAgainOnlySelects()
{
    makeBoard(1);
    PageWidget *pages = m_board->findChild<PageWidget *>();
    pages->openCloudTab(100, true);
    PPTModule *first = cloudPage(100);
    // Leaves the cloud tab first, so that the later check for tab 100 proves that the second open
    // call selected it.
    tabs()->setCurrentTab(10);
    pages->openCloudTab(100, true);
    // Two tabs are the whiteboard and the one cloud deck; a second page for id 100 would make
    // three.
    QCOMPARE(tabs()->count(), 2);
    QCOMPARE(tabs()->currentTabId(), 100);
    QCOMPARE(cloudPage(100), first);
}

void TestPageWidget::addingAnOpenCloudTabKeepsItsPage()
{
    makeBoard(1);
    PageWidget *pages = m_board->findChild<PageWidget *>();
    pages->addTab(101, QStringLiteral("first"));
    QPointer<PPTModule> first = cloudPage(101);
    QVERIFY(first);
    // Counted after the first addTab and compared after the second, so the check holds however
    // many PPTModule objects the page widget has besides. A page built for the second call and
    // then dropped would raise the number.
    const int cloudDecks = pages->findChildren<PPTModule *>().size();
    pages->addTab(101, QStringLiteral("again"));
    QVERIFY(first); // the page in the tab lives on
    QCOMPARE(cloudPage(101), first.data());
    QVERIFY(tabs()->hasTab(101));
    QCOMPARE(tabs()->widget(tabs()->indexOfTab(101)), first.data());
    QCOMPARE(pages->findChildren<PPTModule *>().size(), cloudDecks); // no page left over
    tabs()->setCurrentTab(101);
    QCOMPARE(tabs()->currentTabId(), 101);
}

// The teacher opens a file of the cloud disk: its tab is named after the file, and the
// class's status of the cloud deck, which names no deck before the file's comes, leaves
// the name; the file's deck named renames it.
void TestPageWidget::aCloudTabKeepsItsNameUntilTheDeckIsNamed()
{
    makeBoard(1);
    PageWidget *pages = m_board->findChild<PageWidget *>();
    TeacherCloudPPTManager *cloud = TeacherCloudPPTManager::instance();
    // The file's details are stored before the tab opens, because the tab's title is taken from
    // them.
    cloud->setCloudInfo(
        100,
        CloudInfo { 120, QStringLiteral("Atoms"), QStringLiteral("http://127.0.0.1:1/a.html") });
    pages->openCloudTab(100, true);
    QCOMPARE(tabs()->tabTitle(100), QStringLiteral("Atoms"));
    // Empty address, empty name and id 0 stand for a status without a deck. Taking the name over
    // unchecked would blank the title.
    emit cloud->onInitPPTControlStatus(QString(), QString(), 0, -2, -2);
    QCOMPARE(tabs()->tabTitle(100), QStringLiteral("Atoms"));
    emit cloud->onInitPPTControlStatus(QStringLiteral("http://127.0.0.1:1/b.html"),
                                       QStringLiteral("Molecules"), 121, -2, -2);
    QCOMPARE(tabs()->tabTitle(100), QStringLiteral("Molecules"));
}

void TestPageWidget::theWhiteboardCannotBeClosed_data()
{
    QTest::addColumn<int>("role");
    QTest::newRow("teacher") << 1;
    QTest::newRow("student") << 0;
}

void TestPageWidget::theWhiteboardCannotBeClosed()
{
    QFETCH(int, role);
    makeBoard(role);
    QVERIFY(tabs()->hasTab(10));
    // tabButton also gives null for an invalid index, so the hasTab check before this line is
    // needed: without it a missing whiteboard tab would pass.
    QVERIFY(!tabs()->tabBar()->tabButton(tabs()->indexOfTab(10), QTabBar::RightSide));
}

void TestPageWidget::closingTheLastCloudTabClearsTheCloudStatus()
{
    makeBoard(1);
    CloudInfo info;
    info.resourceId = 31;
    info.name = QStringLiteral("fractions.pptx");
    // Only tab 101 gets details, and the title check below shows that they are found by tab id.
    TeacherCloudPPTManager::instance()->setCloudInfo(101, info);
    PageWidget *pages = m_board->findChild<PageWidget *>();
    pages->openCloudTab(100, false);
    pages->openCloudTab(101, false);
    QCOMPARE(tabs()->tabTitle(101), QStringLiteral("fractions.pptx"));
    // A shape reaches slide 2 of the cloud deck and is not submitted yet.
    PPTCanvasController *slides = CanvasControllerFactory::instance()->cloudPPTController();
    QVERIFY(slides->isTeacher());
    // Slide 2 of resource 31 becomes the loaded page. The line's pageIndex and resourceId below
    // carry the same pair, and it comes back as arguments of the submit call.
    slides->loadPage(2, 31);
    // The number 301 marks this line, so that it can be recognised later in the submitted text.
    CanvasPenProtocol line(false, 301, Qt::red, { PointData(10, 10, 4), PointData(90, 90, 4) }, 3);
    IndexCanvasProtocolAlt where;
    where.pageIndex = 2;
    where.resourceId = 31;
    slides->onRestoreCanvasData({ { "1", CanvasProtocolBuilder::toString(line, where) } });
    const QString submit = QStringLiteral("submitBoardData");

    // Tab 101 is still open, so this close must neither submit slides nor drop the shared cloud
    // status.
    clickClose(100);
    QVERIFY(!RoomcoreTesting::wasCalled(QStringLiteral("TeacherCloudPPTManager"),
                                        QStringLiteral("removeCloudInfo")));
    QVERIFY(!RoomcoreTesting::wasCalled(QStringLiteral("PPTTiku"), submit));
    QVERIFY(tabs()->hasTab(101));
    clickClose(101);
    // The last cloud deck closed: its slides are submitted.
    const auto calls = RoomcoreTesting::calls(QStringLiteral("PPTTiku"), submit);
    // No submit had been recorded after the first close, so a single call here belongs to the
    // second one. Its arguments are checked in turn: resource 31, slide 2 and a text holding the
    // line's 301.
    QCOMPARE(calls.size(), 1);
    QCOMPARE(calls.first().args.at(1).toInt(), 31);
    QCOMPARE(calls.first().args.at(2).toInt(), 2);
    QVERIFY(calls.first().args.at(3).toString().contains(QLatin1String("301")));
    QVERIFY(RoomcoreTesting::wasCalled(QStringLiteral("TeacherCloudPPTManager"),
                                       QStringLiteral("clearPPTStatus")));
    QVERIFY(RoomcoreTesting::wasCalled(QStringLiteral("TeacherCloudPPTManager"),
                                       QStringLiteral("removeCloudInfo")));
}

void TestPageWidget::aPdfRequestAddsOnePdfPage()
{
    makeBoard(1);
    PageWidget *pages = m_board->findChild<PageWidget *>();
    pages->openLocalVideoTab(false);
    pages->openPdfTab(true);
    pages->openPdfTab(true);
    // Whiteboard, local video and one document page. The second openPdfTab call adds nothing.
    QCOMPARE(tabs()->count(), 3);
    // The whiteboard stays first; the document's page comes last and is shown.
    QCOMPARE(tabs()->tabBar()->tabData(0).toInt(), 10);
    QCOMPARE(tabs()->tabBar()->tabData(2).toInt(), 14);
    QCOMPARE(tabs()->currentTabId(), 14);
    QCOMPARE(pages->findChildren<PdfModule *>().size(), 1);
}

void TestPageWidget::slidesNeedADeck_data()
{
    QTest::addColumn<int>("resourceId");
    QTest::addColumn<bool>("tab");
    QTest::newRow("class with a deck") << 7 << true;
    QTest::newRow("class without a deck") << 0 << false;
}

void TestPageWidget::slidesNeedADeck()
{
    QFETCH(int, resourceId);
    QFETCH(bool, tab);
    // Changed before makeBoard, so the board is built with the class's deck id already in place.
    DataCenter::instance()->getClassroomModel()->pptInfo.resourceId = resourceId;
    makeBoard(1);
    m_board->findChild<PageWidget *>()->addTab(PageWidget::kSlides, QStringLiteral("courseware"));
    // The repeated call must not add a second page. With a deck the count is 2, slides and
    // whiteboard; without one both calls are refused and the whiteboard stays alone.
    m_board->findChild<PageWidget *>()->addTab(PageWidget::kSlides, QStringLiteral("courseware"));
    QCOMPARE(tabs()->hasTab(11), tab);
    QCOMPARE(tabs()->count(), tab ? 2 : 1);
    // The slides go in front of the whiteboard, so id 11 stands at position 0, although it was
    // added later.
    if (tab)
        QCOMPARE(tabs()->tabBar()->tabData(0).toInt(), 11);
}

void TestPageWidget::studentsSeeTheScreenShareAndComeBack()
{
    // The engine has to exist before the test can ask it for the teacher's video processor. The
    // teacher id set next is the one under which the picture is delivered.
    QVERIFY(RtcEngineManager::instance()->initEngine(0));
    UserManager::instance()->setTeacherId(QStringLiteral("t1"));
    makeBoard(0);
    PageWidget *pages = m_board->findChild<PageWidget *>();
    // Students get no visible tabs, and the bar lets mouse events pass through it, so they can't
    // switch pages on their own.
    QVERIFY(!tabs()->tabBar()->isVisible());
    QVERIFY(tabs()->tabBar()->testAttribute(Qt::WA_TransparentForMouseEvents));
    auto *share = pages->findChild<ScreenShareWidget *>();
    QVERIFY(share);
    auto *placeholder = share->findChild<QWidget *>(QStringLiteral("screenshare_placeholder"));
    QVERIFY(placeholder);
    pages->studentStartScreenShare();
    QCOMPARE(pages->currentWidget(), share);
    // The view shows the teacher's picture once it comes.
    QImage picture(320, 180, QImage::Format_RGB32);
    picture.fill(Qt::red);
    RtcEngineManager::instance()
        ->engine()
        ->getUserVideoProcessor(QStringLiteral("t1"))
        ->deliverFrame(picture);
    // The picture may reach the view later through the event loop, which QTRY_VERIFY keeps running
    // until the condition holds or time runs out. isHidden is used because it tells whether the
    // widget itself was hidden, whatever its parents do.
    QTRY_VERIFY(placeholder->isHidden());
    pages->studentStopShareScreen();
    QCOMPARE(pages->currentIndex(), 0);
    // Stopping puts the placeholder back, so the next share doesn't begin with the old picture.
    // The share page is no longer current here, so isVisible would be false in either case.
    QVERIFY(!placeholder->isHidden());
}

QTEST_MAIN(TestPageWidget)
#include "tst_pagewidget.moc"
