// Journey 18, members see and hear each other: a teacher and a student in a class whose
// programs send each other their own camera's picture and their voice (media=webrtc), each
// camera the synthetic one, its colour bars with a moving bar and no name.  Each window's
// tile of the other member shows the other's bars, without the name band the one-machine
// room draws into another member's pattern, and they move over several frames.  The
// teacher hears the student (her tile shows her voice's level) and mutes her from her tile:
// her voice falls silent on the teacher's side.  The broker stops for 5 s: the pictures go
// on moving on both sides meanwhile.  Driven by X input only; judged by captures and by
// the programs' logs.

#include "classroomentry.h"
#include "imageprobe.h"
#include "journeycase.h"
#include "seattiles.h"
#include "tilecontrols.h"
#include "platform/roomcore/broker/classbroker.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTest>

#include <algorithm>

namespace {

const QRect kTeacherPlace(0, 0, 1280, 800);
const QRect kStudentPlace(1320, 30, 1240, 720);
const QString kTeacherId = QStringLiteral("t-1001");
const QString kStudentId = QStringLiteral("s-2001");

// The broker stays away this long, as a restarted service would.
const int kOutageMs = 5000;
// Pictures are looked at kLooks times this often, and once a second while the broker is
// away.
const int kLooks = 8;
const int kLookEveryMs = 300;
const int kOutageLookEveryMs = 1000;
// A tile whose picture moves changes at least this many pixels between two looks a
// frame or more apart (the moving bar alone crosses hundreds).
const int kMovedPixels = 40;

// The level of a voice on a tile's microphone: green bars.
const QColor kLevelGreen(0x2E, 0xD5, 0x73);
// A microphone off: crossed out in red.
const QColor kMicOff(0xFF, 0x47, 0x57);

// Each program sends its own camera's colour bars, which the tiles are found by.
ClientSpec withMedia(ClientSpec spec)
{
    spec.webRtcMedia = true;
    return spec.withColourBars();
}

QRegularExpression logged(const QString &text)
{
    return QRegularExpression(QRegularExpression::escape(text));
}

// The whole tile around the bars found in it: they may start right of its left edge or end
// left of its right edge (the pattern's moving white line parts them), and its strip of
// name and microphone lies below them.  The tile reaches to the room's background.
QRect wholeTile(const QImage &capture, const QRect &picture)
{
    const QColor background(30, 26, 51);
    const auto isBackground = [&](int x, int y) {
        return ImageProbe::isAlike(capture.pixelColor(x, y), background, 6);
    };
    const QPoint middle = picture.center();
    QRect tile = picture;
    while (tile.left() > 0 && !isBackground(tile.left() - 1, middle.y()))
        tile.setLeft(tile.left() - 1);
    while (tile.right() + 1 < capture.width() && !isBackground(tile.right() + 1, middle.y()))
        tile.setRight(tile.right() + 1);
    while (tile.bottom() + 1 < capture.height() && !isBackground(middle.x(), tile.bottom() + 1))
        tile.setBottom(tile.bottom() + 1);
    return tile;
}

// Whether two looks found a tile's bars in the same place.  The rows found vary by a few
// pixels from one frame to the next: where the moving bar covers one of the few colours a
// cropped picture shows, the rows cut by the tile's rounded corners hold too few to count,
// and a picture through the codec blurs the colours at the bars' edges more or less.  A
// tile moved by the layout moves by far more.
bool samePlace(const QRect &a, const QRect &b)
{
    const int jitter = 12;
    return qAbs(a.left() - b.left()) <= jitter && qAbs(a.top() - b.top()) <= jitter
        && qAbs(a.right() - b.right()) <= jitter && qAbs(a.bottom() - b.bottom()) <= jitter;
}

// The bars of every member's camera in a window: with the members' media none carries a
// name band (the one-machine room's pattern of another member carries one).
QVector<SeatTile> barTiles(const QImage &capture)
{
    return SeatTiles::find(capture);
}

// How often each tile's picture changed between the looks at a window.  The moving bar
// sweeps the camera's picture once in about 4.3 s and is out of a tile's cropped picture
// for about a third of it, so two looks may find a picture the same while it moves.
struct Motion
{
    QImage last;
    QVector<int> changes;

    void look(const QImage &now, const QVector<SeatTile> &tiles)
    {
        changes.resize(tiles.size());
        for (int i = 0; !last.isNull() && i < tiles.size(); ++i) {
            if (ImageProbe::changedPixels(last, now, tiles[i].picture) >= kMovedPixels)
                ++changes[i];
        }
        last = now;
    }

