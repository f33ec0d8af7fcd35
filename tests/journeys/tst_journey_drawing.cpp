// Journeys 2 and 3, drawing.  2: on the whiteboard tab the teacher draws a pen stroke, a
// rectangle (the pen menu's rectangle) and a text with the tool bar and the mouse; each
// appears on the student's board at the same page place (a page is 1240 units across the
// board, from its top-left corner, in every window), also after the student's window is
// resized; the tool bar's eraser wipes the stroke off both boards and undo brings it
// back; the tool bar's undo takes them off both boards again.  3: back on the slides
// the teacher gives the student the pen from his seat; the student takes it by his pen
// button and draws, and the teacher sees the stroke at the same page place.  Driven by X
// input only; judged by the colours of the windows' captures at computed page places and
// by what a watching member hears.  Then the teacher turns the slide: the pens given for it
// are taken back, and he and the student are told so.  He gives the pen again and opens
// the screen share's picker: the pens are taken back for the share, and both are told.

#include "toolboxmenu.h"
#include "boardtabmenu.h"
#include "classroomentry.h"
#include "imageprobe.h"
#include "journeycase.h"
#include "slidedeck.h"
#include "tilecontrols.h"
#include "whiteboardarea.h"
#include "platform/roomcore/broker/memberprocess.h"

#include <QJsonObject>
#include <QRegularExpression>
#include <QTest>

#include <optional>

namespace {

// Side by side, of other sizes than the other journeys'; the student's window is resized
// to the third size later.
const QRect kTeacherPlace(0, 0, 1280, 760);
const QRect kStudentPlace(1320, 30, 1160, 700);
const QRect kStudentResized(1320, 30, 1250, 800);
const QString kStudent = QStringLiteral("s-2001");

// The pen's and the text's colour until the teacher picks another.
const QColor kOrange = QColor::fromRgba(0xFFFD5722);

// Our pictures as the program draws them at the journeys' 96 dpi: the tab icon of the
// slide deck and of the whiteboard, the tool bar's buttons (82 x 68 or 68 x 68 drawn at
// half size) and the pen menu's rectangle style (48 x 48 at 24 x 24).
const char kTabIcon[] = ":/board/res/default/board/tab/whiteboard.png";
const char kPenButton[] = ":/toolbar/res/default/toolbar/ic_pencil_click.png";
const char kTextButton[] = ":/toolbar/res/default/toolbar/ic_text_normal.png";
const char kEraserButton[] = ":/toolbar/res/default/toolbar/ic_eraser_normal.png";
const char kUndoButton[] = ":/toolbar/res/default/toolbar/ic_return_normal.png";
const char kRectangleStyle[] = ":/toolbar/res/default/toolbar/pensubmenu/pen_style_3_normal.png";
const QSize kWideButtonDrawn(41, 34);
const QSize kButtonDrawn(34, 34);
// The tool bar's row: the pen (41 wide), the eraser (34), the text (41) and undo (34),
// 3 pixels apart; their pictures (except the chosen pen's) are translucent on the bar's
// face.
const int kEraserFromPen = 41 + 3;
const int kTextFromPen = 41 + 3 + 34 + 3;
const int kUndoFromPen = kTextFromPen + 41 + 3;
const QSize kStyleDrawn(24, 24);
// The menu's styles are translucent on its face, 90 % dark over the white board.
const QColor kMenuBehind(37, 34, 52);

// What the teacher draws, in page units: away from the lines along which a board's
// edges are looked for (WhiteboardArea::find) and from the teacher's tool bar.
const QVector<QPointF> kStroke { { 150, 300 }, { 250, 260 }, { 350, 320 }, { 450, 280 } };
const QPointF kRectangleFrom(550, 260);
const QPointF kRectangleTo(800, 420);
const QPointF kTextAt(200, 420);
const QString kText = QStringLiteral("Hi");
// Where the text lands: the text box holds it below and right of the press.
const QRectF kTextArea(170, 390, 300, 120);
// Where the teacher clicks to leave the text: empty board.
const QPointF kAwayFromText(700, 520);

// The seats stand in a column right of the teacher's board, 200 x 150 each, 158 apart,
// the teacher's own first; a student's seat shows its control layer while the pointer
// rests on it, with its pen button on the slides (TileControls).
const int kSeatFromBoard = 8;
const int kFirstSeatTop = 41;
const int kSeatStep = 158;
const QSize kSeatSize(200, 150);
const int kStudentSeats = 2; // the student's and the watcher's
// The teacher's word on a student's pen.
// The teacher's pointer as the others are told of it, and where it first comes onto the
// board, in page units.
const MemberProcess::Match cursorWord = [](const QJsonObject &line) {
    return line.value(QStringLiteral("topic")).toString() == QLatin1String("board")
        && line.value(QStringLiteral("type")).toString() == QLatin1String("cursor");
};
const QPointF kPointerAt(620, 200);
const MemberProcess::Match penWord = [](const QJsonObject &line) {
    return line.value(QStringLiteral("topic")).toString() == QLatin1String("board")
        && line.value(QStringLiteral("type")).toString() == QLatin1String("penauth");
};
// The student's pen button (42 x 54 drawn at 21 x 27) and what he draws with it on the
// slide, in page units.
const char kStudentPen[] = ":/board/res/default/board/ic_stu_pen_o.png";
const QSize kStudentPenDrawn(21, 27);
// The tab menu opens 5 px below the pointer, centred on it; its first entry ("屏幕分享") is
// 35 px high below a 10 px margin, the second shows the menu's face.  The share's picker
// is 728 x 567.
const QPoint kMenuFaceFromPointer(40, 67);
const QSize kPickerSize(728, 567);
// His first stroke starts this far (in pixels) right of his pen button's picture and below
// its top, where a child draws next to the button he clicked, and goes on by these page
// steps.
const QPoint kBesidePen(40, 20);
const QVector<QPointF> kFirstStrokeSteps { { 0, 0 }, { 60, 30 }, { 120, -10 }, { 180, 40 } };
const QVector<QPointF> kStudentStroke { { 400, 460 }, { 500, 410 }, { 600, 470 }, { 700, 430 } };

QString text(const QPointF &point)
{
    return QStringLiteral("(%1, %2)").arg(point.x()).arg(point.y());
}

// The smallest rectangle holding every orange pixel inside the area; empty when none.
QRect orangeBounds(const QImage &capture, const QRect &area)
{
    QRect bounds;
    const QRect within = area.intersected(capture.rect());
    for (int y = within.top(); y <= within.bottom(); ++y)
        for (int x = within.left(); x <= within.right(); ++x)
            if (ImageProbe::isAlike(ImageProbe::colorAt(capture, QPoint(x, y)), kOrange))
                bounds |= QRect(x, y, 1, 1);
    return bounds;
}

} // namespace

