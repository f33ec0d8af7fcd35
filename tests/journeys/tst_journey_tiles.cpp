// Journey 15, the tile controls: a class of six students, one in a program of her own
// (Ada) and five headless members, is seated in the teacher's window.  Ada finds the
// treasure of a student entering.  The teacher points at Ada's tile and mutes her from the
// tile's microphone button: the class hears it, the teacher's button shows the microphone
// off, and Ada's program follows (her own tile's microphone is crossed out, its log says
// so).  He switches her camera off from the tile and on again: each time the class hears
// it, Ada's program tells her, and her own tile shows her picture gone (the tile of a
// camera that is off) and back.  Then the teacher gives her a trophy from the tile: the
// class hears it and Ada's window plays the cup.  Driven by X input only; judged by captures, by
// the programs' logs and by what a watching member hears.

#include "classroomentry.h"
#include "imageprobe.h"
#include "journeycase.h"
#include "seattiles.h"
#include "tilecontrols.h"
#include "platform/roomcore/broker/memberprocess.h"

#include <QJsonObject>
#include <QRegularExpression>
#include <QTest>

#include <algorithm>

namespace {

const QRect kTeacherPlace(0, 0, 1280, 800);
const QRect kStudentPlace(1320, 30, 1240, 720);
const QString kStudent = QStringLiteral("s-2001");
// The watcher is Chloe (s-2003); these sit in the class besides her and Ada.
const QStringList kOthers { QStringLiteral("s-2002"), QStringLiteral("s-2004"),
                            QStringLiteral("s-2005"), QStringLiteral("s-2006") };
const int kStudents = 6;

// A microphone off: crossed out in red.
const QColor kMicOff(0xFF, 0x47, 0x57);

// A tile's own microphone off (14 x 14) is crossed out by a red slash of about 9 pixels.
const int kMicOffPixels = 5;

// The award's cup: gold, thousands of pixels of it while it plays.
const QColor kGold(0xFF, 0xC8, 0x3D);
const int kCupPixels = 2000;
// On a tile, where it is drawn smaller.
const int kTileCupPixels = 800;
// The class's first slide, bright while nothing lies over it.
const QColor kSlide(0xFD, 0xFC, 0xF7);
const int kSlidePixels = 100000;

MemberProcess::Match deviceWord(const QString &userId, const QString &field, int state)
{
    return [userId, field, state](const QJsonObject &line) {
        const QJsonObject body = line.value(QStringLiteral("body")).toObject();
        return line.value(QStringLiteral("type")).toString() == QLatin1String("device")
            && body.value(QStringLiteral("userId")).toString() == userId && body.contains(field)
            && body.value(field).toInt() == state;
    };
}

// The teacher's word to one student that her camera was switched.
MemberProcess::Match cameraToastWord(const QString &userId, int state)
{
    return [userId, state](const QJsonObject &line) {
        const QJsonObject body = line.value(QStringLiteral("body")).toObject();
        return line.value(QStringLiteral("type")).toString() == QLatin1String("cameraToast")
            && body.value(QStringLiteral("userId")).toString() == userId
            && body.value(QStringLiteral("camera")).toInt(-9) == state;
    };
}

// The own tile's picture: the own camera's bars, mirrored.
bool showsOwnPicture(const QImage &capture)
{
    const QVector<SeatTile> tiles = SeatTiles::find(capture);
    return std::any_of(tiles.cbegin(), tiles.cend(),
                       [](const SeatTile &tile) { return tile.mirrored; });
}

MemberProcess::Match awardWord(const QString &userId)
{
    return [userId](const QJsonObject &line) {
        const QString topic = line.value(QStringLiteral("topic")).toString();
        const QJsonObject body = line.value(QStringLiteral("body")).toObject();
        return topic == QLatin1String("award")
            && line.value(QStringLiteral("type")).toString() == QLatin1String("cup")
            && body.value(QStringLiteral("userId")).toString() == userId
            && body.value(QStringLiteral("cups")).toInt() == 1
            && body.value(QStringLiteral("effect")).toBool();
    };
}

// The students' tiles of the teacher's seat row: Ada's picture, which her program sends him
// through the class's media, and the tiles of the five headless members, who send none.
struct StudentTiles
{
    QVector<SeatTile> pictures; // the other members' pictures
    QVector<QRect> blank; // the tiles without a picture

