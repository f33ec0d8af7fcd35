// The teacher's virtual background: a teacher and a student whose programs send each other
// their own camera's picture (media=webrtc), each camera the synthetic one, a photograph
// of a person.  The teacher opens his settings from the title bar, goes to the "虚拟背景"
// (virtual background) tab and clicks the meadow picture.  His own tile and the student's
// tile of him then show the meadow's sky in their top corners, and his face as before.
// Driven by X input only; judged by captures.

#include "classroomentry.h"
#include "imageprobe.h"
#include "journeycase.h"
#include "persontiles.h"

#include <QRegularExpression>
#include <QTest>

namespace {

const QRect kTeacherPlace(0, 0, 1280, 800);
const QRect kStudentPlace(1320, 30, 1240, 720);
const QString kTeacherId = QStringLiteral("t-1001");
const QString kSettingsTitle = QStringLiteral("设置");
const char kSettingsButton[] = ":/public/res/default/public/ic_seting_normal.png";
// The meadow under a blue sky, the fourth choice (after none, blur and the hills).
const char kMeadow[] = ":/checkdevice/res/default/checkdevice/matting_image_2.jpg";
// A choice's picture inside its 118 x 67 item (a 1 px frame and a 1 px margin); its name
// lies over the lowest 20 rows.
const QSize kItemPicture(114, 63);
const int kItemNameRows = 20;
// The dialog's tabs: 96 x 70 buttons in a column, 10 px below the 40 px title strip.
const QPoint kBackgroundTab(48, 40 + 10 + 70 + 35);
// Colours after the road's denoise and the connection's coding, per channel.
const int kColourTolerance = 28;
const int kFaceTolerance = 14;

ClientSpec withMedia(ClientSpec spec)
{
    spec.webRtcMedia = true;
    return spec;
}

bool alike(const QColor &a, const QColor &b, int tolerance)
{
    return qAbs(a.red() - b.red()) <= tolerance && qAbs(a.green() - b.green()) <= tolerance
        && qAbs(a.blue() - b.blue()) <= tolerance;
}

// The top corners of a tile, inside its rounded corners, where the background shows; the
// own tile's watermark lies at its top left, so the left corner is read below it.
QVector<QRect> corners(const QRect &tile)
{
    const QSize size(tile.width() / 8, tile.height() / 8);
    return { QRect(tile.topRight() + QPoint(-6 - size.width(), 6), size),
             QRect(tile.topLeft() + QPoint(6, tile.height() / 4), size) };
}

// The meadow's colour at a corner of the tile: the picture covers the camera's 16:9 frame,
// the tile shows its middle.
QColor expectedAt(const QRect &corner, const QRect &tile, bool mirrored)
{
    const QImage picture = QImage(QLatin1String(kMeadow)).convertToFormat(QImage::Format_RGB32);
    const QImage frame
        = picture.scaled(640, 360, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    const int shownWidth = frame.height() * tile.width() / tile.height();
    QImage shown = frame.copy((frame.width() - shownWidth) / 2, 0, shownWidth, frame.height())
                       .scaled(tile.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                       .mirrored(mirrored, false);
    return PersonTiles::mean(shown, corner.translated(-tile.topLeft()));
}

} // namespace

class JourneyBackground : public JourneyCase
{
    Q_OBJECT
public:
    JourneyBackground()
        : JourneyCase(QStringLiteral("background"))
    { }

private slots:
    void initTestCase();
    void bothEnterTheClassroom();
    void theStudentFindsATreasure();
    void bothSeeTheTeachersCamera();
    void theTeacherPicksTheMeadow();
    void bothSeeTheMeadowAroundHim();

private:
    bool teachersTile(const TopWindow &window, const QString &who, QRect *tile, QImage *shot);

    QRect m_ownTile;
    QRect m_seenTile;
    QColor m_ownFace;
    QColor m_seenFace;
};

void JourneyBackground::initTestCase()
{
    QVERIFY2(startClass(withMedia(ClientSpec::teacher(kTeacherPlace)),
                        withMedia(ClientSpec::student(QStringLiteral("s-2001"),
                                                      QStringLiteral("Ada"), kStudentPlace))),
             qPrintable(error()));
}

void JourneyBackground::bothEnterTheClassroom()
{
    QVERIFY2(enterClassroom(), qPrintable(error()));
}

void JourneyBackground::theStudentFindsATreasure()
{
    QVERIFY2(studentFindsTheTreasure(), qPrintable(error()));
}

bool JourneyBackground::teachersTile(const TopWindow &window, const QString &who, QRect *tile,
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
    if (found)
        *tile = tiles.first();
    return found;
}

void JourneyBackground::bothSeeTheTeachersCamera()
{
    QVERIFY2(Journey::waitUntil(
                 [&] {
                     return m_student->hasLogged(
                         QRegularExpression(QStringLiteral("media: pictures from ") + kTeacherId));
                 },
                 30000),
             "the student receives no pictures from the teacher");
    QImage shot;
    QVERIFY2(teachersTile(m_teacherRoom, QStringLiteral("teacher"), &m_ownTile, &shot),
             "the teacher's window shows no seat tiles that stay put");
    m_ownFace
        = PersonTiles::mean(shot, PersonTiles::inTile(PersonTiles::faceInFrame(), m_ownTile, true));
    QVERIFY2(teachersTile(m_studentRoom, QStringLiteral("student"), &m_seenTile, &shot),
             "the student's window shows no seat tiles that stay put");
    m_seenFace = PersonTiles::mean(
        shot, PersonTiles::inTile(PersonTiles::faceInFrame(), m_seenTile, false));
}

void JourneyBackground::theTeacherPicksTheMeadow()
{
    const QImage icon = ImageProbe::resourceImage(QLatin1String(kSettingsButton));
    QRect button;
    QImage capture;
    QVERIFY2(Journey::waitUntil(
                 [&] {
                     capture = m_journey.screen().capture(m_teacherRoom.id);
                     button = ImageProbe::findIcon(capture, icon, QRect(0, 0, capture.width(), 32));
                     return !button.isNull();
                 },
                 10000, 250),
             "no settings button in the teacher's title bar");
    m_journey.screen().click(m_teacherRoom.geometry.topLeft() + button.center());
    const TopWindow dialog = m_journey.waitForWindow(
        *m_teacher, [](const TopWindow &window) { return window.title == kSettingsTitle; }, 10000);
    QVERIFY2(dialog.isValid(), "the settings did not open");
    m_journey.capture(dialog, QStringLiteral("settings"));
    m_journey.screen().click(dialog.geometry.topLeft() + kBackgroundTab);
    const QImage meadow
        = ImageProbe::resourceImage(QLatin1String(kMeadow), kItemPicture)
              .copy(0, 0, kItemPicture.width(), kItemPicture.height() - kItemNameRows);
    QRect item;
    QVERIFY2(m_journey.waitForPicture(
                 dialog, QStringLiteral("settings, the backgrounds"),
                 [&](const QImage &shot) {
                     item = ImageProbe::findIcon(shot, meadow);
                     return !item.isNull();
                 },
                 10000, 250),
             "the virtual background tab shows no meadow");
    m_journey.screen().click(dialog.geometry.topLeft() + item.center());
    QVERIFY2(Journey::waitUntil(
                 [&] {
                     return m_teacher->hasLogged(
                         QRegularExpression(QStringLiteral("MattingDialog onSelectedChanged: ")));
                 },
                 10000),
             "the teacher's program does not take the choice");
    m_journey.capture(dialog, QStringLiteral("settings, the meadow chosen"));
}

void JourneyBackground::bothSeeTheMeadowAroundHim()
{
    for (const auto &[window, who, tile, face, mirrored] :
         { std::make_tuple(m_teacherRoom, QStringLiteral("teacher"), m_ownTile, m_ownFace, true),
           std::make_tuple(m_studentRoom, QStringLiteral("student"), m_seenTile, m_seenFace,
                           false) }) {
        QString last;
        const bool shown = m_journey.waitForPicture(
            window, who + QStringLiteral(", the meadow"),
            [&](const QImage &shot) {
                last.clear();
                bool ok = true;
                for (const QRect &corner : corners(tile)) {
                    const QColor seen = PersonTiles::mean(shot, corner);
                    const QColor expected = expectedAt(corner, tile, mirrored);
                    ok = ok && alike(seen, expected, kColourTolerance);
                    last += QStringLiteral("corner %1,%2: %3, the meadow's %4; ")
                                .arg(corner.x() - tile.x())
                                .arg(corner.y() - tile.y())
                                .arg(seen.name(), expected.name());
                }
                const QColor now = PersonTiles::mean(
                    shot, PersonTiles::inTile(PersonTiles::faceInFrame(), tile, mirrored));
                last += QStringLiteral("the face %1, before %2").arg(now.name(), face.name());
                return ok && alike(now, face, kFaceTolerance);
            },
            20000, 500);
        QVERIFY2(shown, qPrintable(who + QStringLiteral("'s tile of the teacher: ") + last));
    }
    // The person is kept where his face was found, not where someone is taken to sit when
    // nothing finds faces.
    QVERIFY2(!m_teacher->hasLogged(QRegularExpression(QStringLiteral("no face detection here"))),
             "the teacher's camera road found no face detection");
}

QTEST_GUILESS_MAIN(JourneyBackground)
#include "tst_journey_background.moc"
