// The main panel's teacher lists: the notice list found or made and placed over the board,
// and the slide strip built for a teacher with slide pictures, wired to the board.
#include "Forms/ClassRoom/mainpanel.h"

#include "Canvas/canvasconfig.h"
#include "Forms/Board/board.h"
#include "Forms/ClassRoom/PPTThumbnail/pptthumbnail.h"
#include "Forms/ClassRoom/PPTThumbnail/thumbnailitem.h"
#include "Dialogs/TeacherNotifyDialog/teachernotifydialog.h"
#include "app/Controls/dpiutil.h"
#include "app/Util/windowsmanager.h"
#include "roomcore/datacenter.h"
#include "roomcore/roomcoretesting.h"
#include "roomcore/servertime.h"
#include "roomcore/teachernotifymanager.h"
#include "roomcore/usermanager.h"
#include "utilcore/pathutil.h"

#include "widgets/classroomlayout.h"
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

// Prepares all that a panel reads when it is built, so it has to run before shownPanel(). The
// reset comes first, or it would undo the role and model set after it.
void setUpRoom(int role, const QString &pptImageUrl, bool beside = true)
{
    RoomcoreTesting::resetRoom();
    UserManager::instance()->setRole(role);
    UserManager::instance()->setUserId(QStringLiteral("self-1"));
    auto model = std::make_shared<ClassroomModel>();
    model->seatsBesideBoard = beside;
    model->liveId = 42;
    model->pptImageUrl = pptImageUrl;
    // A local deck: its pictures are on disk, nothing to download.
    model->pptInfo.resourceId = 5;
    model->pptInfo.localDeck = 1;
    model->pptInfo.deckFolder = QStringLiteral("deck5");
    DataCenter::instance()->setClassroomModel(model);
    ClassroomLayout::building();
    const QString folder = PathUtil::getClassAppDataPptDir() + QStringLiteral("deck5/thumbnail/");
    QDir().mkpath(folder);
    // Four pictures, numbered from 1, to match the count of 4 that the tests send with
    // sigInitThumbnail. Each gets its own hue.
    for (int n = 1; n <= 4; ++n) {
        QImage image(160, 90, QImage::Format_RGB32);
        image.fill(QColor::fromHsv(n * 60, 120, 220));
        image.save(folder + QStringLiteral("%1.jpg").arg(n), "JPG");
    }
}

// The caller owns the panel. The tests drop it at their end, or earlier to see what goes with it.
std::unique_ptr<MainPanel> shownPanel()
{
    auto panel = std::make_unique<MainPanel>();
    panel->setGeometry(40, 30, 1160, 600);
    ClassroomLayout::show(panel.get());
    return panel;
}

// Looks the list up by name and returns null when there is none or when the widget found has
// another type. The lookup itself creates nothing, so it can also prove that no list exists.
TeacherNotifyDialog *noticeList()
{
    return qobject_cast<TeacherNotifyDialog *>(
        WindowsManager::findWidget(QStringLiteral("TeacherNotifyDialog")));
}

// A loopback address, so a request could not leave the machine. For the strip tests it matters
// that it is not empty; the pictures are written to disk beforehand.
const QString kUrl = QStringLiteral("http://127.0.0.1:9/slides/");

} // namespace

class TestMainPanelLists : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { DpiUtil::init(); }
    void noticeListOverTheBoard();
    void studentGetsNoNoticeList();
    void stripByRole_data();
    void stripByRole();
    void stripFollowsTheBoard();
    void stripReadyOffTheSlidesWaitsForThem_data();
    void stripReadyOffTheSlidesWaitsForThem();
};

// Sends two notices and expects one list for both, owned by the panel and placed from the board's
// position on the screen.
void TestMainPanelLists::noticeListOverTheBoard()
{
    setUpRoom(1, QString());
    auto panel = shownPanel();
    // Global positions are compared below, so the window has to be on the screen first.
    QVERIFY(QTest::qWaitForWindowExposed(panel.get()));
    const qint64 now = ServerTime::instance()->getNowTime();
    emit TeacherNotifyManager::instance()->notifyRestored(QStringLiteral("m1"), now,
                                                          QStringLiteral("请开始上课"));
    // A QPointer turns null when its object is deleted, which the last check of this test relies
    // on.
    QPointer<TeacherNotifyDialog> list = noticeList();
    QVERIFY(list);
    QCOMPARE(list->parentWidget(), panel.get());
    QCOMPARE(list->items().size(), 1);
    const double s = DpiUtil::factor();
    const Board *board = panel->board();
    const QPoint boardTopLeft = board->mapToGlobal(QPoint(0, 0));
    // The list's right side is 21 scaled pixels in from the board's and its top 60 below the
    // board's top. For example, with a factor of 1, a board at x 100 that is 800 wide and a list
    // 300 wide, x is 100 + 800 - 300 - 21 = 579. The sum is cut to an int as a whole, so the
    // expected value has to round in the same way.
    QCOMPARE(list->pos(),
             QPoint(int(boardTopLeft.x() + board->width() - list->width() - 21 * s),
                    int(boardTopLeft.y() + 60 * s)));

    // A second notice must go into the list already open: same pointer, one more item.
    emit TeacherNotifyManager::instance()->notifyRestored(QStringLiteral("m2"), now,
                                                          QStringLiteral("第二条"));
    QCOMPARE(noticeList(), list.data());
    QCOMPARE(list->items().size(), 2);
    // The list is a child of the panel and is deleted with it.
    panel.reset();
    QVERIFY(list.isNull());
}

