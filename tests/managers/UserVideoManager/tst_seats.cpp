// The seat manager's tiles: members coming and going, the stage echo, forced stage-ups,
// and the subscriptions and stage requests it sends.

#include "seattesting.h"

#include "BaseWidgets/dstatebutton.h"
#include "app/Controls/dpiutil.h"
#include "roomcore/coursewaremanagerbase.h"
#include "roomcore/membermanager.h"
#include "roomcore/rtcenginebase.h"
#include "roomcore/stagemanager.h"
#include "roomcore/syncchannel.h"
#include "roomcore/teacherboardmanager.h"
#include "roomcore/teachercoursewaremanager.h"
#include "Forms/Seat/awardeffect.h"
#include "Forms/Seat/userbgwidget.h"
#include "Forms/Seat/usercontrolwidget.h"
#include "Forms/Seat/userwidget.h"

#include <QLabel>
#include <QSignalSpy>

using namespace seattest;

namespace {

// The tile shows its placeholder in place of the video.
bool placeholderShown(const UserWidget *tile)
{
    // UserWidget::isHidden() reads the explicit hide flag, so the answer holds even while the row
    // itself is not on screen; isVisible() would be false there whatever the tile does. The tile
    // must not be null.
    return !tile->findChild<UserBgWidget *>()->isHidden();
}

// Stage-up requests recorded in the journal, in call order. The arguments read by the tests are 0
// the member's id, 1 the rectangle on the page and 2 the quality. A test clears the journal first
// if earlier requests must not count.
QVector<RoomJournal::Entry> stageUps()
{
    return RoomcoreTesting::calls(QStringLiteral("StageManager"), QStringLiteral("userStageUp"));
}

// Whether the member's audio ended up subscribed: the loop runs through all recorded calls and the
// last one for this id decides. No call at all gives false, the same as an explicit
// unsubscription.
bool lastAudioSubscription(const QString &userId)
{
    bool on = false;
    for (const RoomJournal::Entry &entry : RoomcoreTesting::calls(
             QStringLiteral("RtcEngineBase"), QStringLiteral("subscribeAudio"))) {
        if (entry.args.value(0).toString() == userId)
            on = entry.args.value(1).toBool();
    }
    return on;
}

} // namespace

// QTest runs each slot named with _data first and then its test once per row. A test opens its own
// room with enter(), feeds it with words as the room would deliver them (join, seat, stage), and
// then looks at the tiles or at the calls in the journal. The managers are singletons reached
// through instance(), so a test that counts calls clears the journal just before the step it
// measures. QTRY_ checks stand where an answer may arrive later through the event loop, plain ones
// where the effect must be there at once.
class TstSeats : public QObject
{
    Q_OBJECT
private slots:
    // Runs once before the first test, so the meta types are registered and the scaling is set up
    // before any room or tile is made.
    void initTestCase()
    {
        Roomcore::registerRtcMetaTypes();
        DpiUtil::init();
    }

    void membersComeAndGo_data();
    void membersComeAndGo();
    void everyRowShowsEveryMemberPresent_data();
    void everyRowShowsEveryMemberPresent();
    void streamBeforeItsMemberGetsTheTile_data();
    void streamBeforeItsMemberGetsTheTile();
    void stageEchoPlacesTheTile_data();
    void stageEchoPlacesTheTile();
    void stageDownEchoGivesTheSeatBack();
    void awardForEveryonePlaysOnTheStudentsOnly();
    void forcedStageUpRespectsTheLimit_data();
    void forcedStageUpRespectsTheLimit();
    void stageRequests_data();
    void stageRequests();
    void audioForEveryone_data();
    void audioForEveryone();
    void zeroWidthBoardKeepsTheZoom();
    void resizedBoardKeepsTheBand_data();
    void resizedBoardKeepsTheBand();
    void emptyIdIsNeverSentDown_data();
    void emptyIdIsNeverSentDown();
    void stageMovesAreReported_data();
    void stageMovesAreReported();
    void courseAuthBadgeFollowsTheRoom_data();
    void courseAuthBadgeFollowsTheRoom();
    void leavingEndsTheCourseAuth();
    void penStateFollowsTheRoom();
    void leavingGivesThePenBack();
    void outageKeepsThePens();
};

void TstSeats::membersComeAndGo_data()
{
    QTest::addColumn<int>("role");
    QTest::newRow("teacher's client") << 1;
    QTest::newRow("student's client") << 0;
}