    // Whether every tile changed at least this often; the one that did not in why.
    bool allMoved(const QVector<SeatTile> &tiles, int atLeast, QString *why) const
    {
        for (int i = 0; i < tiles.size(); ++i) {
            if (changes.value(i) < atLeast) {
                *why = QStringLiteral("the picture at %1,%2 changed %3 times")
                           .arg(tiles[i].picture.x())
                           .arg(tiles[i].picture.y())
                           .arg(changes.value(i));
                return false;
            }
        }
        return true;
    }
};

} // namespace

class JourneyMembers : public JourneyCase
{
    Q_OBJECT
public:
    JourneyMembers()
        : JourneyCase(QStringLiteral("members"))
    { }

private slots:
    void initTestCase();
    void bothEnterTheClassroom();
    void eachChoosesWebRtcMedia();
    void theStudentFindsATreasure();
    void eachSeesTheOthersPictureMove();
    void theTeacherHearsTheStudent();
    void theTeacherMutesTheStudent();
    void picturesGoOnWithoutTheBroker();
    void theTeacherPutsTheStudentOnStage();
    void bothEndAsTheyLeave();

private:
    // Waits until the window shows two tiles of bars, neither named, that stay put; false
    // with the reason.
    bool findTiles(const TopWindow &window, const QString &who, QVector<SeatTile> *tiles,
                   QImage *shot, QString *why);

    QVector<SeatTile> m_teacherTiles;
    QVector<SeatTile> m_studentTiles;
    QRect m_adaTile; // in the teacher's window, picture and strip
};

void JourneyMembers::initTestCase()
{
    QVERIFY2(startClass(
                 withMedia(ClientSpec::teacher(kTeacherPlace)),
                 withMedia(ClientSpec::student(kStudentId, QStringLiteral("Ada"), kStudentPlace))),
             qPrintable(error()));
}

void JourneyMembers::bothEnterTheClassroom()
{
    QVERIFY2(enterClassroom(), qPrintable(error()));
}

void JourneyMembers::eachChoosesWebRtcMedia()
{
    for (const ClassClient *client : { m_teacher, m_student }) {
        QVERIFY2(Journey::waitUntil(
                     [&] {
                         return client->hasLogged(
                                    logged(QStringLiteral("media: WebRTC media on this machine's "
                                                          "loopback")))
                             && client->hasLogged(
                                 logged(QStringLiteral("rtc: members' media through WebRTC")));
                     },
                     10000),
                 qPrintable(client->name() + QStringLiteral(" does not say it chose WebRTC")));
    }
}

void JourneyMembers::theStudentFindsATreasure()
{
    // Its veil lies over the whole of her window, the tiles too, while it plays.
    QVERIFY2(studentFindsTheTreasure(), qPrintable(error()));
}

bool JourneyMembers::findTiles(const TopWindow &window, const QString &who,
                               QVector<SeatTile> *tiles, QImage *shot, QString *why)
{
    QVector<QRect> before;
    QString lookBefore;
    const bool found = Journey::waitUntil(
        [&] {
            lookBefore = SeatTiles::describe(*tiles);
            *shot = m_journey.screen().capture(window.id);
            *tiles = barTiles(*shot);
            QVector<QRect> pictures;
            for (const SeatTile &tile : qAsConst(*tiles))
                pictures.append(tile.picture);
            const bool still = pictures.size() == before.size()
                && std::equal(pictures.cbegin(), pictures.cend(), before.cbegin(), &samePlace);
            before = pictures;
            return still && tiles->size() == 2 && SeatTiles::namedCount(*tiles) == 0;
        },
        40000, 500);
    m_journey.keep(who + QStringLiteral(", the tiles"), *shot);
    if (!found)
        *why = who + QStringLiteral("'s window shows ") + SeatTiles::describe(*tiles)
            + QStringLiteral(" (the look before: ") + lookBefore
            + QStringLiteral("), not two unnamed pictures that stay put");
    return found;
}