class JourneyDrawing : public JourneyCase
{
    Q_OBJECT
public:
    JourneyDrawing()
        : JourneyCase(QStringLiteral("drawing"))
    { }

private slots:
    void initTestCase();
    void bothEnterTheClassroom();
    void theTeacherOpensTheWhiteboard();
    void theTeachersPointerComesOntoTheBoard();
    void theTeacherDrawsAStroke();
    void theTeacherErasesTheStrokeAndTakesItBack();
    void theTeacherDrawsARectangle();
    void theTeacherWritesAText();
    void theStudentsWindowIsResized();
    void theTeacherUndoesTheDrawing();
    void theTeacherGivesTheStudentThePen();
    void theStudentDrawsWithThePen();
    void theTeacherTurnsTheSlideAndBothAreTold();
    void theSharePickerTakesThePenAndBothAreTold();

private:
    // A place of the teacher's board on the screen.
    QPoint teacherScreen(const QPointF &page) const;
    // The button's picture in the lower part of the teacher's window, where the tool bar
    // and its menus are; null when it does not show within the time.
    QRect findTeacherButton(const char *resource, const QSize &drawn,
                            const QColor &behind = QColor());
    // The tool bar's button whose left edge is the given distance right of the pen
    // button's (m_penButton), checked for its picture; null when it does not show it.
    QRect teacherButtonBesidePen(int fromPen, const char *resource, const QSize &drawn);
    // What the teacher's next word on a pen says, after the given number of words (its
    // body: "userId", "authorised"); empty when none comes.
    QJsonObject nextPenWord(int wordsBefore);
    // From the seat column, gives the student the pen on the slide on show (a pen given to
    // another member is taken back); empty, or the reason it could not.
    QString giveTheStudentThePen();
    // Waits until the student's pen button shows (shown) or has gone; false otherwise.
    bool studentsPenButton(bool shown, const QString &what);
    // Waits until both boards show orange at every page point; false with the reason.
    bool bothShow(const QVector<QPointF> &points, const QString &what, QString *why);
    // Waits until neither board shows orange in the page area.
    bool neitherShows(const QRectF &pageArea, const QString &what, QString *why);
    // Waits until both windows show the text at the same page place.
    bool bothShowTheText(QString *why);

    WhiteboardArea m_teacherBoard;
    WhiteboardArea m_studentBoard;
    // The tool bar's pen button, in the teacher's window, found while the pen is chosen
    // (its picture is translucent once another tool is).
    QRect m_penButton;
    // The slide deck's tab, in the teacher's window.
    QRect m_deckTab;
};

void JourneyDrawing::initTestCase()
{
    QVERIFY2(startClass(ClientSpec::teacher(kTeacherPlace).inRoom(RoomFile::seatsBeside),
                        ClientSpec::student(kStudent, QStringLiteral("Ada"), kStudentPlace)
                            .inRoom(RoomFile::seatsBeside)),
             qPrintable(error()));
}