// Follows one student from joining to leaving: a stream alone gives no tile, being seated does,
// and leaving takes it away. The teacher needs no seating, the stream is enough.
void TstSeats::membersComeAndGo()
{
    QFETCH(int, role);
    auto room = enter(role);
    const QString teacher = QString::fromLatin1(kTeacher);
    const QString student = QStringLiteral("s-3001");
    memberSays(teacher, QStringLiteral("join"), 1);
    memberSays(student, QStringLiteral("join"), 0);
    videoArrives(student);
    QVERIFY(!seatTile(*room, student)); // not seated: no tile
    teacherSeats(student, true);
    // Waited for, since the seating takes effect only when its word has come back through the
    // room.
    QTRY_VERIFY(seatTile(*room, student));
    videoArrives(teacher);
    QCOMPARE(rowIds(room->seats), (QStringList { teacher, student })); // the teacher first
    QCOMPARE(seatTile(*room, teacher)->seatKind(), 0);

    // QPointer turns null when the tile is destroyed, which lets the test tell two moments apart:
    // the row drops the tile at once, the object goes later from the event loop.
    QPointer<UserWidget> tile = seatTile(*room, student);
    memberSays(student, QStringLiteral("leave"), 0);
    QVERIFY(!seatTile(*room, student));
    QCOMPARE(rowIds(room->seats), QStringList { teacher });
    QTRY_VERIFY(!tile); // deleted shortly after
}

void TstSeats::everyRowShowsEveryMemberPresent_data()
{
    QTest::addColumn<int>("role");
    QTest::addColumn<QString>("leaving");
    QTest::newRow("teacher's client, a student leaves") << 1 << QStringLiteral("s-2002");
    QTest::newRow("student's client, the teacher leaves") << 0 << QString::fromLatin1(kTeacher);
    QTest::newRow("student's client, another student leaves") << 0 << QStringLiteral("s-2002");
}

// With the engine in the class (no stream made up by the test): each member present and
// seated has a tile in the row of every client, and loses it on leaving.
void TstSeats::everyRowShowsEveryMemberPresent()
{
    QFETCH(int, role);
    QFETCH(QString, leaving);
    auto room = enter(role);
    // No delay on the engine's state changes, so joining the channel and the class does not hold
    // up the streams.
    RoomcoreTesting::setRtcStateDelayMs(0);
    RtcEngineBase *engine = RtcEngineManager::instance()->engine();
    QVERIFY(engine->joinChannel(QStringLiteral("10001")));
    QVERIFY(engine->enterClassRoom(QStringLiteral("10001")));
    UserVideoManager *seats = UserVideoManager::instance();
    const QString self = UserManager::instance()->userId();
    QStringList present { QString::fromLatin1(kTeacher), QString::fromLatin1(kStudent),
                          QStringLiteral("s-2002"), QStringLiteral("s-2003") };
    for (const QString &userId : present)
        memberSays(userId, QStringLiteral("join"), userId == QLatin1String(kTeacher) ? 1 : 0);
    seats->onStreamAdd(self); // the own camera, as the classroom window opens
    // mid(1) skips the teacher, who stands first in the list and gets a tile without being seated.
    // This has to come before the sort below, which may move the teacher.
    for (const QString &userId : present.mid(1))
        teacherSeats(userId, true);
    present.sort();
    // Sorted ids of the row, because this test asks who is shown and not in which order. The
    // expected list is sorted too and stays so when the leaving member is removed.
    const auto shown = [&room] {
        QStringList ids = rowIds(room->seats);
        ids.sort();
        return ids;
    };
    QTRY_COMPARE(shown(), present);

    memberSays(leaving, QStringLiteral("leave"), 0);
    present.removeAll(leaving);
    QTRY_COMPARE(shown(), present);
    QVERIFY(!seatTile(*room, leaving));
}

void TstSeats::streamBeforeItsMemberGetsTheTile_data()
{
    QTest::addColumn<int>("role");
    QTest::addColumn<QString>("userId");
    QTest::addColumn<int>("memberRole");
    const QString teacher = QString::fromLatin1(kTeacher);
    const QString student = QString::fromLatin1(kStudent);
    // The classroom opens (the own camera's stream) before the room has said that the
    // local user joined: a restarted client that skips the device check.
    QTest::newRow("own tile, teacher's client") << 1 << teacher << 1;
    QTest::newRow("own tile, student's client") << 0 << student << 0;
    QTest::newRow("the teacher's stream before the teacher's join") << 0 << teacher << 1;
}

