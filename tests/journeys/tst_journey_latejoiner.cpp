// Journey 8, the late joiner: a teacher and a student enter and the class starts; on the
// whiteboard tab the teacher draws a pen stroke and a rectangle, turns the slides to the
// second slide by his page box and comes back to the whiteboard.  Then a second student
// starts his program, in a window of a third size, and enters: his board shows the
// teacher's drawing at its page place (a page is 1240 units across the board in every
// window), his class clock runs, and when the teacher turns to the slides his deck shows
// the second slide.  Then he leaves again; the teacher draws a stroke on the second slide
// and another on the first and goes back to the second; the late student comes again and,
// while his program joins the class, the teacher turns to the first slide: his first slide
// shows its own stroke and never the second slide's, and so does the late student's.  Driven by X
// input only; judged by the colours of the windows' captures at computed page places, by what a
// watching member hears and by the programs' exit codes.

#include "classroomentry.h"
#include "imageprobe.h"
#include "journeycase.h"
#include "slidedeck.h"
#include "whiteboardarea.h"
#include "platform/roomcore/broker/memberprocess.h"

#include <QElapsedTimer>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTest>

#include <optional>

namespace {

// The teacher and the first student side by side, the late student below them: three
// sizes, none of the other journeys'.
const QSize kScreen(2600, 1600);
const QRect kTeacherPlace(0, 0, 1270, 770);
const QRect kStudentPlace(1320, 0, 1200, 690);
const QRect kLatePlace(0, 820, 1220, 730);
const QString kTeacher = QStringLiteral("t-1001");
const QString kStudent = QStringLiteral("s-2001");
const QString kLateStudent = QStringLiteral("s-2002");

// The pen's colour until the teacher picks another.
const QColor kOrange = QColor::fromRgba(0xFFFD5722);

// Our pictures as the program draws them at the journeys' 96 dpi: the tab icon of the
// slide deck and of the whiteboard (the deck's tab first), the tool bar's chosen pen (82 x
// 68 drawn at 41 x 34) and the pen menu's rectangle style (48 x 48 at 24 x 24), translucent
// on the menu's face, 90 % dark over the white board.
const char kTabIcon[] = ":/board/res/default/board/tab/whiteboard.png";
const char kPenButton[] = ":/toolbar/res/default/toolbar/ic_pencil_click.png";
const char kRectangleStyle[] = ":/toolbar/res/default/toolbar/pensubmenu/pen_style_3_normal.png";
const QSize kPenButtonDrawn(41, 34);
const QSize kStyleDrawn(24, 24);
const QColor kMenuBehind(37, 34, 52);

// What the teacher draws, in page units: below and left of the lines along which a
// board's edges are looked for (WhiteboardArea::find), above the teacher's tool bar.
const QVector<QPointF> kStroke { { 150, 300 }, { 250, 260 }, { 350, 320 }, { 450, 280 } };
const QPointF kRectangleFrom(550, 260);
const QPointF kRectangleTo(800, 420);

// What the teacher draws on the slides with his pen (the deck's canvas takes strokes), in
// page units: a stroke low on the second slide's left, another low on the first slide's
// right, apart from each other, from the slides' pictures and from his tool bar.
const QVector<QPointF> kSlideTwoStroke { { 140, 440 }, { 230, 540 }, { 330, 450 }, { 420, 550 } };
const QVector<QPointF> kSlideOneStroke { { 700, 520 }, { 800, 600 }, { 900, 520 }, { 1000, 600 } };
// How long the teacher's first slide is watched after he turned to it while the late
// student joined: longer than the wrong drawing was seen to stay.
const int kWatchTurnMs = 8000;

// The student's greeting, a box over the middle of his board, shows for 4 s a few seconds
// after he entered (once per class): his board is judged once it has gone.
const int kGreetingMs = 4000;

// How much the title of a slide may differ in its letters' width over height from one
// window to another (the fonts' sizes are rounded to whole pixels in each).
const double kTitleShapeSlack = 0.08;

MemberProcess::Match said(const QString &topic, const QString &type, const QString &sender)
{
    return [topic, type, sender](const QJsonObject &line) {
        return line.value(QStringLiteral("topic")).toString() == topic
            && line.value(QStringLiteral("type")).toString() == type
            && line.value(QStringLiteral("sender")).toString() == sender;
    };
}

// The middle of the title bar, where the class title, the class clock and the count of
// students are: nothing else there changes by itself within a few seconds.
QRect clockStrip(const TopWindow &classroom)
{
    const int width = classroom.geometry.width();
    return QRect(width * 3 / 10, 6, width * 4 / 10, 20);
}

double shapeOf(const QRect &letters)
{
    return letters.isEmpty() ? 0.0 : double(letters.width()) / letters.height();
}

QString text(const QPointF &point)
{
    return QStringLiteral("(%1, %2)").arg(point.x()).arg(point.y());
}

// The teacher's word that the deck stands on a slide (0-based).
MemberProcess::Match pageWord(int slide)
{
    return [slide](const QJsonObject &line) {
        return line.value(QStringLiteral("topic")).toString() == QLatin1String("ppt")
            && line.value(QStringLiteral("type")).toString() == QLatin1String("page")
            && line.value(QStringLiteral("sender")).toString() == kTeacher
            && line.value(QStringLiteral("body")).toObject().value(QStringLiteral("page")).toInt(-1)
            == slide;
    };
}

// The first of the page points at which the board shows the colour; none when it shows it
// at none of them.
std::optional<QPointF> shownPoint(const WhiteboardArea &board, const QImage &capture,
                                  const QVector<QPointF> &points, const QColor &colour)
{
    for (const QPointF &point : points) {
        if (!board.missingPoint(capture, { point }, colour))
            return point;
    }
    return std::nullopt;
}

} // namespace