QPoint JourneyDrawing::teacherScreen(const QPointF &page) const
{
    return m_teacherRoom.geometry.topLeft() + m_teacherBoard.pointOf(page);
}

QRect JourneyDrawing::findTeacherButton(const char *resource, const QSize &drawn,
                                        const QColor &behind)
{
    const QImage icon = ImageProbe::resourceImage(QLatin1String(resource), drawn);
    const QSize size = m_teacherRoom.geometry.size();
    const QRect lower(0, size.height() / 2, size.width(), size.height() / 2);
    QRect found;
    QImage teacher;
    Journey::waitUntil(
        [&] {
            teacher = m_journey.screen().capture(m_teacherRoom.id);
            found
                = ImageProbe::findIcon(teacher, icon, lower, ImageProbe::kDefaultTolerance, behind);
            return !found.isNull();
        },
        10000, 200);
    if (found.isNull())
        m_journey.keep(QStringLiteral("teacher, no button"), teacher);
    return found;
}

QRect JourneyDrawing::teacherButtonBesidePen(int fromPen, const char *resource, const QSize &drawn)
{
    const QRect place(m_penButton.topLeft() + QPoint(fromPen, 0), drawn);
    const QImage teacher = m_journey.screen().capture(m_teacherRoom.id);
    // The bar's face beside the picture, inside the button.
    const QColor face = ImageProbe::colorAt(teacher, place.topLeft() + QPoint(1, 1));
    const QRect found
        = ImageProbe::findIcon(teacher, ImageProbe::resourceImage(QLatin1String(resource), drawn),
                               place.adjusted(-2, -2, 2, 2), ImageProbe::kDefaultTolerance, face);
    if (found.isNull())
        m_journey.keep(QStringLiteral("teacher, no button beside the pen"), teacher);
    return found;
}

bool JourneyDrawing::bothShow(const QVector<QPointF> &points, const QString &what, QString *why)
{
    const struct
    {
        QString who;
        const TopWindow &room;
        const WhiteboardArea &board;
    } sides[] = { { QStringLiteral("teacher"), m_teacherRoom, m_teacherBoard },
                  { QStringLiteral("student"), m_studentRoom, m_studentBoard } };
    for (const auto &side : sides) {
        QImage capture;
        std::optional<QPointF> missing;
        Journey::waitUntil(
            [&] {
                capture = m_journey.screen().capture(side.room.id);
                missing = side.board.missingPoint(capture, points, kOrange);
                return !missing;
            },
            10000, 200);
        m_journey.keep(side.who + QStringLiteral(", ") + what, capture);
        if (missing) {
            *why = QStringLiteral("the %1's board shows no %2 at the page point %3 (pixel %4)")
                       .arg(side.who, what, text(*missing), text(side.board.pixelOf(*missing)));
            return false;
        }
    }
    return true;
}

bool JourneyDrawing::neitherShows(const QRectF &pageArea, const QString &what, QString *why)
{
    const struct
    {
        QString who;
        const TopWindow &room;
        const WhiteboardArea &board;
    } sides[] = { { QStringLiteral("teacher"), m_teacherRoom, m_teacherBoard },
                  { QStringLiteral("student"), m_studentRoom, m_studentBoard } };
    for (const auto &side : sides) {
        QImage capture;
        const QRect area = side.board.rectOf(pageArea);
        const bool gone = Journey::waitUntil(
            [&] {
                capture = m_journey.screen().capture(side.room.id);
                return ImageProbe::pixelsLike(capture, area, kOrange) == 0;
            },
            10000, 200);
        m_journey.keep(side.who + QStringLiteral(", no ") + what, capture);
        if (!gone) {
            *why = QStringLiteral("the %1's board still shows the %2").arg(side.who, what);
            return false;
        }
    }
    return true;
}

bool JourneyDrawing::bothShowTheText(QString *why)
{
    QRectF teacherText;
    QRectF studentText;
    QImage teacher;
    QImage student;
    // The text's glyphs as a page rectangle, on the two boards; they agree to 2 pixels
    // of the student's board at each corner (the fonts' sizes are rounded to whole
    // pixels on each board).
    const double within = (WhiteboardArea::kWithinPixels + 1) / m_studentBoard.scale();
    const auto pageBounds = [](const QImage &capture, const WhiteboardArea &board) {
        const QRect bounds = orangeBounds(capture, board.rectOf(kTextArea));
        if (bounds.isEmpty())
            return QRectF();
        return QRectF(board.pageOf(bounds.topLeft()),
                      board.pageOf(bounds.bottomRight() + QPoint(1, 1)));
    };
    const bool same = Journey::waitUntil(
        [&] {
            teacher = m_journey.screen().capture(m_teacherRoom.id);
            student = m_journey.screen().capture(m_studentRoom.id);
            teacherText = pageBounds(teacher, m_teacherBoard);
            studentText = pageBounds(student, m_studentBoard);
            return !teacherText.isNull() && !studentText.isNull()
                && qAbs(teacherText.left() - studentText.left()) <= within
                && qAbs(teacherText.top() - studentText.top()) <= within
                && qAbs(teacherText.right() - studentText.right()) <= within
                && qAbs(teacherText.bottom() - studentText.bottom()) <= within;
        },
        10000, 250);
    m_journey.keep(QStringLiteral("teacher, text"), teacher);
    m_journey.keep(QStringLiteral("student, text"), student);
    if (!same) {
        const auto rect = [](const QRectF &r) {
            return r.isNull()
                ? QStringLiteral("nothing")
                : QStringLiteral("%1 to %2").arg(text(r.topLeft()), text(r.bottomRight()));
        };
        *why = QStringLiteral("the teacher's text covers %1 of the page, the student's %2")
                   .arg(rect(teacherText), rect(studentText));
    }
    return same;
}

