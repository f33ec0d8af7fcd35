// Members who come back: the class opens on its deck, played from the unpacked
// package (each slide with its picture).  The teacher gives the student the pen and she
// draws on the slide; he mutes her from her tile.  She leaves and enters again, and later
// her program is killed and started again with the same settings: each time she comes
// back to the deck's pictures, her own stroke on the slide at once, her camera on and her
// microphone muted as before, and the teacher's buttons on her tile switch her devices to
// real states.  On her way in again she sits on her device check for a while: the class
// does not count her as in the classroom until she enters.  Then the teacher mutes
// himself, leaves and enters again, and is killed and started again: he comes back to the
// deck's pictures, the student's stroke, his camera on and his microphone muted, and his
// title bar's camera button switches the camera off with one click.  A member who comes back
// shows the class's time on her title bar's class clock, the same as the others' (the
// programs are given no shared start: they count the class as the room tells it).  Last he
// switches his camera off and is killed and started again: he comes back with it off, his
// tile shows no picture at the student's nor at his own, his title bar shows it off and one
// click switches it on, which the student sees.  Driven by X input only; judged by captures,
// by what a watching member hears and by the programs' logs.

#include "classroomentry.h"
#include "imageprobe.h"
#include "journeycase.h"
#include "slidedeck.h"
#include "tilecontrols.h"
#include "whiteboardarea.h"
#include "platform/roomcore/broker/memberprocess.h"

#include <QImage>
#include <QJsonObject>
#include <QPair>
#include <QRegularExpression>
#include <QTest>
#include <QVector>

namespace {

// The drawing journey's places and room: the seats stand in a column right of the
// teacher's board.
const QRect kTeacherPlace(0, 0, 1280, 760);
const QRect kStudentPlace(1320, 30, 1160, 700);
const QString kTeacher = QStringLiteral("t-1001");
const QString kStudent = QStringLiteral("s-2001");

// The seats: 200 x 150, 158 apart, right of the board, the teacher's own first.
const int kSeatFromBoard = 8;
const int kFirstSeatTop = 41;
const int kSeatStep = 158;
const QSize kSeatSize(200, 150);
const int kStudentSeats = 2; // the student's and the watcher's

// The first slide's own colour (resources/classmaterial/make_deck.py): its picture's
// frame and the filled part of its pie; the demo deck in the program has no picture.
const QColor kSlideOnePicture(0xD6, 0x45, 0x41);

// The pen's colour until the member picks another; what the student draws on the first
// slide, in page units, below its picture.
const QColor kOrange = QColor::fromRgba(0xFFFD5722);
const QVector<QPointF> kStudentStroke { { 400, 520 }, { 500, 470 }, { 600, 530 }, { 700, 490 } };
// The student's pen button (42 x 54 drawn at 21 x 27) at her board's left edge, lit.
const char kStudentPen[] = ":/board/res/default/board/ic_stu_pen_o.png";
const QSize kStudentPenDrawn(21, 27);

// The title bar's camera button (16 x 32): the camera on, or off (checked).
const char kCameraOn[] = ":/common/res/default/common/btn_camera_normal.png";
const char kCameraOff[] = ":/common/res/default/common/btn_camera_checked.png";
const QSize kTitleButtonDrawn(16, 32);
// Its microphone button, the microphone on.
const char kMicOn[] = ":/common/res/default/common/btn_mic_normal.png";
// A tile without a picture shows its avatar on this colour, at least this many pixels of
// it in the smallest tile (200 x 100 at the student's, the avatar's picture over a part).
const QColor kAvatarFace(0x3D, 0x34, 0x70);
const int kAvatarLeast = 8000;

MemberProcess::Match heard(const QString &type, const QString &sender)
{
    return [type, sender](const QJsonObject &line) {
        return line.value(QStringLiteral("topic")).toString() == QLatin1String("member")
            && line.value(QStringLiteral("type")).toString() == type
            && line.value(QStringLiteral("sender")).toString() == sender;
    };
}

// A word of the class about a member's device (the sender may be the teacher).
MemberProcess::Match deviceWord(const QString &userId, const QString &field)
{
    return [userId, field](const QJsonObject &line) {
        const QJsonObject body = line.value(QStringLiteral("body")).toObject();
        return line.value(QStringLiteral("topic")).toString() == QLatin1String("member")
            && line.value(QStringLiteral("type")).toString() == QLatin1String("device")
            && body.value(QStringLiteral("userId")).toString() == userId && body.contains(field);
    };
}

const MemberProcess::Match penWord = [](const QJsonObject &line) {
    return line.value(QStringLiteral("topic")).toString() == QLatin1String("board")
        && line.value(QStringLiteral("type")).toString() == QLatin1String("penauth");
};

// The class clock and the count of students on a classroom's title bar: its light letters
// in the middle of the bar after the class title, cut out of the capture; null when the
// bar shows none.  Two programs that show the same texts show the same letters.
QImage clockLetters(const QImage &capture)
{
    const int width = capture.width();
    const QRect strip = QRect(width * 3 / 10, 6, width * 4 / 10, 20) & capture.rect();
    const auto light = [&](int x, int y) {
        const QRgb pixel = capture.pixel(x, y);
        return qRed(pixel) >= 150 && qGreen(pixel) >= 150 && qBlue(pixel) >= 150;
    };
    // Runs of columns with letters; the class title is parted from the clock by more
    // than a space.
    const int kTitleGap = 12;
    QVector<QPair<int, int>> runs;
    int gap = kTitleGap;
    for (int x = strip.left(); x <= strip.right(); ++x) {
        bool any = false;
        for (int y = strip.top(); y <= strip.bottom() && !any; ++y)
            any = light(x, y);
        if (!any) {
            ++gap;
            continue;
        }
        if (gap >= kTitleGap || runs.isEmpty())
            runs.append({ x, x });
        else
            runs.last().second = x;
        gap = 0;
    }
    if (runs.size() < 2)
        return QImage();
    QRect letters;
    for (int x = runs.at(1).first; x <= runs.last().second; ++x) {
        for (int y = strip.top(); y <= strip.bottom(); ++y) {
            if (light(x, y))
                letters |= QRect(x, y, 1, 1);
        }
    }
    return capture.copy(letters);
}

QJsonObject bodyOf(const QJsonObject &line)
{
    return line.value(QStringLiteral("body")).toObject();
}

int occurrences(const QString &text, const QString &what)
{
    return text.count(what);
}

} // namespace