// A stream may come before its member is known. It must not be lost: the join that follows has to
// make the tile without a second stream word.
void TstSeats::streamBeforeItsMemberGetsTheTile()
{
    QFETCH(int, role);
    QFETCH(QString, userId);
    QFETCH(int, memberRole);
    auto room = enter(role);
    UserVideoManager *seats = UserVideoManager::instance();
    // The own stream is announced straight to the seat manager, anyone else's arrives by way of
    // the room. The first two rows take the first branch, the third row the second.
    if (userId == UserManager::instance()->userId())
        seats->onStreamAdd(userId); // as the classroom window does on opening
    else
        videoArrives(userId);
    QVERIFY(!seatTile(*room, userId)); // nobody known by that id yet
    memberSays(userId, QStringLiteral("join"), memberRole);
    // Checked without waiting: the tile has to exist as soon as the join has been handled.
    QVERIFY(seatTile(*room, userId));
    QCOMPARE(rowIds(room->seats), QStringList { userId });
    // A second word of the member changes nothing.
    memberSays(userId, QStringLiteral("join"), memberRole);
    QCOMPARE(rowIds(room->seats), QStringList { userId });
}

// The zoom is the board's width over 1240, and the teacher's board has a band 30 pixels high on
// top that is not scaled. For the page rectangle (100, 50, 400, 300) on a board 620 wide the zoom
// is 0.5: x is 50, the size 200 x 150, and y is 50 * 0.5 + 30 = 55 for the teacher but 25 for the
// student.
void TstSeats::stageEchoPlacesTheTile_data()
{
    QTest::addColumn<int>("role");
    QTest::addColumn<int>("boardWidth");
    QTest::addColumn<QRect>("page");
    QTest::addColumn<QRect>("onBoard");
    const QRect page(100, 50, 400, 300);
    QTest::newRow("teacher, zoom 1: below the band")
        << 1 << 1240 << page << QRect(100, 80, 400, 300);
    QTest::newRow("teacher, zoom 0.5") << 1 << 620 << page << QRect(50, 55, 200, 150);
    QTest::newRow("student, zoom 1") << 0 << 1240 << page << QRect(100, 50, 400, 300);
    QTest::newRow("student, zoom 0.5") << 0 << 620 << page << QRect(50, 25, 200, 150);
}

void TstSeats::stageEchoPlacesTheTile()
{
    QFETCH(int, role);
    QFETCH(int, boardWidth);
    QFETCH(QRect, page);
    QFETCH(QRect, onBoard);
    auto room = enter(role, boardWidth);
    const QString student = QStringLiteral("s-3001");
    memberSays(student, QStringLiteral("join"), 0);
    teacherStagesUp(student, page);
    UserWidget *tile = stageTile(*room, student);
    QVERIFY(tile);
    // The geometry checked below is relative to the parent, so it is a place on the board only if
    // the board is the tile's parent.
    QCOMPARE(tile->parentWidget(), &room->board);
    QVERIFY(tile->isOnStage());
    QCOMPARE(tile->geometry(), onBoard);
    // A second echo only moves the same tile.
    teacherStagesUp(student, page.translated(20, 10));
    // The same pointer and a count of one together show that the second echo neither replaced the
    // tile nor added another.
    QCOMPARE(stageTile(*room, student), tile);
    QCOMPARE(UserVideoManager::instance()->stageTiles().size(), 1);
    QVERIFY(tile->geometry() != onBoard);
}

