// The sticker on the teacher's face: a teacher and a student whose programs send each other
// their own camera's picture (media=webrtc), each camera the synthetic one, a photograph
// of a person.  The teacher's camera first wears the class's gentle look (a warm tone
// curve and smoothing); then he comes back to the class with the sticker template, the
// same look and a pair of round dark glasses pinned to the face.  The student's tile of
// the teacher and the teacher's own tile (mirrored) then show the glasses' dark rims in the
// band of the face's eyes, and the rest of each tile as before: compared with the captures
// of the gentle look, at the face's place as the photograph puts it (PersonTiles).  Driven
// by X input only; judged by captures and by the programs' logs.

#include "classroomentry.h"
#include "journeycase.h"
#include "persontiles.h"

#include <QRegularExpression>
#include <QTest>

namespace {

const QRect kTeacherPlace(0, 0, 1280, 800);
const QRect kStudentPlace(1320, 30, 1240, 720);
const QString kTeacherId = QStringLiteral("t-1001");
const QString kStudentId = QStringLiteral("s-2001");
const QString kGentle = QStringLiteral("/classmaterial/effects/gentle.zip");
const QString kSticker = QStringLiteral("/classmaterial/effects/sticker.zip");

// The glasses' rims in a tile of some 160 x 120 pixels: two rings of about 14 pixels
// across and the bridge, less than a pixel wide, of which the parts away from the eyes and
// brows stand out (tst_persontiles draws them so); dark pixels elsewhere are strays (a
// frame the encoder smeared) at most.
const int kMinRimPixels = 10;
const int kMaxStrayPixels = 6;
// The rest of the tile, its mean colour, is the gentle look's within this per channel (the
// sway moves a few pixels of the edges between the background and the shuttle).
const int kRestTolerance = 10;

ClientSpec withMedia(ClientSpec spec)
{
    spec.webRtcMedia = true;
    return spec;
}

QRegularExpression logged(const QString &text)
{
    return QRegularExpression(QRegularExpression::escape(text));
}

// What a tile shows of the sticker against the gentle look's capture of the same window.
struct StickerLook
{
    int inEyeBand = 0;
    int offFace = 0;
    QRect darkArea; // the darkened pixels' bounds, relative to the tile
    QColor rest;
    QColor restBefore;

    StickerLook(const QImage &now, const QVector<QImage> &before, const QRect &tile, bool mirrored)
    {
        const QRect face = PersonTiles::inTile(PersonTiles::faceInFrame(), tile, mirrored);
        const QRect band = PersonTiles::inTile(PersonTiles::eyeBandInFrame(), tile, mirrored);
        // The tile's own strip (microphone and name) is no part of the picture: darkened
        // leaves it out.
        for (const QPoint &p : PersonTiles::darkened(now, before, tile)) {
            if (band.contains(p))
                ++inEyeBand;
            if (!face.contains(p))
                ++offFace;
            darkArea |= QRect(p - tile.topLeft(), QSize(1, 1));
        }
        rest = PersonTiles::meanOutside(now, tile, face);
        restBefore = PersonTiles::meanOutside(before.first(), tile, face);
    }

    bool restAlike() const
    {
        return qAbs(rest.red() - restBefore.red()) <= kRestTolerance
            && qAbs(rest.green() - restBefore.green()) <= kRestTolerance
            && qAbs(rest.blue() - restBefore.blue()) <= kRestTolerance;
    }

    bool onTheEyes() const
    {
        return inEyeBand >= kMinRimPixels && offFace <= kMaxStrayPixels && restAlike();
    }