    StudentTiles() = default;
    explicit StudentTiles(const QImage &capture)
    {
        for (const SeatTile &tile : SeatTiles::find(capture)) {
            if (tile.isOthers())
                pictures.append(tile);
        }
        blank = SeatTiles::withoutPicture(capture);
    }
    int count() const { return pictures.size() + blank.size(); }
    QVector<QRect> places() const
    {
        QVector<QRect> all = blank;
        for (const SeatTile &tile : pictures)
            all.append(tile.picture);
        return all;
    }
};

QString describe(const StudentTiles &tiles, const QImage &capture)
{
    return QStringLiteral("%1 students' tiles in %2")
        .arg(tiles.count())
        .arg(SeatTiles::describe(SeatTiles::find(capture), tiles.blank));
}

// The board of a classroom window, under its seat row (whose tiles show small gold
// trophies).
QRect board(const QImage &capture)
{
    return QRect(0, 180, capture.width(), capture.height() - 180);
}

// The seat row of a classroom window, under its title bar.
QRect seatRow(const QImage &capture)
{
    return QRect(0, 40, capture.width(), 140);
}

} // namespace

class JourneyTiles : public JourneyCase
{
    Q_OBJECT
public:
    JourneyTiles()
        : JourneyCase(QStringLiteral("tiles"))
    { }

private slots:
    void initTestCase();
    void bothEnterTheClassroom();
    void adaFindsATreasure();
    void theTeacherSeesSixStudents();
    void theTeacherMutesAdaFromHerTile();
    void theTeacherSwitchesAdasCameraOffAndOn();
    void theTeacherGivesAdaATrophyFromHerTile();
    void bothEndAsTheyLeave();

private:
    QRect adasTile() const { return m_ada.picture; }

    // Clicks the camera button on Ada's tile; her program's notice of it, caught as it
    // came.  The state the class must hear.
    void switchAdasCamera(int state);

    SeatTile m_ada; // in the teacher's window
    QVector<unsigned long> m_noticesSeen; // Ada's notices so far
};

void JourneyTiles::initTestCase()
{
    const QString room = RoomFile::classOfSix();
    // The teacher's tiles are found by their colour bars (Ada's as her program sends them,
    // the headless members' without a picture), and the seat rows of both windows are read
    // for a red microphone, which neither shows.
    QVERIFY2(startClass(ClientSpec::teacher(kTeacherPlace).inRoom(room).withColourBars(),
                        ClientSpec::student(kStudent, QStringLiteral("Ada"), kStudentPlace)
                            .inRoom(room)
                            .withColourBars()),
             qPrintable(error()));
    for (const QString &userId : kOthers)
        QVERIFY2(m_journey.startMember(userId, room), qPrintable(m_journey.error()));
}

void JourneyTiles::bothEnterTheClassroom()
{
    QVERIFY2(enterClassroom(), qPrintable(error()));
}

void JourneyTiles::adaFindsATreasure()
{
    // An award given meanwhile would play under its veil.
    QVERIFY2(studentFindsTheTreasure(), qPrintable(error()));
}

void JourneyTiles::theTeacherSeesSixStudents()
{
    QImage teacher;
    StudentTiles tiles;
    // The row is laid out anew while the class's pages load: six tiles, where they were
    // half a second before, Ada's with her picture.
    QVector<QRect> before;
    const bool seated = Journey::waitUntil(
        [&] {
            teacher = m_journey.screen().capture(m_teacherRoom.id);
            tiles = StudentTiles(teacher);
            const QVector<QRect> places = tiles.places();
            const bool still = places == before;
            before = places;
            return tiles.count() == kStudents && tiles.pictures.size() == 1 && still;
        },
        30000, 500);
    m_journey.keep(QStringLiteral("teacher, six students"), teacher);
    m_journey.capture(m_studentRoom, QStringLiteral("student, six students"));
    QVERIFY2(
        seated,
        qPrintable(QStringLiteral("the teacher's seat row shows ") + describe(tiles, teacher)));
    // Ada is the one student of the six whose program sends a picture.
    m_ada = tiles.pictures.first();
}