class JourneyComeback : public JourneyCase
{
    Q_OBJECT
public:
    JourneyComeback()
        : JourneyCase(QStringLiteral("comeback"))
    { }

private slots:
    void initTestCase();
    void bothEnterTheClassroom();
    void theStudentFindsATreasure();
    void theClassPlaysTheDeckFromThePackage();
    void theTeacherGivesTheStudentThePen();
    void theStudentDrawsOnTheSlide();
    void theTeacherMutesTheStudent();
    void theStudentLeavesAndComesBack();
    void theTeachersButtonsOnHerTileSendRealStates();
    void theStudentIsKilledAndComesBack();
    void herClockShowsTheClassTime();
    void aStudentOnHerDeviceCheckIsNotCounted();
    void theTeacherLeavesAndComesBack();
    void theTeacherIsKilledAndComesBack();
    void hisClockShowsTheClassTime();
    void theTeacherSwitchesHisCameraOffAndIsKilled();

private:
    // Waits until the title bar of the window shows the class clock (and the count of
    // students) as the other window's does; false with the reason.
    bool showsTheClassTime(const TopWindow &room, const QString &who, const TopWindow &other,
                           const QString &otherWho, QString *why);
    // The slide page of the window once the deck shows; the capture is kept.
    QRect slidePage(const TopWindow &room, const QString &label);
    // Waits until the window shows the first slide with its picture.
    bool showsSlidePicture(const TopWindow &room, const QString &label, QString *why);
    // Waits until the window shows the student's stroke on the slide.
    bool showsStudentStroke(const TopWindow &room, const QString &label, QString *why);
    // The student's seat in the teacher's window.
    QRect seat(int place) const;
    // Hovers the student's seat until its control layer shows: its trophy button (null
    // when none shows), and the capture.
    QRect hoverStudentSeat(QImage *hovered);
    // Clicks the place in the teacher's window and hands back the class's next word on
    // the member's device field after the given number of them; empty when none comes.
    QJsonObject clickAndHear(const QPoint &inTeacherWindow, const QString &userId,
                             const QString &field);
    // How many of the lines matching the watcher has heard by now (it reads what came
    // meanwhile first).
    int heardSoFar(const MemberProcess::Match &match);
    // The member's devices as it says them when it joins after the given number of joins.
    QJsonObject nextJoin(const QString &userId, int joinsBefore);
    // The member came back with its camera and its microphone as given.
    bool cameBackWith(const QString &userId, int joinsBefore, int camera, int microphone,
                      QString *why);
    // Where the teacher's title bar shows its camera button with the icon; null when it
    // does not show it within the wait.
    QRect titleBarCamera(const char *icon, const QString &label);
    // Waits until the teacher's tile (the first of the column right of the board) shows a
    // picture, or its avatar, in the window.
    bool teacherTileShows(const TopWindow &room, const QRect &page, bool picture,
                          const QString &label);
    // The student's checks after she came back.
    void checkTheStudentCameBack(int joinsBefore);
    // The teacher's checks after he came back.
    void checkTheTeacherCameBack(int joinsBefore);

