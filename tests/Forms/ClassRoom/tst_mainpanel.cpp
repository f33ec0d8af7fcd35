// The main panel by role: its parts, the loading page, the awards, the pushed web page
// and a drawing on its board that leaves as records.
#include "Forms/ClassRoom/mainpanel.h"

#include "Canvas/canvasconfig.h"
#include "Canvas/canvasview.h"
#include "Forms/Board/Module/PushWeb/pushwebmodule.h"
#include "Forms/Board/board.h"
#include "Forms/ClassRoom/pushwebaddress.h"
#include "Forms/Seat/awardeffect.h"
#include "Forms/Seat/topseatingwidget.h"
#include "app/Controls/dpiutil.h"
#include "managers/RecordManager/recordmanager.h"
#include "roomcore/awardmanager.h"
#include "roomcore/datacenter.h"
#include "roomcore/eventtracting.h"
#include "roomcore/roomcoretesting.h"
#include "roomcore/usermanager.h"
#include "stavelog/stavelog.h"

#include "widgets/classroomlayout.h"
#include "recording/recordmanagertesting.h"
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// The courseware loading page is up.
bool loadingShown(const MainPanel *panel)
{
    // Asks for the page's own flag and not for its visibility on screen; loadingProgress() checks
    // the latter separately.
    return !panel->findChild<QWidget *>(QStringLiteral("area_loading"))->isHidden();
}

// The id of the user this client runs as. The cup case compares it with the id an award names.
const char kSelf[] = "self-1";

// Puts a fresh room into the shared managers: role 1 is the teacher, 0 a student, and beside picks
// the seat column instead of the row above the board. Call it before shownPanel(), because the
// panel chooses its parts from these values.
void setUpRoom(int role, bool beside)
{
    RoomcoreTesting::resetRoom();
    UserManager::instance()->setRole(role);
    UserManager::instance()->setUserId(QString::fromLatin1(kSelf));
    auto model = std::make_shared<ClassroomModel>();
    model->seatsBesideBoard = beside;
    model->liveId = 42;
    DataCenter::instance()->setClassroomModel(model);
    ClassroomLayout::building();
}

// The caller owns the panel, which goes away with the returned pointer. The size is set before
// showing, so the geometry checks start from a panel of 1160 by 600.
std::unique_ptr<MainPanel> shownPanel()
{
    auto panel = std::make_unique<MainPanel>();
    panel->resize(1160, 600);
    ClassroomLayout::show(panel.get());
    return panel;
}

// Null means that no such part was built, which partsByRole() relies on to tell a missing part
// from a hidden one.
template<class T = QWidget>
T *child(QWidget *panel, const char *name)
{
    return panel->findChild<T *>(QString::fromLatin1(name));
}

// The reports of one event, their JSON parsed.
QVector<QJsonObject> reportsOf(const QString &event)
{
    // Keeps the order of the reports, so last() is the newest. A report whose text is not JSON
    // still adds an empty object, which keeps size() equal to the number of reports.
    QVector<QJsonObject> found;
    for (const Stavelog::Report &report : RoomcoreTesting::reports()) {
        if (report.event == event)
            found << QJsonDocument::fromJson(report.json.toUtf8()).object();
    }
    return found;
}

// The board's rectangle in the panel.
QRect boardInPanel(MainPanel *panel)
{
    // geometry() is relative to the direct parent. Mapping the corner into the panel gives the
    // right place however deep the board is nested.
    QWidget *board = panel->board();
    return QRect(board->mapTo(panel, QPoint(0, 0)), board->size());
}

// 32 hex digits in upper case, the form in which package folders are named on disk.
const QString kMd5 = QStringLiteral("0CC175B9C0F1B6A831C399E269772661");

} // namespace

// Has no fields and no init(): a case that needs a panel calls setUpRoom() and shownPanel()
// itself, so that role and seat layout can differ from row to row.
class TestMainPanel : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void partsByRole_data();
    void partsByRole();
    void seatsTakeTheirPlace_data();
    void seatsTakeTheirPlace();
    void loadingProgress_data();
    void loadingProgress();
    void loadingFailureAndSuccess();
    void skipButtonComesAfterTheDelay();
    void cupForSelfOnly();
    void treasureForStudentsOnly();
    void seatToggleDuringScreenShare();
    void pushedPageOverTheBoard();
    void pushedPageOverThePanel();
    void pushedPageUrl_data();
    void pushedPageUrl();
    void pushWebAddress_data();
    void pushWebAddress();
    void drawingOnTheBoardLeavesAsRecords();
};

