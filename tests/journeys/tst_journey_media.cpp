// Journey 12, the class's media: before the classroom opens, each program's courseware
// preparation downloads the deck's package from the embedded room's class server, checks
// it and unpacks it, and the class plays the deck from it (each slide with its picture).
// The teacher opens the slide thumbnail strip at the left of his board and sees the five
// slide pictures, one below the other.  He opens the background-music player from his tool
// box: it lists the class's three pieces (downloaded before the class); he double-clicks
// the first, which plays (the row shows it playing) and ends by itself.  The student hears
// it with his voice: the level her window shows on his tile (his synthetic voice speaks in
// syllables, with quiet between them) is higher while the piece plays than before it and
// after it.  Driven by X input only; judged by captures and by the programs' logs.

#include "classroomentry.h"
#include "imageprobe.h"
#include "journeycase.h"
#include "persontiles.h"
#include "toolboxmenu.h"
#include "slidedeck.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTest>

#include <algorithm>

namespace {

// The teacher's window is high enough for the strip's five thumbnails (85 px each) below
// the title and tool bars.
const QRect kTeacherPlace(0, 0, 1280, 1000);
const QRect kStudentPlace(1320, 40, 1200, 720);
const QString kStudent = QStringLiteral("s-2001");

// The slides' own colours (resources/classmaterial/make_deck.py), slide 1 first: each
// picture's frame and the filled part of its pie.
const QVector<QColor> kSlideColours { QColor(0xD6, 0x45, 0x41), QColor(0xE8, 0xA3, 0x17),
                                      QColor(0x2E, 0x9E, 0x44), QColor(0x2F, 0x6F, 0xD0),
                                      QColor(0x8E, 0x44, 0xAD) };
// The strip's switch button (17 x 72) at the board's left edge, and a thumbnail's picture
// (120 x 68: the slide's frame makes an area of its colour as large as the picture).
const char kStripSwitch[] = ":/board/res/default/board/thumbnail_show.png";
const QSize kStripSwitchDrawn(17, 72);
const QSize kThumbnailPicture(120, 68);
const int kThumbnailColumnWidth = 165;

const int kMusicEntryAboveLast = 2;

// The music player (466 x 278): its playlist on #1F1B38, white names in rows of 32 px
// parted by faint lines;
// a playing row shows the "playing" picture (16 x 16) at its right.
const QSize kPlayerSize(466, 278);
const QColor kPlaylistFace(0x1F, 0x1B, 0x38);
const int kPlaylistTolerance = 6; // the body around the list is #292447
const int kPlaylistRow = 32;
const char kPlayingPicture[] = ":/dialog/res/default/dialog/playerlist_playing.png";
const QSize kPlayingPictureDrawn(16, 16);
const int kPieces = 3;

// The level of a voice on a tile's microphone: green bars, more of them the louder it is.
const QColor kLevelGreen(0x2E, 0xD5, 0x73);
// How long the level on the teacher's tile is looked at, before, while and after the piece
// (about six seconds) plays.  The music fills the quiet between his syllables: at most half
// as many captures show no level while it plays, and the level's green is more on the
// average.
const int kListenMs = 3000;

// What the level on a tile shows over a number of captures: its green on the average, and the
// share of the captures without any.
struct Heard
{
    int looks = 0;
    double green = 0;
    double quiet = 0;
};

bool rises(const Heard &before, const Heard &now)
{
    return now.green > before.green && now.quiet * 2 <= before.quiet;
}

QString describe(const Heard &heard)
{
    return QStringLiteral("%1 green pixels on the average, %2% of %3 captures without a level")
        .arg(heard.green, 0, 'f', 1)
        .arg(qRound(100 * heard.quiet))
        .arg(heard.looks);
}

QRegularExpression logged(const QString &pattern)
{
    return QRegularExpression(pattern);
}

// A piece of material the class server handed over, downloaded (and for a package
// unpacked) in full: the download manager's last word on it.
QRegularExpression downloaded(const QString &path)
{
    return logged(QStringLiteral("download finished http://127\\.0\\.0\\.1:\\d+")
                  + QRegularExpression::escape(path) + QStringLiteral(" result:0"));
}

} // namespace

class JourneyMedia : public JourneyCase
{
    Q_OBJECT
public:
    JourneyMedia()
        : JourneyCase(QStringLiteral("media"))
    { }

private slots:
    void initTestCase();
    void bothPrepareTheDeckPackage();
    void theClassPlaysTheDeckFromThePackage();
    void theThumbnailStripShowsFivePictures();
    void theMusicPlayerListsThePieces();
    void thePlayerPlaysAPiece();

private:
    bool openToolBoxEntry(int aboveLast, const QString &what);
    // What the level on the teacher's tile in the student's window shows over kListenMs of
    // captures; no looks when the tile is not found.
    Heard teachersLevelAtStudent(const QString &label);

    SlideDeck m_deck { m_journey };
    TopWindow m_player;
    QRect m_playlist; // in the player
};