    QRect m_teacherPage;
    QRect m_studentPage;
    int m_studentSeat = 0; // its place in the column, 1 the first below the teacher's
};

void JourneyComeback::initTestCase()
{
    QVERIFY2(
        startClass(
            ClientSpec::teacher(kTeacherPlace).inRoom(RoomFile::seatsBeside).withoutSharedStart(),
            ClientSpec::student(kStudent, QStringLiteral("Ada"), kStudentPlace)
                .inRoom(RoomFile::seatsBeside)
                .withoutSharedStart()),
        qPrintable(error()));
}

bool JourneyComeback::showsTheClassTime(const TopWindow &room, const QString &who,
                                        const TopWindow &other, const QString &otherWho,
                                        QString *why)
{
    QImage mine;
    QImage theirs;
    QImage shot;
    QImage otherShot;
    // The two clocks step at other moments of a second: a pair of captures may fall on
    // either side of a step.
    const bool same = Journey::waitUntil(
        [&] {
            shot = m_journey.screen().capture(room.id);
            otherShot = m_journey.screen().capture(other.id);
            mine = clockLetters(shot);
            theirs = clockLetters(otherShot);
            return !mine.isNull() && mine.size() == theirs.size()
                && ImageProbe::changedPixels(mine, theirs, mine.rect()) == 0;
        },
        20000, 150);
    m_journey.keep(who + QStringLiteral(", class clock"), shot);
    m_journey.keep(otherWho + QStringLiteral(", class clock"), otherShot);
    if (!same) {
        *why = QStringLiteral("the %1's title bar shows another class time than the %2's (its "
                              "clock's letters %3 x %4, the %2's %5 x %6)")
                   .arg(who, otherWho)
                   .arg(mine.width())
                   .arg(mine.height())
                   .arg(theirs.width())
                   .arg(theirs.height());
    }
    return same;
}

void JourneyComeback::bothEnterTheClassroom()
{
    QVERIFY2(enterClassroom(), qPrintable(error()));
    // The deck's package is on disk once each program has downloaded and unpacked it.
    const QRegularExpression package(
        QStringLiteral("download finished http://127\\.0\\.0\\.1:\\d+/classmaterial/deck/"
                       "fractions\\.zip result:0"));
    for (ClassClient *client : { m_teacher, m_student }) {
        QVERIFY2(Journey::waitUntil([&] { return client->hasLogged(package); }, 30000, 250),
                 qPrintable(client->name()
                            + QStringLiteral(" did not download and unpack the deck's package")));
    }
}

void JourneyComeback::theStudentFindsATreasure()
{
    QVERIFY2(studentFindsTheTreasure(), qPrintable(error()));
}

QRect JourneyComeback::slidePage(const TopWindow &room, const QString &label)
{
    QImage shot;
    QRect page;
    Journey::waitUntil(
        [&] {
            shot = m_journey.screen().capture(room.id);
            page = SlideDeck::pageOf(shot);
            return !page.isNull();
        },
        30000, 250);
    m_journey.keep(label, shot);
    return page;
}

bool JourneyComeback::showsSlidePicture(const TopWindow &room, const QString &label, QString *why)
{
    const QRect page = slidePage(room, label + QStringLiteral(", deck"));
    if (page.isNull()) {
        *why = label + QStringLiteral(": the window shows no deck");
        return false;
    }
    const QRect slide = SlideDeck::slideOf(page);
    if (!m_journey.waitForPicture(
            room, label + QStringLiteral(", slide 1 with its picture"),
            [&](const QImage &capture) {
                return ImageProbe::pixelsLike(capture, slide, kSlideOnePicture)
                    > slide.width() * slide.height() / 100;
            },
            20000, 250)) {
        *why = label
            + QStringLiteral(": the slide shows no picture of the first slide's colour: the deck "
                             "is not the unpacked package's");
        return false;
    }
    return true;
}