void JourneyDrawing::bothEnterTheClassroom()
{
    QVERIFY2(enterClassroom(), qPrintable(error()));
}

void JourneyDrawing::theTeacherOpensTheWhiteboard()
{
    // The tab bar shows the slide deck's tab first and the whiteboard's after it, both
    // with the same icon; the deck's tab comes a moment after the classroom.
    const QImage icon = ImageProbe::resourceImage(QLatin1String(kTabIcon));
    const QRect tabBar(0, 32, m_teacherRoom.geometry.width(), 100);
    QImage teacher;
    QRect whiteboardTab;
    const bool tabs = Journey::waitUntil(
        [&] {
            teacher = m_journey.screen().capture(m_teacherRoom.id);
            m_deckTab = ImageProbe::findIcon(teacher, icon, tabBar);
            if (m_deckTab.isNull())
                return false;
            whiteboardTab = ImageProbe::findIcon(
                teacher, icon, tabBar.adjusted(m_deckTab.right() + 1 - tabBar.left(), 0, 0, 0));
            return !whiteboardTab.isNull();
        },
        30000, 250);
    m_journey.keep(QStringLiteral("teacher, tabs"), teacher);
    QVERIFY2(tabs, "the teacher's tab bar shows no deck and whiteboard tabs");
    m_journey.screen().click(m_teacherRoom.geometry.topLeft() + whiteboardTab.center());

    // The student's greeting (a box over the middle of his board, a few seconds after he
    // entered, once per class) has come: the board is looked at after it went.
    QVERIFY2(Journey::waitUntil(
                 [&] {
                     return m_student->hasLogged(
                         QRegularExpression(QStringLiteral("show treasure effect")));
                 },
                 20000, 250),
             "the student was not greeted");
    // Both show the empty whiteboard, of the sizes their windows give them.
    for (auto side : { std::make_pair(&m_teacherRoom, &m_teacherBoard),
                       std::make_pair(&m_studentRoom, &m_studentBoard) }) {
        QImage capture;
        const bool empty = Journey::waitUntil(
            [&] {
                capture = m_journey.screen().capture(side.first->id);
                *side.second = WhiteboardArea::find(capture);
                if (!side.second->isValid())
                    return false;
                // The upper two thirds of the board (the teacher's tool bar is lower).
                QRect upper = side.second->area();
                upper.setHeight(upper.height() * 2 / 3);
                return ImageProbe::pixelsLike(capture, upper, Qt::white, 6)
                    == upper.width() * upper.height();
            },
            20000, 250);
        m_journey.keep(side.first == &m_teacherRoom ? QStringLiteral("teacher, whiteboard")
                                                    : QStringLiteral("student, whiteboard"),
                       capture);
        QVERIFY2(empty, "a board shows no empty whiteboard");
    }
    QVERIFY2(m_teacherBoard.area().width() != m_studentBoard.area().width(),
             "the boards are of one size: the journey cannot tell page units from pixels");
    qInfo("boards: teacher %d,%d %dx%d, student %d,%d %dx%d", m_teacherBoard.area().x(),
          m_teacherBoard.area().y(), m_teacherBoard.area().width(), m_teacherBoard.area().height(),
          m_studentBoard.area().x(), m_studentBoard.area().y(), m_studentBoard.area().width(),
          m_studentBoard.area().height());
}