void TstSeats::awardForEveryonePlaysOnTheStudentsOnly()
{
    // The teacher's class: the teacher's own tile, two seated students, one of them on the
    // stage, and the seats and stage places nobody holds.
    auto room = enter(1);
    room->board.show();
    room->seats.show();
    RoomcoreTesting::setRtcStateDelayMs(0);
    const QString teacher = QString::fromLatin1(kTeacher);
    const QStringList students { QStringLiteral("s-3001"), QStringLiteral("s-3002") };
    memberSays(teacher, QStringLiteral("join"), 1);
    UserVideoManager::instance()->onStreamAdd(teacher);
    for (const QString &student : students) {
        memberSays(student, QStringLiteral("join"), 0);
        videoArrives(student);
        teacherSeats(student, true);
    }
    QTRY_VERIFY(seatTile(*room, students.at(0)) && seatTile(*room, students.at(1)));
    // This student now has two tiles, one in the row and one on the stage, yet the award may play
    // on only one of them: the check at the end expects each id once.
    teacherStagesUp(students.at(1), QRect(0, 0, 400, 300));
    QVERIFY(stageTile(*room, students.at(1)));

    // The award for everyone as the room hands it out: a cup each, then the word for all.
    for (const QString &student : students) {
        RoomcoreTesting::receiveFromMember(
            teacher, QStringLiteral("award"), QStringLiteral("cup"),
            { { "userId", student }, { "cups", 1 }, { "effect", false } });
    }
    RoomcoreTesting::receiveFromMember(teacher, QStringLiteral("award"), QStringLiteral("allCup"),
                                       {});

    // Whose tile each "+1" plays on ("" for a place nobody holds or no tile at all).
    QStringList shownOn;
    // findChildren searches all levels below the board and the row and finds hidden effects as
    // well, so an effect on an unused place is caught even if it cannot be seen.
    QList<AwardEffect *> effects = room->board.findChildren<AwardEffect *>();
    effects += room->seats.findChildren<AwardEffect *>();
    for (AwardEffect *effect : effects) {
        QWidget *owner = effect->parentWidget();
        // Climbs from the effect to the nearest tile around it. The loop ends at a UserWidget or
        // at null, which is what makes the static_cast below valid.
        while (owner && !qobject_cast<UserWidget *>(owner))
            owner = owner->parentWidget();
        shownOn << (owner ? static_cast<UserWidget *>(owner)->userId() : QString());
    }
    // The effects come in widget order, so they are sorted to match the students, who are listed
    // in sorted order. An effect outside any held tile adds an empty id and the text starts with a
    // comma; a student with two effects appears twice. Either one fails the comparison.
    shownOn.sort();
    QCOMPARE(shownOn.join(QLatin1Char(',')), students.join(QLatin1Char(',')));
}

void TstSeats::stageDownEchoGivesTheSeatBack()
{
    auto room = enter(1);
    const QString student = QStringLiteral("s-3001");
    memberSays(student, QStringLiteral("join"), 0);
    videoArrives(student);
    teacherSeats(student, true);
    QTRY_VERIFY(seatTile(*room, student));
    // Here the student is seated and on the stage at once: the row keeps its tile but shows the
    // placeholder while the video plays on the board.
    teacherStagesUp(student, QRect(0, 0, 400, 300));
    QVERIFY(placeholderShown(seatTile(*room, student))); // the placeholder in the row
    QPointer<UserWidget> onStage = stageTile(*room, student);
    QVERIFY(onStage);
    // The teacher double-clicks the stage tile: the request goes out, the echo ends it.
    emit onStage->sigDownStage(student);
    QTRY_VERIFY(!stageTile(*room, student));
    // Not waited for: the video must be back in the row by the time the stage tile is gone.
    QVERIFY(!placeholderShown(seatTile(*room, student)));
    QTRY_VERIFY(!onStage);
}

void TstSeats::forcedStageUpRespectsTheLimit_data()
{
    QTest::addColumn<int>("seatCount");
    QTest::addColumn<int>("onStage");
    QTest::addColumn<bool>("refused");
    QTest::newRow("stage full of students") << 2 << 2 << true;
    QTest::newRow("one place left") << 2 << 1 << false;
    QTest::newRow("empty stage") << 2 << 0 << false;
}

// A forced stage-up either sends one request or reports one failure, never both. The limit is the
// number of seats: with 2 seats and 2 students on the stage it is refused, with 1 or 0 there it
// goes through.
void TstSeats::forcedStageUpRespectsTheLimit()
{
    QFETCH(int, seatCount);
    QFETCH(int, onStage);
    QFETCH(bool, refused);
    auto room = enter(1);
    UserManager::instance()->setMaxGoonCount(seatCount);
    for (int i = 0; i < onStage; ++i) {
        const QString id = QStringLiteral("s-10%1").arg(i);
        memberSays(id, QStringLiteral("join"), 0);
        // Tiles 400 wide with 10 pixels between them: the first at x 0, the second at x 410. The
        // forced student is expected on the same grid, so with one student on the stage the
        // request must ask for x 410.
        teacherStagesUp(id, QRect(i * 410, 0, 400, 300));
    }
    const QString forced = QStringLiteral("s-3001");
    memberSays(forced, QStringLiteral("join"), 0);
    // Must follow the stage-ups above, so that the journal holds only what the forced one sends.
    RoomcoreTesting::clearJournal();
    QSignalSpy failed(UserVideoManager::instance(), &UserVideoManager::sigForceStageFailed);
    UserVideoManager::instance()->onForceUpStage(forced);
    QCOMPARE(failed.size(), refused ? 1 : 0);
    const auto requests = stageUps();
    QCOMPARE(requests.size(), refused ? 0 : 1);
    if (!refused) {
        QCOMPARE(requests.first().args.value(0).toString(), forced);
        // Placed in the grid after those already on stage.
        QCOMPARE(requests.first().args.value(1).toRect().x(), onStage * 410);
        // Being forced onto the stage also gives the student a seat, so the seating request has to
        // go out along with the stage request.
        QVERIFY(RoomcoreTesting::wasCalled(QStringLiteral("GoOnManager"),
                                           QStringLiteral("setUserGoOn")));
    }
}