void JourneyMedia::initTestCase()
{
    // The teacher turned his player up to the top in an earlier class.
    ClientSpec teacher = ClientSpec::teacher(kTeacherPlace);
    teacher.localSettings = "[audio]\nplayerVolume=100\n";
    QVERIFY2(
        startClass(teacher, ClientSpec::student(kStudent, QStringLiteral("Ada"), kStudentPlace)),
        qPrintable(error()));
}

void JourneyMedia::bothPrepareTheDeckPackage()
{
    QVERIFY2(enterClassroom(), qPrintable(error()));
    const QRegularExpression package
        = downloaded(QStringLiteral("/classmaterial/deck/fractions.zip"));
    for (ClassClient *client : { m_teacher, m_student }) {
        QVERIFY2(Journey::waitUntil([&] { return client->hasLogged(package); }, 20000, 250),
                 qPrintable(client->name()
                            + QStringLiteral(" did not download and unpack the deck's package")));
    }
}

// The deck's pages come from the unpacked package: each slide shows its picture, which
// the demo deck in the program's resources has not.
void JourneyMedia::theClassPlaysTheDeckFromThePackage()
{
    for (const TopWindow &room : { m_teacherRoom, m_studentRoom }) {
        QRect page;
        const QImage seen = m_deck.settled(room, QStringLiteral("deck"), &page);
        QVERIFY2(!seen.isNull(), "the deck does not show or settle");
        const QRect slide = SlideDeck::slideOf(page);
        QVERIFY2(m_journey.waitForPicture(
                     room, QStringLiteral("slide 1 with its picture"),
                     [&](const QImage &capture) {
                         return ImageProbe::pixelsLike(capture, slide, kSlideColours.first())
                             > slide.width() * slide.height() / 100;
                     },
                     15000, 250),
                 "the slide shows no picture of the first slide's colour: the deck is not the "
                 "package's");
    }
}

void JourneyMedia::theThumbnailStripShowsFivePictures()
{
    const QImage switchButton
        = ImageProbe::resourceImage(QLatin1String(kStripSwitch), kStripSwitchDrawn);
    QRect button;
    QVERIFY2(m_journey.waitForPicture(
                 m_teacherRoom, QStringLiteral("teacher, strip closed"),
                 [&](const QImage &seen) {
                     const QRect leftPart(0, 0, seen.width() / 3, seen.height());
                     button = ImageProbe::findIcon(seen, switchButton, leftPart);
                     return !button.isNull();
                 },
                 20000, 250),
             "the teacher's board shows no thumbnail strip");
    m_journey.screen().click(m_teacherRoom.geometry.topLeft() + button.center());

    // The column opens left of the button, the thumbnails top to bottom in slide order.
    const QRect column(std::max(0, button.left() - kThumbnailColumnWidth - 4), 0,
                       kThumbnailColumnWidth + 4, m_teacherRoom.geometry.height());
    QVector<QRect> pictures;
    QVERIFY2(
        m_journey.waitForPicture(
            m_teacherRoom, QStringLiteral("teacher, strip open"),
            [&](const QImage &seen) {
                pictures.clear();
                for (const QColor &colour : kSlideColours) {
                    for (const QRect &area : ImageProbe::areasOf(seen, colour, column)) {
                        if (qAbs(area.width() - kThumbnailPicture.width()) <= 4
                            && qAbs(area.height() - kThumbnailPicture.height()) <= 4) {
                            pictures.append(area);
                            break;
                        }
                    }
                }
                return pictures.size() == kSlideColours.size();
            },
            20000, 250),
        qPrintable(
            QStringLiteral("the strip shows %1 of the five slide pictures").arg(pictures.size())));
    for (int i = 1; i < pictures.size(); ++i) {
        QVERIFY2(
            pictures.at(i).top() > pictures.at(i - 1).bottom(),
            qPrintable(
                QStringLiteral("slide %1's picture is not below slide %2's").arg(i + 1).arg(i)));
    }
}

bool JourneyMedia::openToolBoxEntry(int aboveLast, const QString &what)
{
    ToolBoxMenu toolBox(m_journey);
    if (toolBox.choose(m_teacherRoom, aboveLast, what))
        return true;
    qWarning("%s", qPrintable(toolBox.error()));
    return false;
}

void JourneyMedia::theMusicPlayerListsThePieces()
{
    for (const QString &piece : { QStringLiteral("morning_walk"), QStringLiteral("quiet_garden"),
                                  QStringLiteral("counting_song") }) {
        const QRegularExpression music
            = downloaded(QStringLiteral("/classmaterial/music/%1.mp3").arg(piece));
        QVERIFY2(Journey::waitUntil([&] { return m_teacher->hasLogged(music); }, 20000, 250),
                 qPrintable(QStringLiteral("the teacher did not download the piece ") + piece));
    }
    QVERIFY2(openToolBoxEntry(kMusicEntryAboveLast, QStringLiteral("music entry")),
             "the tool box's music entry cannot be reached");
    m_player = m_journey.waitForWindow(
        *m_teacher, [](const TopWindow &window) { return window.geometry.size() == kPlayerSize; },
        10000);
    QVERIFY2(m_player.isValid(), "no music player opened");

    QVector<QRect> rows;
    QVERIFY2(m_journey.waitForPicture(
                 m_player, QStringLiteral("player"),
                 [&](const QImage &seen) {
                     // The rows' faces (parted by faint lines), wider than half the
                     // player, make the list; the body around it is near their colour.
                     m_playlist = QRect();
                     for (const QRect &face :
                          ImageProbe::areasOf(seen, kPlaylistFace, QRect(), kPlaylistTolerance)) {
                         if (face.width() > seen.width() / 2)
                             m_playlist |= face;
                     }
                     if (m_playlist.isEmpty())
                         return false;
                     rows = ImageProbe::rowBands(seen, m_playlist, Qt::white, 3, 4, 60);
                     return rows.size() == kPieces;
                 },
                 10000, 250),
             qPrintable(QStringLiteral("the playlist shows %1 names, not the class's %2 pieces")
                            .arg(rows.size())
                            .arg(kPieces)));
}