// The students see the teacher's pen where his pointer is from the moment it shows: the
// first word that shows it already says where it came onto the board.
void JourneyDrawing::theTeachersPointerComesOntoTheBoard()
{
    MemberProcess *watcher = m_journey.watcher();
    QVERIFY(watcher);
    // Off the board first (over the tab bar, where the tab's click left it), then onto it in
    // one move; a word that hides the pointer may come between.
    m_journey.screen().moveMouse(m_teacherRoom.geometry.topLeft() + QPoint(300, 45));
    watcher->log(); // reads what the watcher heard so far
    const int wordsBefore = watcher->count(cursorWord);
    m_journey.screen().moveMouse(teacherScreen(kPointerAt));
    auto near = [](const QJsonObject &body) {
        return qAbs(body.value(QStringLiteral("x")).toDouble() - kPointerAt.x()) < 12
            && qAbs(body.value(QStringLiteral("y")).toDouble() - kPointerAt.y()) < 12;
    };
    int words = 0;
    const QJsonObject placed = watcher->waitFor(
        [&](const QJsonObject &line) {
            return cursorWord(line) && ++words > wordsBefore
                && near(line.value(QStringLiteral("body")).toObject());
        },
        10000);
    QVERIFY2(!placed.isEmpty(),
             "no word placed the teacher's pointer where it came onto the board");
    const QVector<QJsonObject> lines = watcher->lines();
    int seen = 0;
    for (const QJsonObject &line : lines) {
        if (!cursorWord(line) || ++seen <= wordsBefore)
            continue;
        const QJsonObject body = line.value(QStringLiteral("body")).toObject();
        if (body.value(QStringLiteral("visible")).toBool())
            QVERIFY2(near(body),
                     qPrintable(QStringLiteral("the teacher's pointer showed at (%1, %2) before "
                                               "it came onto the board at %3")
                                    .arg(body.value(QStringLiteral("x")).toDouble())
                                    .arg(body.value(QStringLiteral("y")).toDouble())
                                    .arg(text(kPointerAt))));
        if (line == placed)
            break;
    }
}

void JourneyDrawing::theTeacherDrawsAStroke()
{
    // The pen is the tool the teacher starts with.
    QString why;
    QVERIFY2(m_teacherBoard.drawStroke(m_journey.screen(), m_teacherRoom, kStroke, kOrange, &why),
             qPrintable(why));
    QVERIFY2(bothShow(WhiteboardArea::onStroke(kStroke), QStringLiteral("stroke"), &why),
             qPrintable(why));
}

void JourneyDrawing::theTeacherErasesTheStrokeAndTakesItBack()
{
    m_penButton = findTeacherButton(kPenButton, kWideButtonDrawn);
    QVERIFY2(!m_penButton.isNull(), "the teacher's tool bar shows no chosen pen");
    const QRect eraser = teacherButtonBesidePen(kEraserFromPen, kEraserButton, kButtonDrawn);
    QVERIFY2(!eraser.isNull(), "the teacher's tool bar shows no eraser");
    m_journey.screen().click(m_teacherRoom.geometry.topLeft() + eraser.center());
    // Wiped along the stroke: the first touch takes it off both boards.
    QVector<QPoint> wipe;
    for (const QPointF &point : kStroke)
        wipe.append(teacherScreen(point));
    m_journey.screen().drag(wipe);
    QString why;
    QVERIFY2(neitherShows(QRectF(100, 220, 400, 140), QStringLiteral("erased stroke"), &why),
             qPrintable(why));
    // Undo brings it back for both.
    const QRect undo = teacherButtonBesidePen(kUndoFromPen, kUndoButton, kButtonDrawn);
    QVERIFY2(!undo.isNull(), "the teacher's undo button is not enabled");
    m_journey.screen().click(m_teacherRoom.geometry.topLeft() + undo.center());
    QVERIFY2(bothShow(WhiteboardArea::onStroke(kStroke), QStringLiteral("stroke again"), &why),
             qPrintable(why));
    // The pen again, for what follows; the pointer leaves the bar, so that coming back
    // onto the pen opens its menu.
    m_journey.screen().click(m_teacherRoom.geometry.topLeft() + m_penButton.center());
    m_journey.screen().moveMouse(teacherScreen(kAwayFromText));
}

void JourneyDrawing::theTeacherDrawsARectangle()
{
    // The pen menu opens while the pointer rests on the pen button.
    m_penButton = findTeacherButton(kPenButton, kWideButtonDrawn);
    QVERIFY2(!m_penButton.isNull(), "the teacher's tool bar shows no chosen pen");
    m_journey.screen().moveMouse(m_teacherRoom.geometry.topLeft() + m_penButton.center());
    const QRect rectangle = findTeacherButton(kRectangleStyle, kStyleDrawn, kMenuBehind);
    QVERIFY2(!rectangle.isNull(), "the pen menu shows no rectangle");
    m_journey.screen().click(m_teacherRoom.geometry.topLeft() + rectangle.center());
    m_journey.screen().drag({ teacherScreen(kRectangleFrom),
                              teacherScreen((kRectangleFrom + kRectangleTo) / 2),
                              teacherScreen(kRectangleTo) });
    QString why;
    QVERIFY2(bothShow(WhiteboardArea::onRectangle(kRectangleFrom, kRectangleTo),
                      QStringLiteral("rectangle"), &why),
             qPrintable(why));
}

