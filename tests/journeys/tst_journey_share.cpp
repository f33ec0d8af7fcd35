// Journey 7, a screen share: a window of the journey's own with a known pattern stands on
// the teacher's screen.  The teacher opens the tab menu with the "+" on his board's tab
// bar, chooses "屏幕分享", picks the pattern's window in the picker and starts: his
// classroom window gives way to the share's overlay, its green frame around the pattern
// and its bar, the class hears the share begin and the student's board turns to the share
// view.  The programs carry their members' media (media=webrtc): the shared screen travels
// to the student as video and her share view shows the teacher's pattern, and follows it as
// the pattern's window turns its picture, while her tile of the teacher keeps his camera's
// picture (it showed a crop of the shared screen, and the view the share's first picture
// only).  The teacher closes the share with the bar's close button: the class hears it end, the
// student's program sees the shared screen end, and both boards come back.  He then shares his
// whole screen, on which the pattern's window stands among his overlay's bar, seats and chat
// button (left out of the picture): the student's view follows the pattern's turns there too.
// He takes the bar's pen and draws a mark beside the pattern, keeping the pen: the overlay
// now takes the mouse over the whole screen, and the student's view still follows the
// pattern's turns, with his mark in it.  The share ends as before.  Driven by X input only;
// judged by captures of the windows and of the teacher's screen, by what a watching member
// hears, by the programs' logs and by their exit codes.
//
// The journey runs twice: on the in-house engine (type 0), whose share the client captures
// itself, and on the parent company's engine (type 1), which captures the shared window by
// its own screen-capture calls.  The student sees the same on both.

#include "toolboxmenu.h"
#include "boardtabmenu.h"
#include "classroomentry.h"
#include "imageprobe.h"
#include "journeycase.h"
#include "seattiles.h"
#include "platform/roomcore/broker/classbroker.h"
#include "platform/roomcore/broker/memberprocess.h"

#include <QCoreApplication>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTest>

#include <memory>

namespace {

// Side by side; the student's window stays clear of the share's bar (top middle of the
// screen), its seat column (top right) and its chat button (bottom right).
const QRect kTeacherPlace(0, 0, 1240, 760);
const QRect kStudentPlace(1290, 110, 1000, 690);
// The pattern's window, below the teacher's classroom.
const QPoint kPatternPlace(60, 800);
const QSize kPatternSize(480, 270);

ClientSpec withMedia(ClientSpec spec, ClientSpec::Engine engine)
{
    spec.webRtcMedia = true;
    spec.engine = engine;
    return spec;
}

QRegularExpression logged(const QString &text)
{
    return QRegularExpression(QRegularExpression::escape(text));
}

// The pattern: four flat quadrants, so that it stays itself when scaled.
const QRgb kRed = qRgb(230, 40, 40);
const QRgb kGreen = qRgb(20, 190, 60);
const QRgb kYellow = qRgb(240, 210, 20);
const QRgb kBlue = qRgb(30, 60, 230);

// The colours of the pattern's quadrants: top left, top right, bottom left, bottom right.
struct Quadrants
{
    QRgb colours[4];