void TestMainPanel::initTestCase()
{
    DpiUtil::init();
}

void TestMainPanel::partsByRole_data()
{
    QTest::addColumn<int>("role");
    QTest::addColumn<bool>("beside");
    QTest::addColumn<bool>("topSeats");
    QTest::addColumn<bool>("chat");
    QTest::addColumn<bool>("toolBarShown");
    QTest::addColumn<bool>("studentButtons");

    // What the rows say together: the seat row follows from beside being false, the tool bar is
    // shown to the teacher, the student buttons belong to role 0, and the chat needs both a
    // teacher and seats above the board.
    QTest::newRow("teacher, seats beside") << 1 << true << false << false << true << false;
    QTest::newRow("teacher, seats above") << 1 << false << true << true << true << false;
    QTest::newRow("student, seats beside") << 0 << true << false << false << false << true;
    QTest::newRow("student, seats above") << 0 << false << true << false << false << true;
}

void TestMainPanel::partsByRole()
{
    QFETCH(int, role);
    QFETCH(bool, beside);
    QFETCH(bool, topSeats);
    QFETCH(bool, chat);
    QFETCH(bool, toolBarShown);
    QFETCH(bool, studentButtons);

    setUpRoom(role, beside);
    auto panel = shownPanel();
    QWidget *seats = child(panel.get(), "users");
    QVERIFY(seats);
    // Both seat layouts use the object name "users", so the class has to tell them apart.
    QCOMPARE(qobject_cast<TopSeatingWidget *>(seats) != nullptr, topSeats);
    QCOMPARE(child(panel.get(), "chatTabWidget") != nullptr, chat);
    QVERIFY(child(panel.get(), "kToolbar"));
    // The tool bar is built for both roles and merely hidden for students, so here visibility is
    // compared and not existence.
    QCOMPARE(child(panel.get(), "kToolbar")->isVisible(), toolBarShown);
    QCOMPARE(child(panel.get(), "kHandupButton") != nullptr, studentButtons);
    QCOMPARE(child(panel.get(), "kShowHideSeatingButton") != nullptr, studentButtons);
    // Raising a hand is possible from the start. The pen and the seat toggle exist but stay
    // hidden; the toggle shows up with a screen share, see seatToggleDuringScreenShare().
    if (studentButtons) {
        QVERIFY(child(panel.get(), "kHandupButton")->isVisible());
        QVERIFY(!child(panel.get(), "kStudentPenButton")->isVisible());
        QVERIFY(!child(panel.get(), "kShowHideSeatingButton")->isVisible());
    }
    QVERIFY(!loadingShown(panel.get()));
    QVERIFY(panel->board()->isVisible());
    QVERIFY(seats->isVisible());
}

void TestMainPanel::seatsTakeTheirPlace_data()
{
    QTest::addColumn<int>("role");
    QTest::addColumn<bool>("beside");

    QTest::newRow("teacher, seats beside") << 1 << true;
    QTest::newRow("teacher, seats above") << 1 << false;
    QTest::newRow("student, seats beside") << 0 << true;
    QTest::newRow("student, seats above") << 0 << false;
}

// The seats get the very rectangle the layout gives them: the row keeps its height above
// the board, the column its width beside it, and neither runs into the board.
void TestMainPanel::seatsTakeTheirPlace()
{
    QFETCH(int, role);
    QFETCH(bool, beside);

    setUpRoom(role, beside);
    auto panel = shownPanel();
    QWidget *seats = panel->seating();
    const QRect board = panel->board()->geometry();
    if (beside) {
        QCOMPARE(seats->width(), seats->sizeHint().width());
        // QRect::right() is x + width - 1, so 9 more leaves a gap of 8 pixels. A board at x 0 with
        // a width of 900 has right() 899 and the seats start at 908, with 900 to 907 free.
        QCOMPARE(seats->x(), board.right() + 9);
    } else {
        QCOMPARE(seats->height(), seats->sizeHint().height());
        // QRect::bottom() is the last row inside the rectangle, so board and seats share one row
        // of pixels. Seats at y 0 with a height of 120 end in row 119, and the board starts in
        // that row.
        QCOMPARE(board.top(), seats->geometry().bottom());
    }
    QVERIFY(QRect(QPoint(0, 0), panel->size()).contains(seats->geometry()));
    // Allows for the shared pixel row of the layout with seats above. Beside the board the
    // intersection is empty and its height is 0.
    QVERIFY(seats->geometry().intersected(board).height() <= 1);
}