// The drop point is in board pixels, the requested rectangle in page coordinates. At zoom 1 on a
// board 1240 x 800 the band takes 30 off y and the tile is kept on the page. A drop at (1100, 100)
// gives x 1240 - 400 = 840 and y 70; a drop at y 700 would give 670 but stops at 800 - 30 - 300 =
// 470; a drop at y 10 would give -20 and becomes 0. Quality 1 asks for 900 x 675 in place of 400 x
// 300.
void TstSeats::stageRequests_data()
{
    QTest::addColumn<QPoint>("drop");
    QTest::addColumn<int>("quality");
    QTest::addColumn<QRect>("page");
    QTest::newRow("inside") << QPoint(200, 100) << 0 << QRect(200, 70, 400, 300);
    QTest::newRow("in the band: raised out of it")
        << QPoint(200, 10) << 0 << QRect(200, 0, 400, 300);
    QTest::newRow("past the right edge") << QPoint(1100, 100) << 0 << QRect(840, 70, 400, 300);
    QTest::newRow("past the bottom") << QPoint(0, 700) << 0 << QRect(0, 470, 400, 300);
    QTest::newRow("negative x: onto the board") << QPoint(-50, 100) << 0 << QRect(0, 70, 400, 300);
    QTest::newRow("negative y: onto the board") << QPoint(100, -40) << 0 << QRect(100, 0, 400, 300);
    QTest::newRow("negative both, high quality") << QPoint(-5, -5) << 1 << QRect(0, 0, 900, 675);
}

void TstSeats::stageRequests()
{
    QFETCH(QPoint, drop);
    QFETCH(int, quality);
    QFETCH(QRect, page);
    auto room = enter(1, 1240, 800);
    const QString student = QStringLiteral("s-3001");
    memberSays(student, QStringLiteral("join"), 0);
    RoomcoreTesting::clearJournal();
    // Only a request goes out here. No echo is played back, so the test reads the rectangle from
    // the journal and not from a tile.
    UserVideoManager::instance()->addStageUser(student, drop, quality);
    const auto requests = stageUps();
    QCOMPARE(requests.size(), 1);
    QCOMPARE(requests.first().args.value(1).toRect(), page);
    QCOMPARE(requests.first().args.value(2).toInt(), quality);
}

// Whether a new audio stream is subscribed follows the member's microphone alone. The id "2" gets
// the same treatment as any other: heard when open, not heard when muted.
void TstSeats::audioForEveryone_data()
{
    QTest::addColumn<QString>("userId");
    QTest::addColumn<int>("microphone");
    QTest::addColumn<bool>("heard");
    QTest::newRow("a student speaking") << QStringLiteral("s-3001") << 1 << true;
    QTest::newRow("member \"2\" speaking") << QStringLiteral("2") << 1 << true;
    QTest::newRow("member \"2\" muted") << QStringLiteral("2") << 0 << false;
}

void TstSeats::audioForEveryone()
{
    QFETCH(QString, userId);
    QFETCH(int, microphone);
    QFETCH(bool, heard);
    auto room = enter(1);
    memberSays(userId, QStringLiteral("join"), 0);
    MemberManager::instance()->updateMicrophone(userId, microphone);
    // The microphone state has to have reached the member list first, because it decides the
    // subscription when the audio stream arrives.
    QTRY_COMPARE(MemberManagerBase::current()->getDevice(userId).microphone, microphone);
    RoomcoreTesting::clearJournal();
    UserVideoManager::instance()->onAudioStreamAdd(userId);
    QCOMPARE(lastAudioSubscription(userId), heard);
}