bool JourneyComeback::showsStudentStroke(const TopWindow &room, const QString &label, QString *why)
{
    const QRect page = slidePage(room, label + QStringLiteral(", deck"));
    if (page.isNull()) {
        *why = label + QStringLiteral(": the window shows no deck");
        return false;
    }
    const WhiteboardArea board(page);
    const QVector<QPointF> points = WhiteboardArea::onStroke(kStudentStroke);
    std::optional<QPointF> missing;
    if (!m_journey.waitForPicture(
            room, label + QStringLiteral(", the student's stroke"),
            [&](const QImage &capture) {
                missing = board.missingPoint(capture, points, kOrange);
                return !missing;
            },
            15000, 250)) {
        *why = QStringLiteral("%1: the student's stroke is not on the slide (nothing orange at "
                              "page point %2, %3)")
                   .arg(label)
                   .arg(missing ? missing->x() : -1)
                   .arg(missing ? missing->y() : -1);
        return false;
    }
    return true;
}

void JourneyComeback::theClassPlaysTheDeckFromThePackage()
{
    QString why;
    QVERIFY2(showsSlidePicture(m_teacherRoom, QStringLiteral("teacher"), &why), qPrintable(why));
    QVERIFY2(showsSlidePicture(m_studentRoom, QStringLiteral("student"), &why), qPrintable(why));
    m_teacherPage = slidePage(m_teacherRoom, QStringLiteral("teacher, page"));
    m_studentPage = slidePage(m_studentRoom, QStringLiteral("student, page"));
    QVERIFY(!m_teacherPage.isNull() && !m_studentPage.isNull());
}

QRect JourneyComeback::seat(int place) const
{
    return QRect(m_teacherPage.right() + kSeatFromBoard, kFirstSeatTop + place * kSeatStep,
                 kSeatSize.width(), kSeatSize.height());
}

void JourneyComeback::theTeacherGivesTheStudentThePen()
{
    // The seats stand in the order the students came: the journey tells the student's by
    // the word the class hears, and takes a pen given to another back.
    ScreenDriver &screen = m_journey.screen();
    for (int place = 1; place <= kStudentSeats; ++place) {
        QImage teacher;
        const QRect trophy
            = TileControls::hover(m_journey, m_teacherRoom, seat(place), &teacher, 5000);
        m_journey.keep(QStringLiteral("teacher, seat controls"), teacher);
        QVERIFY2(!trophy.isNull(),
                 qPrintable(QStringLiteral("seat %1 shows no controls").arg(place)));
        const QRect penButton = TileControls::penToGive(teacher, seat(place), trophy);
        if (penButton.isNull())
            continue;
        const QPoint penAt = m_teacherRoom.geometry.topLeft() + penButton.center();
        const int before = heardSoFar(penWord);
        screen.click(penAt);
        int words = 0;
        const QJsonObject word = bodyOf(m_journey.watcher()->waitFor(
            [&](const QJsonObject &line) { return penWord(line) && ++words > before; }));
        if (word.isEmpty())
            continue;
        if (word.value(QStringLiteral("userId")).toString() == kStudent) {
            m_studentSeat = place;
            return;
        }
        screen.click(penAt);
    }
    QFAIL("no seat gives the student the pen");
}