void JourneyTiles::theTeacherMutesAdaFromHerTile()
{
    QImage hovered;
    const QRect trophy = TileControls::hover(m_journey, m_teacherRoom, adasTile(), &hovered);
    m_journey.keep(QStringLiteral("teacher, Ada's tile under the pointer"), hovered);
    QVERIFY2(!trophy.isNull(), "no control layer over Ada's tile in the teacher's window");
    const QRect micButton = TileControls::microphone(hovered, adasTile(), trophy);
    QVERIFY2(!micButton.isNull(), "no microphone button on Ada's tile");
    const QImage before = m_journey.capture(m_studentRoom, QStringLiteral("student, before"));
    QCOMPARE(ImageProbe::pixelsLike(before, seatRow(before), kMicOff, 30), 0);
    const QPoint origin = m_teacherRoom.geometry.topLeft();
    m_journey.screen().click(origin + micButton.center());
    QVERIFY2(!m_journey.watcher()
                  ->waitFor(deviceWord(kStudent, QStringLiteral("microphone"), 0))
                  .isEmpty(),
             "the class did not hear Ada's microphone turned off");

    // The teacher's button shows it off.
    QVERIFY2(m_journey.waitForPicture(
                 m_teacherRoom, QStringLiteral("teacher, Ada's microphone off"),
                 [&](const QImage &shot) {
                     return ImageProbe::pixelsLike(shot, micButton, kMicOff, 30) > 20;
                 },
                 5000),
             "the microphone button on Ada's tile does not show the microphone off");

    // Ada's program says so in a notice of its own over her board, white on dark.
    const TopWindow notice = m_journey.waitForWindow(
        *m_student, [&](const TopWindow &window) { return window.id != m_studentRoom.id; }, 5000);
    QVERIFY2(notice.isValid(), "Ada's program shows no notice");
    m_noticesSeen << notice.id;
    QVERIFY2(m_journey.waitForPicture(
                 notice, QStringLiteral("student, the notice"),
                 [&](const QImage &shot) {
                     return ImageProbe::pixelsLike(shot, shot.rect(), Qt::white, 40) > 100;
                 },
                 5000),
             "Ada's notice says nothing");

    // And turns her microphone off: her own tile's microphone shows it, red and crossed
    // out.
    QVERIFY2(m_journey.waitForPicture(
                 m_studentRoom, QStringLiteral("student, microphone off"),
                 [&](const QImage &shot) {
                     return ImageProbe::pixelsLike(shot, seatRow(shot), kMicOff, 30)
                         >= kMicOffPixels;
                 },
                 10000),
             "Ada's own tile does not show her microphone off");
    QVERIFY2(Journey::waitUntil(
                 [&] {
                     return m_student->hasLogged(QRegularExpression(
                         QStringLiteral("onMicrophoneChanged  userId: s-2001  status: 0")));
                 },
                 5000),
             "Ada's program does not log her microphone off");
}

void JourneyTiles::switchAdasCamera(int state)
{
    QImage hovered;
    const QRect trophy = TileControls::hover(m_journey, m_teacherRoom, adasTile(), &hovered);
    m_journey.keep(QStringLiteral("teacher, Ada's tile under the pointer"), hovered);
    QVERIFY2(!trophy.isNull(), "no control layer over Ada's tile in the teacher's window");
    const QRect cameraButton = TileControls::camera(hovered, adasTile(), trophy);
    QVERIFY2(!cameraButton.isNull(), "no camera button on Ada's tile");
    m_journey.screen().click(m_teacherRoom.geometry.topLeft() + cameraButton.center());

    // Her program tells her in a notice of its own over her board, white on dark (a new
    // one: the last may still be up).
    const TopWindow notice = m_journey.waitForWindow(
        *m_student,
        [&](const TopWindow &window) {
            return window.id != m_studentRoom.id && !m_noticesSeen.contains(window.id);
        },
        10000);
    QVERIFY2(notice.isValid(),
             qPrintable(QStringLiteral("Ada's program shows no notice of her camera %1")
                            .arg(state == 1 ? "on" : "off")));
    m_noticesSeen << notice.id;
    QVERIFY2(m_journey.waitForPicture(
                 notice, QStringLiteral("student, camera %1 notice").arg(state == 1 ? "on" : "off"),
                 [&](const QImage &shot) {
                     return ImageProbe::pixelsLike(shot, shot.rect(), Qt::white, 40) > 100;
                 },
                 5000),
             "Ada's camera notice says nothing");
    QVERIFY2(!m_journey.watcher()
                  ->waitFor(deviceWord(kStudent, QStringLiteral("camera"), state))
                  .isEmpty(),
             "the class did not hear Ada's camera switched");
    QVERIFY2(!m_journey.watcher()->waitFor(cameraToastWord(kStudent, state)).isEmpty(),
             "Ada was not told of her camera");
}

