// The board follows the room: a student's board shows the teacher's page as the room
// status changes, every board restores the page on entering, and a preview class ends on
// time.

#include "Forms/Board/board.h"

#include "Forms/Board/CenterLayer/boardtabwidget.h"
#include "Forms/Board/Module/Video/localvideomodule.h"
#include "Forms/Board/Module/WeiQi/chessboardmodule.h"
#include "Forms/Board/pagewidget.h"
#include "app/Controls/dpiutil.h"
#include "app/Controls/ttoast.h"

#include "roomcore/datacenter.h"
#include "roomcore/roomcoretesting.h"
#include "roomcore/roomstatusmanager.h"
#include "roomcore/studentcoursewaremanager.h"
#include "roomcore/studentlocalvideomanager.h"
#include "roomcore/studentpushwebmanager.h"
#include "roomcore/teacherinteractivemanager.h"
#include "roomcore/teacherpptmanager.h"
#include "roomcore/usermanager.h"
#include "utilcore/pathutil.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QSettings>
#include <QElapsedTimer>
#include <QEvent>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

const QString kTeacher = QStringLiteral("t1");
// A fixed server time in milliseconds, so that the time left to the next class is exact in the
// preview tests.
const qint64 kNow = 1700000000000;
const qint64 kThirtyMinutes = 30 * 60 * 1000;

// The teacher's pages that Roomcore opens and closes on a student's board.
enum class TeacherPage { WebCourseware, LocalVideo };

// What the server hands a student when the teacher opens or closes a page (the
// teacher's word on the managers' topics).
void teacherOpens(TeacherPage page, const QString &sender = kTeacher)
{
    // The sender is the teacher unless a test names another member, which is how a page opened by
    // someone without that right is played.
    switch (page) {
    case TeacherPage::WebCourseware:
        RoomcoreTesting::receiveFromMember(
            sender, QStringLiteral("courseware"), QStringLiteral("web"),
            { { "url", "https://courseware.example/go/1" }, { "title", "Go lesson" } });
        break;
    case TeacherPage::LocalVideo:
        RoomcoreTesting::receiveFromMember(
            sender, QStringLiteral("localvideo"), QStringLiteral("video"),
            { { "url", "https://video.example/lesson.mp4" }, { "name", "lesson.mp4" } });
        break;
    }
}

// The counterpart of teacherOpens(). The closing messages have no body, so topic, type and sender
// are all that the receiver can go by.
void teacherCloses(TeacherPage page, const QString &sender = kTeacher)
{
    switch (page) {
    case TeacherPage::WebCourseware:
        RoomcoreTesting::receiveFromMember(sender, QStringLiteral("courseware"),
                                           QStringLiteral("webEnd"));
        break;
    case TeacherPage::LocalVideo:
        RoomcoreTesting::receiveFromMember(sender, QStringLiteral("localvideo"),
                                           QStringLiteral("videoClose"));
        break;
    }
}

// At 20 ms a step, the ten steps of the countdown take about 200 ms in place of ten seconds.
const int kTickMs = 20;

QString testConfigPath()
{
    return QDir(PathUtil::getClassAppDataDir()).filePath(QStringLiteral("testconfig.ini"));
}

// The texts of the toasts shown while it lives, in the order they came.
class ToastWatch : public QObject
{
public:
    // A filter on the application sees the events of every widget, so toasts are caught without
    // knowing who makes them or when. Only those shown after this point are collected.
    ToastWatch() { qApp->installEventFilter(this); }
    ~ToastWatch() override { qApp->removeEventFilter(this); }
    QStringList texts;

protected:
    // The text is read at the moment of showing, so a toast must have its text by then. Other
    // widgets fail the cast and are skipped. Returning false lets the event go on to its receiver.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show)
            if (auto *toast = qobject_cast<TToast *>(watched))
                texts << toast->text();
        return false;
    }
};

// In these tests mode 0 shows a page chosen by subMode, for example 2 for the web courseware, and
// mode 1 shows the shared screen.
void teacherShows(int mode, int subMode)
{
    RoomcoreTesting::receiveFromMember(kTeacher, QStringLiteral("roomstatus"),
                                       QStringLiteral("status"),
                                       { { "mode", mode }, { "subMode", subMode } });
}

} // namespace