void JourneyComeback::theStudentDrawsOnTheSlide()
{
    ScreenDriver &screen = m_journey.screen();
    const QImage pen = ImageProbe::resourceImage(QLatin1String(kStudentPen), kStudentPenDrawn);
    QImage student;
    QRect penButton;
    const QRect left(0, m_studentRoom.geometry.height() / 3, m_studentPage.left() + 120,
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
    // The pen given is in her hand at once (its button lit); a click on it would open its
    // colours.
    QString why;
    QVERIFY2(WhiteboardArea(m_studentPage)
                 .drawStroke(screen, m_studentRoom, kStudentStroke, kOrange, &why),
             qPrintable(why));
    QVERIFY2(showsStudentStroke(m_teacherRoom, QStringLiteral("teacher"), &why), qPrintable(why));
    QVERIFY2(showsStudentStroke(m_studentRoom, QStringLiteral("student"), &why), qPrintable(why));
}

QRect JourneyComeback::hoverStudentSeat(QImage *hovered)
{
    const QRect trophy
        = TileControls::hover(m_journey, m_teacherRoom, seat(m_studentSeat), hovered, 20000);
    m_journey.keep(QStringLiteral("teacher, the student's seat"), *hovered);
    return trophy;
}

QJsonObject JourneyComeback::clickAndHear(const QPoint &inTeacherWindow, const QString &userId,
                                          const QString &field)
{
    const MemberProcess::Match match = deviceWord(userId, field);
    const int before = heardSoFar(match);
    m_journey.screen().click(m_teacherRoom.geometry.topLeft() + inTeacherWindow);
    int words = 0;
    return bodyOf(m_journey.watcher()->waitFor(
        [&](const QJsonObject &line) { return match(line) && ++words > before; }));
}

void JourneyComeback::theTeacherMutesTheStudent()
{
    QImage hovered;
    const QRect trophy = hoverStudentSeat(&hovered);
    QVERIFY2(!trophy.isNull(), "no control layer over the student's tile");
    const QRect mic = TileControls::microphone(hovered, seat(m_studentSeat), trophy);
    QVERIFY2(!mic.isNull(), "no microphone button on the student's tile");
    const QJsonObject word = clickAndHear(mic.center(), kStudent, QStringLiteral("microphone"));
    QVERIFY2(!word.isEmpty(), "the class did not hear the student muted");
    QCOMPARE(word.value(QStringLiteral("microphone")).toInt(-9), 0);
}

int JourneyComeback::heardSoFar(const MemberProcess::Match &match)
{
    MemberProcess *watcher = m_journey.watcher();
    watcher->waitFor([](const QJsonObject &) { return false; }, 200);
    return watcher->count(match);
}

QJsonObject JourneyComeback::nextJoin(const QString &userId, int joinsBefore)
{
    int joins = 0;
    const MemberProcess::Match joined = heard(QStringLiteral("join"), userId);
    return bodyOf(m_journey.watcher()->waitFor(
        [&](const QJsonObject &line) { return joined(line) && ++joins > joinsBefore; }, 60000));
}

bool JourneyComeback::cameBackWith(const QString &userId, int joinsBefore, int camera,
                                   int microphone, QString *why)
{
    const QJsonObject join = nextJoin(userId, joinsBefore);
    if (join.isEmpty()) {
        *why = userId + QStringLiteral(" was not heard joining again");
        return false;
    }
    const int saidCamera = join.value(QStringLiteral("camera")).toInt(-9);
    const int mic = join.value(QStringLiteral("microphone")).toInt(-9);
    if (saidCamera != camera || mic != microphone) {
        *why = QStringLiteral("%1 came back with camera %2 and microphone %3; before, its "
                              "camera was %4 and its microphone %5")
                   .arg(userId)
                   .arg(saidCamera)
                   .arg(mic)
                   .arg(camera)
                   .arg(microphone);
        return false;
    }
    return true;
}

void JourneyComeback::checkTheStudentCameBack(int joinsBefore)
{
    m_studentRoom = m_entry.enter(*m_student);
    QVERIFY2(m_studentRoom.isValid(), qPrintable(m_entry.error()));
    // Each of what she comes back to is looked at, and every one missing is told.
    QStringList missing;
    QString why;
    if (!cameBackWith(kStudent, joinsBefore, 1, 0, &why))
        missing << why;
    if (!showsSlidePicture(m_studentRoom, QStringLiteral("student"), &why))
        missing << why;
    if (!showsStudentStroke(m_studentRoom, QStringLiteral("student"), &why))
        missing << why;
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QStringLiteral("; "))));
}

void JourneyComeback::theStudentLeavesAndComesBack()
{
    const int joins = heardSoFar(heard(QStringLiteral("join"), kStudent));
    QVERIFY2(m_journey.restartClient(m_student), qPrintable(m_journey.error()));
    checkTheStudentCameBack(joins);
}

