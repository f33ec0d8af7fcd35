// Journey 9, the broker goes down: a teacher and a student are in the class, each seat row
// shows a tile for every member present, and the teacher gives the student the pen on the
// slides.  The class's broker is killed (SIGKILL, as a crash or a power cut would end it)
// and comes back on its port 5 s later.  Both programs show that they reconnect (the
// teacher sends his notice away with Escape) and come back by themselves; then a chat message goes
// each way, once; no one has left the class and the student keeps the pen; a student who comes
// later finds the class as it was; and the teacher's stroke on the whiteboard reaches the student.
// Then the broker stops answering while the teacher writes and draws; he still holds the button of
// a stroke as his program notices and shows its reconnect notice over the board again.  Once the
// broker is back, all of it reaches the student, and the held stroke stays on both boards when the
// teacher draws the next one.  Driven by X input only; judged by captures, by the programs' logs
// and by what watching members hear.

#include "chatpanel.h"
#include "classroomentry.h"
#include "imageprobe.h"
#include "journeycase.h"
#include "seattiles.h"
#include "tilecontrols.h"
#include "platform/roomcore/broker/classbroker.h"
#include "platform/roomcore/broker/memberprocess.h"

#include <QElapsedTimer>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTest>

#include <algorithm>

namespace {

// Side by side, of other sizes than the other journeys'.
const QRect kTeacherPlace(0, 0, 1280, 800);
const QRect kStudentPlace(1320, 30, 1240, 720);
const QString kStudent = QStringLiteral("s-2001");
const QString kLateStudent = QStringLiteral("s-2002");

// The broker stays away this long, as a restarted service would.
const int kOutageMs = 5000;
// A member whose link was lost counts as gone when it has not come back within 6 s of the
// others' links being up again; the checks that no one left come after that.
const int kLostGraceMs = 6000;
// What the teacher writes while the broker does not answer.
const QString kSaidInTheOutage = QStringLiteral("Did you get this, Ada?");
// How long the class is listened to for a repeat.
const int kListenForRepeatsMs = 2000;

// The teacher, the student and the watching member (seated by the teacher's program as it
// entered).
const int kSeated = 3;

// Our pictures, as the program draws them at the journeys' 96 dpi: the pen badge of a seat
// tile (60 x 60 drawn at 30 x 30), the student's pen button on his board (42 x 54 at
// 21 x 27) and the board tabs' icon (the deck's tab and the whiteboard's show the same).
const char kPenBadge[] = ":/seat/res/default/seat/auth_icon.png";
const char kStudentPen[] = ":/board/res/default/board/ic_stu_pen_o.png";
const char kBoardTab[] = ":/board/res/default/board/tab/whiteboard.png";
const QSize kPenBadgeDrawn(30, 30);
const QSize kStudentPenDrawn(21, 27);

// The reconnect notice's dark face.
const QColor kNoticeFace(37, 37, 38);

// The title bar's network icon: green bars while the class is reached, grey bars under a
// red cross while it is not.
const QColor kNetworkGood(0x25, 0xc4, 0x7a);
const QColor kNetworkCross(0xfc, 0x3c, 0x35);

QRect titleBarLeft(const QImage &capture)
{
    return QRect(0, 0, capture.width() / 4, 32);
}

// The board: left of the seat row, between the title bar and the bottom of the window.
QRect boardArea(const TopWindow &classroom)
{
    const QSize size = classroom.geometry.size();
    return QRect(0, 60, size.width() * 4 / 5, size.height() - 100);
}

// High on the right of the board, where the teacher's stroke goes that he still holds as
// his reconnect notice comes.
QRect heldStrokeArea(const TopWindow &classroom)
{
    const QRect board = boardArea(classroom);
    return QRect(board.left() + board.width() * 7 / 10, board.top() + board.height() / 10,
                 board.width() / 4, board.height() * 3 / 10);
}

// More pixels of the pen's colour than a board cursor shows: a stroke.
const int kStrokePixels = 300;

// The lower left of the board, where the student's buttons are.
QRect studentButtons(const TopWindow &classroom)
{
    const QSize size = classroom.geometry.size();
    return QRect(0, size.height() / 4, size.width() / 6, size.height() * 3 / 4);
}

MemberProcess::Match penWord(const QString &userId, bool authorised)
{
    return [userId, authorised](const QJsonObject &line) {
        const QJsonObject body = line.value(QStringLiteral("body")).toObject();
        return line.value(QStringLiteral("topic")).toString() == QLatin1String("board")
            && line.value(QStringLiteral("type")).toString() == QLatin1String("penauth")
            && body.value(QStringLiteral("userId")).toString() == userId
            && body.value(QStringLiteral("authorised")).toBool() == authorised;
    };
}

MemberProcess::Match classStart()
{
    return MemberProcess::message(QStringLiteral("roomstatus"), QStringLiteral("start"));
}

// Reads what the member heard for a while (a repeat would come within it).
void listen(MemberProcess *member, int ms)
{
    member->waitFor([](const QJsonObject &) { return false; }, ms);
}

} // namespace