// Needed to use the enum as a test data column. It stands outside the unnamed namespace because
// the macro specialises a Qt template.
Q_DECLARE_METATYPE(TeacherPage)

class TestBoardRoom : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void studentFollowsTheTeachersPage_data();
    void studentFollowsTheTeachersPage();
    void studentSeesTheScreenShareAndComesBack();
    void aBadStatusChangesNothing();
    void theTeachersOwnEchoDoesNotMoveHisBoard();
    void enteringRestoresThePage_data();
    void enteringRestoresThePage();
    void teacherEntersOnTheClassDeck_data();
    void teacherEntersOnTheClassDeck();
    void previewEndsOnTime();
    void previewArmedTwiceEndsOnce();
    void previewWithoutNextClassNeverEnds();
    void studentPageClosesWithTheTeachers_data();
    void studentPageClosesWithTheTeachers();
    void onlyTheTeacherOpensAndClosesPages_data();
    void onlyTheTeacherOpensAndClosesPages();
    void studentGetsThePushedPage_data();
    void studentGetsThePushedPage();
    void lateStudentFindsThePushedPageOnce();
    void enteringRestoresTheTeachersPages_data();
    void enteringRestoresTheTeachersPages();

private:
    // Role 1 is the teacher and 0 the student. It is not part of init(), since tests change the
    // classroom model or the server time before the board exists.
    void makeBoard(int role);
    // Looks the widget up afresh on each call, so it follows the current board. makeBoard() must
    // have run.
    BoardTabWidget *tabs() const { return m_board->findChild<PageWidget *>()->tabWidget(); }

    std::unique_ptr<QWidget> m_host;
    Board *m_board = nullptr;
};

// The temporary QSettings writes its value out when it is destroyed at the end of the statement,
// so the file is complete before any test makes a board.
void TestBoardRoom::initTestCase()
{
    // The preview's countdown steps every kTickMs instead of every second.
    QSettings(testConfigPath(), QSettings::IniFormat).setValue("previewTickMs", kTickMs);
}

// Removes the file so that the short step does not stay behind for later runs that read the same
// directory.
void TestBoardRoom::cleanupTestCase()
{
    QFile::remove(testConfigPath());
}

void TestBoardRoom::init()
{
    RoomcoreTesting::resetRoom();
    DpiUtil::init();
    UserManager::instance()->setTeacherId(kTeacher);
    auto model = std::make_shared<ClassroomModel>();
    // Gives the class a deck. This is why a teacher who enters on the whiteboard is expected on
    // the slides, tab 11, unless a test sets another value.
    model->pptInfo.resourceId = 7;
    DataCenter::instance()->setClassroomModel(model);
}

// Deletes the board with its host. If a test made no board, resetting the empty pointer does
// nothing.
void TestBoardRoom::cleanup()
{
    m_host.reset();
}

// The local student is "s1", so "s2" in the tests below is always a different member. Role and id
// are set before the board is constructed.
void TestBoardRoom::makeBoard(int role)
{
    UserManager::instance()->setRole(role);
    UserManager::instance()->setUserId(role == 1 ? kTeacher : QStringLiteral("s1"));
    m_host = std::make_unique<QWidget>();
    m_board = new Board(m_host.get(), nullptr);
    m_board->resize(900, 500);
    m_host->resize(900, 500);
    m_host->show();
}

// The tab id cannot be computed from the sub mode: 1 gives 11 and 2 gives 12, but 4 gives 15 and 7
// gives 100. Each pair is therefore spelled out.
void TestBoardRoom::studentFollowsTheTeachersPage_data()
{
    QTest::addColumn<int>("subMode");
    QTest::addColumn<int>("tab");
    QTest::newRow("slides") << 1 << 11;
    QTest::newRow("web courseware") << 2 << 12;
    QTest::newRow("local video") << 4 << 15;
    QTest::newRow("cloud courseware") << 7 << 100;
}