// Her camera is on and her microphone muted: the microphone button switches the microphone
// on (1), the camera button switches the camera off (0) and on again (1); each click says a
// state a device can be switched to, and the teacher mutes her again.  Her seat may have
// moved as she came back: it is the one whose microphone button speaks of her (another
// member's is switched back).
void JourneyComeback::theTeachersButtonsOnHerTileSendRealStates()
{
    const QString cameraField = QStringLiteral("camera");
    const QString micField = QStringLiteral("microphone");
    for (int place = 1; place <= kStudentSeats; ++place) {
        QImage hovered;
        const QRect trophy
            = TileControls::hover(m_journey, m_teacherRoom, seat(place), &hovered, 20000);
        m_journey.keep(QStringLiteral("teacher, seat controls"), hovered);
        QVERIFY2(!trophy.isNull(),
                 qPrintable(QStringLiteral("seat %1 shows no controls").arg(place)));
        const QRect camera = TileControls::camera(hovered, seat(place), trophy);
        const QRect mic = TileControls::microphone(hovered, seat(place), trophy);
        QVERIFY2(!camera.isNull() && !mic.isNull(),
                 qPrintable(QStringLiteral("seat %1 shows no device buttons").arg(place)));
        const QPoint micAt = mic.center();
        const MemberProcess::Match anyMicWord = [](const QJsonObject &line) {
            return line.value(QStringLiteral("topic")).toString() == QLatin1String("member")
                && line.value(QStringLiteral("type")).toString() == QLatin1String("device")
                && bodyOf(line).contains(QStringLiteral("microphone"));
        };
        const int before = heardSoFar(anyMicWord);
        m_journey.screen().click(m_teacherRoom.geometry.topLeft() + micAt);
        int words = 0;
        const QJsonObject word = bodyOf(m_journey.watcher()->waitFor(
            [&](const QJsonObject &line) { return anyMicWord(line) && ++words > before; }));
        QVERIFY2(!word.isEmpty(),
                 qPrintable(QStringLiteral("seat %1's microphone button said nothing").arg(place)));
        const QString about = word.value(QStringLiteral("userId")).toString();
        if (about != kStudent) {
            QVERIFY2(!clickAndHear(micAt, about, micField).isEmpty(),
                     "the class did not hear the other member's microphone switched back");
            continue;
        }
        m_studentSeat = place;
        QCOMPARE(word.value(micField).toInt(-9), 1);
        QJsonObject said = clickAndHear(camera.center(), kStudent, cameraField);
        QVERIFY2(!said.isEmpty(), "the camera button's click was not heard");
        QCOMPARE(said.value(cameraField).toInt(-9), 0);
        said = clickAndHear(camera.center(), kStudent, cameraField);
        QVERIFY2(!said.isEmpty(), "the camera button's second click was not heard");
        QCOMPARE(said.value(cameraField).toInt(-9), 1);
        said = clickAndHear(micAt, kStudent, micField);
        QVERIFY2(!said.isEmpty(), "the microphone button's second click was not heard");
        QCOMPARE(said.value(micField).toInt(-9), 0);
        return;
    }
    QFAIL("no seat's microphone button speaks of the student");
}

void JourneyComeback::theStudentIsKilledAndComesBack()
{
    const int joins = heardSoFar(heard(QStringLiteral("join"), kStudent));
    QVERIFY2(m_journey.killAndRestartClient(m_student), qPrintable(m_journey.error()));
    checkTheStudentCameBack(joins);
}

// Her program, started again, counts the class from its start as the room tells it, not
// from its own start-up.
void JourneyComeback::herClockShowsTheClassTime()
{
    QString why;
    QVERIFY2(showsTheClassTime(m_studentRoom, QStringLiteral("student"), m_teacherRoom,
                               QStringLiteral("teacher"), &why),
             qPrintable(why));
}

void JourneyComeback::aStudentOnHerDeviceCheckIsNotCounted()
{
    const MemberProcess::Match joined = heard(QStringLiteral("join"), kStudent);
    const int joins = heardSoFar(joined);
    const QString online = QStringLiteral("member s-2001 is online");
    const int teacherCounted = occurrences(m_teacher->logText(), online);
    const int ownEchoes = occurrences(m_student->logText(), online);
    const QString waits = QStringLiteral("the class hears of this member once its classroom shows");
    const int waited = occurrences(m_student->logText(), waits);
    QVERIFY2(m_journey.restartClient(m_student), qPrintable(m_journey.error()));
    const TopWindow check = m_entry.deviceCheck(*m_student);
    QVERIFY2(check.isValid(), qPrintable(m_entry.error()));
    // She is on the class's channel while she checks her devices: either her join has come
    // back to her (the class has it), or her program says it keeps it for the classroom.
    QVERIFY2(Journey::waitUntil(
                 [&] {
                     const QString log = m_student->logText();
                     return occurrences(log, online) > ownEchoes
                         || occurrences(log, waits) > waited;
                 },
                 60000, 250),
             "the student's program neither joined nor waits to");
    int heardNow = 0;
    const QJsonObject early = m_journey.watcher()->waitFor(
        [&](const QJsonObject &line) { return joined(line) && ++heardNow > joins; }, 1000);
    m_journey.capture(m_teacherRoom, QStringLiteral("teacher, the student on her device check"));
    QVERIFY2(early.isEmpty(), "the class heard the student join while she was on her device check");
    QVERIFY2(occurrences(m_teacher->logText(), online) == teacherCounted,
             "the teacher counted the student in while she was on her device check");
    QVERIFY2(m_entry.skipDeviceCheck(*m_student, check), qPrintable(m_entry.error()));
    m_studentRoom = m_entry.classroom(*m_student);
    QVERIFY2(m_studentRoom.isValid(), qPrintable(m_entry.error()));
    QString why;
    QVERIFY2(cameBackWith(kStudent, joins, 1, 0, &why), qPrintable(why));
    QVERIFY2(
        Journey::waitUntil(
            [&] { return occurrences(m_teacher->logText(), online) > teacherCounted; }, 20000, 250),
        "the teacher does not count the student in once she entered");
}