class JourneyOutage : public JourneyCase
{
    Q_OBJECT
public:
    JourneyOutage()
        : JourneyCase(QStringLiteral("outage"))
    { }

private slots:
    void initTestCase();
    void bothEnterTheClassroom();
    void theStudentFindsATreasure();
    void everySeatRowShowsEveryMember();
    void theTeacherGivesTheStudentThePen();
    void theBrokerGoesDown();
    void theBrokerComesBack();
    void chatGoesBothWays();
    void noOneLeftAndTheStudentKeepsThePen();
    void aStudentWhoComesLaterFindsTheClass();
    // Last of the class's work: turning the board to the whiteboard takes the pens back.
    void theTeachersStrokeReachesTheStudent();
    // The broker stops answering without closing a link: for a while no program knows.
    // The teacher draws and writes meanwhile; then the programs notice, and the broker is
    // killed and comes back.
    void theBrokerStopsAnsweringAsTheTeacherWorks();
    void theProgramsNoticeAndTheBrokerComesBack();
    void whatTheTeacherDidThenReachesTheStudent();
    // The stroke whose button was still held as the notice came is finished where it stood:
    // the teacher's next stroke does not take it away, on his board nor on the student's.
    void theStrokeHeldAsTheNoticeCameStays();
    void bothEndAsTheyLeave();

private:
    // Each seat row shows a tile for every member seated: its own camera, the other
    // program's picture as the class's media bring it, and the watcher (a headless member,
    // who sends none) without a picture.
    bool seatRowsShowTheClass(const QString &label, QString *why);

    // A stroke across the teacher's whiteboard along the path (screen points), of the
    // colour his pen draws (found on his board as the stroke shows); false when none shows.
    bool drawStroke(const QVector<QPoint> &path, const QString &label);

    QRect m_studentTile; // in the teacher's window, with its band
    QColor m_stroke; // the colour of the teacher's pen
    QImage m_studentBoardBefore; // the student's window before the second stroke
    QVector<QPoint> m_heldPath; // the stroke still held as the notice came (screen points)
    QRect m_studentPen; // in the student's window
    QElapsedTimer m_back; // since both came back
};

void JourneyOutage::initTestCase()
{
    // The tiles of both windows are found by their colour bars, as the class's media carry
    // them.
    QVERIFY2(startClass(
                 ClientSpec::teacher(kTeacherPlace).inRoom(RoomFile::seatsBeside).withColourBars(),
                 ClientSpec::student(kStudent, QStringLiteral("Ada"), kStudentPlace)
                     .inRoom(RoomFile::seatsBeside)
                     .withColourBars()),
             qPrintable(error()));
}

void JourneyOutage::bothEnterTheClassroom()
{
    QVERIFY2(enterClassroom(), qPrintable(error()));
}

void JourneyOutage::theStudentFindsATreasure()
{
    // Its veil lies over the whole of her window, her buttons too, while it plays.
    QVERIFY2(studentFindsTheTreasure(), qPrintable(error()));
}

bool JourneyOutage::seatRowsShowTheClass(const QString &label, QString *why)
{
    QImage teacher;
    QImage student;
    QVector<SeatTile> atTeacher;
    QVector<SeatTile> atStudent;
    QVector<QRect> blankAtTeacher;
    QVector<QRect> blankAtStudent;
    // The tiles come as the members' pictures do, a moment after the classroom.
    const bool shown = Journey::waitUntil(
        [&] {
            teacher = m_journey.screen().capture(m_teacherRoom.id);
            student = m_journey.screen().capture(m_studentRoom.id);
            atTeacher = SeatTiles::find(teacher);
            atStudent = SeatTiles::find(student);
            blankAtTeacher = SeatTiles::withoutPicture(teacher);
            blankAtStudent = SeatTiles::withoutPicture(student);
            return atTeacher.size() == kSeated - 1 && atStudent.size() == kSeated - 1
                && SeatTiles::othersCount(atTeacher) == 1 && SeatTiles::othersCount(atStudent) == 1
                && blankAtTeacher.size() == 1 && blankAtStudent.size() == 1;
        },
        20000, 250);
    m_journey.keep(QStringLiteral("teacher, ") + label, teacher);
    m_journey.keep(QStringLiteral("student, ") + label, student);
    *why = QStringLiteral("the teacher's seat row shows %1, the student's %2")
               .arg(SeatTiles::describe(atTeacher, blankAtTeacher),
                    SeatTiles::describe(atStudent, blankAtStudent));
    return shown;
}

void JourneyOutage::everySeatRowShowsEveryMember()
{
    QString why;
    QVERIFY2(seatRowsShowTheClass(QStringLiteral("seats"), &why), qPrintable(why));
}