void JourneyDrawing::theTeacherWritesAText()
{
    const QRect textButton = teacherButtonBesidePen(kTextFromPen, kTextButton, kWideButtonDrawn);
    QVERIFY2(!textButton.isNull(), "the teacher's tool bar shows no text button");
    m_journey.screen().click(m_teacherRoom.geometry.topLeft() + textButton.center());
    m_journey.screen().click(teacherScreen(kTextAt));
    m_journey.screen().focus(m_teacherRoom.id);
    m_journey.screen().typeText(kText);
    // Clicking elsewhere ends the text (a new, empty box there goes without a word).
    m_journey.screen().click(teacherScreen(kAwayFromText));
    QString why;
    QVERIFY2(bothShowTheText(&why), qPrintable(why));
}

void JourneyDrawing::theStudentsWindowIsResized()
{
    m_journey.screen().moveResize(m_studentRoom.id, kStudentResized);
    const WhiteboardArea before = m_studentBoard;
    QImage student;
    QVERIFY2(Journey::waitUntil(
                 [&] {
                     m_studentRoom = m_journey.screen().window(m_studentRoom.id);
                     if (m_studentRoom.geometry != kStudentResized)
                         return false;
                     student = m_journey.screen().capture(m_studentRoom.id);
                     m_studentBoard = WhiteboardArea::find(student);
                     return m_studentBoard.isValid()
                         && m_studentBoard.area().width() > before.area().width();
                 },
                 10000, 250),
             "the student's board does not grow with his window");
    m_journey.keep(QStringLiteral("student, resized"), student);
    QString why;
    QVERIFY2(bothShow(WhiteboardArea::onStroke(kStroke), QStringLiteral("stroke"), &why),
             qPrintable(why));
    QVERIFY2(bothShow(WhiteboardArea::onRectangle(kRectangleFrom, kRectangleTo),
                      QStringLiteral("rectangle"), &why),
             qPrintable(why));
    QVERIFY2(bothShowTheText(&why), qPrintable(why));
}

void JourneyDrawing::theTeacherUndoesTheDrawing()
{
    const QRect undo = teacherButtonBesidePen(kUndoFromPen, kUndoButton, kButtonDrawn);
    QVERIFY2(!undo.isNull(), "the teacher's undo button is not enabled");
    const QPoint undoAt = m_teacherRoom.geometry.topLeft() + undo.center();
    QString why;
    // The newest first.
    m_journey.screen().click(undoAt);
    QVERIFY2(neitherShows(kTextArea, QStringLiteral("text"), &why), qPrintable(why));
    m_journey.screen().click(undoAt);
    QVERIFY2(neitherShows(QRectF(kRectangleFrom, kRectangleTo).adjusted(-10, -10, 10, 10),
                          QStringLiteral("rectangle"), &why),
             qPrintable(why));
    // The stroke is still there.
    QVERIFY2(bothShow(WhiteboardArea::onStroke(kStroke), QStringLiteral("stroke"), &why),
             qPrintable(why));
    m_journey.screen().click(undoAt);
    QVERIFY2(neitherShows(QRectF(100, 220, 400, 140), QStringLiteral("stroke"), &why),
             qPrintable(why));
}

QJsonObject JourneyDrawing::nextPenWord(int wordsBefore)
{
    int words = 0;
    return m_journey.watcher()
        ->waitFor([&](const QJsonObject &line) { return penWord(line) && ++words > wordsBefore; })
        .value(QStringLiteral("body"))
        .toObject();
}

void JourneyDrawing::theTeacherGivesTheStudentThePen()
{
    // The pen is given on the slides: the teacher goes back to the deck's tab.
    ScreenDriver &screen = m_journey.screen();
    screen.click(m_teacherRoom.geometry.topLeft() + m_deckTab.center());
    QImage teacher;
    QVERIFY2(Journey::waitUntil(
                 [&] {
                     teacher = screen.capture(m_teacherRoom.id);
                     QRect upper = m_teacherBoard.area();
                     upper.setHeight(upper.height() / 2);
                     return ImageProbe::pixelsLike(teacher, upper, Qt::white, 6)
                         < upper.width() * upper.height() / 2;
                 },
                 10000, 200),
             "the teacher's board does not show the slides");
    m_journey.keep(QStringLiteral("teacher, slides"), teacher);

    QString why = giveTheStudentThePen();
    QVERIFY2(why.isEmpty(), qPrintable(why));
}