    QString describe(const QRect &tile, bool mirrored) const
    {
        const QRect face = PersonTiles::inTile(PersonTiles::faceInFrame(), tile, mirrored)
                               .translated(-tile.topLeft());
        const QRect band = PersonTiles::inTile(PersonTiles::eyeBandInFrame(), tile, mirrored)
                               .translated(-tile.topLeft());
        const auto box = [](const QRect &r) {
            return QStringLiteral("%1,%2 %3x%4")
                .arg(r.x())
                .arg(r.y())
                .arg(r.width())
                .arg(r.height());
        };
        return QStringLiteral("%1 darkened pixels in the eye band (%2), %3 off the face (%4); "
                              "the darkened pixels lie in %5 of the tile %6; the rest's mean "
                              "colour %7, before %8")
            .arg(inEyeBand)
            .arg(box(band))
            .arg(offFace)
            .arg(box(face))
            .arg(darkArea.isNull() ? QStringLiteral("nothing") : box(darkArea))
            .arg(box(tile))
            .arg(rest.name(), restBefore.name());
    }
};

} // namespace

class JourneySticker : public JourneyCase
{
    Q_OBJECT
public:
    JourneySticker()
        : JourneyCase(QStringLiteral("sticker"))
    { }

private slots:
    void initTestCase();
    void bothEnterTheClassroom();
    void theStudentFindsATreasure();
    void bothSeeTheTeachersGentleLook();
    void theTeacherComesBackWithTheSticker();
    void theStudentSeesTheGlassesOnHisFace();
    void theTeacherSeesThemOnHisOwnTile();
    void bothEndAsTheyLeave();

private:
    // Waits until the window's seat row shows tiles that stay put; the teacher's, the first,
    // in tile; false with the reason given to QTest.
    bool teachersTile(const TopWindow &window, const QString &who, QRect *tile, QImage *shot);
    // Waits until the teacher's tile in the window shows the glasses on his eyes against
    // the gentle look's capture.
    void glassesOnTheEyes(const TopWindow &window, const QString &who, const QRect &tile,
                          const QVector<QImage> &before, bool mirrored);
    // Captures of the window a few frames apart.
    QVector<QImage> looks(const TopWindow &window, const QString &label);

    QRect m_ownTile; // the teacher's, in his window
    QRect m_seenTile; // the teacher's, in the student's window
    QVector<QImage> m_ownGentle;
    QVector<QImage> m_seenGentle;
};

void JourneySticker::initTestCase()
{
    QVERIFY2(startClass(
                 withMedia(ClientSpec::teacher(kTeacherPlace)).withEffects(kGentle),
                 withMedia(ClientSpec::student(kStudentId, QStringLiteral("Ada"), kStudentPlace))),
             qPrintable(error()));
}

void JourneySticker::bothEnterTheClassroom()
{
    QVERIFY2(enterClassroom(), qPrintable(error()));
}

void JourneySticker::theStudentFindsATreasure()
{
    // Its veil lies over the whole of her window, the tiles too, while it plays.
    QVERIFY2(studentFindsTheTreasure(), qPrintable(error()));
}

bool JourneySticker::teachersTile(const TopWindow &window, const QString &who, QRect *tile,
                                  QImage *shot)
{
    QVector<QRect> before;
    QVector<QRect> tiles;
    const bool found = Journey::waitUntil(
        [&] {
            *shot = m_journey.screen().capture(window.id);
            tiles = PersonTiles::find(*shot);
            const bool still = !tiles.isEmpty() && tiles == before;
            before = tiles;
            return still;
        },
        30000, 500);
    m_journey.keep(who + QStringLiteral(", the tiles"), *shot);
    if (!found) {
        QTest::qFail(
            qPrintable(who + QStringLiteral("'s window shows no seat tiles that stay put")),
            __FILE__, __LINE__);
        return false;
    }
    *tile = tiles.first();
    return true;
}