void JourneyOutage::theTeacherGivesTheStudentThePen()
{
    // The student's tile in the teacher's window: the one picture of another member (the
    // watcher sends none).  The pattern's moving line may break the bars of a tile in one
    // capture: look again until it is found.
    QImage teacher;
    QVector<SeatTile> others;
    int column = 0;
    Journey::waitUntil(
        [&] {
            teacher = m_journey.screen().capture(m_teacherRoom.id);
            others.clear();
            column = teacher.width();
            for (const SeatTile &tile : SeatTiles::find(teacher)) {
                column = qMin(column, tile.picture.left());
                if (tile.isOthers())
                    others.append(tile);
            }
            return others.size() == 1;
        },
        10000, 250);
    m_journey.keep(QStringLiteral("teacher, seats"), teacher);
    QCOMPARE(others.size(), 1);
    // The pen badge lies over the tile's corner, a little outside the bars found.  The bars
    // found may start right of the tile's left edge (the pattern's moving line breaks the
    // first bar): the tile reaches to the seat column's left edge, where the bars of
    // another tile were found whole.
    m_studentTile = others.first().picture.adjusted(-4, -4, 4, 4);
    m_studentTile.setLeft(qMin(m_studentTile.left(), column - 4));

    // The tile's control layer and its pen button.
    const QPoint origin = m_teacherRoom.geometry.topLeft();
    QImage hovered;
    const QRect trophy = TileControls::hover(m_journey, m_teacherRoom, m_studentTile, &hovered);
    const QRect button
        = trophy.isNull() ? QRect() : TileControls::penToGive(hovered, m_studentTile, trophy);
    m_journey.keep(QStringLiteral("teacher, the student's tile under the pointer"), hovered);
    QVERIFY2(!button.isNull(), "no pen button over the student's tile in the teacher's window");
    m_journey.screen().click(origin + button.center());
    QVERIFY2(!m_journey.watcher()->waitFor(penWord(kStudent, true)).isEmpty(),
             "the class did not hear the student get the pen");
    // Out of the tile, so that its hover layer goes.
    m_journey.screen().moveMouse(origin + QPoint(m_teacherRoom.geometry.width() / 2, 16));

    const QImage badge = ImageProbe::resourceImage(QLatin1String(kPenBadge), kPenBadgeDrawn);
    QImage withBadge;
    QVERIFY2(Journey::waitUntil(
                 [&] {
                     withBadge = m_journey.screen().capture(m_teacherRoom.id);
                     return !ImageProbe::findIcon(withBadge, badge, m_studentTile).isNull();
                 },
                 5000, 200),
             "the student's tile in the teacher's window shows no pen");
    m_journey.keep(QStringLiteral("teacher, the student holds the pen"), withBadge);

    const QImage pen = ImageProbe::resourceImage(QLatin1String(kStudentPen), kStudentPenDrawn);
    QImage student;
    QVERIFY2(Journey::waitUntil(
                 [&] {
                     student = m_journey.screen().capture(m_studentRoom.id);
                     m_studentPen
                         = ImageProbe::findIcon(student, pen, studentButtons(m_studentRoom));
                     return !m_studentPen.isNull();
                 },
                 5000, 200),
             "the student's board shows no pen button");
    m_journey.keep(QStringLiteral("student, holding the pen"), student);
}