void TestBoardRoom::studentFollowsTheTeachersPage()
{
    QFETCH(int, subMode);
    QFETCH(int, tab);
    makeBoard(0);
    // A new board starts on the whiteboard, so the next check can pass only through a real switch.
    QCOMPARE(tabs()->currentTabId(), 10);
    teacherShows(0, subMode);
    QCOMPARE(tabs()->currentTabId(), tab);
    // And back to the whiteboard.
    teacherShows(0, 0);
    QCOMPARE(tabs()->currentTabId(), 10);
    // Going back to the whiteboard selects another tab but does not close the page that was shown.
    QVERIFY(tabs()->hasTab(tab));
}

void TestBoardRoom::studentSeesTheScreenShareAndComesBack()
{
    makeBoard(0);
    // Created after the board, so signals from its construction are not counted and exactly one is
    // expected for each change.
    QSignalSpy screen(m_board, &Board::sigScreenMode);
    teacherShows(1, 0);
    QCOMPARE(m_board->findChild<PageWidget *>()->currentIndex(), 1);
    // Leaves the screen share straight for a page: the stack returns to index 0, which holds the
    // tabs, and tab 12 is selected by the same message.
    teacherShows(0, 2);
    QCOMPARE(m_board->findChild<PageWidget *>()->currentIndex(), 0);
    QCOMPARE(tabs()->currentTabId(), 12);
    QCOMPARE(screen.count(), 2);
    QCOMPARE(screen.at(0).first().toBool(), true);
    QCOMPARE(screen.at(1).first().toBool(), false);
}

// Two malformed messages are sent: in one the mode is text and not a number, in the other the sub
// mode is missing.
void TestBoardRoom::aBadStatusChangesNothing()
{
    makeBoard(0);
    RoomcoreTesting::receiveFromMember(kTeacher, QStringLiteral("roomstatus"),
                                       QStringLiteral("status"),
                                       { { "mode", "slides" }, { "subMode", 1 } });
    RoomcoreTesting::receiveFromMember(kTeacher, QStringLiteral("roomstatus"),
                                       QStringLiteral("status"), { { "mode", 0 } });
    QCOMPARE(tabs()->currentTabId(), 10);
    // A count of one shows that no page was opened behind the whiteboard either.
    QCOMPARE(tabs()->count(), 1);
}

// The teacher opens the video on his board, then his own status message naming the whiteboard
// comes back. Tab 15 must stay selected; following the message would throw him off the page he has
// just opened.
void TestBoardRoom::theTeachersOwnEchoDoesNotMoveHisBoard()
{
    makeBoard(1);
    m_board->findChild<PageWidget *>()->openLocalVideoTab(true);
    teacherShows(0, 0);
    QCOMPARE(tabs()->currentTabId(), 15);
}

// The same sub mode can lead to different tabs by role: 0 takes the teacher to the deck on tab 11,
// as the class has one, and leaves the student on tab 10.
void TestBoardRoom::enteringRestoresThePage_data()
{
    QTest::addColumn<int>("role");
    QTest::addColumn<int>("subMode");
    QTest::addColumn<int>("tab");
    QTest::newRow("teacher, slides") << 1 << 1 << 11;
    QTest::newRow("teacher, whiteboard: the class's deck") << 1 << 0 << 11;
    QTest::newRow("teacher, interactive") << 1 << 3 << 13;
    QTest::newRow("teacher, cloud") << 1 << 7 << 100;
    QTest::newRow("student, whiteboard") << 0 << 0 << 10;
    QTest::newRow("student, web courseware") << 0 << 2 << 12;
    QTest::newRow("student, interactive: nothing") << 0 << 3 << 10;
    QTest::newRow("student, ipad: not restored") << 0 << 6 << 10;
}

void TestBoardRoom::enteringRestoresThePage()
{
    QFETCH(int, role);
    QFETCH(int, subMode);
    QFETCH(int, tab);
    makeBoard(role);
    teacherShows(0, subMode); // what the room said before this client entered
    // A student's board has already followed the message above. It is put back on the whiteboard
    // so that only syncStatus() can bring the expected tab; the teacher's board ignores his own
    // message and needs no reset.
    if (role == 0)
        tabs()->setCurrentTab(10);
    RoomStatusManager::instance()->syncStatus();
    QCOMPARE(tabs()->currentTabId(), tab);
}