    // The same pattern turned a quarter clockwise.
    Quadrants turned() const { return { { colours[2], colours[0], colours[3], colours[1] } }; }
};
const Quadrants kPattern { { kRed, kGreen, kYellow, kBlue } };

QImage pattern(const QSize &size, const Quadrants &quadrants = kPattern)
{
    QImage picture(size, QImage::Format_RGB32);
    const int midX = size.width() / 2;
    const int midY = size.height() / 2;
    for (int y = 0; y < size.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(picture.scanLine(y));
        for (int x = 0; x < size.width(); ++x)
            line[x] = quadrants.colours[(y < midY ? 0 : 2) + (x < midX ? 0 : 1)];
    }
    return picture;
}

// The pattern's window turns its picture this often while the student watches, and her
// view shows each turn within this.
const int kTurns = 3;
const int kFollowMs = 10000;

// Our pictures as the program draws them at the journeys' 96 dpi: the tab bar's "+", the
// share bar's close button (32 x 32 drawn at 16 x 16, on the bar's dark face), the chat
// button and the student's placeholder (320 x 320 drawn at 160 x 160).
const char kBarClose[] = ":/screenshare/res/default/screenshare/btn_close_nor.png";
const char kBarCloseHover[] = ":/screenshare/res/default/screenshare/btn_close_hover.png";
const QSize kBarCloseDrawn(16, 16);
const QColor kBarFace(14, 11, 31);
const char kChatButton[] = ":/chat/res/default/chat/btn_chat_icon.png";
const QSize kChatButtonDrawn(50, 50);
const char kPlaceholder[] = ":/board/res/default/board/screenshare_placeholder.png";
const QSize kPlaceholderDrawn(160, 160);

// The tab menu opens 5 px below the pointer, centred on it, 100 px wide; its first entry
// ("屏幕分享", shown highlighted) is 35 px high below a 10 px margin, the second shows the
// menu's face.
const QPoint kMenuFaceFromPointer(40, 67);
// The picker (728 x 567): its start button's middle is 84 px left of its right edge and
// 38 px above its bottom; its items turn orange when chosen.
const QSize kPickerSize(728, 567);
const QPoint kStartFromBottomRight(84, 38);
const QColor kStartButton(0xEF, 0x90, 0x35);
const QColor kChosenItem(0xEF, 0x90, 0x35);
// The overlay's frame on the shared window's outer 5 pixels.
const QColor kFrame(0x00, 0xAA, 0x00);
// The share bar's pen (82 x 68 drawn at 41 x 34) before and once it is chosen, and the pen's
// colour until the teacher picks another.
const char kBarPen[] = ":/toolbar/res/default/toolbar/ic_pencil_normal.png";
const char kBarPenChosen[] = ":/toolbar/res/default/toolbar/ic_pencil_click.png";
const QSize kBarPenDrawn(41, 34);
const QColor kPen = QColor::fromRgba(0xFFFD5722);
// The teacher's mark: a block scribbled line by line with the pen (8 pixels wide), left of
// the student's window, right of and above the pattern, clear of the bar: a patch that
// stays itself in the student's view of the whole screen, scaled down and sent as video.
const QRect kMark(700, 300, 200, 120);

MemberProcess::Match shareSaid(bool on)
{
    return [on](const QJsonObject &line) {
        return line.value(QStringLiteral("topic")).toString() == QLatin1String("roomstatus")
            && line.value(QStringLiteral("type")).toString() == QLatin1String("share")
            && line.value(QStringLiteral("body")).toObject().value(QStringLiteral("on")).toBool()
            == on
            && line.value(QStringLiteral("sender")).toString() == ClassBroker::teacherId();
    };
}

// The second line that matches (the watcher looks at each line once).
MemberProcess::Match secondOf(const MemberProcess::Match &match)
{
    auto seen = std::make_shared<int>(0);
    return [match, seen](const QJsonObject &line) {
        return match(line) && ++*seen == 2;
    };
}

// The board of a classroom window, below its title bar.
QRect boardOf(const TopWindow &classroom)
{
    const QSize size = classroom.geometry.size();
    return QRect(0, 32, size.width(), size.height() - 32);
}

// Where the share view's placeholder stands, in the middle of the board left of the seat
// column: the middle half of the window's height, its left three quarters.
QRect placeholderArea(const TopWindow &classroom)
{
    const QSize size = classroom.geometry.size();
    return QRect(0, size.height() / 4, size.width() * 3 / 4, size.height() / 2);
}

// Whether the area shows the pattern, at any scale: its four colours each cover a part of
// it, each in its quadrant (the top left's left of the top right's and above the bottom
// left's, the bottom right's right of the bottom left's and below the top right's).
bool showsPattern(const QImage &capture, const QRect &area, QString *why,
                  const Quadrants &quadrants = kPattern)
{
    struct Part
    {
        QRgb colour;
        qint64 x = 0, y = 0, count = 0;
    };
    Part parts[4];
    for (int i = 0; i < 4; ++i)
        parts[i].colour = quadrants.colours[i];
    const QRect inside = area.intersected(capture.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            for (Part &part : parts) {
                if (ImageProbe::isAlike(capture.pixel(x, y), part.colour)) {
                    part.x += x;
                    part.y += y;
                    ++part.count;
                }
            }
        }
    }
    const qint64 least = qint64(inside.width()) * inside.height() / 100;
    for (const Part &part : parts) {
        if (part.count < least) {
            *why = QStringLiteral("%1 covers %2 pixels of %3")
                       .arg(QColor(part.colour).name())
                       .arg(part.count)
                       .arg(qint64(inside.width()) * inside.height());
            return false;
        }
    }
    const auto centre = [](const Part &p) {
        return QPointF(p.x, p.y) / double(p.count);
    };
    const QPointF topLeft = centre(parts[0]), topRight = centre(parts[1]);
    const QPointF bottomLeft = centre(parts[2]), bottomRight = centre(parts[3]);
    if (!(topLeft.x() < topRight.x() && topLeft.y() < bottomLeft.y()
          && bottomLeft.x() < bottomRight.x() && topRight.y() < bottomRight.y())) {
        *why = QStringLiteral("the four colours are out of their places");
        return false;
    }
    return true;
}

// Where a tile's picture of the teacher's camera shows his colour bars in a capture of the
// student's window (her own camera shows the person, which is not found); null when none.
QRect teachersBars(const QImage &capture)
{
    const QVector<SeatTile> tiles = SeatTiles::find(capture);
    return tiles.size() == 1 ? tiles.first().picture : QRect();
}

// The bounding box of the largest patch of pixels of the colour in the area (4-connected);
// null when the colour is nowhere.
QRect largestPatch(const QImage &capture, const QRect &area, QRgb colour)
{
    const QRect inside = area.intersected(capture.rect());
    const int width = inside.width();
    QVector<char> seen(width * inside.height(), 0);
    const auto like = [&](int x, int y) {
        return ImageProbe::isAlike(capture.pixel(inside.left() + x, inside.top() + y), colour);
    };
    QRect best;
    qint64 bestCount = 0;
    QVector<QPoint> stack;
    for (int y = 0; y < inside.height(); ++y) {
        for (int x = 0; x < width; ++x) {
            if (seen[y * width + x] || !like(x, y))
                continue;
            seen[y * width + x] = 1;
            stack = { QPoint(x, y) };
            QRect box(x, y, 1, 1);
            qint64 count = 0;
            while (!stack.isEmpty()) {
                const QPoint p = stack.takeLast();
                ++count;
                box |= QRect(p, QSize(1, 1));
                const QPoint next[]
                    = { p + QPoint(1, 0), p - QPoint(1, 0), p + QPoint(0, 1), p - QPoint(0, 1) };
                for (const QPoint &n : next) {
                    if (n.x() < 0 || n.y() < 0 || n.x() >= width || n.y() >= inside.height()
                        || seen[n.y() * width + n.x()] || !like(n.x(), n.y()))
                        continue;
                    seen[n.y() * width + n.x()] = 1;
                    stack.append(n);
                }
            }
            if (count > bestCount) {
                bestCount = count;
                best = box;
            }
        }
    }
    return best.translated(inside.topLeft());
}