void JourneyOutage::theBrokerGoesDown()
{
    QElapsedTimer outage;
    outage.start();
    QString error;
    QVERIFY2(m_journey.broker()->kill(&error), qPrintable(error));
    const QRegularExpression lost(QStringLiteral("sync: link lost \\(\\d+\\), reconnecting"));
    for (const ClassClient *client : { m_teacher, m_student }) {
        QVERIFY2(Journey::waitUntil([&] { return client->hasLogged(lost); }, 10000),
                 qPrintable(client->name() + QStringLiteral(" does not say the link is lost")));
    }
    QVERIFY(m_journey.watcher()->waitForEvent(QStringLiteral("reconnecting")));

    // Each program shows its reconnect notice (a window of its own, titled as the
    // classroom, with a line of white text) and crosses out its network icon.
    for (const auto &[client, classroom] :
         { qMakePair(m_teacher, m_teacherRoom), qMakePair(m_student, m_studentRoom) }) {
        const TopWindow notice = m_journey.waitForWindow(
            *client,
            [&](const TopWindow &window) {
                return window.id != classroom.id && window.title == ClassroomEntry::kClassroomTitle;
            },
            5000);
        QVERIFY2(notice.isValid(),
                 qPrintable(client->name() + QStringLiteral(" shows no reconnect notice: ")
                            + m_journey.describeWindows()));
        // Over its own classroom window, not in the middle of the screen the programs
        // share here (where the two notices lay on each other, between the windows).
        QVERIFY2(classroom.geometry.contains(notice.geometry),
                 qPrintable(QStringLiteral("%1's notice at %2,%3 %4x%5 is not over its window")
                                .arg(client->name())
                                .arg(notice.geometry.x())
                                .arg(notice.geometry.y())
                                .arg(notice.geometry.width())
                                .arg(notice.geometry.height())));
        m_journey.screen().raise(notice.id);
        QImage shown;
        const bool says = Journey::waitUntil(
            [&] {
                shown = m_journey.screen().capture(notice.id);
                return ImageProbe::pixelsLike(shown, shown.rect(), Qt::white, 40) > 50;
            },
            5000, 100);
        m_journey.keep(client->name() + QStringLiteral(", notice"), shown);
        QVERIFY2(says, qPrintable(client->name() + QStringLiteral("'s notice says nothing")));
        QImage room;
        QVERIFY2(Journey::waitUntil(
                     [&] {
                         room = m_journey.screen().capture(classroom.id);
                         return ImageProbe::pixelsLike(room, titleBarLeft(room), kNetworkCross) > 4
                             && ImageProbe::pixelsLike(room, titleBarLeft(room), kNetworkGood) == 0;
                     },
                     5000, 200),
                 qPrintable(client->name() + QStringLiteral("'s network icon is not crossed out")));
        m_journey.keep(client->name() + QStringLiteral(", reconnecting"), room);
    }
    // The teacher sends his notice away with Escape: it goes, for this outage only (the
    // next one shows it again, below).
    const auto teacherNotice = [this](const TopWindow &window) {
        return window.id != m_teacherRoom.id && window.title == ClassroomEntry::kClassroomTitle;
    };
    const TopWindow notice = m_journey.waitForWindow(*m_teacher, teacherNotice, 5000);
    QVERIFY(notice.isValid());
    m_journey.screen().focus(notice.id);
    m_journey.screen().pressKey(QStringLiteral("Escape"));
    QVERIFY2(Journey::waitUntil(
                 [&] {
                     const QVector<TopWindow> windows
                         = m_journey.screen().windowsOf(m_teacher->pid());
                     return std::none_of(windows.cbegin(), windows.cend(), teacherNotice);
                 },
                 5000),
             qPrintable(QStringLiteral("Escape does not send the teacher's notice away: ")
                        + m_journey.describeWindows()));
    // The board beneath repaints the place the notice left in its own time.
    const QRect left = notice.geometry.translated(-m_teacherRoom.geometry.topLeft());
    QVERIFY2(m_journey.waitForPicture(
                 m_teacherRoom, QStringLiteral("teacher, notice sent away"),
                 [&](const QImage &capture) {
                     return ImageProbe::pixelsLike(capture, left, kNoticeFace, 12) * 10
                         < left.width() * left.height();
                 },
                 5000, 200),
             "the teacher's board still shows the notice after Escape");
    // The broker stays away for its time; the programs' question whether to keep waiting
    // comes 5 s after they lost the link, so it may show as the broker comes back.
    QTest::qWait(int(qMax<qint64>(0, kOutageMs - outage.elapsed())));
    m_journey.keep(QStringLiteral("screen, 5 s without the broker"),
                   m_journey.screen().captureScreen());
}

void JourneyOutage::theBrokerComesBack()
{
    QString error;
    QVERIFY2(m_journey.broker()->restart(&error), qPrintable(error));
    const QRegularExpression again(QStringLiteral("sync: joined again"));
    const QRegularExpression active(QStringLiteral("onFenzChannelActive"));
    for (const ClassClient *client : { m_teacher, m_student }) {
        // libmosquitto tries again after 1, 2 and then every 4 s; the program's log is
        // written out every 2 s.
        QVERIFY2(Journey::waitUntil(
                     [&] { return client->hasLogged(again) && client->hasLogged(active); }, 20000),
                 qPrintable(client->name() + QStringLiteral(" does not say it is back")));
    }
    m_back.start();
    QVERIFY(m_journey.watcher()->waitForEvent(QStringLiteral("joined again"), 20000));

    // The notice and any question whether to keep waiting (a confirmation, titled as the
    // device check's) have gone; the network icon is green again.
    for (const auto &[client, classroom] :
         { qMakePair(m_teacher, m_teacherRoom), qMakePair(m_student, m_studentRoom) }) {
        QVERIFY2(Journey::waitUntil(
                     [&] {
                         const QVector<TopWindow> windows
                             = m_journey.screen().windowsOf(client->pid());
                         return std::none_of(
                             windows.cbegin(), windows.cend(), [&](const TopWindow &window) {
                                 return window.id != classroom.id
                                     && (window.title == ClassroomEntry::kClassroomTitle
                                         || window.title == ClassroomEntry::kConfirmTitle);
                             });
                     },
                     5000),
                 qPrintable(client->name() + QStringLiteral(" still shows a notice or a question: ")
                            + m_journey.describeWindows()));
        QImage room;
        QVERIFY2(Journey::waitUntil(
                     [&] {
                         room = m_journey.screen().capture(classroom.id);
                         return ImageProbe::pixelsLike(room, titleBarLeft(room), kNetworkGood) > 20
                             && ImageProbe::pixelsLike(room, titleBarLeft(room), kNetworkCross)
                             == 0;
                     },
                     5000, 200),
                 qPrintable(client->name()
                            + QStringLiteral("'s network icon does not show the link back")));
        m_journey.keep(client->name() + QStringLiteral(", back"), room);
    }
}