void TestMainPanel::loadingProgress_data()
{
    // Sizes are 64-bit because the last row goes beyond what a 32-bit int can hold.
    QTest::addColumn<qint64>("received");
    QTest::addColumn<qint64>("total");
    QTest::addColumn<int>("percent");
    QTest::addColumn<QString>("text");
    // A total of 0 is possible before the size is known, and must give 0 percent instead of a
    // division by zero.
    QTest::newRow("nothing of nothing") << qint64(0) << qint64(0) << 0 << "0.00MB/0.00MB";
    // 1572864 / 12582912 is 12.5 percent, and the bar shows 12: the fraction is cut off, not
    // rounded. An MB is 1048576 bytes here, hence 1.50 and 12.00.
    QTest::newRow("an eighth") << qint64(1572864) << qint64(12582912) << 12 << "1.50MB/12.00MB";
    QTest::newRow("all") << qint64(12582912) << qint64(12582912) << 100 << "12.00MB/12.00MB";
    // 3221225472 of 4294967296 bytes is exactly 75 percent. Any step done in 32 bits would spoil
    // the percentage or the text.
    QTest::newRow("past 2 GiB") << qint64(3221225472LL) << qint64(4294967296LL) << 75
                                << "3072.00MB/4096.00MB";
}

void TestMainPanel::loadingProgress()
{
    QFETCH(qint64, received);
    QFETCH(qint64, total);
    QFETCH(int, percent);
    QFETCH(QString, text);

    setUpRoom(1, true);
    auto panel = shownPanel();
    // The argument is the delay in milliseconds before the skip button appears; a minute keeps the
    // button out of this case.
    panel->startCoursewareDownload(60000);
    QVERIFY(loadingShown(panel.get()));
    QVERIFY(child(panel.get(), "area_loading")->isVisible());
    QCOMPARE(child(panel.get(), "area_loading")->geometry(), panel->rect());
    // Until the first progress call the label holds a placeholder, not the sizes of an earlier
    // download.
    QCOMPARE(child<QLabel>(panel.get(), "lab_progress")->text(), QStringLiteral("__/__"));
    panel->setCoursewareDownloadProgress(received, total);
    QCOMPARE(child<QProgressBar>(panel.get(), "progressBar")->value(), percent);
    QCOMPARE(child<QLabel>(panel.get(), "lab_progress")->text(), text);
}

void TestMainPanel::loadingFailureAndSuccess()
{
    setUpRoom(1, true);
    auto panel = shownPanel();
    panel->startCoursewareDownload(60000);
    QCOMPARE(reportsOf(QStringLiteral("触发下载课件")).size(), 1);

    // A result other than 0 swaps the download area for the failure area. Codes 3 and 4 each have
    // a text of their own, which is checked by their being different.
    panel->setCoursewareDownloadResult(3);
    QVERIFY(child(panel.get(), "area_failed")->isVisible());
    QVERIFY(!child(panel.get(), "area_download")->isVisible());
    const QString md5Text = child<QLabel>(panel.get(), "lab_failed")->text();
    panel->setCoursewareDownloadResult(4);
    const QString diskText = child<QLabel>(panel.get(), "lab_failed")->text();
    QVERIFY(diskText != md5Text);
    // An unknown code keeps the text it had.
    panel->setCoursewareDownloadResult(5);
    QCOMPARE(child<QLabel>(panel.get(), "lab_failed")->text(), diskText);
    const auto failures = reportsOf(QStringLiteral("下载失败"));
    // Three calls, three reports: the unknown code 5 changes no text but is reported with its
    // number like the others.
    QCOMPARE(failures.size(), 3);
    QCOMPARE(failures.last().value(QStringLiteral("fail_code")).toInt(-1), 5);
    QCOMPARE(failures.last().value(QStringLiteral("page_name")).toString(),
             QStringLiteral("课件下载失败页"));

    // The panel leaves the decision to its owner: the two buttons only send signals, one for
    // another attempt and one for entering without the courseware.
    QSignalSpy retry(panel.get(), &MainPanel::sigClickRetry);
    QSignalSpy enter(panel.get(), &MainPanel::sigClickEnter);
    child<QPushButton>(panel.get(), "btn_retry")->click();
    child<QPushButton>(panel.get(), "btn_cancel")->click();
    QCOMPARE(retry.size(), 1);
    QCOMPARE(enter.size(), 1);

    // Code 0 is success and closes the page, even though a failure was showing on it.
    panel->setCoursewareDownloadResult(0);
    QVERIFY(!loadingShown(panel.get()));
    QVERIFY(!child(panel.get(), "area_loading")->isVisible());
}