// The first and last rows share deck 7 and differ only in whether the room has heard of it:
// unknown, it opens as slides; known, the whiteboard is kept.
void TestBoardRoom::teacherEntersOnTheClassDeck_data()
{
    QTest::addColumn<int>("deck");
    QTest::addColumn<bool>("comingBack"); // the room knows the deck from his earlier entering
    QTest::addColumn<int>("tab");
    QTest::addColumn<int>("subMode"); // what the students are told to show; -1: nothing
    QTest::newRow("a class with a deck: its slides") << 7 << false << 11 << 1;
    QTest::newRow("a class without one: the whiteboard") << 0 << false << 10 << -1;
    QTest::newRow("back to a class on its whiteboard: the whiteboard") << 7 << true << 10 << -1;
}

void TestBoardRoom::teacherEntersOnTheClassDeck()
{
    QFETCH(int, deck);
    QFETCH(bool, comingBack);
    QFETCH(int, tab);
    QFETCH(int, subMode);
    // Replaces the deck id from init() before the board is made; 0 stands for a class without a
    // deck.
    DataCenter::instance()->getClassroomModel()->pptInfo.resourceId = deck;
    TeacherPPTManager::instance(); // the teacher's slide manager listens from the start
    // Delivered before the board exists, as the room would have kept it from an earlier entering.
    if (comingBack)
        RoomcoreTesting::receiveFromMember(
            kTeacher, QStringLiteral("ppt"), QStringLiteral("deck"),
            { { "url", "qrc:/deck/index.html" }, { "name", "Fractions" }, { "resourceId", deck } });
    makeBoard(1);
    // No page was named in the room yet, or the teacher showed the whiteboard.
    RoomStatusManager::instance()->syncStatus();
    QCOMPARE(tabs()->currentTabId(), tab);
    // Being the current tab is not enough; its widget must really be on screen.
    QVERIFY(tabs()->currentWidget()->isVisible());
    const auto written
        = RoomcoreTesting::calls(QStringLiteral("RoomStatusManager"), QStringLiteral("setStatus"));
    // On the whiteboard nothing may be told to the students. Returning here also keeps last() from
    // being called on an empty list.
    if (subMode < 0) {
        QVERIFY(written.isEmpty());
        return;
    }
    QVERIFY(!written.isEmpty());
    // Mode 0 with sub mode 1 is the slides page, so students are led to the tab the teacher
    // entered on.
    QCOMPARE(written.last().args, (QVariantList { 0, subMode }));
}

void TestBoardRoom::previewEndsOnTime()
{
    DataCenter::instance()->getClassroomModel()->preview = true;
    // The tip is due 30 minutes before this time, which is kNow + 300, so the test waits 300 ms
    // and not half an hour.
    DataCenter::instance()->getClassroomModel()->nextLiveTime = kNow + kThirtyMinutes + 300;
    RoomcoreTesting::setServerTime(kNow);
    makeBoard(0);
    auto *tip = m_board->findChild<QLabel *>(QStringLiteral("previewTip"));
    QVERIFY(tip);
    QSignalSpy closed(m_board, &Board::sigClosePreview);
    ToastWatch toasts;
    QElapsedTimer sinceArmed;
    // Started before arming, so the measured time cannot come out shorter than the real wait. The
    // check below asks for 250 of the 300 ms to leave room for timer inaccuracy.
    sinceArmed.start();
    m_board->initPreview();
    QVERIFY(!tip->isVisible());
    QTRY_VERIFY(tip->isVisible());
    // The tip comes 30 minutes before the next class (300 ms from now), not earlier.
    QVERIFY2(sinceArmed.elapsed() >= 250, qPrintable(QString::number(sinceArmed.elapsed())));
    // Ten steps of the countdown, then the preview closes.
    QTRY_COMPARE(closed.count(), 1);
    // One toast for each step of the countdown; the watch was set up before arming, so none is
    // missed.
    QCOMPARE(toasts.texts.size(), 10);
}

