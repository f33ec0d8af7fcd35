// Journey: the class's cloud disk.  The program's own room has the cloud disk: the teacher opens it
// from the "+" of his board's tabs: the dialog shows the disk's page, which the embedded
// room's class server hands out with the class material (no address outside this machine),
// listing the class's deck with its first picture.  The class is on the whiteboard when he
// clicks the deck: the class hears the cloud deck named, and once he closes the disk his
// board shows the deck's first slide; the student's board shows it too.  Driven by X input only;
// judged by captures and by what a watching member hears.

#include "boardtabmenu.h"
#include "classroomentry.h"
#include "imageprobe.h"
#include "journeycase.h"
#include "platform/roomcore/broker/memberprocess.h"

#include <QJsonObject>
#include <QTest>

#include <algorithm>

namespace {

const QRect kTeacherPlace(0, 0, 1240, 860);
const QRect kStudentPlace(1280, 20, 1240, 860);
const QString kTeacher = QStringLiteral("t-1001");
const QString kStudent = QStringLiteral("s-2001");

// The cloud disk: 750 x 500 at the journeys' 96 dpi (a frame's shadow may lie around it);
// its close button at the right end of its 50-high title strip.
const QSize kDiskSize(750, 500);
const QPoint kCloseFromTopRight(-26, 25);

// The deck's first slide (resources/classmaterial/make_deck.py): the frame of its picture,
// on the disk's row (a 96 x 54 copy) and on the board.
const QColor kSlideOnePicture(0xD6, 0x45, 0x41);
const int kRowPicturePixels = 300;
const int kBoardPicturePixels = 3000;
// The tab icon of the slide deck and of the whiteboard, as drawn at 96 dpi.
const char kTabIcon[] = ":/board/res/default/board/tab/whiteboard.png";

MemberProcess::Match deckNamed()
{
    return [](const QJsonObject &line) {
        const QJsonObject body = line.value(QStringLiteral("body")).toObject();
        return line.value(QStringLiteral("topic")).toString() == QLatin1String("cloudppt")
            && line.value(QStringLiteral("type")).toString() == QLatin1String("deck")
            && line.value(QStringLiteral("sender")).toString() == kTeacher
            && body.value(QStringLiteral("url"))
                   .toString()
                   .endsWith(QLatin1String("/classmaterial/deck/index.html"));
    };
}

// The board of a classroom window, below its title bar and seat row.
const int kBoardTop = 180;

int slideOnePixels(const QImage &capture)
{
    const QRect board(0, kBoardTop, capture.width(), capture.height() - kBoardTop);
    return ImageProbe::pixelsLike(capture, board, kSlideOnePicture, 12);
}

} // namespace

class JourneyCloudDisk : public JourneyCase
{
    Q_OBJECT
public:
    JourneyCloudDisk()
        : JourneyCase(QStringLiteral("clouddisk"))
    { }

private slots:
    void initTestCase();
    void bothEnter();
    void theTeacherTurnsToTheWhiteboard();
    void theTeacherOpensTheCloudDiskFromTheTabs();
    void theDiskListsTheClassDeck();
    void theTeacherOpensTheDeckOnTheBoard();
    void bothBoardsShowTheDeck();

private:
    TopWindow m_disk;
    QRect m_deckRow;
};

void JourneyCloudDisk::initTestCase()
{
    QVERIFY2(startClass(ClientSpec::teacher(kTeacherPlace),
                        ClientSpec::student(kStudent, QStringLiteral("Ada"), kStudentPlace)),
             qPrintable(error()));
}

void JourneyCloudDisk::bothEnter()
{
    QVERIFY2(enterClassroom(), qPrintable(error()));
}

