#include "soakclass.h"

#include "chatpanel.h"
#include "classclient.h"
#include "imageprobe.h"

#include <QColor>
#include <QDeadlineTimer>
#include <QPointF>
#include <QRegularExpression>
#include <QVector>

namespace {

// Side by side on the journeys' wide screen.
const QRect kTeacherPlace(0, 0, 1280, 760);
const QRect kStudentPlace(1320, 30, 1160, 700);
// The pen's colour until the teacher picks another; the pen is the tool he starts with.
const QColor kOrange = QColor::fromRgba(0xFFFD5722);
// The tab icon of the slide deck and of the whiteboard (one picture for both).
const char kTabIcon[] = ":/board/res/default/board/tab/whiteboard.png";
// A student's program offers focus mode in a dialog of this title.
const QString kFocusOfferTitle = QStringLiteral("专注模式");
// Strokes lie in rows across the upper part of the page (in page units, 1240 across),
// clear of the teacher's tool bar below.
const int kStrokeRows = 8;

bool fail(QString *why, const QString &reason)
{
    *why = reason;
    return false;
}

} // namespace

SoakClass::SoakClass(const QString &name)
    : m_journey(name)
{ }

bool SoakClass::begin(QString *why)
{
    const ClientSpec teacher = ClientSpec::teacher(kTeacherPlace).inRoom(RoomFile::seatsBeside);
    const ClientSpec student
        = ClientSpec::student(QStringLiteral("s-2001"), QStringLiteral("Ada"), kStudentPlace)
              .inRoom(RoomFile::seatsBeside);
    if (!m_journey.startDisplay() || !m_journey.startBroker() || !m_journey.startWatcher())
        return fail(why, m_journey.error());
    m_teacher = m_journey.startClient(teacher);
    m_student = m_teacher ? m_journey.startClient(student) : nullptr;
    if (!m_student)
        return fail(why, m_journey.error());
    m_teacherRoom = m_entry.enter(*m_teacher);
    if (m_teacherRoom.isValid())
        m_studentRoom = m_entry.enter(*m_student);
    if (!m_studentRoom.isValid())
        return fail(why, m_entry.error());
    return openWhiteboard(why);
}

bool SoakClass::openWhiteboard(QString *why)
{
    m_journey.beginStep(QStringLiteral("whiteboard"));
    // The deck's tab first, the whiteboard's after it, both with the same icon.
    const QImage icon = ImageProbe::resourceImage(QLatin1String(kTabIcon));
    const QRect tabBar(0, 32, m_teacherRoom.geometry.width(), 100);
    QRect whiteboardTab;
    const bool tabs = m_journey.waitForPicture(
        m_teacherRoom, QStringLiteral("teacher, tabs"),
        [&](const QImage &shot) {
            const QRect deck = ImageProbe::findIcon(shot, icon, tabBar);
            if (deck.isNull())
                return false;
            whiteboardTab
                = ImageProbe::findIcon(shot, icon, tabBar.adjusted(deck.right() + 1, 0, 0, 0));
            return !whiteboardTab.isNull();
        },
        30000, 250);
    if (!tabs) {
        m_journey.endStep(true);
        return fail(why, QStringLiteral("the teacher's tab bar shows no whiteboard tab"));
    }
    m_journey.screen().click(m_teacherRoom.geometry.topLeft() + whiteboardTab.center());
    // The student's greeting (a box over his board a few seconds after he entered) comes
    // and goes once per class; the class runs its ordinary course after it.
    Journey::waitUntil(
        [&] {
            return m_student->hasLogged(QRegularExpression(QStringLiteral("show treasure effect")));
        },
        20000, 250);
    const bool found = m_journey.waitForPicture(
        m_teacherRoom, QStringLiteral("teacher, whiteboard"),
        [&](const QImage &shot) {
            m_teacherBoard = WhiteboardArea::find(shot);
            return m_teacherBoard.isValid();
        },
        20000, 250);
    m_journey.endStep(!found);
    return found || fail(why, QStringLiteral("the teacher's window shows no whiteboard"));
}

bool SoakClass::drawStroke(int n, QString *why)
{
    closeFocusOffer();
    m_journey.beginStep(QStringLiteral("stroke %1").arg(n));
    const double y = 200 + (n % kStrokeRows) * 35;
    const double x = 120 + (n / kStrokeRows % 3) * 300;
    const QVector<QPointF> points {
        { x, y }, { x + 80, y - 20 }, { x + 160, y + 15 }, { x + 240, y - 10 }
    };
    const bool drawn
        = m_teacherBoard.drawStroke(m_journey.screen(), m_teacherRoom, points, kOrange, why);
    m_journey.endStep(!drawn);
    return drawn;
}

bool SoakClass::sayInChat(int n, QString *why)
{
    closeFocusOffer();
    m_journey.beginStep(QStringLiteral("chat %1").arg(n));
    ChatPanel panel(m_journey);
    bool said = false;
    if (!panel.open(*m_teacher, m_teacherRoom))
        *why = QStringLiteral("the teacher's chat button opens no panel");
    else if (!panel.say(QStringLiteral("Line %1: a third of twelve is four.").arg(n)))
        *why = QStringLiteral("the teacher's chat panel shows no input");
    else
        said = true;
    if (panel.window().isValid() && !panel.close() && said) {
        *why = QStringLiteral("the teacher's chat panel does not close");
        said = false;
    }
    m_journey.endStep(!said);
    return said;
}

void SoakClass::runFor(int ms)
{
    const QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired()) {
        closeFocusOffer();
        Journey::waitUntil([] { return false; }, int(qMin<qint64>(1000, deadline.remainingTime())));
    }
}

void SoakClass::closeFocusOffer()
{
    for (const TopWindow &window : m_journey.screen().windowsOf(m_student->pid())) {
        if (window.title != kFocusOfferTitle)
            continue;
        m_journey.screen().focus(window.id);
        m_journey.screen().pressKey(QStringLiteral("Escape"));
    }
}