class JourneyLateJoiner : public JourneyCase
{
    Q_OBJECT
public:
    JourneyLateJoiner()
        : JourneyCase(QStringLiteral("latejoiner"))
    { }

private slots:
    void initTestCase();
    void bothEnterTheClassroom();
    void theClassStarts();
    void theTeacherDrawsOnTheWhiteboard();
    void theTeacherTurnsToSlideTwo();
    void theTeacherComesBackToTheWhiteboard();
    void aSecondStudentEnters();
    void theLateStudentSeesTheDrawing();
    void theLateStudentsClassClockRuns();
    void theLateStudentFollowsToSlideTwo();
    void theTeacherDrawsOnTwoSlides();
    void theLateStudentComesAgainAsTheTeacherTurns();
    void allEndAsTheyLeave();

private:
    // The teacher draws a stroke through the page points on his board; false with the
    // reason when it does not show.
    bool teacherDrawsStroke(const WhiteboardArea &board, const QVector<QPointF> &stroke,
                            const QString &what, QString *why);
    // The teacher turns his deck to the slide (1-based) by his page box; waits until the
    // class hears it and his deck shows the slide's title.  False with the reason.
    bool teacherTurnsTo(int slide, QString *why);
    // Whether the title letters' shape is the slide's (1 or 2).
    bool isSlide(int slide, double title) const;
    // Clicks the teacher's tab and waits until his board shows a page of the kind (the
    // deck's dark page or the white board); false when it does not.
    bool teacherOpens(const QRect &tab, bool deck, const QString &label);
    // Waits until the board of the window shows the colour at every page point; false with
    // the reason.
    bool shows(const TopWindow &room, const WhiteboardArea &board, const QVector<QPointF> &points,
               const QString &who, const QString &what, QString *why);

    SlideDeck m_deck { m_journey };
    ClassClient *m_late = nullptr;
    TopWindow m_lateRoom;
    WhiteboardArea m_teacherBoard;
    // The tab bar's tabs, in the teacher's window.
    QRect m_deckTab;
    QRect m_whiteboardTab;
    // The shape of the teacher's slide titles' letters (width over height), on the first
    // and on the second slide.
    double m_firstTitle = 0.0;
    double m_secondTitle = 0.0;
    // The teacher's slide page, as a board of page units.
    QRect m_teacherPage;
};

void JourneyLateJoiner::initTestCase()
{
    QVERIFY2(startClass(ClientSpec::teacher(kTeacherPlace).inRoom(RoomFile::seatsBeside),
                        ClientSpec::student(kStudent, QStringLiteral("Ada"), kStudentPlace)
                            .inRoom(RoomFile::seatsBeside),
                        kScreen),
             qPrintable(error()));
}