// Where the pattern stands in the area, as its four quadrants' patches show it: a small
// part of a view of a whole screen.  Null when its quadrants are not found side by side.
QRect patternPlace(const QImage &capture, const QRect &area, const Quadrants &quadrants)
{
    QRect parts[4];
    for (int i = 0; i < 4; ++i) {
        parts[i] = largestPatch(capture, area, quadrants.colours[i]);
        if (parts[i].width() < 8 || parts[i].height() < 8)
            return QRect();
    }
    // Neighbours touch, give or take the smoothed seam between them.
    const int seam = 4;
    const bool besideTop = qAbs(parts[1].left() - parts[0].right()) <= seam;
    const bool besideBottom = qAbs(parts[3].left() - parts[2].right()) <= seam;
    const bool belowLeft = qAbs(parts[2].top() - parts[0].bottom()) <= seam;
    const bool belowRight = qAbs(parts[3].top() - parts[1].bottom()) <= seam;
    if (!(besideTop && besideBottom && belowLeft && belowRight))
        return QRect();
    return parts[0] | parts[1] | parts[2] | parts[3];
}

// The bars stand where they stood: the picture may fill more of the tile than before
// (WebRTC changes the camera's size and shape as the machine's load changes), but it
// covers most of the place it had.
bool coversPlace(const QRect &now, const QRect &before)
{
    const QRect both = now.intersected(before);
    return !both.isEmpty()
        && qint64(both.width()) * both.height() * 5 >= qint64(before.width()) * before.height() * 4;
}

} // namespace

class JourneyShare : public JourneyCase
{
    Q_OBJECT
public:
    explicit JourneyShare(ClientSpec::Engine engine)
        : JourneyCase(engine == ClientSpec::Engine::ParentSdk ? QStringLiteral("share-engine1")
                                                              : QStringLiteral("share"))
        , m_engine(engine)
    { }

private slots:
    void initTestCase();
    void bothEnterTheClassroom();
    void theStudentSeesTheTeachersCamera();
    void theTeacherOpensThePickerFromTheBoard();
    void theTeacherSharesThePatternsWindow();
    void theTeacherSeesHisShare();
    void theStudentSeesTheShareView();
    void thePatternReachesTheStudent();
    void theStudentsViewFollowsTheTeachersScreen();
    void theStudentsTileOfTheTeacherKeepsHisCamera();
    void theTeacherClosesTheShare();
    void bothBoardsComeBack();
    void theTeacherSharesHisWholeScreen();
    void theStudentsViewFollowsTheWholeScreen();
    void theStudentsViewFollowsTheWholeScreenWhileTheTeacherDraws();
    void theTeacherClosesTheWholeScreenShare();
    void bothEndAsTheyLeave();

private:
    // The "+" of the board's tab bar, then the menu's "屏幕分享": the picker shows.
    void openPickerFromTheBoard();
    // The "+" of the teacher's tab bar once it stays put; null when it does not show.
    // Whether the tab menu shows below the pointer (in the teacher's window) after a click.
    bool tabMenuShown(const QImage &before, const QPoint &pointer, QImage *after);
    // The teacher's window that matches, once shown.
    TopWindow teacherWindow(const std::function<bool(const TopWindow &)> &which,
                            int timeoutMs = 20000);

    const ClientSpec::Engine m_engine;
    TopWindow m_picker;
    TopWindow m_overlay;
    TopWindow m_bar;
    TopWindow m_chatButton;
    QRect m_patternRect;
    unsigned long m_patternWindow = 0;
    // The pattern as its window shows it now, and where the student's view of the whole
    // screen shows it.
    Quadrants m_shown = kPattern;
    QRect m_wholeScreenPattern;
    // The picture of the student's tile of the teacher, in her window, before the share.
    QRect m_teachersTile;
};

void JourneyShare::initTestCase()
{
    // The teacher's camera, which the student's board shows until the shared screen
    // comes, is told by its colour bars.
    QVERIFY2(
        startClass(
            withMedia(
                ClientSpec::teacher(kTeacherPlace).inRoom(RoomFile::seatsBeside).withColourBars(),
                m_engine),
            withMedia(
                ClientSpec::student(QStringLiteral("s-2001"), QStringLiteral("Ada"), kStudentPlace)
                    .inRoom(RoomFile::seatsBeside),
                m_engine)),
        qPrintable(error()));
    m_patternRect = QRect(kPatternPlace, kPatternSize);
    m_patternWindow = m_journey.screen().showPicture(kPatternPlace, pattern(kPatternSize),
                                                     QStringLiteral("Pattern"));
    QVERIFY(m_patternWindow);
}

TopWindow JourneyShare::teacherWindow(const std::function<bool(const TopWindow &)> &which,
                                      int timeoutMs)
{
    return m_journey.waitForWindow(*m_teacher, which, timeoutMs);
}

void JourneyShare::bothEnterTheClassroom()
{
    QVERIFY2(enterClassroom(), qPrintable(error()));
}

void JourneyShare::theStudentSeesTheTeachersCamera()
{
    QImage student;
    const bool seen = Journey::waitUntil(
        [&] {
            student = m_journey.screen().capture(m_studentRoom.id);
            m_teachersTile = teachersBars(student);
            return !m_teachersTile.isNull();
        },
        30000, 250);
    m_journey.keep(QStringLiteral("student, before the share"), student);
    QVERIFY2(seen,
             qPrintable(QStringLiteral("the student's window shows no tile of the teacher's "
                                       "camera: ")
                        + SeatTiles::describe(SeatTiles::find(student))));
}

bool JourneyShare::tabMenuShown(const QImage &before, const QPoint &pointer, QImage *after)
{
    // The menu opens below the pointer, over whatever was there, in its dark face.
    const QRect menu(pointer.x() - 50, pointer.y() + 5, 100, 160);
    const QPoint face = pointer + kMenuFaceFromPointer;
    return Journey::waitUntil(
        [&] {
            *after = m_journey.screen().capture(m_teacherRoom.id);
            return ImageProbe::changedPixels(before, *after, menu)
                > menu.width() * menu.height() / 2
                && ImageProbe::isAlike(ImageProbe::colorAt(*after, face), ToolBoxMenu::menuFace(),
                                       3);
        },
        10000);
}