void JourneyMembers::eachSeesTheOthersPictureMove()
{
    // Each program says the other's pictures come through its connection.
    for (const auto &[client, other] :
         { qMakePair(m_teacher, kStudentId), qMakePair(m_student, kTeacherId) }) {
        QVERIFY2(
            Journey::waitUntil(
                [&] {
                    return client->hasLogged(
                        logged(QStringLiteral("media: pictures from ") + other));
                },
                30000),
            qPrintable(client->name() + QStringLiteral(" receives no pictures from ") + other));
    }
    for (const auto &[window, who, tiles] :
         { std::make_tuple(m_teacherRoom, QStringLiteral("teacher"), &m_teacherTiles),
           std::make_tuple(m_studentRoom, QStringLiteral("student"), &m_studentTiles) }) {
        QImage shot;
        QString why;
        QVERIFY2(findTiles(window, who, tiles, &shot, &why), qPrintable(why));
        // Over several frames each picture moves: the own camera's and the other's.
        Motion motion;
        motion.look(shot, *tiles);
        for (int look = 0; look < kLooks; ++look) {
            QTest::qWait(kLookEveryMs);
            shot = m_journey.screen().capture(window.id);
            motion.look(shot, *tiles);
        }
        if (!motion.allMoved(*tiles, kLooks / 2, &why)) {
            m_journey.keep(who + QStringLiteral(", still"), shot);
            QFAIL(qPrintable(who + QStringLiteral(": ") + why));
        }
        m_journey.keep(who + QStringLiteral(", moving"), shot);
    }
}

void JourneyMembers::theTeacherHearsTheStudent()
{
    QVERIFY2(Journey::waitUntil(
                 [&] {
                     return m_teacher->hasLogged(
                         logged(QStringLiteral("media: the voice of s-2001 is heard")));
                 },
                 20000),
             "the teacher does not hear the student");
    // The teacher's own tile comes first in his seat row (its controls are the class's):
    // the student's is the one farther from the window's top left corner.  (The bars found
    // in the own tile may begin a few pixels lower than hers.)
    const SeatTile &ada = *std::max_element(
        m_teacherTiles.cbegin(), m_teacherTiles.cend(), [](const SeatTile &a, const SeatTile &b) {
            return a.picture.left() + a.picture.top() < b.picture.left() + b.picture.top();
        });
    m_adaTile = wholeTile(m_journey.screen().capture(m_teacherRoom.id), ada.picture);
    // Her tile's microphone shows the level of her voice.
    m_journey.screen().moveMouse(m_teacherRoom.geometry.topLeft()
                                 + QPoint(m_teacherRoom.geometry.width() / 2, 16));
    QVERIFY2(m_journey.waitForPicture(
                 m_teacherRoom, QStringLiteral("teacher, the student's level"),
                 [&](const QImage &shot) {
                     return ImageProbe::pixelsLike(shot, m_adaTile, kLevelGreen, 16) > 0;
                 },
                 10000),
             "the student's tile shows no level of her voice");
}

void JourneyMembers::theTeacherMutesTheStudent()
{
    QImage hovered;
    const QRect trophy = TileControls::hover(m_journey, m_teacherRoom, m_adaTile, &hovered);
    m_journey.keep(QStringLiteral("teacher, the student's tile under the pointer"), hovered);
    QVERIFY2(!trophy.isNull(), "no control layer over the student's tile");
    const QRect micButton = TileControls::microphone(hovered, m_adaTile, trophy);
    QVERIFY2(!micButton.isNull(), "no microphone button on the student's tile");
    const QRegularExpression heard(QStringLiteral("media: the voice of s-2001 is heard"));
    const QRegularExpression silent(QStringLiteral("media: the voice of s-2001 fell silent"));
    // She has been heard all along: the pauses between her words are no silence.
    QVERIFY2(!m_teacher->hasLogged(silent), "the student's voice fell silent before the mute");
    m_journey.screen().click(m_teacherRoom.geometry.topLeft() + micButton.center());
    // Her program turns her microphone off, and what reaches the teacher is silence.
    QVERIFY2(Journey::waitUntil(
                 [&] {
                     return m_student->hasLogged(
                         logged(QStringLiteral("onMicrophoneChanged  userId: s-2001  status: 0")));
                 },
                 10000),
             "the student's program does not turn her microphone off");
    QVERIFY2(Journey::waitUntil([&] { return m_teacher->hasLogged(silent); }, 10000),
             "the student's voice does not fall silent on the teacher's side");
    // And stays silent: no word of hers comes after it (the log is written every 2 s).
    const int heardBefore = m_teacher->logText().count(heard);
    QTest::qWait(3000);
    QCOMPARE(m_teacher->logText().count(heard), heardBefore);
    QVERIFY(m_teacher->logText().lastIndexOf(silent) > m_teacher->logText().lastIndexOf(heard));
    QVERIFY2(m_journey.waitForPicture(
                 m_teacherRoom, QStringLiteral("teacher, the student muted"),
                 [&](const QImage &shot) {
                     return ImageProbe::pixelsLike(shot, m_adaTile, kMicOff, 30) > 5
                         && ImageProbe::pixelsLike(shot, m_adaTile, kLevelGreen, 16) == 0;
                 },
                 5000),
             "the student's tile still shows a level");
}