QString JourneyDrawing::giveTheStudentThePen()
{
    ScreenDriver &screen = m_journey.screen();
    QImage teacher;
    // The students' seats (below the teacher's own in the column right of the board) show
    // their pen buttons while the pointer rests on them; the seats stand in the order the
    // students came, which the teacher tells by their names: the journey tells by the word
    // the class hears, and takes a pen given to another back.
    const MemberProcess *watcher = m_journey.watcher();
    for (int place = 1; place <= kStudentSeats; ++place) {
        const QRect seat(m_teacherBoard.area().right() + kSeatFromBoard,
                         kFirstSeatTop + place * kSeatStep, kSeatSize.width(), kSeatSize.height());
        const QRect trophy = TileControls::hover(m_journey, m_teacherRoom, seat, &teacher, 5000);
        m_journey.keep(QStringLiteral("teacher, seat controls"), teacher);
        if (trophy.isNull())
            return QStringLiteral("seat %1 shows no controls").arg(place);
        // A member whose device takes no pen (the watching member) is offered none.
        const QRect penButton = TileControls::penToGive(teacher, seat, trophy);
        if (penButton.isNull())
            continue;
        const QPoint penAt = m_teacherRoom.geometry.topLeft() + penButton.center();
        const int wordsBefore = watcher->count(penWord);
        screen.click(penAt);
        const QJsonObject word = nextPenWord(wordsBefore);
        // A member whose device takes no pen (the watching member) is given none: the class
        // hears nothing, and the next seat is tried.
        if (word.isEmpty())
            continue;
        if (!word.value(QStringLiteral("authorised")).toBool())
            return QStringLiteral("seat %1's pen button took a pen back").arg(place);
        if (word.value(QStringLiteral("userId")).toString() == kStudent)
            return QString();
        screen.click(penAt);
        if (nextPenWord(wordsBefore + 1).isEmpty())
            return QStringLiteral("the class did not hear the pen taken back");
    }
    return QStringLiteral("no seat gives the student the pen");
}

void JourneyDrawing::theStudentDrawsWithThePen()
{
    // The student's pen button shows at his board's left edge once he holds the pen; he
    // takes the pen by it.
    ScreenDriver &screen = m_journey.screen();
    const QImage pen = ImageProbe::resourceImage(QLatin1String(kStudentPen), kStudentPenDrawn);
    QImage student;
    QRect penButton;
    const QRect left(0, m_studentRoom.geometry.height() / 3, m_studentBoard.area().left() + 120,
                     m_studentRoom.geometry.height() * 2 / 3);
    const bool shown = Journey::waitUntil(
        [&] {
            student = screen.capture(m_studentRoom.id);
            penButton = ImageProbe::findIcon(student, pen, left);
            return !penButton.isNull();
        },
        10000, 200);
    m_journey.keep(QStringLiteral("student, pen button"), student);
    QVERIFY2(shown, "the student's board shows no pen button");
    // He clicks the button's word "画笔" under the picture (8 pixels below it, about 16
    // high), as a child does, and draws at once right beside his buttons, where the pen
    // menu opened while his pointer rested on the button: his first stroke must show.
    const QPoint word(penButton.center().x(), penButton.bottom() + 1 + 8 + 8);
    screen.click(m_studentRoom.geometry.topLeft() + word);
    const QPointF besideButton = m_studentBoard.pageOf(
        QPointF(penButton.right() + 1 + kBesidePen.x(), penButton.top() + kBesidePen.y()));
    QVector<QPointF> firstStroke;
    for (const QPointF &step : kFirstStrokeSteps)
        firstStroke.append(besideButton + step);
    QString why;
    QVERIFY2(
        m_studentBoard.drawStroke(m_journey.screen(), m_studentRoom, firstStroke, kOrange, &why),
        qPrintable(QStringLiteral("his first stroke, beside his buttons: ") + why));
    QVERIFY2(bothShow(WhiteboardArea::onStroke(firstStroke),
                      QStringLiteral("student's first stroke"), &why),
             qPrintable(why));
    // And one farther out on the slide.
    QVERIFY2(
        m_studentBoard.drawStroke(m_journey.screen(), m_studentRoom, kStudentStroke, kOrange, &why),
        qPrintable(why));
    QVERIFY2(bothShow(WhiteboardArea::onStroke(kStudentStroke), QStringLiteral("student's stroke"),
                      &why),
             qPrintable(why));
}