void JourneyShare::theTeacherOpensThePickerFromTheBoard()
{
    openPickerFromTheBoard();
}

void JourneyShare::openPickerFromTheBoard()
{
    QRect plus = settledAddButton(120);
    QVERIFY2(!plus.isNull(), "the teacher's board has no \"+\" on its tab bar that stays put");
    QImage before = m_journey.screen().capture(m_teacherRoom.id);
    m_journey.screen().click(m_teacherRoom.geometry.topLeft() + plus.center());
    QImage menu;
    bool shown = tabMenuShown(before, plus.center(), &menu);
    if (!shown) {
        // A tab may still have come and moved the "+" under the hand: the user clicks it
        // again where it is now.
        const QRect moved = settledAddButton(120);
        QVERIFY2(!moved.isNull() && moved != plus,
                 qPrintable(QStringLiteral("the \"+\" opened no tab menu; the screen: ")
                            + m_journey.describeWindows()));
        plus = moved;
        before = m_journey.screen().capture(m_teacherRoom.id);
        m_journey.screen().click(m_teacherRoom.geometry.topLeft() + plus.center());
        shown = tabMenuShown(before, plus.center(), &menu);
    }
    m_journey.keep(QStringLiteral("teacher, tab menu"), menu);
    QVERIFY2(shown, "the \"+\" opened no tab menu");
    m_journey.screen().click(
        m_teacherRoom.geometry.topLeft() + plus.center()
        + BoardTabMenu::entryFromPointer(*m_teacher, BoardTabMenu::ScreenShare));

    m_picker = teacherWindow([](const TopWindow &w) { return w.geometry.size() == kPickerSize; });
    QVERIFY2(m_picker.isValid(),
             qPrintable(QStringLiteral("no picker; the screen: ") + m_journey.describeWindows()));
}

void JourneyShare::theTeacherSharesThePatternsWindow()
{
    // The pattern's window among the picker's windows, by its thumbnail (124 px wide).
    const QImage thumbnail = pattern(kPatternSize).scaled(124, 70);
    QImage picker;
    QRect item;
    QVERIFY2(Journey::waitUntil(
                 [&] {
                     picker = m_journey.screen().capture(m_picker.id);
                     item = ImageProbe::findIcon(picker, thumbnail);
                     return !item.isNull();
                 },
                 10000, 250),
             "the picker does not list the pattern's window");
    m_journey.keep(QStringLiteral("picker"), picker);
    m_journey.screen().click(m_picker.geometry.topLeft() + item.center());
    // Chosen: its item turns orange around the thumbnail.
    const QPoint itemFace = item.topLeft() + QPoint(-6, item.height() / 2);
    QVERIFY2(Journey::waitUntil(
                 [&] {
                     picker = m_journey.screen().capture(m_picker.id);
                     return ImageProbe::isAlike(ImageProbe::colorAt(picker, itemFace), kChosenItem);
                 },
                 5000),
             "the pattern's item is not chosen");
    m_journey.keep(QStringLiteral("picker, pattern chosen"), picker);
    // While he chooses, the teacher still sees his screen around the picker.
    const QImage choosing = m_journey.screen().captureScreen();
    m_journey.keep(QStringLiteral("teacher's screen, choosing"), choosing);
    QString why;
    QVERIFY2(showsPattern(choosing, m_patternRect.adjusted(5, 5, -5, -5), &why),
             qPrintable(QStringLiteral("the teacher does not see the pattern while he "
                                       "chooses: ")
                        + why));

    const QPoint start(kPickerSize.width() - kStartFromBottomRight.x(),
                       kPickerSize.height() - kStartFromBottomRight.y());
    QVERIFY2(ImageProbe::isAlike(ImageProbe::colorAt(picker, start), kStartButton),
             qPrintable(QStringLiteral("no start button at %1,%2 of the picker")
                            .arg(start.x())
                            .arg(start.y())));
    m_journey.screen().click(m_picker.geometry.topLeft() + start);
    QVERIFY2(!m_journey.watcher()->waitFor(shareSaid(true), 20000).isEmpty(),
             "the class did not hear the share begin");
}

void JourneyShare::theTeacherSeesHisShare()
{
    ScreenDriver &screen = m_journey.screen();
    // The classroom window gives way to the overlay over the shared window.
    QVERIFY2(Journey::waitUntil([&] { return !screen.window(m_teacherRoom.id).isValid(); }, 10000),
             "the teacher's classroom window stays");
    m_overlay = teacherWindow([this](const TopWindow &w) { return w.geometry == m_patternRect; });
    QVERIFY2(m_overlay.isValid(),
             qPrintable(QStringLiteral("no overlay over the pattern; the screen: ")
                        + m_journey.describeWindows()));

    // What the teacher sees: the green frame around the pattern, the pattern itself inside
    // it, not black.
    const QRect inner = m_patternRect.adjusted(5, 5, -5, -5);
    QImage seen;
    QString why;
    const bool framed = Journey::waitUntil(
        [&] {
            seen = screen.captureScreen();
            const QPoint edges[] = { { m_patternRect.left() + 2, m_patternRect.center().y() },
                                     { m_patternRect.right() - 2, m_patternRect.center().y() },
                                     { m_patternRect.center().x(), m_patternRect.top() + 2 },
                                     { m_patternRect.center().x(), m_patternRect.bottom() - 2 } };
            for (const QPoint &edge : edges) {
                const QColor colour = ImageProbe::colorAt(seen, edge);
                if (!ImageProbe::isAlike(colour, kFrame)) {
                    why = QStringLiteral("%1 at %2,%3 of the screen, not the frame's green")
                              .arg(colour.name())
                              .arg(edge.x())
                              .arg(edge.y());
                    return false;
                }
            }
            return showsPattern(seen, inner, &why);
        },
        10000, 250);
    m_journey.keep(QStringLiteral("teacher's screen, sharing"), seen);
    m_journey.capture(m_overlay, QStringLiteral("overlay"));
    QVERIFY2(framed,
             qPrintable(QStringLiteral("the teacher does not see his pattern in the "
                                       "green frame: ")
                        + why));

    // The share bar with its close button, and the chat button, over everything.
    const QImage close = ImageProbe::resourceImage(QLatin1String(kBarClose), kBarCloseDrawn);
    m_bar = teacherWindow([&](const TopWindow &w) {
        return w.geometry.height() <= 80
            && !ImageProbe::findIcon(screen.capture(w.id), close, QRect(),
                                     ImageProbe::kDefaultTolerance, kBarFace)
                    .isNull();
    });
    QVERIFY2(m_bar.isValid(), "no share bar with its close button");
    m_journey.capture(m_bar, QStringLiteral("share bar"));
    const QImage chat = ImageProbe::resourceImage(QLatin1String(kChatButton), kChatButtonDrawn);
    m_chatButton
        = teacherWindow([](const TopWindow &w) { return w.geometry.size() == kChatButtonDrawn; });
    QVERIFY2(m_chatButton.isValid(), "no chat button");
    QVERIFY2(!ImageProbe::findIcon(seen, chat, m_chatButton.geometry).isNull(),
             "the chat button does not show on the teacher's screen");
    QVERIFY2(
        !ImageProbe::findIcon(seen, close, m_bar.geometry, ImageProbe::kDefaultTolerance, kBarFace)
             .isNull(),
        "the share bar does not show on the teacher's screen");
}