void JourneyMembers::picturesGoOnWithoutTheBroker()
{
    QElapsedTimer outage;
    outage.start();
    QString error;
    QVERIFY2(m_journey.broker()->kill(&error), qPrintable(error));
    Motion teacher;
    Motion student;
    teacher.look(m_journey.screen().capture(m_teacherRoom.id), m_teacherTiles);
    student.look(m_journey.screen().capture(m_studentRoom.id), m_studentTiles);
    // At least four looks: on a busy machine a capture may take longer than the look's
    // interval, and the outage then lasts a little longer than its 5 s.
    int looks = 0;
    while (outage.elapsed() < kOutageMs || looks < 4) {
        QTest::qWait(kOutageLookEveryMs);
        ++looks;
        teacher.look(m_journey.screen().capture(m_teacherRoom.id), m_teacherTiles);
        student.look(m_journey.screen().capture(m_studentRoom.id), m_studentTiles);
    }
    m_journey.keep(QStringLiteral("teacher, 5 s without the broker"), teacher.last);
    m_journey.keep(QStringLiteral("student, 5 s without the broker"), student.last);
    QString why;
    // A look a second: the bar's time out of the picture holds one pair of looks at most.
    QVERIFY2(teacher.allMoved(m_teacherTiles, looks - 2, &why),
             qPrintable(QStringLiteral("teacher, without the broker: ") + why));
    QVERIFY2(student.allMoved(m_studentTiles, looks - 2, &why),
             qPrintable(QStringLiteral("student, without the broker: ") + why));
    // Both programs lost the class's link meanwhile: the pictures did not need it.
    const QRegularExpression lost(QStringLiteral("sync: link lost \\(\\d+\\), reconnecting"));
    for (const ClassClient *client : { m_teacher, m_student })
        QVERIFY2(Journey::waitUntil([&] { return client->hasLogged(lost); }, 5000),
                 qPrintable(client->name() + QStringLiteral(" never lost the link")));
    QVERIFY2(m_journey.broker()->restart(&error), qPrintable(error));
    const QRegularExpression again(QStringLiteral("sync: joined again"));
    for (const ClassClient *client : { m_teacher, m_student })
        QVERIFY2(Journey::waitUntil([&] { return client->hasLogged(again); }, 20000),
                 qPrintable(client->name() + QStringLiteral(" does not say it is back")));
}

void JourneyMembers::theTeacherPutsTheStudentOnStage()
{
    // Each program asked for the other's small picture, for its seat tile.
    const QRegularExpression small(
        QRegularExpression::escape(QStringLiteral("media: t-1001 asks for the small picture")));
    QVERIFY2(m_student->hasLogged(small),
             "the teacher did not ask for the student's small picture");
    // The teacher drags her tile from the seat row onto the board, as a hand does.
    const QPoint origin = m_teacherRoom.geometry.topLeft();
    const QPoint from = m_adaTile.center();
    const QPoint to(m_teacherRoom.geometry.width() / 4, m_teacherRoom.geometry.height() / 2);
    m_journey.screen().press(origin + from);
    const int steps = 16;
    for (int i = 1; i <= steps; ++i)
        m_journey.screen().moveMouse(origin + from + (to - from) * i / steps);
    m_journey.screen().release();
    // Shown large, she is asked for her big picture, which comes on moving.
    const QRegularExpression big(
        QRegularExpression::escape(QStringLiteral("media: t-1001 asks for the big picture")));
    QVERIFY2(Journey::waitUntil([&] { return m_student->hasLogged(big); }, 15000),
             "the teacher's program did not ask for the student's big picture");
    QImage first;
    QVERIFY2(m_journey.waitForPicture(
                 m_teacherRoom, QStringLiteral("teacher, the student on stage"),
                 [&](const QImage &shot) {
                     if (first.isNull())
                         first = shot;
                     // The board, below the seat row and left of the side panel.
                     const QRect board(0, 180, shot.width() * 7 / 10, shot.height() - 240);
                     return ImageProbe::changedPixels(first, shot, board) > 500;
                 },
                 10000),
             "the student's picture on the board does not move");
}

void JourneyMembers::bothEndAsTheyLeave()
{
    for (ClassClient *client : { m_teacher, m_student }) {
        QVERIFY2(client->terminate(20000), qPrintable(client->name() + " did not end"));
        QCOMPARE(client->exitCode(), 0);
    }
}

QTEST_GUILESS_MAIN(JourneyMembers)
#include "tst_journey_members.moc"