// A width of 0 would give a zoom of 0, and turning board pixels into page pixels divides by the
// zoom. The manager therefore keeps the last usable zoom, here 620 / 1240 = 0.5, until the board
// has a width again.
void TstSeats::zeroWidthBoardKeepsTheZoom()
{
    auto room = enter(1, 620);
    UserVideoManager *seats = UserVideoManager::instance();
    QCOMPARE(seats->boardZoom(), 0.5f);
    const QString student = QStringLiteral("s-3001");
    memberSays(student, QStringLiteral("join"), 0);
    teacherStagesUp(student, QRect(100, 50, 400, 300));
    const QRect before = stageTile(*room, student)->geometry();
    room->board.resize(0, 800);
    seats->resizeStageUsers();
    QCOMPARE(seats->boardZoom(), 0.5f);
    // A tile placed with a zoom of 0 would shrink to nothing; with the old zoom kept it stays
    // exactly where it was.
    QCOMPARE(stageTile(*room, student)->geometry(), before);
    RoomcoreTesting::clearJournal();
    seats->addStageUser(student, QPoint(0, 100), 0);
    const auto requests = stageUps();
    QCOMPARE(requests.size(), 1);
    // Only the size is compared, since a board without width offers no meaningful place. At the
    // kept zoom the request still asks for the full 400 x 300 on the page.
    QCOMPARE(requests.first().args.value(1).toRect().size(), QSize(400, 300));
    room->board.resize(1240, 800);
    // The real width takes over again without a call to resizeStageUsers(): zoom 1 and a tile 400
    // wide where it was 200.
    QCOMPARE(seats->boardZoom(), 1.0f);
    QCOMPARE(stageTile(*room, student)->width(), before.width() * 2);
}

void TstSeats::resizedBoardKeepsTheBand_data()
{
    QTest::addColumn<int>("role");
    QTest::addColumn<QRect>("onBoard");
    // Placed from the board 1240 wide, then shown on a board 620 wide: as the echo would
    // place it there, the teacher's band still 30 pixels high.
    QTest::newRow("teacher") << 1 << QRect(50, 55, 200, 150);
    QTest::newRow("student") << 0 << QRect(50, 25, 200, 150);
}

// The new place has to be worked out from the page rectangle and not by scaling the old geometry.
// The teacher's tile stood at y 80; halving that gives 40, while 50 * 0.5 plus the unscaled band
// of 30 gives the expected 55.
void TstSeats::resizedBoardKeepsTheBand()
{
    QFETCH(int, role);
    QFETCH(QRect, onBoard);
    auto room = enter(role, 1240);
    const QString student = QStringLiteral("s-3001");
    memberSays(student, QStringLiteral("join"), 0);
    teacherStagesUp(student, QRect(100, 50, 400, 300));
    room->board.resize(620, 400);
    UserVideoManager::instance()->resizeStageUsers();
    QCOMPARE(stageTile(*room, student)->geometry(), onBoard);
}

void TstSeats::emptyIdIsNeverSentDown_data()
{
    QTest::addColumn<bool>("withId");
    QTest::addColumn<int>("sent");
    QTest::newRow("the tile's member") << true << 1;
    QTest::newRow("no id") << false << 0;
}

// Sends the tile's signal once with the member's id and once without; a "down" with no id must not
// reach the room.
void TstSeats::emptyIdIsNeverSentDown()
{
    QFETCH(bool, withId);
    QFETCH(int, sent);
    auto room = enter(1);
    const QString student = QStringLiteral("s-3001");
    memberSays(student, QStringLiteral("join"), 0);
    teacherStagesUp(student, QRect(0, 0, 400, 300));
    UserWidget *tile = stageTile(*room, student);
    QVERIFY(tile);
    RoomcoreTesting::clearJournal();
    emit tile->sigDownStage(withId ? student : QString());
    int downs = 0;
    // Other stage words may be among the sent messages, so only those of type "down" are counted.
    for (const SyncMessage &message : RoomcoreTesting::sentSyncMessages(QStringLiteral("stage")))
        downs += message.type == QLatin1String("down") ? 1 : 0;
    QCOMPARE(downs, sent);
}

void TstSeats::stageMovesAreReported_data()
{
    QTest::addColumn<bool>("goesDown");
    QTest::addColumn<QVariantList>("actions");
    QTest::newRow("up") << false << QVariantList { 0 };
    QTest::newRow("down") << true << QVariantList { 0, 1 };
}