bool JourneyLateJoiner::teacherOpens(const QRect &tab, bool deck, const QString &label)
{
    m_journey.screen().click(m_teacherRoom.geometry.topLeft() + tab.center());
    return m_journey.waitForPicture(
        m_teacherRoom, label,
        [&](const QImage &seen) {
            if (deck)
                return !SlideDeck::pageOf(seen).isNull();
            const WhiteboardArea board = WhiteboardArea::find(seen);
            return board.isValid() && board.area().width() > seen.width() / 2;
        },
        15000, 250);
}

bool JourneyLateJoiner::shows(const TopWindow &room, const WhiteboardArea &board,
                              const QVector<QPointF> &points, const QString &who,
                              const QString &what, QString *why)
{
    QImage capture;
    std::optional<QPointF> missing;
    Journey::waitUntil(
        [&] {
            capture = m_journey.screen().capture(room.id);
            missing = board.missingPoint(capture, points, kOrange);
            return !missing;
        },
        10000, 200);
    m_journey.keep(who + QStringLiteral(", ") + what, capture);
    if (missing)
        *why = QStringLiteral("the %1's board shows no %2 at the page point %3 (pixel %4)")
                   .arg(who, what, text(*missing), text(board.pixelOf(*missing)));
    return !missing;
}

void JourneyLateJoiner::bothEnterTheClassroom()
{
    QVERIFY2(enterClassroom(), qPrintable(error()));
}

void JourneyLateJoiner::theClassStarts()
{
    QVERIFY2(
        !m_journey.watcher()
             ->waitFor(said(QStringLiteral("roomstatus"), QStringLiteral("start"), kTeacher), 60000)
             .isEmpty(),
        "the class heard no start from the teacher");
}

void JourneyLateJoiner::theTeacherDrawsOnTheWhiteboard()
{
    // The class opens on its deck; the deck's tab comes a moment after the classroom.
    const QImage icon = ImageProbe::resourceImage(QLatin1String(kTabIcon));
    const QRect tabBar(0, 32, m_teacherRoom.geometry.width(), 100);
    QVERIFY2(m_journey.waitForPicture(
                 m_teacherRoom, QStringLiteral("teacher, tabs"),
                 [&](const QImage &seen) {
                     m_deckTab = ImageProbe::findIcon(seen, icon, tabBar);
                     m_whiteboardTab = m_deckTab.isNull()
                         ? QRect()
                         : ImageProbe::findIcon(seen, icon,
                                                tabBar.adjusted(m_deckTab.right() + 1, 0, 0, 0));
                     return !m_whiteboardTab.isNull();
                 },
                 30000, 250),
             "the teacher's tab bar shows no deck and whiteboard tabs");
    QVERIFY2(teacherOpens(m_whiteboardTab, false, QStringLiteral("teacher, whiteboard")),
             "the teacher's whiteboard tab shows no whiteboard");
    m_teacherBoard = WhiteboardArea::find(m_journey.screen().capture(m_teacherRoom.id));

    // The pen is the tool the teacher starts with.
    QString why;
    QVERIFY2(m_teacherBoard.drawStroke(m_journey.screen(), m_teacherRoom, kStroke, kOrange, &why),
             qPrintable(why));

    // The pen menu opens while the pointer rests on the pen button; its rectangle style
    // draws a rectangle from the press to the release.
    const QSize size = m_teacherRoom.geometry.size();
    const QRect lower(0, size.height() / 2, size.width(), size.height() / 2);
    const QImage pen = ImageProbe::resourceImage(QLatin1String(kPenButton), kPenButtonDrawn);
    QRect penButton;
    QVERIFY2(m_journey.waitForPicture(
                 m_teacherRoom, QStringLiteral("teacher, pen button"),
                 [&](const QImage &seen) {
                     penButton = ImageProbe::findIcon(seen, pen, lower);
                     return !penButton.isNull();
                 },
                 10000, 200),
             "the teacher's tool bar shows no chosen pen");
    const QPoint origin = m_teacherRoom.geometry.topLeft();
    m_journey.screen().moveMouse(origin + penButton.center());
    const QImage style = ImageProbe::resourceImage(QLatin1String(kRectangleStyle), kStyleDrawn);
    QRect rectangle;
    QVERIFY2(m_journey.waitForPicture(
                 m_teacherRoom, QStringLiteral("teacher, pen menu"),
                 [&](const QImage &seen) {
                     rectangle = ImageProbe::findIcon(seen, style, lower,
                                                      ImageProbe::kDefaultTolerance, kMenuBehind);
                     return !rectangle.isNull();
                 },
                 10000, 200),
             "the pen menu shows no rectangle");
    m_journey.screen().click(origin + rectangle.center());
    m_journey.screen().drag({ origin + m_teacherBoard.pointOf(kRectangleFrom),
                              origin + m_teacherBoard.pointOf((kRectangleFrom + kRectangleTo) / 2),
                              origin + m_teacherBoard.pointOf(kRectangleTo) });

    QVERIFY2(shows(m_teacherRoom, m_teacherBoard, WhiteboardArea::onStroke(kStroke),
                   QStringLiteral("teacher"), QStringLiteral("stroke"), &why),
             qPrintable(why));
    QVERIFY2(shows(m_teacherRoom, m_teacherBoard,
                   WhiteboardArea::onRectangle(kRectangleFrom, kRectangleTo),
                   QStringLiteral("teacher"), QStringLiteral("rectangle"), &why),
             qPrintable(why));
}

