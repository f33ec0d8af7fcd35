/*
 * Picks a menu entry with the pointer alone, reading captures of the window to know when to go on.
 * choose() locates the button once and derives a single point from it, which serves to see the
 * menu open, to see the entry light up and to click. Each stage has to succeed before the next
 * starts; a failed one leaves its reason in m_error.
 */
#include "toolboxmenu.h"

#include "classtoolbar.h"
#include "imageprobe.h"
#include "journey.h"

#include <QColor>
#include <QImage>
#include <QRect>
#include <QSize>

namespace {

const char kToolBox[] = ":/toolbar/res/default/toolbar/ic_tool_normal.png";
const QSize kToolBoxDrawn(41, 34);
const int kMenuEntryHeight = 37;
const int kMenuBelowEntries = 6 + 10;
const int kMenuEntryRight = 30; // from the button's middle, right of the entry's text
const QColor kMenuEntryLit(0x41, 0x38, 0x70);

} // namespace

ToolBoxMenu::ToolBoxMenu(Journey &journey)
    : m_journey(journey)
{ }

bool ToolBoxMenu::choose(const TopWindow &classroom, int aboveLast, const QString &what)
{
    ScreenDriver &screen = m_journey.screen();
    const QRect button
        = ClassToolBar::findButton(m_journey, classroom, QLatin1String(kToolBox), kToolBoxDrawn);
    if (button.isNull()) {
        m_error = QStringLiteral("the teacher's tool bar shows no tool box");
        return false;
    }
    // The pointer rests on the button, a pixel to and fro, until the menu shows, then on the
    // entry's empty right part until the entry lights up.
    const QPoint origin = classroom.geometry.topLeft();
    // Counted upwards from the button's top: with that at 700, the last entry (0) is met at 700 -
    // 16 - 18 = 666 and the one two above it at 592.
    const QPoint entry(button.center().x() + kMenuEntryRight,
                       button.top() - kMenuBelowEntries - kMenuEntryHeight / 2
                           - aboveLast * kMenuEntryHeight);
    int nudge = 0;
    auto restOn = [&](const QPoint &place) {
        // Flips between 1 and 0, so repeated calls for one place still move the pointer.
        nudge = 1 - nudge;
        screen.moveMouse(origin + place + QPoint(nudge, 0));
    };
    if (!m_journey.waitForPicture(
            classroom, QStringLiteral("teacher, tool box menu"),
            [&](const QImage &seen) {
                if (ImageProbe::isAlike(ImageProbe::colorAt(seen, entry), menuFace()))
                    return true;
                // Reached only while the menu is not seen, so an open menu does not have the
                // pointer pulled back to the button.
                restOn(button.center());
                return false;
            },
            10000, 200)) {
        m_error = QStringLiteral("the tool box's menu does not open under the pointer");
        return false;
    }
    if (!m_journey.waitForPicture(
            classroom, QStringLiteral("teacher, ") + what,
            [&](const QImage &seen) {
                if (ImageProbe::isAlike(ImageProbe::colorAt(seen, entry), kMenuEntryLit, 8))
                    return true;
                restOn(entry);
                return false;
            },
            5000, 200)) {
        m_error = QStringLiteral("the tool box's %1 does not light up under the pointer").arg(what);
        return false;
    }
    // Success means the lit entry was clicked; what the click brings up is left to the caller to
    // check.
    screen.click(origin + entry);
    return true;
}