// Arming again must not start a second countdown beside the first. Two of them would show up as
// repeated texts, an early end or a second closing signal.
void TestBoardRoom::previewArmedTwiceEndsOnce()
{
    DataCenter::instance()->getClassroomModel()->preview = true;
    // Less than 30 minutes left: the tip comes at once.
    DataCenter::instance()->getClassroomModel()->nextLiveTime = kNow + 60000;
    RoomcoreTesting::setServerTime(kNow);
    makeBoard(0);
    auto *tip = m_board->findChild<QLabel *>(QStringLiteral("previewTip"));
    QVERIFY(tip);
    QSignalSpy closed(m_board, &Board::sigClosePreview);
    ToastWatch toasts;
    QElapsedTimer sinceArmed;
    sinceArmed.start();
    m_board->initPreview();
    m_board->initPreview();
    QTRY_VERIFY(tip->isVisible());
    // Still one countdown: a step at a time, nine steps and more before it closes.
    QTRY_COMPARE(closed.count(), 1);
    // Ten steps have at least nine full intervals between them, so one countdown cannot close
    // before 9 * 20 = 180 ms.
    QVERIFY2(sinceArmed.elapsed() >= 9 * kTickMs,
             qPrintable(QStringLiteral("closed %1 ms after arming").arg(sinceArmed.elapsed())));
    QStringList counted;
    // Builds the ten expected texts from 9 down to 0. Comparing whole lists catches a step that is
    // doubled, skipped or out of order.
    for (int left = 9; left >= 0; --left)
        counted << QStringLiteral("After %1 second, this class is about to end").arg(left);
    QCOMPARE(toasts.texts, counted);
    // The countdown has stopped: a few steps later nothing more came.
    QTest::qWait(5 * kTickMs);
    QCOMPARE(closed.count(), 1);
    QCOMPARE(toasts.texts.size(), 10);
}

// A next class time of 0 means there is none. Taken as a real time it would lie long in the past
// and the tip would come at once, so waiting five steps, 100 ms, is enough to notice it.
void TestBoardRoom::previewWithoutNextClassNeverEnds()
{
    DataCenter::instance()->getClassroomModel()->preview = true;
    DataCenter::instance()->getClassroomModel()->nextLiveTime = 0;
    makeBoard(0);
    auto *tip = m_board->findChild<QLabel *>(QStringLiteral("previewTip"));
    QSignalSpy closed(m_board, &Board::sigClosePreview);
    m_board->initPreview();
    QTest::qWait(5 * kTickMs);
    QVERIFY(!tip->isVisible());
    QCOMPARE(closed.count(), 0);
}

// The selected column marks the page that comes to the front when opened: the video does, the
// courseware opens behind the whiteboard. The last two columns name a teacher's manager and the
// clean-up call that must not appear in the journal.
void TestBoardRoom::studentPageClosesWithTheTeachers_data()
{
    QTest::addColumn<TeacherPage>("page");
    QTest::addColumn<int>("tab");
    QTest::addColumn<bool>("selected");
    QTest::addColumn<QString>("cleanUpClass");
    QTest::addColumn<QString>("cleanUp");
    QTest::newRow("web courseware")
        << TeacherPage::WebCourseware << 12 << false << "TeacherCoursewareManager"
        << "clearUrl";
    QTest::newRow("local video") << TeacherPage::LocalVideo << 15 << true
                                 << "TeacherLocalVideoManager"
                                 << "closeVideo";
}