bool JourneyLateJoiner::teacherDrawsStroke(const WhiteboardArea &board,
                                           const QVector<QPointF> &stroke, const QString &what,
                                           QString *why)
{
    if (!board.drawStroke(m_journey.screen(), m_teacherRoom, stroke, kOrange, why))
        return false;
    return shows(m_teacherRoom, board, WhiteboardArea::onStroke(stroke), QStringLiteral("teacher"),
                 what, why);
}

bool JourneyLateJoiner::isSlide(int slide, double title) const
{
    const double shape = slide == 1 ? m_firstTitle : m_secondTitle;
    return qAbs(title - shape) <= kTitleShapeSlack * shape;
}

bool JourneyLateJoiner::teacherTurnsTo(int slide, QString *why)
{
    MemberProcess *watcher = m_journey.watcher();
    const MemberProcess::Match word = pageWord(slide - 1);
    const int before = watcher->count(word);
    if (!m_deck.typePageNumber(m_teacherRoom, m_teacherPage, slide)) {
        *why = m_deck.error();
        return false;
    }
    int heard = 0;
    if (watcher
            ->waitFor([&](const QJsonObject &line) { return word(line) && ++heard > before; },
                      15000)
            .isEmpty()) {
        *why = QStringLiteral("the class did not hear the teacher turn to slide %1").arg(slide);
        return false;
    }
    if (!m_journey.waitForPicture(
            m_teacherRoom, QStringLiteral("teacher, slide %1").arg(slide),
            [&](const QImage &seen) {
                return isSlide(slide, shapeOf(SlideDeck::titleLetters(seen, m_teacherPage)));
            },
            15000, 200)) {
        *why = QStringLiteral("the teacher's deck shows no slide %1").arg(slide);
        return false;
    }
    return true;
}

void JourneyLateJoiner::theTeacherTurnsToSlideTwo()
{
    QVERIFY2(teacherOpens(m_deckTab, true, QStringLiteral("teacher, deck")),
             "the teacher's deck tab shows no deck");
    QRect page;
    const QImage first = m_deck.settled(m_teacherRoom, QStringLiteral("teacher, slide 1"), &page);
    QVERIFY2(!first.isNull(), "the teacher's deck does not settle");
    m_firstTitle = shapeOf(SlideDeck::titleLetters(first, page));
    QVERIFY2(m_firstTitle > 0, "the teacher's first slide shows no title");

    QVERIFY2(m_deck.typePageNumber(m_teacherRoom, page, 2), qPrintable(m_deck.error()));
    const MemberProcess::Match pageWord
        = said(QStringLiteral("ppt"), QStringLiteral("page"), kTeacher);
    QVERIFY2(!m_journey.watcher()
                  ->waitFor(
                      [&](const QJsonObject &line) {
                          return pageWord(line)
                              && line.value(QStringLiteral("body"))
                                     .toObject()
                                     .value(QStringLiteral("page"))
                                     .toInt(-1)
                              == 1;
                      },
                      15000)
                  .isEmpty(),
             "the class did not hear the teacher's second slide");
    QImage second;
    QVERIFY2(m_journey.waitForPicture(
                 m_teacherRoom, QStringLiteral("teacher, turning"),
                 [&](const QImage &seen) {
                     return ImageProbe::changedPixels(first, seen, SlideDeck::titleOf(page)) > 0;
                 },
                 10000, 250),
             "the teacher's slide title is as before");
    second = m_deck.settled(m_teacherRoom, QStringLiteral("teacher, slide 2"), &page);
    QVERIFY2(!second.isNull(), "the teacher's deck does not settle");
    m_secondTitle = shapeOf(SlideDeck::titleLetters(second, page));
    qInfo("title letters, width over height: first slide %.2f, second %.2f", m_firstTitle,
          m_secondTitle);
    // The journey tells the slides apart by their titles.
    QVERIFY2(qAbs(m_firstTitle - m_secondTitle) > 3 * kTitleShapeSlack * m_secondTitle,
             "the first and second slides' titles are of one shape");
}

