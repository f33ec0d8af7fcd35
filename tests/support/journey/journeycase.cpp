/*
 * Gives the steps of a journey their common frame: QtTest runs init and cleanup around each step,
 * and these open and close it in the Journey. startClass has to succeed before enterClassroom,
 * which uses the two clients it started; the waits on the treasure and the add button then need
 * the rooms enterClassroom found.
 */
#include "journeycase.h"

#include "imageprobe.h"

#include <QColor>
#include <QRegularExpression>
#include <QTest>

namespace {

// The treasure's chest is brown; the slide under the veil cream.
const QColor kChest(0xB5, 0x65, 0x1D);
// The chest has come above this count and is gone only at 0, so a half-faded chest counts as
// neither.
const int kChestPixels = 1000;
const QColor kSlide(0xFD, 0xFC, 0xF7);
const int kSlidePixels = 100000;
const int kTreasureWithinMs = 15000;

int pixelsBelowTitleBar(const QImage &capture, const QColor &colour, int tolerance)
{
    return ImageProbe::pixelsLike(capture, capture.rect().adjusted(0, 40, 0, 0), colour, tolerance);
}

} // namespace

JourneyCase::JourneyCase(const QString &name)
    : m_journey(name)
{ }

bool JourneyCase::startClass(const ClientSpec &teacher, const ClientSpec &student,
                             const QSize &screen)
{
    if (m_journey.startDisplay(screen) && m_journey.startBroker() && m_journey.startWatcher()) {
        m_teacher = m_journey.startClient(teacher);
        if (m_teacher)
            m_student = m_journey.startClient(student);
    }
    m_error = m_journey.error();
    return m_teacher && m_student;
}

bool JourneyCase::enterClassroom()
{
    m_teacherRoom = m_entry.enter(*m_teacher);
    if (m_teacherRoom.isValid())
        m_studentRoom = m_entry.enter(*m_student);
    m_error = m_entry.error();
    return m_teacherRoom.isValid() && m_studentRoom.isValid();
}

bool JourneyCase::studentFindsTheTreasure()
{
    // The result is read from m_error, so a reason left by an earlier call would turn a success
    // into false.
    m_error.clear();
    if (!m_journey.waitForPicture(
            m_studentRoom, QStringLiteral("student, the treasure"),
            [](const QImage &shot) { return pixelsBelowTitleBar(shot, kChest, 12) > kChestPixels; },
            kTreasureWithinMs)) {
        m_error = QStringLiteral("the student finds no treasure");
    } else if (!m_journey.waitForPicture(
                   m_studentRoom, QStringLiteral("student, the treasure gone"),
                   [](const QImage &shot) {
                       // No brown is not enough, as the veil may still dim the board. With a
                       // tolerance of 6 the slide's red, 253, may fall only to 247.
                       return pixelsBelowTitleBar(shot, kChest, 12) == 0
                           && pixelsBelowTitleBar(shot, kSlide, 6) > kSlidePixels;
                   },
                   kTreasureWithinMs)) {
        m_error = QStringLiteral("the student's treasure does not go");
    }
    return m_error.isEmpty();
}

void JourneyCase::init()
{
    if (!m_journey.beginStep(QString::fromLatin1(QTest::currentTestFunction())))
        QSKIP("an earlier step of the journey failed");
}

void JourneyCase::cleanup()
{
    m_journey.endStep(QTest::currentTestFailed());
}

QRect JourneyCase::settledAddButton(int tabBarHeight, int top)
{
    const QImage add = ImageProbe::resourceImage(
        QStringLiteral(":/board/res/default/board/tab/btn_add_tab_normal.png"));
    const QRect tabBar(0, top, m_teacherRoom.geometry.width(), tabBarHeight);
    // The teacher's room is applied a second after his classroom opens, and a room with a
    // deck then adds the deck's tab before the board's: the "+" moves with it.  The tab is
    // there once the deck's player has loaded into its page ("onWebPptInited"); the deck's
    // canvas controller comes seconds before the tab.
    const auto logged = [this](const char *pattern) {
        return m_teacher->hasLogged(QRegularExpression(QLatin1String(pattern)));
    };
    // A wait that runs out is no error here: the search for the button goes ahead.
    Journey::waitUntil([&] { return logged("restore room:"); }, 20000);
    if (logged("download start \\S+/deck/"))
        Journey::waitUntil([&] { return logged("onWebPptInited"); }, 20000);
    QImage teacher;
    QRect plus;
    int steady = 0;
    const bool settled = Journey::waitUntil(
        [&] {
            teacher = m_journey.screen().capture(m_teacherRoom.id);
            const QRect now = ImageProbe::findIcon(teacher, add, tabBar);
            // The first sighting gives 0 and each further capture with the button in the same
            // place adds 1, so 4 takes five captures with four pauses of 250 ms. A miss or a move
            // starts the count again.
            steady = !now.isNull() && now == plus ? steady + 1 : 0;
            plus = now;
            return steady >= 4;
        },
        20000, 250);
    m_journey.keep(QStringLiteral("teacher, tab bar"), teacher);
    // After a timeout plus may hold a place that had not settled, so a null rectangle is returned
    // instead.
    return settled ? plus : QRect();
}

// The client given is not used: offers of all the journey's clients are closed, and one from
// either makes this true.
bool JourneyCase::closeFocusOffer(const ClassClient &)
{
    return m_journey.closeFocusOffers();
}