void TestMainPanel::skipButtonComesAfterTheDelay()
{
    setUpRoom(0, true);
    auto panel = shownPanel();
    // The skip button is due after 300 ms. The check at 150 ms shows that it does not come early,
    // and the wait after it that it does come.
    panel->startCoursewareDownload(300);
    QWidget *skip = child(panel.get(), "btn_skip_and_join");
    QVERIFY(!skip->isVisible());
    QTest::qWait(150);
    QVERIFY(!skip->isVisible());
    QTRY_VERIFY(skip->isVisible());
    QSignalSpy enter(panel.get(), &MainPanel::sigClickEnter);
    // Skipping sends the same signal as the cancel button of the failure area, so the owner
    // handles both in one place.
    static_cast<QPushButton *>(skip)->click();
    QCOMPARE(enter.size(), 1);
}

void TestMainPanel::cupForSelfOnly()
{
    setUpRoom(0, true);
    auto panel = shownPanel();
    // The signal is sent straight from the manager, as if an award had arrived. Cups of other
    // users must not start an effect on this client.
    emit AwardManager::instance()->cupChanged(QStringLiteral("someone-else"), 3);
    QVERIFY(panel->findChildren<AwardEffect *>().isEmpty());

    emit AwardManager::instance()->cupChanged(QString::fromLatin1(kSelf), 4);
    const auto effects = panel->findChildren<AwardEffect *>();
    QCOMPARE(effects.size(), 1);
    QVERIFY(effects.first()->isVisible());
    QCOMPARE(effects.first()->objectName(), QStringLiteral("awardCup"));
    // At 2.8 s the effect must still be there, and within another 1.5 s it must be gone. A changed
    // running time has to stay between these limits or the case has to change with it.
    QTest::qWait(2800);
    QCOMPARE(panel->findChildren<AwardEffect *>().size(), 1);
    QTRY_VERIFY_WITH_TIMEOUT(panel->findChildren<AwardEffect *>().isEmpty(), 1500);
}

void TestMainPanel::treasureForStudentsOnly()
{
    setUpRoom(1, true);
    auto teacher = shownPanel();
    teacher->showTreasureEffect();
    QVERIFY(teacher->findChildren<AwardEffect *>().isEmpty());
    // The teacher's panel goes before setUpRoom() replaces the model and the role it was built
    // with.
    teacher.reset();

    setUpRoom(0, true);
    auto student = shownPanel();
    student->showTreasureEffect();
    const auto effects = student->findChildren<AwardEffect *>();
    QCOMPARE(effects.size(), 1);
    QCOMPARE(effects.first()->objectName(), QStringLiteral("awardTreasure"));
}

void TestMainPanel::seatToggleDuringScreenShare()
{
    // Seats above the board, seen by a student: the layout in which the toggle has a row to hide.
    setUpRoom(0, false);
    auto panel = shownPanel();
    auto *toggle = child<QCheckBox>(panel.get(), "kShowHideSeatingButton");
    QWidget *seats = panel->seating();
    // Picks the immersion events from the names sent so far, in order, so a comparison shows both
    // which were sent and in what sequence.
    const auto immersion = [] {
        QStringList names = RoomcoreTesting::eventNames();
        names = names.filter(QStringLiteral("ImmersionModel"));
        return names;
    };

    // The board's own signal stands for the start of a screen share; the toggle is offered only
    // while one runs.
    emit panel->board()->sigScreenMode(true);
    QVERIFY(toggle->isVisible());
    toggle->click();
    QVERIFY(!seats->isVisible());
    QCOMPARE(immersion(), QStringList({ QStringLiteral("ImmersionModelOn") }));

    // Leaving the share clears the toggle and brings the seats back.
    emit panel->board()->sigScreenMode(false);
    QVERIFY(!toggle->isVisible());
    QVERIFY(!toggle->isChecked());
    QVERIFY(seats->isVisible());
    QCOMPARE(
        immersion(),
        QStringList({ QStringLiteral("ImmersionModelOn"), QStringLiteral("ImmersionModelOff") }));

    // A share left without the toggle ticked sends nothing.
    emit panel->board()->sigScreenMode(true);
    emit panel->board()->sigScreenMode(false);
    // Still the two from before: leaving a share sends the Off event only if the toggle had been
    // ticked.
    QCOMPARE(immersion().size(), 2);
}