void JourneyLateJoiner::theTeacherComesBackToTheWhiteboard()
{
    QVERIFY2(teacherOpens(m_whiteboardTab, false, QStringLiteral("teacher, whiteboard again")),
             "the teacher's whiteboard tab shows no whiteboard");
    QString why;
    QVERIFY2(shows(m_teacherRoom, m_teacherBoard, WhiteboardArea::onStroke(kStroke),
                   QStringLiteral("teacher"), QStringLiteral("stroke"), &why),
             qPrintable(why));
    QVERIFY2(shows(m_teacherRoom, m_teacherBoard,
                   WhiteboardArea::onRectangle(kRectangleFrom, kRectangleTo),
                   QStringLiteral("teacher"), QStringLiteral("rectangle"), &why),
             qPrintable(why));
}

void JourneyLateJoiner::aSecondStudentEnters()
{
    m_late
        = m_journey.startClient(ClientSpec::student(kLateStudent, QStringLiteral("Ben"), kLatePlace)
                                    .inRoom(RoomFile::seatsBeside));
    QVERIFY2(m_late, qPrintable(m_journey.error()));
    m_lateRoom = m_entry.enter(*m_late);
    QVERIFY2(m_lateRoom.isValid(), qPrintable(m_entry.error()));
    for (const TopWindow &other : { m_teacherRoom, m_studentRoom }) {
        QVERIFY(m_lateRoom.geometry.size() != other.geometry.size());
        QVERIFY(!m_lateRoom.geometry.intersects(other.geometry));
    }
    QVERIFY2(!m_journey.watcher()
                  ->waitFor(MemberProcess::event(QStringLiteral("online"), kLateStudent))
                  .isEmpty(),
             "the class did not hear the late student come");
}

void JourneyLateJoiner::theLateStudentSeesTheDrawing()
{
    QVERIFY2(Journey::waitUntil(
                 [&] {
                     return m_late->hasLogged(
                         QRegularExpression(QStringLiteral("show treasure effect")));
                 },
                 20000, 250),
             "the late student was not greeted");
    // The greeting was logged at most 2 s before its line is read (the log is written out
    // every 2 s): it has gone kGreetingMs after that.
    QElapsedTimer sinceGreeted;
    sinceGreeted.start();
    QImage late;
    WhiteboardArea board;
    QVERIFY2(m_journey.waitForPicture(
                 m_lateRoom, QStringLiteral("late student, whiteboard"),
                 [&](const QImage &seen) {
                     late = seen;
                     board = WhiteboardArea::find(seen);
                     return sinceGreeted.elapsed() > kGreetingMs && board.isValid()
                         && board.area().width() > seen.width() / 2;
                 },
                 20000, 250),
             "the late student's board shows no whiteboard");
    qInfo("boards: teacher %d,%d %dx%d, late student %d,%d %dx%d", m_teacherBoard.area().x(),
          m_teacherBoard.area().y(), m_teacherBoard.area().width(), m_teacherBoard.area().height(),
          board.area().x(), board.area().y(), board.area().width(), board.area().height());
    QVERIFY2(board.area().width() != m_teacherBoard.area().width(),
             "the boards are of one size: the journey cannot tell page units from pixels");
    QString why;
    QVERIFY2(shows(m_lateRoom, board, WhiteboardArea::onStroke(kStroke),
                   QStringLiteral("late student"), QStringLiteral("stroke"), &why),
             qPrintable(why));
    QVERIFY2(shows(m_lateRoom, board, WhiteboardArea::onRectangle(kRectangleFrom, kRectangleTo),
                   QStringLiteral("late student"), QStringLiteral("rectangle"), &why),
             qPrintable(why));
}