void TestBoardRoom::studentPageClosesWithTheTeachers()
{
    QFETCH(TeacherPage, page);
    QFETCH(int, tab);
    QFETCH(bool, selected);
    QFETCH(QString, cleanUpClass);
    QFETCH(QString, cleanUp);
    makeBoard(0);
    PageWidget *pages = m_board->findChild<PageWidget *>();
    // Asks the page widget again on each call and keeps no pointer, because the module is gone
    // after closing and present again after reopening.
    auto module = [pages, page]() -> QWidget * {
        if (page == TeacherPage::WebCourseware)
            return pages->chessModule();
        return pages->localVideoModule();
    };

    teacherOpens(page);
    QVERIFY(tabs()->hasTab(tab));
    QVERIFY(module());
    // For the video this is tab 15; for the courseware the student stays on 10 although tab 12 now
    // exists.
    QCOMPARE(tabs()->currentTabId(), selected ? tab : 10);
    QVERIFY(!RoomcoreTesting::wasCalled(cleanUpClass, cleanUp));

    teacherCloses(page);
    QVERIFY(!tabs()->hasTab(tab));
    QVERIFY(!module());
    QVERIFY(tabs()->hasTab(10));
    QCOMPARE(tabs()->count(), 1);
    // The page goes on the student's client alone: the teacher's manager is the teacher's.
    QVERIFY(!RoomcoreTesting::wasCalled(cleanUpClass, cleanUp));

    // The page comes again when the teacher opens it again.
    teacherOpens(page);
    QVERIFY(tabs()->hasTab(tab));
    QVERIFY(module());
}

void TestBoardRoom::onlyTheTeacherOpensAndClosesPages_data()
{
    QTest::addColumn<TeacherPage>("page");
    QTest::addColumn<int>("tab");
    QTest::newRow("web courseware") << TeacherPage::WebCourseware << 12;
    QTest::newRow("local video") << TeacherPage::LocalVideo << 15;
}

// The teacher's opening in the middle gives the other student's close message something to act on.
// Without it the last check would prove nothing.
void TestBoardRoom::onlyTheTeacherOpensAndClosesPages()
{
    QFETCH(TeacherPage, page);
    QFETCH(int, tab);
    makeBoard(0);
    teacherOpens(page, QStringLiteral("s2"));
    QVERIFY(!tabs()->hasTab(tab));
    teacherOpens(page);
    QVERIFY(tabs()->hasTab(tab));
    teacherCloses(page, QStringLiteral("s2"));
    QVERIFY(tabs()->hasTab(tab));
}

void TestBoardRoom::studentGetsThePushedPage_data()
{
    QTest::addColumn<QString>("sender");
    QTest::addColumn<QJsonObject>("push");
    QTest::addColumn<bool>("shown");
    // The complete message from which the other rows are made. Each row changes its own copy in
    // one field, so a refusal can be put down to that field.
    const QJsonObject page { { "kind", "web" },
                             { "url", "https://web.example/page" },
                             { "title", "Reading" },
                             { "local", QJsonObject { { "zipMd5", "abc" } } },
                             { "startTime", 1700000000 } };
    QTest::newRow("web page") << kTeacher << page << true;
    QJsonObject contest = page;
    contest.insert("kind", "surf");
    QTest::newRow("quiz contest") << kTeacher << contest << true;
    QTest::newRow("from a student") << QStringLiteral("s2") << page << false;
    QJsonObject noUrl = page;
    noUrl.remove("url");
    QTest::newRow("no address") << kTeacher << noUrl << false;
    QJsonObject badKind = page;
    badKind.insert("kind", "video");
    QTest::newRow("unknown kind") << kTeacher << badKind << false;
}