// The class's own deck shows the same first slide: the class leaves it for the whiteboard
// first, so that the cloud deck is told by its picture.
void JourneyCloudDisk::theTeacherTurnsToTheWhiteboard()
{
    const QImage icon = ImageProbe::resourceImage(QLatin1String(kTabIcon));
    QImage teacher;
    QRect whiteboardTab;
    const bool tabs = Journey::waitUntil(
        [&] {
            teacher = m_journey.screen().capture(m_teacherRoom.id);
            const QRect tabBar(0, kBoardTop, teacher.width(), 60);
            const QRect deckTab = ImageProbe::findIcon(teacher, icon, tabBar);
            if (deckTab.isNull())
                return false;
            whiteboardTab = ImageProbe::findIcon(teacher, icon,
                                                 tabBar.adjusted(deckTab.right() + 1, 0, 0, 0));
            return !whiteboardTab.isNull();
        },
        30000, 250);
    m_journey.keep(QStringLiteral("teacher, tabs"), teacher);
    QVERIFY2(tabs, "the teacher's tab bar shows no deck and whiteboard tabs");
    m_journey.screen().click(m_teacherRoom.geometry.topLeft() + whiteboardTab.center());
    for (const TopWindow *room : { &m_teacherRoom, &m_studentRoom }) {
        QVERIFY2(m_journey.waitForPicture(
                     *room,
                     QStringLiteral("%1, the whiteboard")
                         .arg(room == &m_teacherRoom ? "teacher" : "student"),
                     [](const QImage &seen) { return slideOnePixels(seen) < kRowPicturePixels; },
                     20000, 250),
                 "a board stays on the class's deck");
    }
}

void JourneyCloudDisk::theTeacherOpensTheCloudDiskFromTheTabs()
{
    const QRect button = settledAddButton(60, kBelowSeatRow);
    QVERIFY2(!button.isNull(), "the teacher's board shows no \"+\" after its tabs that stays put");
    BoardTabMenu menu(m_journey);
    QVERIFY2(menu.choose(*m_teacher, m_teacherRoom, button, BoardTabMenu::CloudDisk,
                         QStringLiteral("cloud disk")),
             qPrintable(menu.error()));

    m_disk = m_journey.waitForWindow(
        *m_teacher,
        [](const TopWindow &window) {
            const QSize size = window.geometry.size();
            return size.width() >= kDiskSize.width() && size.width() <= kDiskSize.width() + 40
                && size.height() >= kDiskSize.height() && size.height() <= kDiskSize.height() + 40;
        },
        10000);
    QVERIFY2(
        m_disk.isValid(),
        qPrintable(QStringLiteral("no cloud disk opened: %1").arg(m_journey.describeWindows())));
}

void JourneyCloudDisk::theDiskListsTheClassDeck()
{
    // The deck's row shows the first slide's picture, small.
    QVERIFY2(m_journey.waitForPicture(
                 m_disk, QStringLiteral("teacher, the cloud disk"),
                 [&](const QImage &seen) {
                     m_deckRow = QRect();
                     for (const QRect &area :
                          ImageProbe::areasOf(seen, kSlideOnePicture, seen.rect(), 12)) {
                         if (ImageProbe::pixelsLike(seen, area, kSlideOnePicture, 12)
                             >= kRowPicturePixels)
                             m_deckRow |= area;
                     }
                     return !m_deckRow.isNull();
                 },
                 30000, 250),
             "the cloud disk lists no deck (no page, or the web engine's error page)");
}

void JourneyCloudDisk::theTeacherOpensTheDeckOnTheBoard()
{
    ScreenDriver &screen = m_journey.screen();
    screen.click(m_disk.geometry.topLeft() + m_deckRow.center());
    QVERIFY2(!m_journey.watcher()->waitFor(deckNamed(), 20000).isEmpty(),
             "the class did not hear the cloud deck named");
    // He closes the disk with its own button.
    screen.click(m_disk.geometry.topLeft() + QPoint(m_disk.geometry.width(), 0)
                 + kCloseFromTopRight);
    QVERIFY2(Journey::waitUntil(
                 [&] {
                     const QVector<TopWindow> windows = screen.windowsOf(m_teacher->pid());
                     return std::none_of(
                         windows.cbegin(), windows.cend(),
                         [&](const TopWindow &window) { return window.id == m_disk.id; });
                 },
                 10000),
             "the cloud disk does not close with its close button");
}

void JourneyCloudDisk::bothBoardsShowTheDeck()
{
    QVERIFY2(m_journey.waitForPicture(
                 m_teacherRoom, QStringLiteral("teacher, the cloud deck"),
                 [&](const QImage &seen) { return slideOnePixels(seen) >= kBoardPicturePixels; },
                 30000, 250),
             "the teacher's board does not show the cloud deck's first slide");
    QVERIFY2(m_journey.waitForPicture(
                 m_studentRoom, QStringLiteral("student, the cloud deck"),
                 [&](const QImage &seen) { return slideOnePixels(seen) >= kBoardPicturePixels; },
                 30000, 250),
             "the student's board does not show the cloud deck's first slide");
}

QTEST_GUILESS_MAIN(JourneyCloudDisk)
#include "tst_journey_clouddisk.moc"