void JourneyLateJoiner::theLateStudentsClassClockRuns()
{
    const QRect strip = clockStrip(m_lateRoom);
    QImage last = m_journey.capture(m_lateRoom, QStringLiteral("late student, clock"));
    for (int change = 0; change < 2; ++change) {
        // The clock steps once a second.
        QVERIFY2(m_journey.waitForPicture(
                     m_lateRoom, QStringLiteral("late student, clock"),
                     [&](const QImage &seen) {
                         if (ImageProbe::changedPixels(last, seen, strip) == 0)
                             return false;
                         last = seen;
                         return true;
                     },
                     5000, 200),
                 "the late student's class clock stands");
    }
}

void JourneyLateJoiner::theLateStudentFollowsToSlideTwo()
{
    QVERIFY2(teacherOpens(m_deckTab, true, QStringLiteral("teacher, deck again")),
             "the teacher's deck tab shows no deck");
    // The late student's board turns to the deck, which loads and goes to the slide.
    const auto nearSecond = [&](double title) {
        return qAbs(title - m_secondTitle) <= kTitleShapeSlack * m_secondTitle;
    };
    QRect page;
    double title = 0.0;
    const bool turned = m_journey.waitForPicture(
        m_lateRoom, QStringLiteral("late student, deck"),
        [&](const QImage &seen) {
            page = SlideDeck::pageOf(seen);
            title = page.isNull() ? 0.0 : shapeOf(SlideDeck::titleLetters(seen, page));
            return nearSecond(title);
        },
        30000, 250);
    const QString shapes = QStringLiteral("(its title's letters %1 times as wide as high, the "
                                          "teacher's first slide's %2, his second's %3)")
                               .arg(title, 0, 'f', 2)
                               .arg(m_firstTitle, 0, 'f', 2)
                               .arg(m_secondTitle, 0, 'f', 2);
    QVERIFY2(turned,
             qPrintable(QStringLiteral("the late student's deck shows no second slide ") + shapes));
    const QImage late = m_deck.settled(m_lateRoom, QStringLiteral("late student, slide 2"), &page);
    QVERIFY2(!late.isNull(), "the late student's deck does not settle");
    title = shapeOf(SlideDeck::titleLetters(late, page));
    QVERIFY2(
        nearSecond(title),
        qPrintable(QStringLiteral("the late student's deck leaves the second slide ") + shapes));
}

// The late student leaves; the teacher, on his second slide, draws a stroke there and
// another on the first slide, and goes back to the second.
void JourneyLateJoiner::theTeacherDrawsOnTwoSlides()
{
    QVERIFY2(m_late->terminate(30000), "the late student's program did not end");
    QVERIFY2(!m_journey.watcher()
                  ->waitFor(MemberProcess::event(QStringLiteral("offline"), kLateStudent))
                  .isEmpty(),
             "the class did not hear the late student leave");
    const QImage second
        = m_deck.settled(m_teacherRoom, QStringLiteral("teacher, slide 2"), &m_teacherPage);
    QVERIFY2(!second.isNull(), "the teacher's deck does not settle");
    QVERIFY2(isSlide(2, shapeOf(SlideDeck::titleLetters(second, m_teacherPage))),
             "the teacher's deck is not on the second slide");
    const WhiteboardArea slide(m_teacherPage);
    QString why;
    QVERIFY2(teacherDrawsStroke(slide, kSlideTwoStroke, QStringLiteral("slide 2's stroke"), &why),
             qPrintable(why));
    QVERIFY2(teacherTurnsTo(1, &why), qPrintable(why));
    QVERIFY2(teacherDrawsStroke(slide, kSlideOneStroke, QStringLiteral("slide 1's stroke"), &why),
             qPrintable(why));
    QVERIFY2(teacherTurnsTo(2, &why), qPrintable(why));
    QVERIFY2(shows(m_teacherRoom, slide, WhiteboardArea::onStroke(kSlideTwoStroke),
                   QStringLiteral("teacher"), QStringLiteral("slide 2's stroke again"), &why),
             qPrintable(why));
}