void TestMainPanel::pushedPageOverTheBoard()
{
    setUpRoom(1, true);
    auto panel = shownPanel();
    // Starts from a known source, so that the change to PushWeb below is the work of the pushed
    // page.
    RecordManager::instance()->setRecordSource(RecordManager::Board);
    emit panel->board()->sigInitPushWebTab(PushWebProtocol::OverBoard,
                                           QStringLiteral("https://pages.example/one"),
                                           QStringLiteral("One"), QJsonObject());
    auto *page = child<PushWebModule>(panel.get(), "pushWebModule");
    QVERIFY(page);
    QVERIFY(page->isVisible());
    QCOMPARE(page->address(), QStringLiteral("https://pages.example/one"));
    // The page needs a moment to reach its place, so the rectangle is waited for. It is compared
    // in panel coordinates, because the page lies over the board.
    QTRY_COMPARE(page->geometry(), boardInPanel(panel.get()));
    QVERIFY(panel->board()->isVisible());
    QCOMPARE(RecordManagerTesting::source(), RecordManager::PushWeb);

    // A second push while one is open changes nothing.
    emit panel->board()->sigInitPushWebTab(PushWebProtocol::FullPanel,
                                           QStringLiteral("https://pages.example/two"),
                                           QStringLiteral("Two"), QJsonObject());
    QCOMPARE(panel->findChildren<PushWebModule *>().size(), 1);
    QCOMPARE(page->address(), QStringLiteral("https://pages.example/one"));
    QVERIFY(panel->board()->isVisible());

    // Slid away: the reopen button waits on the board's left edge.
    child<QPushButton>(page, "btnHidePushWeb")->click();
    auto *reopen = child<QPushButton>(panel.get(), "kPushWebButton");
    QVERIFY(reopen);
    // After 250 ms the page must still be moving out. It is hidden when the slide ends, and the
    // checks of the button and the source follow that.
    QTest::qWait(250);
    QVERIFY(page->isVisible()); // still sliding
    QTRY_VERIFY(!page->isVisible());
    QVERIFY(reopen->isVisible());
    QCOMPARE(reopen->geometry().left(), panel->board()->geometry().left());
    QCOMPARE(RecordManagerTesting::source(), RecordManager::Board);

    // Another push while slid away is ignored too.
    emit panel->board()->sigInitPushWebTab(PushWebProtocol::OverBoard,
                                           QStringLiteral("https://pages.example/three"), QString(),
                                           QJsonObject());
    QCOMPARE(page->address(), QStringLiteral("https://pages.example/one"));
    QVERIFY(!page->isVisible());

    reopen->click();
    QVERIFY(page->isVisible());
    // The page is visible as soon as it starts to slide in, but recording changes to it a little
    // later, so this is waited for. The page has its final rectangle by then.
    QTRY_COMPARE(RecordManagerTesting::source(), RecordManager::PushWeb);
    QCOMPARE(page->geometry(), boardInPanel(panel.get()));
    QVERIFY(!reopen->isVisible());

    // Becomes null when the page is deleted. The panel must lose the page at once, while the
    // object itself may live until the event loop runs again, hence the two different checks.
    QPointer<PushWebModule> closing = page;
    child<QPushButton>(page, "btnExitWeb")->click();
    QVERIFY(panel->findChildren<PushWebModule *>().isEmpty());
    QTRY_VERIFY(!closing);
    QCOMPARE(RecordManagerTesting::source(), RecordManager::Board);
    QTRY_VERIFY(!child(panel.get(), "kPushWebButton"));
}