void JourneyShare::theStudentSeesTheShareView()
{
    const QImage placeholder
        = ImageProbe::resourceImage(QLatin1String(kPlaceholder), kPlaceholderDrawn);
    QImage student;
    QRect found;
    const bool shown = Journey::waitUntil(
        [&] {
            student = m_journey.screen().capture(m_studentRoom.id);
            // Its placeholder, the teacher's camera until his shared screen comes (the
            // engine's synthetic picture: colour bars, its green and magenta among them),
            // or the shared pattern already: none of which a board or deck shows.
            const QRect area = placeholderArea(m_studentRoom);
            found = ImageProbe::findIcon(student, placeholder, area);
            const int bar = area.width() * area.height() / 20;
            QString why;
            return !found.isNull()
                || (ImageProbe::pixelsLike(student, area, QColor(0, 192, 0), 8) > bar
                    && ImageProbe::pixelsLike(student, area, QColor(192, 0, 192), 8) > bar)
                || showsPattern(student, boardOf(m_studentRoom), &why);
        },
        20000, 250);
    m_journey.keep(QStringLiteral("student, sharing"), student);
    QVERIFY2(shown, "the student's board does not show the share view");
}

void JourneyShare::thePatternReachesTheStudent()
{
    // On the parent company's engine the engine itself captures the shared window.
    if (m_engine == ClientSpec::Engine::ParentSdk) {
        QVERIFY2(Journey::waitUntil(
                     [&] {
                         return m_teacher->hasLogged(
                             logged(QStringLiteral("rtc: screen capture started")));
                     },
                     20000),
                 "the teacher's engine does not capture the shared window");
    }
    // The teacher's program sends his shared screen, the student's receives it.
    QVERIFY2(Journey::waitUntil(
                 [&] {
                     return m_teacher->hasLogged(
                         logged(QStringLiteral("media: the shared screen goes to the class")));
                 },
                 20000),
             "the teacher's program does not send the shared screen");
    QVERIFY2(Journey::waitUntil(
                 [&] {
                     return m_student->hasLogged(
                         logged(QStringLiteral("media: the shared screen of ")
                                + ClassBroker::teacherId() + QStringLiteral(" comes")));
                 },
                 30000),
             "the student's program receives no shared screen");
    QImage student;
    QString why;
    const bool shown = Journey::waitUntil(
        [&] {
            student = m_journey.screen().capture(m_studentRoom.id);
            return showsPattern(student, boardOf(m_studentRoom), &why);
        },
        20000, 250);
    m_journey.keep(QStringLiteral("student, the shared pattern"), student);
    QVERIFY2(shown, qPrintable(QStringLiteral("the student does not see the pattern: ") + why));
}

void JourneyShare::theStudentsViewFollowsTheTeachersScreen()
{
    Quadrants shown = kPattern;
    for (int turn = 1; turn <= kTurns; ++turn) {
        shown = shown.turned();
        QVERIFY(m_journey.screen().changePicture(m_patternWindow, pattern(kPatternSize, shown)));
        const QString label = QStringLiteral("turn %1").arg(turn);
        // The teacher sees his window turn inside the frame...
        QImage teacher;
        QString why;
        const QRect inner = m_patternRect.adjusted(5, 5, -5, -5);
        QVERIFY2(Journey::waitUntil(
                     [&] {
                         teacher = m_journey.screen().captureScreen();
                         return showsPattern(teacher, inner, &why, shown);
                     },
                     5000, 100),
                 qPrintable(QStringLiteral("the teacher does not see the pattern's %1: ").arg(label)
                            + why));
        // ...and the student's view follows.
        QImage student;
        const bool followed = Journey::waitUntil(
            [&] {
                student = m_journey.screen().capture(m_studentRoom.id);
                return showsPattern(student, boardOf(m_studentRoom), &why, shown);
            },
            kFollowMs, 100);
        m_journey.keep(QStringLiteral("student, the pattern's ") + label, student);
        m_shown = shown;
        QVERIFY2(followed,
                 qPrintable(QStringLiteral("the student's view does not follow the "
                                           "pattern's %1 within %2 ms: ")
                                .arg(label)
                                .arg(kFollowMs)
                            + why));
    }
}

