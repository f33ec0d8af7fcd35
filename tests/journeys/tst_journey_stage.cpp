// The stage by the seat row: the teacher drags a student's tile out of the seat row above
// the board onto the board; the class hears her put on stage, and her own window shows her
// large on the board; the teacher drags the large tile back onto the seat row; the class
// hears her come off the stage and her window shows her small again, and she is told so.
// Once more on stage, the teacher starts a screen share of a window of the journey's own:
// the share takes her off the stage, the class hears it, and she is told.  Driven by X
// input only; judged by captures, by what a watching member hears and by the programs'
// logs.

#include "toolboxmenu.h"
#include "boardtabmenu.h"
#include "classroomentry.h"
#include "imageprobe.h"
#include "journeycase.h"
#include "seattiles.h"
#include "platform/roomcore/broker/memberprocess.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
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

// What a student taken off the stage is told, as her program logs it.
const char kToldOffStage[] = "taken off the stage by the teacher";

// A window of the journey's own for the teacher to share, below his classroom window: four
// flat quadrants, so that its thumbnail in the share's picker stays itself.
const QPoint kPatternPlace(60, 800);
const QSize kPatternSize(480, 270);

QImage pattern(const QSize &size)
{
    QImage picture(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(picture.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            const bool left = x < size.width() / 2;
            line[x] = y < size.height() / 2 ? (left ? qRgb(230, 40, 40) : qRgb(20, 190, 60))
                                            : (left ? qRgb(240, 210, 20) : qRgb(30, 60, 230));
        }
    }
    return picture;
}

// The tab menu opens 5 px below the pointer, centred on it; its first entry ("屏幕分享") is
// 35 px high below a 10 px margin, the second shows the menu's face.  The share's picker is
// 728 x 567, its start button's middle 84 px left of its right edge and 38 px above its
// bottom; its items turn orange when chosen.
const QPoint kMenuFaceFromPointer(40, 67);
const QSize kPickerSize(728, 567);
const QPoint kStartFromBottomRight(84, 38);
const QColor kOrange(0xEF, 0x90, 0x35);

MemberProcess::Match shareBegins()
{
    return [](const QJsonObject &line) {
        return line.value(QStringLiteral("topic")).toString() == QLatin1String("roomstatus")
            && line.value(QStringLiteral("type")).toString() == QLatin1String("share")
            && line.value(QStringLiteral("body")).toObject().value(QStringLiteral("on")).toBool()
            && line.value(QStringLiteral("sender")).toString() == kTeacher;
    };
}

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