Heard JourneyMedia::teachersLevelAtStudent(const QString &label)
{
    Heard heard;
    const QImage first = m_journey.capture(m_studentRoom, label);
    const QVector<QRect> tiles = PersonTiles::find(first);
    if (tiles.isEmpty())
        return heard;
    // The teacher's tile comes first in her seat row.
    const QRect strip = PersonTiles::statusStrip(tiles.first());
    qint64 green = 0;
    int quiet = 0;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < kListenMs) {
        const QImage seen = m_journey.screen().capture(m_studentRoom.id);
        if (seen.isNull())
            return Heard();
        const int like = ImageProbe::pixelsLike(seen, strip, kLevelGreen, 16);
        green += like;
        quiet += like == 0 ? 1 : 0;
        ++heard.looks;
        QTest::qWait(50);
    }
    heard.green = double(green) / heard.looks;
    heard.quiet = double(quiet) / heard.looks;
    qInfo("%s: %s", qPrintable(label), qPrintable(describe(heard)));
    return heard;
}

void JourneyMedia::thePlayerPlaysAPiece()
{
    const QImage before = m_journey.capture(m_player, QStringLiteral("player, before"));
    QVERIFY(!before.isNull());
    const Heard voiceAlone
        = teachersLevelAtStudent(QStringLiteral("student, the teacher's voice alone"));
    QVERIFY2(voiceAlone.looks > 0 && voiceAlone.green > 0,
             "the student's window shows no level on the teacher's tile");
    // The first row, in its left part where the name is.
    const QPoint firstRow = m_player.geometry.topLeft() + m_playlist.topLeft()
        + QPoint(m_playlist.width() / 4, kPlaylistRow / 2);
    m_journey.screen().moveMouse(firstRow);
    m_journey.screen().click(firstRow);
    m_journey.screen().click(firstRow);

    const QImage playing
        = ImageProbe::resourceImage(QLatin1String(kPlayingPicture), kPlayingPictureDrawn);
    const QRect firstRowArea(m_playlist.left(), m_playlist.top(), m_playlist.width(),
                             kPlaylistRow + 2);
    QVERIFY2(m_journey.waitForPicture(
                 m_player, QStringLiteral("player, playing"),
                 [&](const QImage &seen) {
                     return !ImageProbe::findIcon(seen, playing, firstRowArea).isNull();
                 },
                 10000, 200),
             "the first piece does not show as playing");
    const Heard withMusic
        = teachersLevelAtStudent(QStringLiteral("student, the teacher's voice with music"));
    QVERIFY2(rises(voiceAlone, withMusic),
             qPrintable(QStringLiteral("the teacher's level at the student does not rise while "
                                       "the music plays (before: %1, with it: %2)")
                            .arg(describe(voiceAlone), describe(withMusic))));
    QVERIFY2(Journey::waitUntil(
                 [&] {
                     return m_teacher->hasLogged(
                         logged(QStringLiteral("\\[audioplayer\\] state changed: state:1, "
                                               "error_code:0")));
                 },
                 10000, 250),
             "the teacher's log tells of no piece playing");
    // The piece (about six seconds) plays to its end, and the player is ready again.
    QVERIFY2(Journey::waitUntil(
                 [&] {
                     return m_teacher->hasLogged(
                         logged(QStringLiteral("\\[audioplayer\\] state changed: state:0, "
                                               "error_code:0")));
                 },
                 20000, 250),
             "the piece does not come to its end");
    QVERIFY2(m_journey.waitForPicture(
                 m_player, QStringLiteral("player, ended"),
                 [&](const QImage &seen) {
                     return ImageProbe::findIcon(seen, playing, firstRowArea).isNull();
                 },
                 5000, 200),
             "the first piece still shows as playing after its end");
    const Heard after
        = teachersLevelAtStudent(QStringLiteral("student, the teacher's voice after the music"));
    QVERIFY2(after.looks > 0 && rises(after, withMusic),
             qPrintable(QStringLiteral("the teacher's level at the student does not fall when "
                                       "the music ends (with it: %1, after: %2)")
                            .arg(describe(withMusic), describe(after))));
}

QTEST_GUILESS_MAIN(JourneyMedia)
#include "tst_journey_media.moc"