void TestMainPanel::pushedPageOverThePanel()
{
    setUpRoom(0, true);
    auto panel = shownPanel();
    emit panel->board()->sigInitPushWebTab(PushWebProtocol::FullPanel,
                                           QStringLiteral("https://pages.example/full"),
                                           QStringLiteral("Full"), QJsonObject());
    auto *page = child<PushWebModule>(panel.get(), "pushWebModule");
    QVERIFY(page);
    // A page over the whole panel hides board and seats, unlike one over the board, where the
    // board stays visible.
    QVERIFY(!panel->board()->isVisible());
    QVERIFY(!panel->seating()->isVisible());
    QTRY_COMPARE(page->geometry(), panel->rect());

    // Sends the page's hide signal directly, without a click on its button.
    emit page->onHide();
    QVERIFY(panel->board()->isVisible()); // shown under the moving page
    QTRY_VERIFY(!page->isVisible());
    QVERIFY(panel->board()->isVisible());

    child<QPushButton>(panel.get(), "kPushWebButton")->click();
    // Sliding in, the page does not cover the panel yet, so the board has to stay visible until
    // the slide is over; hiding it at once would show an empty panel.
    QVERIFY(panel->board()->isVisible());
    QTRY_VERIFY(!panel->board()->isVisible());
    QCOMPARE(page->geometry(), panel->rect());

    // Closing through the board's signal while the page covers the panel must remove the page and
    // bring the board back in the same call, with no slide to wait for.
    emit panel->board()->sigClosePushWeb();
    QVERIFY(panel->findChildren<PushWebModule *>().isEmpty());
    QVERIFY(panel->board()->isVisible());
}

void TestMainPanel::pushedPageUrl_data()
{
    QTest::addColumn<QString>("address");
    // An empty url means that the address is refused.
    QTest::addColumn<QString>("url");
    QTest::newRow("class page") << "http://127.0.0.1:4100/classmaterial/web/go/index.html?a=1"
                                << "http://127.0.0.1:4100/classmaterial/web/go/index.html?a=1";
    // An absolute path, as pushWebAddress() returns it for a package on disk, becomes a file URL.
    QTest::newRow("local copy") << "/data/ppt/AB12/index.html"
                                << "file:///data/ppt/AB12/index.html";
    // The query and the route must stay parts of the URL. Were the whole text taken as a file
    // name, '?' and '#' would be escaped and no such file would be found.
    QTest::newRow("local copy with query and route")
        << "/data/ppt/AB12/index.html?level=2#/board"
        << "file:///data/ppt/AB12/index.html?level=2#/board";
    QTest::newRow("local copy with a blank") << "/data/my ppt/AB12/index.html"
                                             << "file:///data/my%20ppt/AB12/index.html";
    QTest::newRow("https") << "https://pages.example/one"
                           << "https://pages.example/one";
    // Plain paths are accepted as local copies, but an address that brings its own file scheme is
    // not. The rows after it refuse script and data addresses and text without a scheme.
    QTest::newRow("a file address") << "file:///etc/passwd"
                                    << "";
    QTest::newRow("a script") << "javascript:alert(1)"
                              << "";
    QTest::newRow("data") << "data:text/html,<b>x</b>"
                          << "";
    QTest::newRow("no scheme") << "pages.example/one"
                               << "";
}

void TestMainPanel::pushedPageUrl()
{
    QFETCH(QString, address);
    // QTEST compares with the column "url" of the current row. The fully encoded form is what
    // turns the blank into %20, and an empty QUrl gives the empty text of the refused rows.
    QTEST(PushWebModule::pageUrl(address).toString(QUrl::FullyEncoded), "url");
}

void TestMainPanel::pushWebAddress_data()
{
    QTest::addColumn<QString>("zipMd5");
    QTest::addColumn<QString>("localUrl");
    QTest::addColumn<bool>("packageOnDisk");
    QTest::addColumn<QString>("expected"); // relative to the package folder; empty: the remote url

    QTest::newRow("local package") << kMd5 << "/index.html" << true << "/index.html";
    // The digits may come in lower case; the folder looked up is the upper-case one.
    QTest::newRow("lower-case md5") << kMd5.toLower() << "/index.html" << true << "/index.html";
    QTest::newRow("with a route") << kMd5 << "/index.html#/quiz?id=3" << true
                                  << "/index.html#/quiz?id=3";
    // From here on the rows fall back to the remote address: the package is missing, one of the
    // two fields is absent, or one of them is malformed.
    QTest::newRow("package missing") << kMd5 << "/index.html" << false << "";
    QTest::newRow("only zipMd5") << kMd5 << "" << true << "";
    QTest::newRow("only localUrl") << ""
                                   << "/index.html" << true << "";
    // Four digits instead of 32. The next row has the right length but ends in Z, which is not a
    // hex digit.
    QTest::newRow("short md5") << "AB12"
                               << "/index.html" << true << "";
    QTest::newRow("md5 not hex") << "0CC175B9C0F1B6A831C399E26977266Z"
                                 << "/index.html" << true << "";
    QTest::newRow("md5 climbs out") << "../PPT/0CC175B9C0F1B6A831C399E269772661"
                                    << "/index.html" << true << "";
    QTest::newRow("localUrl climbs out") << kMd5 << "/../secret.html" << true << "";
    // The first ".." merely undoes "/a", the second one leaves the package folder. Looking at the
    // start of the path alone would not catch it.
    QTest::newRow("localUrl climbs out deeper") << kMd5 << "/a/../../secret.html" << true << "";
    QTest::newRow("localUrl without slash") << kMd5 << "index.html" << true << "";
    // One backslash in the actual text. Windows takes it for a separator, which would make this a
    // climb as well.
    QTest::newRow("localUrl with backslash") << kMd5 << "/..\\secret.html" << true << "";
}

