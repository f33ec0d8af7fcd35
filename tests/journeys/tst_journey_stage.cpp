// The stage by the seat row: the teacher drags a student's tile out of the seat row above
// the board onto the board; the class hears her put on stage, and her own window shows her
// large on the board; the teacher drags the large tile back onto the seat row; the class
// hears her come off the stage and her window shows her small again.  Driven by X input
// only; judged by captures and by what a watching member hears.

#include "classroomentry.h"
#include "journeycase.h"
#include "seattiles.h"
#include "platform/roomcore/broker/memberprocess.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

namespace {

const QRect kTeacherPlace(0, 0, 1240, 760);
const QRect kStudentPlace(1280, 40, 1220, 740);
const QString kTeacher = QStringLiteral("t-1001");
const QString kStudent = QStringLiteral("s-2001");
// A seat tile's picture is narrower than this; a stage tile's (400 page units on a board
// of some 800 pixels) wider.
const int kSeatPictureWidth = 180;
// The seat row above the board ends above this line of a classroom window.
const int kBelowSeats = 180;

MemberProcess::Match stage(const QString &type)
{
    return [type](const QJsonObject &line) {
        if (line.value(QStringLiteral("topic")).toString() != QLatin1String("stage")
            || line.value(QStringLiteral("type")).toString() != type
            || line.value(QStringLiteral("sender")).toString() != kTeacher)
            return false;
        const QJsonObject body = line.value(QStringLiteral("body")).toObject();
        return body.value(QStringLiteral("userId")).toString() == kStudent
            || body.value(QStringLiteral("userIds")).toArray().contains(kStudent);
    };
}

// The board of a classroom window: below its seat row.
QImage boardOf(const QImage &capture)
{
    return capture.copy(0, kBelowSeats, capture.width(), capture.height() - kBelowSeats);
}

// The widest tile's picture on the board of a capture, in the capture; null when the board
// shows none.
QRect stageTile(const QImage &capture, bool named)
{
    QRect found;
    for (const SeatTile &tile : SeatTiles::find(boardOf(capture))) {
        if (tile.isNamed() == named && tile.picture.width() > found.width())
            found = tile.picture;
    }
    return found.translated(0, kBelowSeats);
}

} // namespace

class JourneyStage : public JourneyCase
{
    Q_OBJECT
public:
    JourneyStage()
        : JourneyCase(QStringLiteral("stage"))
    { }

private slots:
    void initTestCase();
    void bothEnterTheClassroom();
    void theTeacherSeesTheStudentSeated();
    void theTeacherDragsHerOntoTheBoard();
    void theTeacherDragsHerBackToTheSeats();

private:
    // Drags with the left button held along a line of small steps, as a hand does.
    void dragOnTeacher(const QPoint &from, const QPoint &to);

    QRect m_seat; // the student's seat picture in the teacher's window
    QRect m_board; // the board's middle in the teacher's window
};

void JourneyStage::initTestCase()
{
    // The tiles of both windows are found by their colour bars.
    QVERIFY2(
        startClass(
            ClientSpec::teacher(kTeacherPlace).withColourBars(),
            ClientSpec::student(kStudent, QStringLiteral("Ada"), kStudentPlace).withColourBars()),
        qPrintable(error()));
}

void JourneyStage::bothEnterTheClassroom()
{
    QVERIFY2(enterClassroom(), qPrintable(error()));
}

void JourneyStage::theTeacherSeesTheStudentSeated()
{
    // The row shows the teacher's own camera, then Ada and Chloe (the watcher), named;
    // Ada's is the shorter name.
    QImage teacher;
    QVector<SeatTile> tiles;
    const bool seated = Journey::waitUntil(
        [&] {
            teacher = m_journey.screen().capture(m_teacherRoom.id);
            tiles = SeatTiles::find(teacher);
            return SeatTiles::namedCount(tiles) >= 2;
        },
        20000, 250);
    m_journey.keep(QStringLiteral("teacher, seats"), teacher);
    QVERIFY2(seated, qPrintable(SeatTiles::describe(tiles)));
    int shortest = 0;
    for (const SeatTile &tile : tiles) {
        const int width = SeatTiles::nameWidth(teacher, tile);
        if (tile.isNamed() && (shortest == 0 || width < shortest)) {
            shortest = width;
            m_seat = tile.picture;
        }
    }
    QVERIFY2(m_seat.width() < kSeatPictureWidth, qPrintable(SeatTiles::describe(tiles)));
    const QSize window = m_teacherRoom.geometry.size();
    m_board = QRect(window.width() / 4, window.height() / 2, window.width() / 4, 10);
}

void JourneyStage::dragOnTeacher(const QPoint &from, const QPoint &to)
{
    const QPoint origin = m_teacherRoom.geometry.topLeft();
    m_journey.screen().press(origin + from);
    const int steps = 16;
    for (int i = 1; i <= steps; ++i)
        m_journey.screen().moveMouse(origin + from + (to - from) * i / steps);
    m_journey.screen().release();
}

void JourneyStage::theTeacherDragsHerOntoTheBoard()
{
    dragOnTeacher(m_seat.center(), m_board.topLeft());
    QVERIFY2(!m_journey.watcher()->waitFor(stage(QStringLiteral("up")), 15000).isEmpty(),
             "the class did not hear the student put on stage");
    // Her own window shows her own camera large on the board.
    QImage student;
    const bool shown = Journey::waitUntil(
        [&] {
            student = m_journey.screen().capture(m_studentRoom.id);
            return stageTile(student, false).width() > kSeatPictureWidth;
        },
        15000, 250);
    m_journey.keep(QStringLiteral("student, on stage"), student);
    QVERIFY2(shown, qPrintable(SeatTiles::describe(SeatTiles::find(boardOf(student)))));
}

void JourneyStage::theTeacherDragsHerBackToTheSeats()
{
    QImage teacher;
    QRect onStage;
    const bool staged = Journey::waitUntil(
        [&] {
            teacher = m_journey.screen().capture(m_teacherRoom.id);
            onStage = stageTile(teacher, true);
            return onStage.width() > kSeatPictureWidth;
        },
        15000, 250);
    m_journey.keep(QStringLiteral("teacher, student on stage"), teacher);
    QVERIFY2(staged, qPrintable(SeatTiles::describe(SeatTiles::find(boardOf(teacher)))));
    // Onto the seat row, beside the tiles.
    dragOnTeacher(onStage.center(), QPoint(m_seat.right() + 400, m_seat.center().y()));
    QVERIFY2(!m_journey.watcher()->waitFor(stage(QStringLiteral("down")), 15000).isEmpty(),
             "the class did not hear the student come off the stage");
    // Nothing of her stays on the board below the seat row.
    QImage student;
    const bool back = Journey::waitUntil(
        [&] {
            student = m_journey.screen().capture(m_studentRoom.id);
            return SeatTiles::find(boardOf(student)).isEmpty();
        },
        15000, 250);
    m_journey.keep(QStringLiteral("student, seated again"), student);
    QVERIFY2(back, qPrintable(SeatTiles::describe(SeatTiles::find(boardOf(student)))));
    QCOMPARE(m_journey.watcher()->count(stage(QStringLiteral("up"))), 1);
}

QTEST_GUILESS_MAIN(JourneyStage)
#include "tst_journey_stage.moc"