void JourneyShare::theStudentsTileOfTheTeacherKeepsHisCamera()
{
    // While the share goes on, her tile of the teacher shows his camera where it showed it
    // before, and nothing of the pattern.
    QImage student;
    QRect bars;
    QString why;
    const bool kept = Journey::waitUntil(
        [&] {
            student = m_journey.screen().capture(m_studentRoom.id);
            bars = teachersBars(student);
            if (bars.isNull() || !coversPlace(bars, m_teachersTile)) {
                why = QStringLiteral("the teacher's camera was at %1,%2 %3x%4; now: %5")
                          .arg(m_teachersTile.x())
                          .arg(m_teachersTile.y())
                          .arg(m_teachersTile.width())
                          .arg(m_teachersTile.height())
                          .arg(SeatTiles::describe(SeatTiles::find(student)));
                return false;
            }
            for (const QRgb colour : kPattern.colours) {
                const int like = ImageProbe::pixelsLike(student, m_teachersTile, colour, 8);
                if (like > m_teachersTile.width() * m_teachersTile.height() / 50) {
                    why = QStringLiteral("the tile shows %1 of the pattern's %2 pixels")
                              .arg(like)
                              .arg(QColor(colour).name());
                    return false;
                }
            }
            return true;
        },
        10000, 250);
    m_journey.keep(QStringLiteral("student, her tile of the teacher during the share"), student);
    QVERIFY2(kept,
             qPrintable(QStringLiteral("the student's tile of the teacher does not keep his "
                                       "camera during the share: ")
                        + why));
}

void JourneyShare::theTeacherClosesTheShare()
{
    const QImage close = ImageProbe::resourceImage(QLatin1String(kBarClose), kBarCloseDrawn);
    const QImage bar = m_journey.capture(m_bar, QStringLiteral("share bar"));
    const QRect closeButton
        = ImageProbe::findIcon(bar, close, QRect(), ImageProbe::kDefaultTolerance, kBarFace);
    QVERIFY2(!closeButton.isNull(), "the share bar lost its close button");
    m_journey.screen().click(m_bar.geometry.topLeft() + closeButton.center());
    QVERIFY2(!m_journey.watcher()->waitFor(shareSaid(false), 20000).isEmpty(),
             "the class did not hear the share end");
    // Its video ends as well: the teacher's program stops sending it and the student's
    // sees it end.
    QVERIFY2(Journey::waitUntil(
                 [&] {
                     return m_teacher->hasLogged(logged(
                         QStringLiteral("media: the shared screen no longer goes to the class")));
                 },
                 20000),
             "the teacher's program goes on sending the shared screen");
    QVERIFY2(Journey::waitUntil(
                 [&] {
                     return m_student->hasLogged(
                         logged(QStringLiteral("media: the shared screen of ")
                                + ClassBroker::teacherId() + QStringLiteral(" ended")));
                 },
                 20000),
             "the student's program does not see the shared screen end");
    if (m_engine == ClientSpec::Engine::ParentSdk) {
        QVERIFY2(Journey::waitUntil(
                     [&] {
                         return m_teacher->hasLogged(
                             logged(QStringLiteral("rtc: screen capture stopped")));
                     },
                     20000),
                 "the teacher's engine goes on capturing");
    }
}

void JourneyShare::bothBoardsComeBack()
{
    ScreenDriver &screen = m_journey.screen();
    // The teacher's classroom window returns where it was, with its board.
    QImage teacher;
    const bool back = Journey::waitUntil(
        [&] {
            const TopWindow room = screen.window(m_teacherRoom.id);
            teacher = screen.capture(m_teacherRoom.id);
            return room.geometry == kTeacherPlace && ClassroomEntry::showsClassroom(teacher);
        },
        20000, 250);
    m_journey.keep(QStringLiteral("teacher, after"), teacher);
    QVERIFY2(back, "the teacher's classroom does not come back");
    for (const TopWindow &gone : { m_overlay, m_bar, m_chatButton })
        QVERIFY2(!screen.window(gone.id).isValid(), "a window of the share stays");
    m_journey.keep(QStringLiteral("teacher's screen, after"), screen.captureScreen());

    // The student's board shows the slides again, as before the share.
    const QImage placeholder
        = ImageProbe::resourceImage(QLatin1String(kPlaceholder), kPlaceholderDrawn);
    QImage student;
    const bool board = Journey::waitUntil(
        [&] {
            student = screen.capture(m_studentRoom.id);
            return ClassroomEntry::showsClassroom(student)
                && ImageProbe::findIcon(student, placeholder, placeholderArea(m_studentRoom))
                       .isNull();
        },
        20000, 250);
    m_journey.keep(QStringLiteral("student, after"), student);
    QVERIFY2(board, "the student's board does not come back");
    MemberProcess *watcher = m_journey.watcher();
    QCOMPARE(watcher->count(shareSaid(true)), 1);
    QCOMPARE(watcher->count(shareSaid(false)), 1);
}