void TestMainPanel::pushWebAddress()
{
    QFETCH(QString, zipMd5);
    QFETCH(QString, localUrl);
    QFETCH(bool, packageOnDisk);
    QFETCH(QString, expected);

    // The package the push names is on disk, also where a refused name would lead.
    QTemporaryDir dir;
    const QString pptFolder = dir.path() + QStringLiteral("/ppt/");
    QVERIFY(QDir().mkpath(pptFolder));
    // Without a zipMd5 the folder is made for kMd5 all the same, so the missing field is the one
    // reason left for the fallback.
    const QString named = zipMd5.isEmpty() ? kMd5 : zipMd5.toUpper();
    if (packageOnDisk) {
        QVERIFY(QDir().mkpath(pptFolder + named));
        QFile marker(pptFolder + named + QLatin1Char('/') + named);
        // Needed for the row whose name contains "..": put together twice, its path ends in a
        // folder that the mkpath() above did not create. For a plain name the folder already
        // exists.
        QVERIFY(QDir().mkpath(QFileInfo(marker.fileName()).absolutePath()));
        QVERIFY(marker.open(QIODevice::WriteOnly));
    }
    QJsonObject data;
    // An empty column leaves the field out of the object, so those rows test an absent field and
    // not an empty one.
    if (!zipMd5.isEmpty())
        data.insert(QStringLiteral("zipMd5"), zipMd5);
    if (!localUrl.isEmpty())
        data.insert(QStringLiteral("localUrl"), localUrl);
    const QString remote = QStringLiteral("https://pages.example/quiz");
    // The leading :: is required, because inside this method the plain name means the test slot
    // and hides the free function.
    const QString address = ::pushWebAddress(remote, data, pptFolder);
    if (expected.isEmpty())
        QCOMPARE(address, remote);
    else
        QCOMPARE(address, QDir(pptFolder + kMd5).absolutePath() + expected);
}

void TestMainPanel::drawingOnTheBoardLeavesAsRecords()
{
    setUpRoom(1, true);
    auto panel = shownPanel();
    CanvasView *view = panel->board()->findChild<CanvasView *>();
    QVERIFY(view);
    // The stroke runs to x 140, and the view gets its real size only after layout, so the mouse
    // must wait for that.
    QTRY_VERIFY(view->width() > 100);
    // Opening the panel may already have sent messages, so the stroke is measured against this
    // count and not against zero.
    const int before = RoomcoreTesting::sentSyncMessages().size();
    // A scroll area receives mouse events on its viewport; sent to the view itself they would not
    // reach the drawing code the same way.
    QWidget *surface = view->viewport();
    QTest::mousePress(surface, Qt::LeftButton, Qt::NoModifier, QPoint(40, 40));
    // Five steps from (60, 50) to (140, 90), the point where the button is then released, so the
    // stroke has no jump at its end.
    for (int i = 1; i <= 5; ++i)
        QTest::mouseMove(surface, QPoint(40 + 20 * i, 40 + 10 * i));
    QTest::mouseRelease(surface, Qt::LeftButton, Qt::NoModifier, QPoint(140, 90));
    // Compares for more, not for an exact number: how many messages one stroke is split into is
    // left open, as is the moment they leave.
    QTRY_VERIFY(RoomcoreTesting::sentSyncMessages().size() > before);
}

QTEST_MAIN(TestMainPanel)
#include "tst_mainpanel.moc"