// Turning the slide takes the students' pens back (the pens are given for a slide): the
// student's buttons go, and both he and the teacher are told so over their boards.
void JourneyDrawing::theTeacherTurnsTheSlideAndBothAreTold()
{
    SlideDeck deck(m_journey);
    QRect page;
    const QImage before = deck.settled(m_teacherRoom, QStringLiteral("teacher, slide 1"), &page);
    QVERIFY2(!before.isNull(), "the teacher's board shows no slide");
    QVERIFY2(deck.typePageNumber(m_teacherRoom, page, 2), qPrintable(deck.error()));
    const QRegularExpression teacherTold(
        QStringLiteral("students' pens taken back: slide changed"));
    const QRegularExpression studentTold(QStringLiteral("the teacher took the pen back"));
    QVERIFY2(Journey::waitUntil([&] { return m_teacher->hasLogged(teacherTold); }, 15000, 200),
             "the teacher was not told that the slide took the pens back");
    QVERIFY2(Journey::waitUntil([&] { return m_student->hasLogged(studentTold); }, 15000, 200),
             "the student was not told that his pen was taken back");
    // The class hears it.
    const QJsonObject back = m_journey.watcher()->waitFor(
        [](const QJsonObject &line) {
            const QJsonObject body = line.value(QStringLiteral("body")).toObject();
            return penWord(line) && body.value(QStringLiteral("userId")).toString() == kStudent
                && !body.value(QStringLiteral("authorised")).toBool();
        },
        10000);
    QVERIFY2(!back.isEmpty(), "the class did not hear the student's pen taken back");
    // The notices over both boards, for a look.
    m_journey.keep(QStringLiteral("teacher, pens taken back"),
                   m_journey.screen().capture(m_teacherRoom.id));
    m_journey.keep(QStringLiteral("student, pen taken back"),
                   m_journey.screen().capture(m_studentRoom.id));
    // His pen button is gone.
    const QImage pen = ImageProbe::resourceImage(QLatin1String(kStudentPen), kStudentPenDrawn);
    const QRect left(0, m_studentRoom.geometry.height() / 3, m_studentBoard.area().left() + 120,
                     m_studentRoom.geometry.height() * 2 / 3);
    QImage student;
    QVERIFY2(Journey::waitUntil(
                 [&] {
                     student = m_journey.screen().capture(m_studentRoom.id);
                     return ImageProbe::findIcon(student, pen, left).isNull();
                 },
                 10000, 200),
             "the student's pen button stays after the slide turned");
}

bool JourneyDrawing::studentsPenButton(bool shown, const QString &what)
{
    const QImage pen = ImageProbe::resourceImage(QLatin1String(kStudentPen), kStudentPenDrawn);
    const QRect left(0, m_studentRoom.geometry.height() / 3, m_studentBoard.area().left() + 120,
                     m_studentRoom.geometry.height() * 2 / 3);
    QImage student;
    const bool as = Journey::waitUntil(
        [&] {
            student = m_journey.screen().capture(m_studentRoom.id);
            return ImageProbe::findIcon(student, pen, left).isNull() != shown;
        },
        10000, 200);
    m_journey.keep(QStringLiteral("student, ") + what, student);
    return as;
}

// The screen share's picker opens with the share: the pens end there (as with a new slide),
// and the teacher and the student are told so over their boards.
void JourneyDrawing::theSharePickerTakesThePenAndBothAreTold()
{
    QString why = giveTheStudentThePen();
    QVERIFY2(why.isEmpty(), qPrintable(why));
    QVERIFY2(studentsPenButton(true, QStringLiteral("pen given again")),
             "the student's pen button does not come back with the pen");

    // The "+" at the end of the tab bar opens the tab menu; its first entry is "屏幕分享".
    ScreenDriver &screen = m_journey.screen();
    const QRect plus = settledAddButton(120);
    QVERIFY2(!plus.isNull(), "the teacher's board has no \"+\" on its tab bar that stays put");
    screen.click(m_teacherRoom.geometry.topLeft() + plus.center());
    QImage menu;
    QVERIFY2(Journey::waitUntil(
                 [&] {
                     menu = screen.capture(m_teacherRoom.id);
                     return ImageProbe::isAlike(
                         ImageProbe::colorAt(menu, plus.center() + kMenuFaceFromPointer),
                         ToolBoxMenu::menuFace(), 3);
                 },
                 10000, 200),
             "the \"+\" opened no tab menu");
    m_journey.keep(QStringLiteral("teacher, tab menu"), menu);
    screen.click(m_teacherRoom.geometry.topLeft() + plus.center()
                 + BoardTabMenu::entryFromPointer(*m_teacher, BoardTabMenu::ScreenShare));
    const TopWindow picker = m_journey.waitForWindow(
        *m_teacher, [](const TopWindow &w) { return w.geometry.size() == kPickerSize; }, 15000);
    QVERIFY2(picker.isValid(),
             qPrintable(QStringLiteral("no picker; the screen: ") + m_journey.describeWindows()));

    const QRegularExpression teacherTold(QStringLiteral("students' pens taken back: screen share"));
    QVERIFY2(Journey::waitUntil([&] { return m_teacher->hasLogged(teacherTold); }, 15000, 200),
             "the teacher was not told that the share took the pens back");
    // The student was told once already, when the slide turned.
    const auto timesTold = [&] {
        return m_student->logText().count(QStringLiteral("the teacher took the pen back"));
    };
    QVERIFY2(Journey::waitUntil([&] { return timesTold() >= 2; }, 15000, 200),
             "the student was not told that the share took his pen back");
    m_journey.keep(QStringLiteral("screen, picker open"), screen.captureScreen());
    QVERIFY2(studentsPenButton(false, QStringLiteral("pen taken for the share")),
             "the student's pen button stays while the share's picker is open");
    // He leaves the picker without sharing.
    screen.focus(picker.id);
    screen.pressKey(QStringLiteral("Escape"));
}

QTEST_GUILESS_MAIN(JourneyDrawing)
#include "tst_journey_drawing.moc"