void JourneyComeback::checkTheTeacherCameBack(int joinsBefore)
{
    m_teacherRoom = m_entry.enter(*m_teacher);
    QVERIFY2(m_teacherRoom.isValid(), qPrintable(m_entry.error()));
    QStringList missing;
    QString why;
    if (!cameBackWith(kTeacher, joinsBefore, 1, 0, &why))
        missing << why;
    if (!showsSlidePicture(m_teacherRoom, QStringLiteral("teacher"), &why))
        missing << why;
    if (!showsStudentStroke(m_teacherRoom, QStringLiteral("teacher"), &why))
        missing << why;
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QStringLiteral("; "))));
    // His title bar shows his camera on; one click switches it off, another on again.
    const QImage on = ImageProbe::resourceImage(QLatin1String(kCameraOn), kTitleButtonDrawn);
    const QImage off = ImageProbe::resourceImage(QLatin1String(kCameraOff), kTitleButtonDrawn);
    const QRect titleBar(0, 0, m_teacherRoom.geometry.width(), 32);
    QImage shot;
    QRect button;
    const bool shown = Journey::waitUntil(
        [&] {
            shot = m_journey.screen().capture(m_teacherRoom.id);
            button = ImageProbe::findIcon(shot, on, titleBar);
            return !button.isNull();
        },
        20000, 250);
    m_journey.keep(QStringLiteral("teacher, title bar"), shot);
    QVERIFY2(shown,
             ImageProbe::findIcon(shot, off, titleBar).isNull()
                 ? "the teacher's title bar shows no camera button"
                 : "the teacher's title bar shows his camera off");
    QJsonObject word = clickAndHear(button.center(), kTeacher, QStringLiteral("camera"));
    QVERIFY2(!word.isEmpty(), "the title bar's camera button's click was not heard");
    QCOMPARE(word.value(QStringLiteral("camera")).toInt(-9), -1);
    word = clickAndHear(button.center(), kTeacher, QStringLiteral("camera"));
    QVERIFY2(!word.isEmpty(), "the title bar's camera button's second click was not heard");
    QCOMPARE(word.value(QStringLiteral("camera")).toInt(-9), 1);
}

// Before he leaves, the teacher mutes his microphone from his title bar: he comes back
// with it muted and his camera on.
void JourneyComeback::theTeacherLeavesAndComesBack()
{
    const QImage micOn = ImageProbe::resourceImage(QLatin1String(kMicOn), kTitleButtonDrawn);
    const QRect titleBar(0, 0, m_teacherRoom.geometry.width(), 32);
    QImage shot;
    QRect mic;
    const bool shown = Journey::waitUntil(
        [&] {
            shot = m_journey.screen().capture(m_teacherRoom.id);
            mic = ImageProbe::findIcon(shot, micOn, titleBar);
            return !mic.isNull();
        },
        20000, 250);
    m_journey.keep(QStringLiteral("teacher, title bar before leaving"), shot);
    QVERIFY2(shown, "the teacher's title bar shows no microphone switched on");
    const QJsonObject word = clickAndHear(mic.center(), kTeacher, QStringLiteral("microphone"));
    QVERIFY2(!word.isEmpty(), "the class did not hear the teacher mute himself");
    QCOMPARE(word.value(QStringLiteral("microphone")).toInt(-9), 0);
    const int joins = heardSoFar(heard(QStringLiteral("join"), kTeacher));
    QVERIFY2(m_journey.restartClient(m_teacher), qPrintable(m_journey.error()));
    checkTheTeacherCameBack(joins);
}

void JourneyComeback::theTeacherIsKilledAndComesBack()
{
    const int joins = heardSoFar(heard(QStringLiteral("join"), kTeacher));
    QVERIFY2(m_journey.killAndRestartClient(m_teacher), qPrintable(m_journey.error()));
    checkTheTeacherCameBack(joins);
}

void JourneyComeback::hisClockShowsTheClassTime()
{
    QString why;
    QVERIFY2(showsTheClassTime(m_teacherRoom, QStringLiteral("teacher"), m_studentRoom,
                               QStringLiteral("student"), &why),
             qPrintable(why));
}