void TestBoardRoom::studentGetsThePushedPage()
{
    QFETCH(QString, sender);
    QFETCH(QJsonObject, push);
    QFETCH(bool, shown);
    makeBoard(0);
    QStringList opened;
    QJsonObject openedData;
    // The signal reaches the lambda directly in the same thread, so the results can be read as
    // soon as the message has been received.
    connect(m_board, &Board::sigInitPushWebTab, m_board,
            [&](PushWebProtocol::Type type, const QString &url, const QString &title,
                const QJsonObject &data) {
                opened << QStringLiteral("%1 %2 %3").arg(int(type)).arg(url, title);
                openedData = data;
            });
    QSignalSpy closed(m_board, &Board::sigClosePushWeb);
    RoomcoreTesting::receiveFromMember(sender, QStringLiteral("pushweb"), QStringLiteral("push"),
                                       push);
    // A push that was refused must leave nothing behind: even the teacher's end message then has
    // no page to close and no signal may come.
    if (!shown) {
        QVERIFY(opened.isEmpty());
        RoomcoreTesting::receiveFromMember(kTeacher, QStringLiteral("pushweb"),
                                           QStringLiteral("pushEnd"));
        QCOMPARE(closed.count(), 0);
        return;
    }
    // Both accepted kinds, "web" and "surf", are expected to arrive as type 0 with the same
    // address and title.
    QCOMPARE(opened, QStringList { "0 https://web.example/page Reading" });
    // Only the object under "local" is passed on as data, not the whole message.
    QCOMPARE(openedData, push.value("local").toObject());
    // Only the teacher takes it back.
    RoomcoreTesting::receiveFromMember(QStringLiteral("s2"), QStringLiteral("pushweb"),
                                       QStringLiteral("pushEnd"));
    QCOMPARE(closed.count(), 0);
    RoomcoreTesting::receiveFromMember(kTeacher, QStringLiteral("pushweb"),
                                       QStringLiteral("pushEnd"));
    QCOMPARE(closed.count(), 1);
}

void TestBoardRoom::lateStudentFindsThePushedPageOnce()
{
    makeBoard(0);
    int opened = 0;
    connect(m_board, &Board::sigInitPushWebTab, m_board, [&] { ++opened; });
    // The kept word of the teacher reaches the student as he joins, then the client
    // asks for what runs.
    RoomcoreTesting::receiveFromMember(kTeacher, QStringLiteral("pushweb"), QStringLiteral("push"),
                                       { { "kind", "web" }, { "url", "https://web.example/p" } });
    // The page is open by now, so this request must find it and not announce it again.
    StudentPushWebManager::instance()->syncInfo();
    // Lets events already queued run, so that a second announcement sent with delay would still be
    // counted.
    QTest::qWait(0);
    QCOMPARE(opened, 1);
}

// Topic, type and body go into the message unchanged. The question page has a row for the teacher
// only, as a student's board does not restore it.
void TestBoardRoom::enteringRestoresTheTeachersPages_data()
{
    QTest::addColumn<int>("role");
    QTest::addColumn<QString>("topic");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QJsonObject>("body");
    QTest::addColumn<int>("tab");
    const QJsonObject web { { "url", "https://courseware.example/go/1" }, { "title", "Go" } };
    QTest::newRow("teacher, web courseware") << 1 << "courseware"
                                             << "web" << web << 12;
    QTest::newRow("student, web courseware") << 0 << "courseware"
                                             << "web" << web << 12;
    QTest::newRow("teacher, question page") << 1 << "interactive"
                                            << "index" << QJsonObject { { "index", 2 } } << 13;
    const QJsonObject video { { "url", "https://video.example/a.mp4" } };
    QTest::newRow("teacher, local video") << 1 << "localvideo"
                                          << "video" << video << 15;
    QTest::newRow("student, local video") << 0 << "localvideo"
                                          << "video" << video << 15;
}

void TestBoardRoom::enteringRestoresTheTeachersPages()
{
    QFETCH(int, role);
    QFETCH(QString, topic);
    QFETCH(QString, type);
    QFETCH(QJsonObject, body);
    QFETCH(int, tab);
    makeBoard(role);
    RoomcoreTesting::receiveFromMember(kTeacher, topic, type, body);
    // Proves that the tab is missing beforehand, so for the teacher it can come only from the sync
    // calls below. A student's board may have opened it already and must still have it afterwards.
    if (role == 1)
        QVERIFY(!tabs()->hasTab(tab)); // the teacher's own word does not move his board
    // Every row runs both syncs whatever its topic, as on a real entering; the expected tab shows
    // which one had something to restore.
    CoursewareManagerBase::current()->syncInfo();
    LocalVideoManagerBase::current()->syncVideo();
    if (role == 1)
        TeacherInteractiveManager::instance()->syncInfo();
    // Polls for the tab, so a page restored later through the event loop also counts.
    QTRY_VERIFY(tabs()->hasTab(tab));
}

QTEST_MAIN(TestBoardRoom)
#include "tst_boardroom.moc"