void JourneyTiles::theTeacherSwitchesAdasCameraOffAndOn()
{
    QVERIFY2(m_journey.waitForPicture(m_studentRoom, QStringLiteral("student, her own picture"),
                                      showsOwnPicture, 10000),
             "Ada's own tile shows no picture of her camera");
    switchAdasCamera(0);
    // Her own tile shows what everyone's shows of a camera that is off: no picture.
    QVERIFY2(m_journey.waitForPicture(
                 m_studentRoom, QStringLiteral("student, her camera off"),
                 [](const QImage &shot) { return !showsOwnPicture(shot); }, 10000),
             "Ada's own tile keeps her picture with her camera off");
    QVERIFY2(Journey::waitUntil(
                 [&] {
                     return m_student->hasLogged(QRegularExpression(
                         QStringLiteral("onCameraChanged  userId: s-2001  status: 0")));
                 },
                 5000),
             "Ada's program does not log her camera off");

    switchAdasCamera(1);
    QVERIFY2(m_journey.waitForPicture(m_studentRoom, QStringLiteral("student, her camera on again"),
                                      showsOwnPicture, 10000),
             "Ada's own tile does not show her picture again with her camera on");
}

void JourneyTiles::theTeacherGivesAdaATrophyFromHerTile()
{
    // Nothing lies over Ada's board.
    QVERIFY2(m_journey.waitForPicture(
                 m_studentRoom, QStringLiteral("student, before the trophy"),
                 [&](const QImage &shot) {
                     return ImageProbe::pixelsLike(shot, board(shot), kSlide, 6) > kSlidePixels
                         && ImageProbe::pixelsLike(shot, board(shot), kGold, 20) == 0;
                 },
                 10000),
             "Ada's board stays under a veil");
    QImage hovered;
    const QRect trophy = TileControls::hover(m_journey, m_teacherRoom, adasTile(), &hovered);
    m_journey.keep(QStringLiteral("teacher, Ada's tile under the pointer"), hovered);
    QVERIFY2(!trophy.isNull(), "no trophy button over Ada's tile in the teacher's window");
    const QPoint origin = m_teacherRoom.geometry.topLeft();
    m_journey.screen().click(origin + trophy.center());
    QVERIFY2(!m_journey.watcher()->waitFor(awardWord(kStudent)).isEmpty(),
             "the class did not hear Ada's trophy");
    m_journey.screen().moveMouse(origin + QPoint(m_teacherRoom.geometry.width() / 2, 16));
    // Her window with what lies over it as she sees it: her microphone's notice may still
    // be up over her board, a window of its own that a capture of her window alone shows
    // black.
    QImage award;
    const bool played = Journey::waitUntil(
        [&] {
            award = m_journey.screen().captureWithWindowsAbove(m_studentRoom.id);
            return ImageProbe::pixelsLike(award, board(award), kGold, 20) > kCupPixels;
        },
        5000, 50);
    m_journey.keep(QStringLiteral("student, the award"), award);
    QVERIFY2(played, "Ada's window plays no award");
    // The teacher sees the cup played on Ada's tile.
    QVERIFY2(m_journey.waitForPicture(
                 m_teacherRoom, QStringLiteral("teacher, the award on Ada's tile"),
                 [&](const QImage &shot) {
                     return ImageProbe::pixelsLike(shot, adasTile(), kGold, 20) > kTileCupPixels;
                 },
                 5000, 50),
             "the teacher's window plays no award on Ada's tile");
}

void JourneyTiles::bothEndAsTheyLeave()
{
    for (ClassClient *client : { m_teacher, m_student }) {
        QVERIFY2(client->terminate(20000), qPrintable(client->name() + " did not end"));
        QCOMPARE(client->exitCode(), 0);
    }
}

QTEST_GUILESS_MAIN(JourneyTiles)
#include "tst_journey_tiles.moc"