void JourneyShare::theTeacherSharesHisWholeScreen()
{
    openPickerFromTheBoard();
    if (QTest::currentTestFailed())
        return;
    // The first screen is the picker's first item, under its "桌面": 28 px inside the
    // scrolled page, below the 40 px title bar, the 25 px label and 12 px of spacing.
    const QPoint desktopItem(28 + 156 / 2, 40 + 28 + 25 + 12 + 124 / 2);
    m_journey.screen().click(m_picker.geometry.topLeft() + desktopItem);
    const QPoint itemFace(28 + 4 + 3, desktopItem.y());
    QImage picker;
    QVERIFY2(Journey::waitUntil(
                 [&] {
                     picker = m_journey.screen().capture(m_picker.id);
                     return ImageProbe::isAlike(ImageProbe::colorAt(picker, itemFace), kChosenItem);
                 },
                 5000),
             "the screen's item is not chosen");
    m_journey.keep(QStringLiteral("picker, screen chosen"), picker);
    const QPoint start(kPickerSize.width() - kStartFromBottomRight.x(),
                       kPickerSize.height() - kStartFromBottomRight.y());
    m_journey.screen().click(m_picker.geometry.topLeft() + start);
    QVERIFY2(!m_journey.watcher()->waitFor(secondOf(shareSaid(true)), 20000).isEmpty(),
             "the class did not hear the second share begin");

    // The overlay covers the screen; the bar and the chat button stand over it.
    ScreenDriver &screen = m_journey.screen();
    const QSize whole(Journey::kScreenWidth, Journey::kScreenHeight);
    m_overlay = teacherWindow([&](const TopWindow &w) { return w.geometry.size() == whole; });
    QVERIFY2(m_overlay.isValid(),
             qPrintable(QStringLiteral("no overlay over the screen; the screen: ")
                        + m_journey.describeWindows()));
    const QImage close = ImageProbe::resourceImage(QLatin1String(kBarClose), kBarCloseDrawn);
    m_bar = teacherWindow([&](const TopWindow &w) {
        return w.geometry.height() <= 80
            && !ImageProbe::findIcon(screen.capture(w.id), close, QRect(),
                                     ImageProbe::kDefaultTolerance, kBarFace)
                    .isNull();
    });
    QVERIFY2(m_bar.isValid(), "no share bar with its close button");
    m_chatButton
        = teacherWindow([](const TopWindow &w) { return w.geometry.size() == kChatButtonDrawn; });
    QVERIFY2(m_chatButton.isValid(), "no chat button");
    m_journey.keep(QStringLiteral("teacher's screen, sharing the screen"), screen.captureScreen());
}

void JourneyShare::theStudentsViewFollowsTheWholeScreen()
{
    // The pattern, the last turn's, is a small part of the student's view of the whole
    // screen: found once, then watched there.
    Quadrants shown = kPattern;
    for (int turn = 0; turn < kTurns; ++turn)
        shown = shown.turned();
    QImage student;
    QRect place;
    const bool found = Journey::waitUntil(
        [&] {
            student = m_journey.screen().capture(m_studentRoom.id);
            // Until the whole screen comes, the view may still show the shared window,
            // filled by the pattern.  The pattern stands in the left fifth of the screen;
            // the student's window, with her view of the screen in it, in its right half:
            // the pattern is looked for in the left half of the view only.
            const QRect board = boardOf(m_studentRoom);
            place = patternPlace(student, board.adjusted(0, 0, -board.width() / 2, 0), shown);
            return !place.isNull() && place.width() < board.width() / 3;
        },
        30000, 250);
    m_journey.keep(QStringLiteral("student, the whole screen"), student);
    QVERIFY2(found, "the student's view of the whole screen does not show the pattern");
    m_wholeScreenPattern = place;
    for (int turn = 1; turn <= kTurns; ++turn) {
        shown = shown.turned();
        QVERIFY(m_journey.screen().changePicture(m_patternWindow, pattern(kPatternSize, shown)));
        const QString label = QStringLiteral("turn %1 on the whole screen").arg(turn);
        QString why;
        QImage teacher;
        const QRect inner = m_patternRect.adjusted(5, 5, -5, -5);
        QVERIFY2(Journey::waitUntil(
                     [&] {
                         teacher = m_journey.screen().captureScreen();
                         return showsPattern(teacher, inner, &why, shown);
                     },
                     5000, 100),
                 qPrintable(QStringLiteral("the teacher does not see the pattern's %1: ").arg(label)
                            + why));
        const bool followed = Journey::waitUntil(
            [&] {
                student = m_journey.screen().capture(m_studentRoom.id);
                return showsPattern(student, place, &why, shown);
            },
            kFollowMs, 100);
        m_journey.keep(QStringLiteral("student, the pattern's ") + label, student);
        m_shown = shown;
        QVERIFY2(followed,
                 qPrintable(QStringLiteral("the student's view does not follow the "
                                           "pattern's %1 within %2 ms at %3,%4 %5x%6: ")
                                .arg(label)
                                .arg(kFollowMs)
                                .arg(place.x())
                                .arg(place.y())
                                .arg(place.width())
                                .arg(place.height())
                            + why));
    }
}