// The same signal as in the teacher's test, so the role is what makes the difference.
void TestMainPanelLists::studentGetsNoNoticeList()
{
    setUpRoom(0, QString());
    auto panel = shownPanel();
    emit TeacherNotifyManager::instance()->notifyRestored(
        QStringLiteral("m1"), ServerTime::instance()->getNowTime(), QStringLiteral("x"));
    QVERIFY(!noticeList());
}

// The strip needs both the teacher's role and a picture URL; where the seats stand makes no
// difference.
void TestMainPanelLists::stripByRole_data()
{
    QTest::addColumn<int>("role");
    QTest::addColumn<QString>("pptImageUrl");
    QTest::addColumn<bool>("beside");
    QTest::addColumn<bool>("strip");
    QTest::newRow("teacher with slide pictures") << 1 << kUrl << true << true;
    QTest::newRow("teacher with slide pictures, seats above") << 1 << kUrl << false << true;
    QTest::newRow("teacher without") << 1 << QString() << true << false;
    QTest::newRow("student with slide pictures") << 0 << kUrl << true << false;
}

void TestMainPanelLists::stripByRole()
{
    QFETCH(int, role);
    QFETCH(QString, pptImageUrl);
    QFETCH(bool, beside);
    QFETCH(bool, strip);
    setUpRoom(role, pptImageUrl, beside);
    auto panel = shownPanel();
    QCOMPARE(panel->thumbnail() != nullptr, strip);
    // Sent in every row. Without a strip it must do no harm; with one, the strip must stay hidden
    // because it holds no thumbnails yet.
    emit panel->board()->sigShowThumbnail(true); // nothing to show before it is filled
    if (!strip)
        return;
    PPTThumbnail *thumbnail = panel->thumbnail();
    QVERIFY(!thumbnail->isVisible());

    // Filling alone does not have to show the strip; the show signal is sent again after it.
    emit panel->board()->sigInitThumbnail(4);
    QVERIFY(thumbnail->isFilled());
    emit panel->board()->sigShowThumbnail(true);
    QVERIFY(thumbnail->isVisible());
    // Laid out with the board: at the left edge of the board's area, reaching the board's
    // top.
    const QRect board = panel->board()->geometry();
    // The height comes from a layout pass that may still be pending, so this lets the event loop
    // run until it is there.
    QTRY_VERIFY(thumbnail->height() > 0);
    // With the same parent, the two geometries are in the same coordinates and can be compared
    // directly.
    QCOMPARE(thumbnail->parentWidget(), panel->board()->parentWidget());
    QCOMPARE(thumbnail->x(), 0);
    QVERIFY(thumbnail->y() <= board.top());
    QVERIFY(thumbnail->geometry().bottom() > board.top());

    emit panel->board()->sigShowThumbnail(false);
    QVERIFY(!thumbnail->isVisible());
}

void TestMainPanelLists::stripFollowsTheBoard()
{
    setUpRoom(1, kUrl);
    auto panel = shownPanel();
    Board *board = panel->board();
    emit board->sigInitThumbnail(4);
    PPTThumbnail *thumbnail = panel->thumbnail();
    QCOMPARE(thumbnail->items().size(), size_t(4));

    // Slides count from 1 here while items() counts from 0, so slide 3 is the item at index 2.
    emit board->sigSelectPPT(3);
    QCOMPARE(thumbnail->currentIndex(), 3);
    QVERIFY(thumbnail->items().at(2)->isSelected());

    // Made after sigSelectPPT and before the click, so it counts only what the click causes.
    QSignalSpy wanted(board, &Board::sigThumbnailSelect);
    QTest::mouseClick(thumbnail->items().at(1), Qt::LeftButton);
    QCOMPARE(wanted.size(), 1);
    // This signal counts from 0, unlike sigSelectPPT: a click on the second thumbnail sends 1.
    QCOMPARE(wanted.first().first().toInt(), 1);
}

void TestMainPanelLists::stripReadyOffTheSlidesWaitsForThem_data()
{
    QTest::addColumn<bool>("localDeck");
    QTest::newRow("local deck") << true;
    QTest::newRow("downloaded pictures on disk") << false;
}

// The teacher has turned to the whiteboard before the strip's thumbnails are ready: the
// strip does not come up over the whiteboard, only when he turns back to the slides.
void TestMainPanelLists::stripReadyOffTheSlidesWaitsForThem()
{
    QFETCH(bool, localDeck);
    setUpRoom(1, kUrl);
    auto model = DataCenter::instance()->getClassroomModel();
    // Changed before shownPanel(), so the panel is built with the right kind of deck.
    model->pptInfo.localDeck = localDeck ? 1 : 0;
    // Downloaded pictures lie in another folder and carry the resource id in their names. Writing
    // them here means all four are already there when the strip is filled.
    if (!localDeck) {
        const QString folder = PathUtil::getClassAppDataPPTImageDir();
        QDir().mkpath(folder);
        for (int n = 1; n <= 4; ++n) {
            QImage image(160, 90, QImage::Format_RGB32);
            image.fill(Qt::darkCyan);
            image.save(folder + QStringLiteral("5_%1.jpg").arg(n), "JPG");
        }
    }
    auto panel = shownPanel();
    Board *board = panel->board();
    PPTThumbnail *thumbnail = panel->thumbnail();
    // Stands for the turn to the whiteboard. It has to come before sigInitThumbnail, since the
    // test is about a strip that becomes ready while the slides are away.
    emit board->sigShowThumbnail(false);

    emit board->sigInitThumbnail(4);
    QVERIFY(thumbnail->isFilled());
    QVERIFY(!thumbnail->isVisible());

    // The turn back to the slides. The strip was filled while hidden, so it can come up without a
    // second fill.
    emit board->sigShowThumbnail(true);
    QVERIFY(thumbnail->isVisible());
}

QTEST_MAIN(TestMainPanelLists)
#include "tst_mainpanellists.moc"