// The widest tile's picture on the board of a capture, in the capture: another member's
// picture, or the own camera's; null when the board shows none.
QRect stageTile(const QImage &capture, bool others)
{
    QRect found;
    for (const SeatTile &tile : SeatTiles::find(boardOf(capture))) {
        if (tile.isOthers() == others && tile.picture.width() > found.width())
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
    void theTeachersShareTakesHerOffTheStage();

private:
    // How many times the student's program logged that she was taken off the stage.
    int timesToldOffStage() const;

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
    QVERIFY(m_journey.screen().showPicture(kPatternPlace, pattern(kPatternSize),
                                           QStringLiteral("Pattern")));
}

int JourneyStage::timesToldOffStage() const
{
    return m_student->logText().count(QLatin1String(kToldOffStage));
}

void JourneyStage::bothEnterTheClassroom()
{
    QVERIFY2(enterClassroom(), qPrintable(error()));
}

void JourneyStage::theTeacherSeesTheStudentSeated()
{
    // The row shows the teacher's own camera, then Ada's picture, which her program sends
    // him, and Chloe (the watcher, a headless member) without a picture.
    QImage teacher;
    QVector<SeatTile> tiles;
    const bool seated = Journey::waitUntil(
        [&] {
            teacher = m_journey.screen().capture(m_teacherRoom.id);
            tiles = SeatTiles::find(teacher);
            return SeatTiles::othersCount(tiles) == 1;
        },
        20000, 250);
    m_journey.keep(QStringLiteral("teacher, seats"), teacher);
    QVERIFY2(seated, qPrintable(SeatTiles::describe(tiles)));
    for (const SeatTile &tile : tiles) {
        if (tile.isOthers())
            m_seat = tile.picture;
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
    QVERIFY2(Journey::waitUntil([&] { return timesToldOffStage() == 1; }, 10000, 200),
             "the student was not told that she was taken off the stage");
}

void JourneyStage::theTeachersShareTakesHerOffTheStage()
{
    ScreenDriver &screen = m_journey.screen();
    MemberProcess *watcher = m_journey.watcher();
    dragOnTeacher(m_seat.center(), m_board.topLeft());
    // Her own window shows her large on the board again.
    QImage student;
    const bool onStage = Journey::waitUntil(
        [&] {
            student = screen.capture(m_studentRoom.id);
            return stageTile(student, false).width() > kSeatPictureWidth;
        },
        15000, 250);
    m_journey.keep(QStringLiteral("student, on stage again"), student);
    QVERIFY2(onStage, qPrintable(SeatTiles::describe(SeatTiles::find(boardOf(student)))));

    // The "+" at the end of the board's tab bar opens the tab menu; "屏幕分享" opens the
    // picker.  The tab bar is looked for below the seat row, where Chloe's avatar is not
    // taken for the "+".
    const QRect plus = settledAddButton(60, kBelowSeatRow);
    QVERIFY2(!plus.isNull(), "the teacher's board has no \"+\" on its tab bar that stays put");
    screen.click(m_teacherRoom.geometry.topLeft() + plus.center());
    QImage teacher;
    QVERIFY2(Journey::waitUntil(
                 [&] {
                     teacher = screen.capture(m_teacherRoom.id);
                     return ImageProbe::isAlike(
                         ImageProbe::colorAt(teacher, plus.center() + kMenuFaceFromPointer),
                         ToolBoxMenu::menuFace(), 3);
                 },
                 10000, 200),
             "the \"+\" opened no tab menu");
    m_journey.keep(QStringLiteral("teacher, tab menu"), teacher);
    screen.click(m_teacherRoom.geometry.topLeft() + plus.center()
                 + BoardTabMenu::entryFromPointer(*m_teacher, BoardTabMenu::ScreenShare));
    const TopWindow picker = m_journey.waitForWindow(
        *m_teacher, [](const TopWindow &w) { return w.geometry.size() == kPickerSize; }, 15000);
    QVERIFY2(picker.isValid(),
             qPrintable(QStringLiteral("no picker; the screen: ") + m_journey.describeWindows()));

    // He picks the pattern's window by its thumbnail (124 px wide) and starts.
    const QImage thumbnail = pattern(kPatternSize).scaled(124, 70);
    QImage choosing;
    QRect item;
    QVERIFY2(Journey::waitUntil(
                 [&] {
                     choosing = screen.capture(picker.id);
                     item = ImageProbe::findIcon(choosing, thumbnail);
                     return !item.isNull();
                 },
                 10000, 250),
             "the picker does not list the pattern's window");
    screen.click(picker.geometry.topLeft() + item.center());
    const QPoint itemFace = item.topLeft() + QPoint(-6, item.height() / 2);
    QVERIFY2(Journey::waitUntil(
                 [&] {
                     choosing = screen.capture(picker.id);
                     return ImageProbe::isAlike(ImageProbe::colorAt(choosing, itemFace), kOrange);
                 },
                 5000, 100),
             "the pattern's item is not chosen");
    m_journey.keep(QStringLiteral("picker, pattern chosen"), choosing);
    screen.click(picker.geometry.topLeft()
                 + QPoint(kPickerSize.width() - kStartFromBottomRight.x(),
                          kPickerSize.height() - kStartFromBottomRight.y()));
    QVERIFY2(!watcher->waitFor(shareBegins(), 20000).isEmpty(),
             "the class did not hear the share begin");

    // The share takes everyone off the stage: the class hears her go, and she is told.
    QVERIFY2(Journey::waitUntil([&] { return watcher->count(stage(QStringLiteral("down"))) >= 2; },
                                15000, 200),
             "the class did not hear the share take the student off the stage");
    QVERIFY2(Journey::waitUntil([&] { return timesToldOffStage() == 2; }, 15000, 200),
             "the student was not told that the share took her off the stage");
    // Nothing of her stays on her board.
    const bool off = Journey::waitUntil(
        [&] {
            student = screen.capture(m_studentRoom.id);
            return SeatTiles::find(boardOf(student)).isEmpty();
        },
        15000, 250);
    m_journey.keep(QStringLiteral("screen, sharing"), screen.captureScreen());
    QVERIFY2(off, qPrintable(SeatTiles::describe(SeatTiles::find(boardOf(student)))));
}

QTEST_GUILESS_MAIN(JourneyStage)
#include "tst_journey_stage.moc"