void JourneyOutage::chatGoesBothWays()
{
    ChatPanel teacherChat(m_journey);
    QVERIFY2(teacherChat.open(*m_teacher, m_teacherRoom),
             "the teacher's chat button opens no chat");
    ChatPanel studentChat(m_journey);
    QVERIFY2(studentChat.open(*m_student, m_studentRoom),
             "the student's chat button opens no chat");
    const ChatPanel::Shown none;
    QVERIFY(teacherChat.shown(QStringLiteral("before")) == none);
    QVERIFY(studentChat.shown(QStringLiteral("before")) == none);

    MemberProcess *watcher = m_journey.watcher();
    const QString fromTeacher = QStringLiteral("We are back, Ada?");
    const QString fromStudent = QStringLiteral("Yes, I can see the line.");
    QVERIFY2(teacherChat.say(fromTeacher), "the teacher's chat has no input");
    QVERIFY2(!watcher->waitFor(MemberProcess::chatMessage(fromTeacher)).isEmpty(),
             "the class did not hear the teacher's message");
    QVERIFY2(studentChat.say(fromStudent), "the student's chat has no input");
    QVERIFY2(!watcher->waitFor(MemberProcess::chatMessage(fromStudent)).isEmpty(),
             "the class did not hear the student's message");

    // Both panels show both messages, once each: two lines of text, one under the
    // teacher's name; and still so after a while, when a repeat would have come.
    const ChatPanel::Shown both { 2, 1 };
    for (const auto &[name, panel] : { qMakePair(QStringLiteral("teacher"), &teacherChat),
                                       qMakePair(QStringLiteral("student"), &studentChat) }) {
        ChatPanel::Shown shown;
        QVERIFY2(Journey::waitUntil(
                     [&] {
                         shown = panel->shown(QStringLiteral("messages"));
                         return shown == both;
                     },
                     5000, 250),
                 qPrintable(QStringLiteral("the %1's chat shows %2 lines of messages, %3 of them "
                                           "under the teacher's name")
                                .arg(name)
                                .arg(shown.messages)
                                .arg(shown.fromTeacher)));
    }
    listen(watcher, kListenForRepeatsMs);
    QCOMPARE(watcher->count(MemberProcess::chatMessage(fromTeacher)), 1);
    QCOMPARE(watcher->count(MemberProcess::chatMessage(fromStudent)), 1);
    QVERIFY(teacherChat.shown(QStringLiteral("messages later")) == both);
    QVERIFY(studentChat.shown(QStringLiteral("messages later")) == both);

    // Out of the way of the seat rows.
    QVERIFY2(teacherChat.close(), "the teacher's chat does not close");
    QVERIFY2(studentChat.close(), "the student's chat does not close");
}

void JourneyOutage::noOneLeftAndTheStudentKeepsThePen()
{
    // Past the time a lost member has to come back.
    QTest::qWait(int(qMax<qint64>(0, kLostGraceMs + 1000 - m_back.elapsed())));
    MemberProcess *watcher = m_journey.watcher();
    listen(watcher, 0);
    QCOMPARE(watcher->count(MemberProcess::event(QStringLiteral("offline"))), 0);
    QString why;
    QVERIFY2(seatRowsShowTheClass(QStringLiteral("seats after the outage"), &why), qPrintable(why));

    QCOMPARE(watcher->count(penWord(kStudent, false)), 0);
    QCOMPARE(watcher->count(penWord(kStudent, true)), 1);
    QCOMPARE(watcher->count(classStart()), 1);
    const QImage badge = ImageProbe::resourceImage(QLatin1String(kPenBadge), kPenBadgeDrawn);
    const QImage teacher = m_journey.capture(m_teacherRoom, QStringLiteral("teacher, pen"));
    QVERIFY2(!ImageProbe::findIcon(teacher, badge, m_studentTile).isNull(),
             "the student's tile in the teacher's window shows no pen after the outage");
    const QImage pen = ImageProbe::resourceImage(QLatin1String(kStudentPen), kStudentPenDrawn);
    const QImage student = m_journey.capture(m_studentRoom, QStringLiteral("student, pen"));
    QVERIFY2(!ImageProbe::findIcon(student, pen, m_studentPen.adjusted(-2, -2, 2, 2)).isNull(),
             "the student's board shows no pen button after the outage");
}

void JourneyOutage::aStudentWhoComesLaterFindsTheClass()
{
    // The broker came back without what it held (it had saved nothing); the members in the
    // class still know it, and so must whoever comes now.
    MemberProcess late(m_journey.brokerUrl(), kLateStudent, 0);
    QVERIFY2(late.start(), qPrintable(late.log()));
    QVERIFY2(!late.waitFor(classStart()).isEmpty(), "the late student hears of no class start");
    QVERIFY2(!late.waitFor(penWord(kStudent, true)).isEmpty(),
             "the late student does not hear that Ada holds the pen");
    for (const QString &member : { ClassBroker::teacherId(), kStudent }) {
        QVERIFY2(!late.waitFor(MemberProcess::event(QStringLiteral("online"), member)).isEmpty(),
                 qPrintable(
                     QStringLiteral("the late student does not find %1 in the class").arg(member)));
    }
    QVERIFY(late.run(QJsonObject { { QStringLiteral("quit"), true } }));
    QVERIFY(late.waitForExit());
}