// The late student comes again while the teacher is on the second slide; as soon as the
// class hears him join, the teacher turns to the first slide.  From the moment the
// teacher's deck shows the first slide's title, his board never shows the second slide's
// stroke, and comes to show the first slide's; the late student's shows the same.
void JourneyLateJoiner::theLateStudentComesAgainAsTheTeacherTurns()
{
    MemberProcess *watcher = m_journey.watcher();
    const MemberProcess::Match joined
        = MemberProcess::event(QStringLiteral("online"), kLateStudent);
    const int joins = watcher->count(joined);
    QVERIFY2(m_journey.restartClient(m_late), qPrintable(m_journey.error()));
    m_lateRoom = m_entry.enter(*m_late);
    QVERIFY2(m_lateRoom.isValid(), qPrintable(m_entry.error()));
    int heard = 0;
    QVERIFY2(
        !watcher
             ->waitFor([&](const QJsonObject &line) { return joined(line) && ++heard > joins; },
                       20000)
             .isEmpty(),
        "the class did not hear the late student come again");

    const WhiteboardArea slide(m_teacherPage);
    const QVector<QPointF> secondDrawing = WhiteboardArea::onStroke(kSlideTwoStroke);
    const QVector<QPointF> firstDrawing = WhiteboardArea::onStroke(kSlideOneStroke);
    QElapsedTimer sinceTurn;
    sinceTurn.start();
    QVERIFY2(m_deck.typePageNumber(m_teacherRoom, m_teacherPage, 1), qPrintable(m_deck.error()));
    bool onFirst = false;
    bool firstDrawn = false;
    QImage wrong;
    std::optional<QPointF> wrongPoint;
    QImage last;
    Journey::waitUntil(
        [&] {
            last = m_journey.screen().capture(m_teacherRoom.id);
            if (!onFirst)
                onFirst = isSlide(1, shapeOf(SlideDeck::titleLetters(last, m_teacherPage)));
            if (onFirst) {
                if (!wrongPoint) {
                    wrongPoint = shownPoint(slide, last, secondDrawing, kOrange);
                    if (wrongPoint)
                        wrong = last;
                }
                firstDrawn = !slide.missingPoint(last, firstDrawing, kOrange);
            }
            return sinceTurn.elapsed() > kWatchTurnMs && onFirst && firstDrawn;
        },
        kWatchTurnMs + 15000, 100);
    m_journey.keep(QStringLiteral("teacher, slide 1 as the late student came"), last);
    if (wrongPoint)
        m_journey.keep(QStringLiteral("teacher, slide 1 with slide 2's drawing"), wrong);
    QVERIFY2(onFirst, "the teacher's deck did not turn to the first slide");
    QVERIFY2(!wrongPoint,
             qPrintable(QStringLiteral("the teacher's first slide showed the second slide's "
                                       "stroke (at its page point %1)")
                            .arg(text(*wrongPoint))));
    QVERIFY2(firstDrawn, "the teacher's first slide does not show its own stroke");
    QVERIFY2(watcher->count(pageWord(0)) > 0, "the class did not hear the first slide");

    // The late student's deck follows to the first slide, with its drawing.
    QRect latePage;
    QVERIFY2(m_journey.waitForPicture(
                 m_lateRoom, QStringLiteral("late student, slide 1"),
                 [&](const QImage &seen) {
                     latePage = SlideDeck::pageOf(seen);
                     if (latePage.isNull()
                         || !isSlide(1, shapeOf(SlideDeck::titleLetters(seen, latePage))))
                         return false;
                     const WhiteboardArea board(latePage);
                     return !board.missingPoint(seen, firstDrawing, kOrange)
                         && !shownPoint(board, seen, secondDrawing, kOrange);
                 },
                 30000, 250),
             "the late student's deck does not show the first slide with its own stroke alone");
}

void JourneyLateJoiner::allEndAsTheyLeave()
{
    MemberProcess *watcher = m_journey.watcher();
    for (ClassClient *client : { m_late, m_student, m_teacher }) {
        QVERIFY2(client->terminate(30000), qPrintable(client->name() + " did not end"));
        QCOMPARE(client->exitCode(), 0);
        QVERIFY2(
            !watcher
                 ->waitFor(MemberProcess::event(QStringLiteral("offline"), client->spec().userId))
                 .isEmpty(),
            qPrintable(client->name() + " did not leave the class"));
    }
}

QTEST_GUILESS_MAIN(JourneyLateJoiner)
#include "tst_journey_latejoiner.moc"