void JourneySticker::bothSeeTheTeachersGentleLook()
{
    const QRegularExpression gentle(QStringLiteral("camera road: effects of .*/effects/gentle"));
    QVERIFY2(Journey::waitUntil([&] { return m_teacher->hasLogged(gentle); }, 30000),
             "the teacher's camera does not take the gentle look");
    QVERIFY2(Journey::waitUntil(
                 [&] {
                     return m_student->hasLogged(
                         logged(QStringLiteral("media: pictures from ") + kTeacherId));
                 },
                 30000),
             "the student receives no pictures from the teacher");
    QImage shot;
    if (!teachersTile(m_teacherRoom, QStringLiteral("teacher"), &m_ownTile, &shot))
        return;
    if (!teachersTile(m_studentRoom, QStringLiteral("student"), &m_seenTile, &shot))
        return;
    m_ownGentle = looks(m_teacherRoom, QStringLiteral("teacher, gentle"));
    m_seenGentle = looks(m_studentRoom, QStringLiteral("student, gentle"));
    // A few seconds on, the look is the same: nothing comes or goes on the face by itself.
    QTest::qWait(2000);
    for (const auto &[window, tile, before, mirrored] :
         { std::make_tuple(m_teacherRoom, m_ownTile, m_ownGentle, true),
           std::make_tuple(m_studentRoom, m_seenTile, m_seenGentle, false) }) {
        const QImage now = m_journey.capture(window, QStringLiteral("gentle, a little later"));
        const StickerLook look(now, before, tile, mirrored);
        QVERIFY2(look.inEyeBand + look.offFace <= kMaxStrayPixels && look.restAlike(),
                 qPrintable(QStringLiteral("the gentle look changes by itself: ")
                            + look.describe(tile, mirrored)));
    }
}

QVector<QImage> JourneySticker::looks(const TopWindow &window, const QString &label)
{
    QVector<QImage> captures;
    for (int i = 0; i < 4; ++i) {
        if (i > 0)
            QTest::qWait(400);
        captures.append(m_journey.capture(window, label));
    }
    return captures;
}

void JourneySticker::theTeacherComesBackWithTheSticker()
{
    m_teacher->setEffects(kSticker);
    QVERIFY2(m_journey.restartClient(m_teacher), qPrintable(m_journey.error()));
    m_teacherRoom = m_entry.enter(*m_teacher);
    QVERIFY2(m_teacherRoom.isValid(), qPrintable(m_entry.error()));
    const QRegularExpression sticker(QStringLiteral("camera road: effects of .*/effects/sticker"));
    QVERIFY2(Journey::waitUntil([&] { return m_teacher->hasLogged(sticker); }, 30000),
             "the teacher's camera does not take the sticker");
}

void JourneySticker::glassesOnTheEyes(const TopWindow &window, const QString &who,
                                      const QRect &tile, const QVector<QImage> &before,
                                      bool mirrored)
{
    QString last;
    const bool shown = m_journey.waitForPicture(
        window, who + QStringLiteral(", the sticker"),
        [&](const QImage &shot) {
            const StickerLook look(shot, before, tile, mirrored);
            last = look.describe(tile, mirrored);
            return look.onTheEyes();
        },
        30000, 500);
    QVERIFY2(shown,
             qPrintable(who
                        + QStringLiteral("'s tile of the teacher shows no glasses on his "
                                         "eyes: ")
                        + last));
}

void JourneySticker::theStudentSeesTheGlassesOnHisFace()
{
    QVERIFY2(Journey::waitUntil(
                 [&] {
                     return m_student->logText().count(
                                logged(QStringLiteral("media: pictures from ") + kTeacherId))
                         >= 2;
                 },
                 30000),
             "the student receives no pictures from the teacher after his return");
    glassesOnTheEyes(m_studentRoom, QStringLiteral("student"), m_seenTile, m_seenGentle, false);
}

void JourneySticker::theTeacherSeesThemOnHisOwnTile()
{
    // His own tile is mirrored (the mirror is on unless he switched it off).
    glassesOnTheEyes(m_teacherRoom, QStringLiteral("teacher"), m_ownTile, m_ownGentle, true);
}

void JourneySticker::bothEndAsTheyLeave()
{
    for (ClassClient *client : { m_teacher, m_student }) {
        QVERIFY2(client->terminate(20000), qPrintable(client->name() + " did not end"));
        QCOMPARE(client->exitCode(), 0);
    }
}

QTEST_GUILESS_MAIN(JourneySticker)
#include "tst_journey_sticker.moc"