void JourneyOutage::theTeachersStrokeReachesTheStudent()
{
    // The whiteboard's tab: the second of the tab row's two board tabs, whose icons are
    // the same.
    const QImage tab = ImageProbe::resourceImage(QLatin1String(kBoardTab));
    const QImage teacher = m_journey.capture(m_teacherRoom, QStringLiteral("teacher, tabs"));
    const QRect tabRow(0, 32, teacher.width() / 2, 120);
    const QRect deckTab = ImageProbe::findIcon(teacher, tab, tabRow);
    QVERIFY2(!deckTab.isNull(), "the teacher's board shows no tabs");
    const QRect whiteboardTab
        = ImageProbe::findIcon(teacher, tab,
                               QRect(deckTab.right() + 1, deckTab.top() - 2,
                                     tabRow.right() - deckTab.right(), deckTab.height() + 4));
    QVERIFY2(!whiteboardTab.isNull(), "the teacher's board shows no whiteboard tab");
    const QImage studentBefore = m_journey.screen().capture(m_studentRoom.id);
    const QPoint origin = m_teacherRoom.geometry.topLeft();
    m_journey.screen().click(origin + whiteboardTab.center());

    // The student's board follows to the whiteboard: wait until it has changed and settled.
    QImage studentBoard;
    QImage previous = studentBefore;
    int steady = 0;
    QVERIFY2(Journey::waitUntil(
                 [&] {
                     studentBoard = m_journey.screen().capture(m_studentRoom.id);
                     const QRect board = boardArea(m_studentRoom);
                     const bool moved
                         = ImageProbe::changedPixels(studentBefore, studentBoard, board) > 0;
                     const bool same
                         = ImageProbe::changedPixels(previous, studentBoard, board) == 0;
                     previous = studentBoard;
                     steady = moved && same ? steady + 1 : 0;
                     return steady >= 3;
                 },
                 15000, 250),
             "the student's board does not follow the teacher to the whiteboard");
    m_journey.keep(QStringLiteral("student, whiteboard"), studentBoard);

    // A stroke across the middle of the teacher's whiteboard, with the pen the tool bar
    // has chosen.
    const QRect board = boardArea(m_teacherRoom);
    QVector<QPoint> path;
    for (int i = 0; i <= 20; ++i) {
        path << origin + board.topLeft()
                + QPoint(board.width() / 5 + i * board.width() / 50,
                         board.height() * 2 / 5 + i * board.height() / 100);
    }
    QVERIFY2(drawStroke(path, QStringLiteral("teacher, stroke")),
             "the teacher's whiteboard shows no stroke where the pen went");
    const QColor stroke = m_stroke;

    // The student's board gains a line of the stroke's colour.
    const int before = ImageProbe::pixelsLike(studentBoard, boardArea(m_studentRoom), stroke, 16);
    QImage student;
    int gained = 0;
    const bool reached = Journey::waitUntil(
        [&] {
            student = m_journey.screen().capture(m_studentRoom.id);
            gained = ImageProbe::pixelsLike(student, boardArea(m_studentRoom), stroke, 16) - before;
            return gained > 300;
        },
        10000, 250);
    m_journey.keep(QStringLiteral("student, stroke"), student);
    QVERIFY2(reached,
             qPrintable(QStringLiteral("the student's board gained %1 pixels of the "
                                       "stroke's colour %2")
                            .arg(gained)
                            .arg(stroke.name())));
}

bool JourneyOutage::drawStroke(const QVector<QPoint> &path, const QString &label)
{
    const QPoint origin = m_teacherRoom.geometry.topLeft();
    m_journey.screen().drag(path);
    QImage drawn;
    const bool shown = Journey::waitUntil(
        [&] {
            drawn = m_journey.screen().capture(m_teacherRoom.id);
            // Read where no other window covers the board: a notice over the teacher's
            // window reads black in the window's own capture.
            for (const QPoint &point : path) {
                const QColor seen = ImageProbe::colorAt(drawn, point - origin);
                if (ImageProbe::isAlike(seen, Qt::white, 40)
                    || ImageProbe::isAlike(seen, Qt::black, 40))
                    continue;
                m_stroke = seen;
                return true;
            }
            return false;
        },
        5000, 200);
    m_journey.keep(label, drawn);
    return shown;
}