// Each move on or off the stage is reported as a teacher's action, 0 for up and 1 for down. The
// lists are compared in order, so a missing, doubled or swapped report fails.
void TstSeats::stageMovesAreReported()
{
    QFETCH(bool, goesDown);
    QFETCH(QVariantList, actions);
    auto room = enter(1);
    const QString student = QStringLiteral("s-3001");
    memberSays(student, QStringLiteral("join"), 0);
    RoomcoreTesting::clearJournal();
    teacherStagesUp(student, QRect(0, 0, 400, 300));
    QPointer<UserWidget> tile = stageTile(*room, student);
    QVERIFY(tile);
    if (goesDown) {
        emit tile->sigDownStage(student);
        // The report of the way down is read only after the echo has removed the tile; before that
        // the list could still lack its second entry.
        QTRY_VERIFY(!stageTile(*room, student));
    }
    QVariantList reported;
    for (const RoomJournal::Entry &entry : RoomcoreTesting::calls(
             QStringLiteral("ActionTracting"), QStringLiteral("sendTeacherAction"))) {
        QCOMPARE(entry.args.value(1).toString(), student);
        QCOMPARE(entry.args.value(2).toString(), QString());
        reported << entry.args.value(0).toInt();
    }
    QCOMPARE(reported, actions);
}

void TstSeats::courseAuthBadgeFollowsTheRoom_data()
{
    QTest::addColumn<int>("role");
    QTest::addColumn<QVariantList>("words");
    QTest::addColumn<bool>("badge");
    QTest::newRow("teacher, allowed") << 1 << QVariantList { true } << true;
    QTest::newRow("teacher, allowed then ended") << 1 << QVariantList { true, false } << false;
    QTest::newRow("student, allowed") << 0 << QVariantList { true } << true;
    QTest::newRow("student, allowed then ended") << 0 << QVariantList { true, false } << false;
}

// The words are delivered in the order of the row and the last one counts: true then false must
// leave the badge hidden.
void TstSeats::courseAuthBadgeFollowsTheRoom()
{
    QFETCH(int, role);
    QFETCH(QVariantList, words);
    QFETCH(bool, badge);
    auto room = enter(role);
    const QString student = QStringLiteral("s-3001");
    memberSays(student, QStringLiteral("join"), 0);
    videoArrives(student);
    teacherSeats(student, true);
    QTRY_VERIFY(seatTile(*room, student));
    QLabel *shown = seatTile(*room, student)->findChild<QLabel *>(QStringLiteral("auth_badge"));
    QVERIFY(shown);
    // isVisibleTo() tells whether the badge would show if its tile were shown. That makes it
    // independent of the window, which this test never opens.
    QVERIFY(!shown->isVisibleTo(seatTile(*room, student)));
    // The teacher's word on the courseware reaches every member through the room.
    for (const QVariant &add : words) {
        RoomcoreTesting::receiveFromMember(QString::fromLatin1(kTeacher),
                                           QStringLiteral("courseware"), QStringLiteral("auth"),
                                           { { "userId", student }, { "add", add.toBool() } });
    }
    QTRY_COMPARE(shown->isVisibleTo(seatTile(*room, student)), badge);
}

void TstSeats::leavingEndsTheCourseAuth()
{
    auto room = enter(1);
    const QString student = QStringLiteral("s-3001");
    memberSays(student, QStringLiteral("join"), 0);
    // What the room says of the student's courseware work, as every member hears it.
    QSignalSpy said(CoursewareManagerBase::current(), &CoursewareManagerBase::onChangeUserAuth);
    // Given through the teacher's manager and then awaited as a word from the room, so that the
    // right is really in force before the student leaves.
    TeacherCoursewareManager::instance()->setUserAuth(student, true);
    QTRY_COMPARE(said.size(), 1);
    QCOMPARE(said.last(), (QVariantList { student, true }));
    // The test takes nothing back itself: the second word, with false, has to come from the
    // leaving alone.
    memberSays(student, QStringLiteral("leave"), 0);
    QTRY_COMPARE(said.size(), 2);
    QCOMPARE(said.last(), (QVariantList { student, false }));
}

namespace {

// Joins a student whose client supports a pen. The word is written out in full because it needs
// the supportPen field, which the joins through memberSays() are not given here.
void penStudentJoins(const QString &userId)
{
    RoomcoreTesting::receiveFromMember(
        userId, QStringLiteral("member"), QStringLiteral("join"),
        { { "userId", userId }, { "nickname", userId }, { "role", 0 }, { "supportPen", true } });
}

// State of the pen button on the member's seat tile: 1 the pen is given, 0 it is not, -1 the
// member has no pen. -2 means there is no tile, a value of its own so that a missing tile is not
// taken for one of the button's states.
int penState(const Room &room, const QString &userId)
{
    UserWidget *tile = seatTile(room, userId);
    return tile ? tile->findChild<DStateButton *>(QStringLiteral("btn_pen"))->state() : -2;
}

} // namespace