void JourneyShare::theStudentsViewFollowsTheWholeScreenWhileTheTeacherDraws()
{
    QVERIFY2(!m_wholeScreenPattern.isNull(),
             "the student's view of the whole screen was not found");
    ScreenDriver &screen = m_journey.screen();
    // The pen on the share bar.
    const QImage pen = ImageProbe::resourceImage(QLatin1String(kBarPen), kBarPenDrawn);
    QImage bar = m_journey.capture(m_bar, QStringLiteral("share bar, before the pen"));
    const QRect penButton
        = ImageProbe::findIcon(bar, pen, QRect(), ImageProbe::kDefaultTolerance, kBarFace);
    QVERIFY2(!penButton.isNull(), "the share bar shows no pen");
    screen.click(m_bar.geometry.topLeft() + penButton.center());
    // Chosen; the pointer goes to where he draws, and the pen's menu, which opened under
    // the button, closes as it leaves.
    screen.moveMouse(kMark.topLeft());
    const QImage chosen = ImageProbe::resourceImage(QLatin1String(kBarPenChosen), kBarPenDrawn);
    QVERIFY2(Journey::waitUntil(
                 [&] {
                     bar = screen.capture(m_bar.id);
                     return !ImageProbe::findIcon(bar, chosen, penButton.adjusted(-4, -4, 4, 4),
                                                  ImageProbe::kDefaultTolerance, kBarFace)
                                 .isNull();
                 },
                 5000),
             "the share bar's pen is not chosen");
    m_journey.keep(QStringLiteral("share bar, the pen chosen"), bar);
    const QRect menuArea(m_bar.geometry.left() + penButton.left() - 100,
                         m_bar.geometry.bottom() + 1, penButton.width() + 200, 300);
    QVERIFY2(
        Journey::waitUntil(
            [&] {
                for (const TopWindow &w : screen.windowsOf(m_teacher->pid())) {
                    if (w.id != m_overlay.id && w.geometry.intersects(menuArea))
                        return false;
                }
                return true;
            },
            5000),
        qPrintable(QStringLiteral("the pen's menu stays open: ") + m_journey.describeWindows()));

    // The mark: lines 6 pixels apart, each a stroke of its own (a busy program joins the
    // moves it has not handled yet into one, but never two strokes).
    for (int y = kMark.top() + 4; y <= kMark.bottom() - 4; y += 6)
        screen.drag({ QPoint(kMark.left() + 4, y), QPoint(kMark.center().x(), y),
                      QPoint(kMark.right() - 4, y) });
    QImage teacher;
    const bool marked = Journey::waitUntil(
        [&] {
            teacher = screen.captureScreen();
            return ImageProbe::pixelsLike(teacher, kMark, kPen)
                > kMark.width() * kMark.height() * 3 / 4;
        },
        5000, 100);
    m_journey.keep(QStringLiteral("teacher's screen, drawing"), teacher);
    QVERIFY2(marked, "the teacher does not see his mark");

    // Where the student's view shows the mark: placed and scaled as the pattern is (the
    // view may stretch the shared picture wider than it is: each direction has its scale).
    const double scaleX = double(m_wholeScreenPattern.width()) / m_patternRect.width();
    const double scaleY = double(m_wholeScreenPattern.height()) / m_patternRect.height();
    const auto inView = [&](const QPoint &p) {
        const QPoint from = p - m_patternRect.topLeft();
        return m_wholeScreenPattern.topLeft()
            + QPoint(qRound(from.x() * scaleX), qRound(from.y() * scaleY));
    };
    const QRect markInView(inView(kMark.topLeft()), inView(kMark.bottomRight()));
    const auto showsMark = [&](const QImage &student, QString *why) {
        const QRect patch = largestPatch(student, markInView.adjusted(-8, -8, 8, 8), kPen.rgb());
        if (patch.width() * 2 < markInView.width() || patch.height() * 2 < markInView.height()) {
            *why = QStringLiteral("the mark at %1,%2 %3x%4 shows as %5x%6 of its colour")
                       .arg(markInView.x())
                       .arg(markInView.y())
                       .arg(markInView.width())
                       .arg(markInView.height())
                       .arg(patch.width())
                       .arg(patch.height());
            return false;
        }
        return true;
    };

    // The pen stays in his hand while the pattern turns: the student's view follows each
    // turn, with his mark.
    Quadrants shown = m_shown;
    for (int turn = 1; turn <= kTurns; ++turn) {
        shown = shown.turned();
        QVERIFY(screen.changePicture(m_patternWindow, pattern(kPatternSize, shown)));
        const QString label = QStringLiteral("turn %1 while the teacher draws").arg(turn);
        QString why;
        QImage student;
        const bool followed = Journey::waitUntil(
            [&] {
                student = screen.capture(m_studentRoom.id);
                return showsPattern(student, m_wholeScreenPattern, &why, shown)
                    && showsMark(student, &why);
            },
            kFollowMs, 100);
        m_journey.keep(QStringLiteral("student, the pattern's ") + label, student);
        m_shown = shown;
        QVERIFY2(followed,
                 qPrintable(QStringLiteral("the student's view does not follow the "
                                           "pattern's %1 within %2 ms, with the mark: ")
                                .arg(label)
                                .arg(kFollowMs)
                            + why));
    }
    m_journey.keep(QStringLiteral("teacher's screen, drawing, after the turns"),
                   screen.captureScreen());
}

void JourneyShare::theTeacherClosesTheWholeScreenShare()
{
    const QImage bar = m_journey.capture(m_bar, QStringLiteral("share bar, whole screen"));
    // Once the pen has been chosen the close button may keep its hover face, the pointer
    // elsewhere.
    QRect closeButton;
    for (const char *face : { kBarClose, kBarCloseHover }) {
        if (closeButton.isNull())
            closeButton = ImageProbe::findIcon(
                bar, ImageProbe::resourceImage(QLatin1String(face), kBarCloseDrawn), QRect(),
                ImageProbe::kDefaultTolerance, kBarFace);
    }
    QVERIFY2(!closeButton.isNull(), "the share bar lost its close button");
    m_journey.screen().click(m_bar.geometry.topLeft() + closeButton.center());
    QVERIFY2(!m_journey.watcher()->waitFor(secondOf(shareSaid(false)), 20000).isEmpty(),
             "the class did not hear the second share end");
    ScreenDriver &screen = m_journey.screen();
    QImage teacher;
    const bool back = Journey::waitUntil(
        [&] {
            const TopWindow room = screen.window(m_teacherRoom.id);
            teacher = screen.capture(m_teacherRoom.id);
            return room.geometry == kTeacherPlace && ClassroomEntry::showsClassroom(teacher);
        },
        20000, 250);
    m_journey.keep(QStringLiteral("teacher, after the whole screen"), teacher);
    QVERIFY2(back, "the teacher's classroom does not come back");
}

void JourneyShare::bothEndAsTheyLeave()
{
    for (ClassClient *client : { m_student, m_teacher }) {
        QVERIFY2(client->terminate(30000), qPrintable(client->name() + " did not end"));
        QCOMPARE(client->exitCode(), 0);
    }
}

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTEST_SET_MAIN_SOURCE_PATH
    int failed = 0;
    for (const ClientSpec::Engine engine :
         { ClientSpec::Engine::InHouse, ClientSpec::Engine::ParentSdk }) {
        JourneyShare journey(engine);
        failed += QTest::qExec(&journey, argc, argv);
    }
    return failed;
}

#include "tst_journey_share.moc"