void JourneyOutage::theBrokerStopsAnsweringAsTheTeacherWorks()
{
    QString error;
    QVERIFY2(m_journey.broker()->freeze(&error), qPrintable(error));
    m_studentBoardBefore = m_journey.screen().capture(m_studentRoom.id);

    // A chat line and a second stroke, lower on the whiteboard than the first, while the
    // programs still take the link for up.
    ChatPanel teacherChat(m_journey);
    QVERIFY2(teacherChat.open(*m_teacher, m_teacherRoom),
             "the teacher's chat button opens no chat");
    QVERIFY2(teacherChat.say(kSaidInTheOutage), "the teacher's chat has no input");
    QVERIFY2(teacherChat.close(), "the teacher's chat does not close");

    const QRect board = boardArea(m_teacherRoom);
    const QPoint origin = m_teacherRoom.geometry.topLeft();
    QVector<QPoint> path;
    for (int i = 0; i <= 20; ++i) {
        path << origin + board.topLeft()
                + QPoint(board.width() / 5 + i * board.width() / 40, board.height() * 4 / 5);
    }
    QVERIFY2(drawStroke(path, QStringLiteral("teacher, stroke in the outage")),
             "the teacher's whiteboard shows no stroke where the pen went");
    // Neither was heard: the broker passes nothing on.
    listen(m_journey.watcher(), 0);
    QCOMPARE(m_journey.watcher()->count(MemberProcess::chatMessage(kSaidInTheOutage)), 0);

    // A third stroke, high on the right of the whiteboard, whose button the teacher still
    // holds when his program notices the broker is gone.
    m_heldPath.clear();
    for (int i = 0; i <= 10; ++i) {
        m_heldPath << origin + board.topLeft()
                + QPoint(board.width() * 3 / 4 + i * board.width() / 70,
                         board.height() * 9 / 50 + i * board.height() / 50);
    }
    m_journey.screen().press(m_heldPath.first());
    for (const QPoint &point : qAsConst(m_heldPath))
        m_journey.screen().moveMouse(point);
    QImage held;
    QVERIFY2(Journey::waitUntil(
                 [&] {
                     held = m_journey.screen().capture(m_teacherRoom.id);
                     return ImageProbe::pixelsLike(held, heldStrokeArea(m_teacherRoom), m_stroke,
                                                   16)
                         > kStrokePixels;
                 },
                 5000, 200),
             "the teacher's whiteboard does not show the stroke he is drawing");
    m_journey.keep(QStringLiteral("teacher, stroke held"), held);
}

void JourneyOutage::theProgramsNoticeAndTheBrokerComesBack()
{
    // The teacher's notice comes over his board while he holds the button; he lets it go
    // under the notice, which takes the pointer for as long as it shows.
    const TopWindow notice = m_journey.waitForWindow(
        *m_teacher,
        [&](const TopWindow &window) {
            return window.id != m_teacherRoom.id && window.title == ClassroomEntry::kClassroomTitle;
        },
        40000);
    m_journey.keep(QStringLiteral("screen, the teacher's notice over his stroke"),
                   m_journey.screen().captureScreen());
    m_journey.screen().release();
    QVERIFY2(notice.isValid(),
             qPrintable(QStringLiteral("the teacher's program shows no reconnect notice: ")
                        + m_journey.describeWindows()));
    m_journey.screen().moveMouse(m_heldPath.last() + QPoint(0, 40));

    // Their keep-alive goes unanswered.
    const QRegularExpression lost(QStringLiteral("sync: link lost \\(\\d+\\), reconnecting"));
    for (const ClassClient *client : { m_teacher, m_student }) {
        QVERIFY2(
            Journey::waitUntil([&] { return client->logText().count(lost) >= 2; }, 40000),
            qPrintable(client->name() + QStringLiteral(" does not notice the broker is gone")));
    }
    m_journey.keep(QStringLiteral("screen, the programs noticed"),
                   m_journey.screen().captureScreen());

    QString error;
    QVERIFY2(m_journey.broker()->kill(&error), qPrintable(error));
    QVERIFY2(m_journey.broker()->restart(&error), qPrintable(error));
    const QRegularExpression again(QStringLiteral("sync: joined again"));
    for (const ClassClient *client : { m_teacher, m_student }) {
        QVERIFY2(Journey::waitUntil([&] { return client->logText().count(again) >= 2; }, 30000),
                 qPrintable(client->name() + QStringLiteral(" does not say it is back")));
    }
    m_journey.keep(QStringLiteral("screen, back"), m_journey.screen().captureScreen());
}