QRect JourneyComeback::titleBarCamera(const char *icon, const QString &label)
{
    const QImage shown = ImageProbe::resourceImage(QLatin1String(icon), kTitleButtonDrawn);
    const QRect titleBar(0, 0, m_teacherRoom.geometry.width(), 32);
    // Off the button: under the pointer it shows its hover face.
    m_journey.screen().moveMouse(m_teacherRoom.geometry.topLeft()
                                 + QPoint(m_teacherRoom.geometry.width() / 3, 300));
    QImage shot;
    QRect button;
    Journey::waitUntil(
        [&] {
            shot = m_journey.screen().capture(m_teacherRoom.id);
            button = ImageProbe::findIcon(shot, shown, titleBar);
            return !button.isNull();
        },
        20000, 250);
    m_journey.keep(label, shot);
    return button;
}

bool JourneyComeback::teacherTileShows(const TopWindow &room, const QRect &page, bool picture,
                                       const QString &label)
{
    // The column right of the board down to the second tile: the teacher's tile (at the
    // student's under his name), which alone may show an avatar there.
    const QRect column(page.right(), kFirstSeatTop - 9, room.geometry.width() - page.right(),
                       kSeatStep + 4);
    return m_journey.waitForPicture(
        room, label,
        [&](const QImage &capture) {
            const int avatar = ImageProbe::pixelsLike(capture, column, kAvatarFace);
            return picture ? avatar < kAvatarLeast / 8 : avatar >= kAvatarLeast;
        },
        20000, 250);
}

// His camera off, he is killed: he comes back with it off as the class last heard it, no
// picture in his tile anywhere, his title bar's button off; one click switches the camera
// on (1), and the student sees him again.
void JourneyComeback::theTeacherSwitchesHisCameraOffAndIsKilled()
{
    QRect button = titleBarCamera(kCameraOn, QStringLiteral("teacher, camera on before"));
    QVERIFY2(!button.isNull(), "the teacher's title bar shows no camera switched on");
    QJsonObject word = clickAndHear(button.center(), kTeacher, QStringLiteral("camera"));
    QVERIFY2(!word.isEmpty(), "the class did not hear the teacher switch his camera off");
    QCOMPARE(word.value(QStringLiteral("camera")).toInt(-9), -1);
    QVERIFY2(teacherTileShows(m_studentRoom, m_studentPage, false,
                              QStringLiteral("student, the teacher's camera off")),
             "the student still sees the teacher's picture after he switched his camera off");

    const int joins = heardSoFar(heard(QStringLiteral("join"), kTeacher));
    QVERIFY2(m_journey.killAndRestartClient(m_teacher), qPrintable(m_journey.error()));
    m_teacherRoom = m_entry.enter(*m_teacher);
    QVERIFY2(m_teacherRoom.isValid(), qPrintable(m_entry.error()));
    QStringList missing;
    QString why;
    if (!cameBackWith(kTeacher, joins, -1, 0, &why))
        missing << why;
    if (!teacherTileShows(m_studentRoom, m_studentPage, false,
                          QStringLiteral("student, the teacher back with his camera off")))
        missing << QStringLiteral("the student sees the teacher's picture");
    m_teacherPage = slidePage(m_teacherRoom, QStringLiteral("teacher, page"));
    if (m_teacherPage.isNull()) {
        missing << QStringLiteral("the teacher's window shows no deck");
    } else if (!teacherTileShows(m_teacherRoom, m_teacherPage, false,
                                 QStringLiteral("teacher, his own tile, camera off"))) {
        missing << QStringLiteral("the teacher's own tile shows his picture");
    }
    button = titleBarCamera(kCameraOff, QStringLiteral("teacher, title bar, camera off"));
    if (button.isNull())
        missing << QStringLiteral("the teacher's title bar does not show his camera off");
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QStringLiteral("; "))));

    word = clickAndHear(button.center(), kTeacher, QStringLiteral("camera"));
    QVERIFY2(!word.isEmpty(), "the title bar's camera button's click was not heard");
    QCOMPARE(word.value(QStringLiteral("camera")).toInt(-9), 1);
    QVERIFY2(!titleBarCamera(kCameraOn, QStringLiteral("teacher, camera on again")).isNull(),
             "the teacher's title bar does not show his camera on after the click");
    QVERIFY2(teacherTileShows(m_studentRoom, m_studentPage, true,
                              QStringLiteral("student, the teacher's camera on again")),
             "the student does not see the teacher after he switched his camera on");
    QVERIFY2(teacherTileShows(m_teacherRoom, m_teacherPage, true,
                              QStringLiteral("teacher, his own tile, camera on again")),
             "the teacher's own tile shows no picture after he switched his camera on");
}

QTEST_GUILESS_MAIN(JourneyComeback)
#include "tst_journey_comeback.moc"