// A tile made after the pen was given shows it; the room's later word moves it.
void TstSeats::penStateFollowsTheRoom()
{
    auto room = enter(1);
    const QString student = QStringLiteral("s-3001");
    penStudentJoins(student);
    TeacherBoardManager::instance()->setPPTAuthUser(student, true);
    // Waits until the pen is really given before any tile exists. Otherwise the tile could learn
    // of it from a later change, and its starting state would go untested.
    QTRY_VERIFY(TeacherBoardManager::instance()->isUserPenAuthed(student));
    videoArrives(student);
    teacherSeats(student, true);
    QTRY_VERIFY(seatTile(*room, student));
    // No waiting: the new tile must start with the pen shown. The change further down is waited
    // for, as it travels through the room.
    QCOMPARE(penState(*room, student), 1);
    TeacherBoardManager::instance()->setPPTAuthUser(student, false);
    QTRY_COMPARE(penState(*room, student), 0);
    // A member without a pen shows none.
    const QString other = QStringLiteral("s-3002");
    memberSays(other, QStringLiteral("join"), 0);
    videoArrives(other);
    teacherSeats(other, true);
    QTRY_VERIFY(seatTile(*room, other));
    QCOMPARE(penState(*room, other), -1);
}

// Whoever leaves must not keep holding a pen, or the place would stay taken from the students
// still in class.
void TstSeats::leavingGivesThePenBack()
{
    auto room = enter(1);
    const QString student = QStringLiteral("s-3001");
    penStudentJoins(student);
    TeacherBoardManager::instance()->setPPTAuthUser(student, true);
    QTRY_VERIFY(TeacherBoardManager::instance()->isUserPenAuthed(student));
    memberSays(student, QStringLiteral("leave"), 0);
    QTRY_VERIFY(!TeacherBoardManager::instance()->isUserPenAuthed(student));
    // The pen given back no longer counts towards the limit, so another student can get one.
    QVERIFY(!TeacherBoardManager::instance()->isOutOfAuthLimite());
}

// The broker went away and came back: every member's will arrives (twice), then the
// members join again.  Nobody left, so the pens stay where they were.
void TstSeats::outageKeepsThePens()
{
    auto room = enter(1);
    const QString student = QStringLiteral("s-3001");
    penStudentJoins(student);
    videoArrives(student);
    teacherSeats(student, true);
    TeacherBoardManager::instance()->setPPTAuthUser(student, true);
    QTRY_VERIFY(TeacherBoardManager::instance()->isUserPenAuthed(student));
    QTRY_VERIFY(seatTile(*room, student));

    // The order matters: first the link is lost, then the wills arrive, then the link is back and
    // the student joins again. The wills carry "lost", which marks a broken link and not a member
    // who chose to leave.
    emit SyncChannel::instance()->sigLost(7);
    for (int copy = 0; copy < 2; ++copy) {
        RoomcoreTesting::receiveFromMember(student, QStringLiteral("member"),
                                           QStringLiteral("leave"),
                                           { { "userId", student }, { "lost", true } });
    }
    emit SyncChannel::instance()->sigRejoined();
    // The student is back before the grace time for lost members has run out, so the pending leave
    // has to be dropped, for both copies of the will.
    penStudentJoins(student);
    // Watching starts only after the return. wait() gives false when the whole time passes without
    // the signal, so a pen taken away late, when the grace time ends, fails the test.
    QSignalSpy pens(TeacherBoardManager::instance(), &TeacherBoardManager::sigPenAuthChanged);
    // Longer than a member whose link was lost has to come back.
    QVERIFY(!pens.wait(MemberManagerBase::kLostGraceMs + 1000));
    QVERIFY(TeacherBoardManager::instance()->isUserPenAuthed(student));
    QVERIFY(seatTile(*room, student));
    // The tile must still show the pen as well: the manager's record and the button are separate
    // and could drift apart.
    QCOMPARE(penState(*room, student), 1);
}

// Provides main() with an application object, which the widgets need. The .moc file is included
// after it because the class with Q_OBJECT is declared in this source file and not in a header.
QTEST_MAIN(TstSeats)
#include "tst_seats.moc"