void JourneyOutage::whatTheTeacherDidThenReachesTheStudent()
{
    MemberProcess *watcher = m_journey.watcher();
    QVERIFY2(!watcher->waitFor(MemberProcess::chatMessage(kSaidInTheOutage), 20000).isEmpty(),
             "the class did not hear what the teacher wrote while the broker did not answer");

    // The student's board gains the second stroke, low on the board.
    const QRect area = boardArea(m_studentRoom);
    const QRect low(area.left(), area.top() + area.height() * 3 / 5, area.width(),
                    area.height() * 2 / 5);
    const int before = ImageProbe::pixelsLike(m_studentBoardBefore, low, m_stroke, 16);
    QImage student;
    int gained = 0;
    const bool reached = Journey::waitUntil(
        [&] {
            student = m_journey.screen().capture(m_studentRoom.id);
            gained = ImageProbe::pixelsLike(student, low, m_stroke, 16) - before;
            return gained > 300;
        },
        20000, 250);
    m_journey.keep(QStringLiteral("student, stroke of the outage"), student);
    QVERIFY2(reached,
             qPrintable(QStringLiteral("the student's board gained %1 pixels of the stroke the "
                                       "teacher drew while the broker did not answer")
                            .arg(gained)));

    // The student's chat shows the line.
    ChatPanel studentChat(m_journey);
    QVERIFY2(studentChat.open(*m_student, m_studentRoom),
             "the student's chat button opens no chat");
    ChatPanel::Shown shown;
    QVERIFY2(Journey::waitUntil(
                 [&] {
                     shown = studentChat.shown(QStringLiteral("messages after the second outage"));
                     return shown.messages == 3 && shown.fromTeacher == 2;
                 },
                 10000, 250),
             qPrintable(QStringLiteral("the student's chat shows %1 lines of messages, %2 of "
                                       "them under the teacher's name")
                            .arg(shown.messages)
                            .arg(shown.fromTeacher)));
    QVERIFY2(studentChat.close(), "the student's chat does not close");
    QCOMPARE(watcher->count(MemberProcess::chatMessage(kSaidInTheOutage)), 1);
}

void JourneyOutage::theStrokeHeldAsTheNoticeCameStays()
{
    // The student's board shows the held stroke, high on the right.
    const QRect studentHeld = heldStrokeArea(m_studentRoom);
    const int before = ImageProbe::pixelsLike(m_studentBoardBefore, studentHeld, m_stroke, 16);
    QImage student;
    int gained = 0;
    const bool reached = Journey::waitUntil(
        [&] {
            student = m_journey.screen().capture(m_studentRoom.id);
            gained = ImageProbe::pixelsLike(student, studentHeld, m_stroke, 16) - before;
            return gained > kStrokePixels;
        },
        20000, 250);
    m_journey.keep(QStringLiteral("student, the held stroke"), student);
    QVERIFY2(reached,
             qPrintable(QStringLiteral("the student's board gained %1 pixels of the stroke the "
                                       "teacher held as his notice came")
                            .arg(gained)));

    // The teacher goes on with a stroke down the left of the whiteboard; it reaches the
    // student.
    const QRect board = boardArea(m_teacherRoom);
    const QPoint origin = m_teacherRoom.geometry.topLeft();
    QVector<QPoint> path;
    for (int i = 0; i <= 20; ++i) {
        path << origin + board.topLeft()
                + QPoint(board.width() / 10, board.height() * 7 / 20 + i * board.height() / 80);
    }
    QVERIFY2(drawStroke(path, QStringLiteral("teacher, stroke after the outage")),
             "the teacher's whiteboard shows no stroke where the pen went");
    const QRect area = boardArea(m_studentRoom);
    const QRect left(area.left(), area.top() + area.height() / 4, area.width() * 3 / 20,
                     area.height() / 2);
    const int leftBefore = ImageProbe::pixelsLike(student, left, m_stroke, 16);
    QVERIFY2(Journey::waitUntil(
                 [&] {
                     student = m_journey.screen().capture(m_studentRoom.id);
                     return ImageProbe::pixelsLike(student, left, m_stroke, 16) - leftBefore
                         > kStrokePixels;
                 },
                 10000, 250),
             "the teacher's stroke after the outage does not reach the student");
    m_journey.keep(QStringLiteral("student, stroke after the outage"), student);

    // Both boards still show the held stroke.
    const QImage teacher
        = m_journey.capture(m_teacherRoom, QStringLiteral("teacher, the held stroke stays"));
    const int atTeacher
        = ImageProbe::pixelsLike(teacher, heldStrokeArea(m_teacherRoom), m_stroke, 16);
    QVERIFY2(atTeacher > kStrokePixels,
             qPrintable(QStringLiteral("the teacher's board shows %1 pixels of the stroke he "
                                       "held as the notice came, after his next stroke")
                            .arg(atTeacher)));
    const int atStudent = ImageProbe::pixelsLike(student, studentHeld, m_stroke, 16) - before;
    QVERIFY2(atStudent > kStrokePixels,
             qPrintable(QStringLiteral("the student's board shows %1 pixels of the stroke the "
                                       "teacher held as his notice came, after his next stroke")
                            .arg(atStudent)));
}

void JourneyOutage::bothEndAsTheyLeave()
{
    MemberProcess *watcher = m_journey.watcher();
    for (ClassClient *client : { m_student, m_teacher }) {
        QVERIFY2(client->terminate(30000), qPrintable(client->name() + " did not end"));
        QCOMPARE(client->exitCode(), 0);
        QVERIFY2(
            !watcher
                 ->waitFor(MemberProcess::event(QStringLiteral("offline"), client->spec().userId))
                 .isEmpty(),
            qPrintable(client->name() + " did not leave the class"));
    }
}

QTEST_GUILESS_MAIN(JourneyOutage)
#include "tst_journey_outage.moc"
