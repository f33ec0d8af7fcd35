#include "chatpanel.h"

#include "classclient.h"
#include "imageprobe.h"
#include "journey.h"

#include <QColor>
#include <QPoint>
#include <QRect>
#include <QSize>

namespace {

// Our pictures, as the program draws them at the journeys' 96 dpi: the chat button
// (100 x 100 drawn at 50 x 50) and the panel's close button (a translucent cross, 32 x 32
// drawn at 28 x 28 on the panel's face).
const char kChatButton[] = ":/chat/res/default/chat/btn_chat_icon.png";
// The same button while something is unread (a red dot at its corner).
const char kChatButtonUnread[] = ":/chat/res/default/chat/btn_chat_icon_new.png";
const char kCloseButton[] = ":/public/res/default/public/close_normal.png";
const QSize kChatButtonDrawn(50, 50);
const QSize kCloseButtonDrawn(28, 28);

const QColor kFace(0x27, 0x21, 0x42);
const QColor kInputBox(0x1e, 0x1a, 0x33);
const QColor kTeacherName(0xef, 0x90, 0x35);
const QColor kMessageText(Qt::white);
// The strip of tabs and the close button at the top; the input area at the bottom.
const int kTabsHeight = 50;
const int kInputHeight = 110;
// The input's middle, from the panel's lower left corner.
const QPoint kInputFromBottomLeft(80, -55);
// Rows inside a line of text with too little of its colour (between a line's letters and
// its commas); the lines of a message lie farther apart.
const int kLineJoinRows = 5;

} // namespace

ChatPanel::ChatPanel(Journey &journey)
    : m_journey(journey)
{ }

QImage ChatPanel::keep(const QString &what)
{
    return m_journey.capture(m_window, m_who + QStringLiteral(", chat ") + what);
}

bool ChatPanel::open(const ClassClient &client, const TopWindow &classroom)
{
    m_who = client.name();
    const QImage room = m_journey.capture(classroom, m_who + QStringLiteral(", chat button"));
    const QRect lowerRight(room.width() * 3 / 4, room.height() * 3 / 4, room.width() / 4,
                           room.height() / 4);
    QRect button;
    for (const char *picture : { kChatButton, kChatButtonUnread }) {
        const QImage icon = ImageProbe::resourceImage(QLatin1String(picture), kChatButtonDrawn);
        button = ImageProbe::findIcon(room, icon, lowerRight);
        if (!button.isNull())
            break;
    }
    if (button.isNull())
        return false;
    m_journey.screen().click(classroom.geometry.topLeft() + button.center());
    m_window = m_journey.waitForWindow(
        client,
        [&](const TopWindow &window) {
            return window.id != classroom.id && window.geometry.height() > 300;
        },
        5000);
    // Once it has painted its face: a window is mapped before it is drawn.
    return m_window.isValid()
        && Journey::waitUntil(
               [&] {
                   const QImage shown = m_journey.screen().capture(m_window.id);
                   const QRect tabs(0, 0, shown.width(), kTabsHeight);
                   return ImageProbe::pixelsLike(shown, tabs, kFace, 4)
                       > tabs.width() * tabs.height() * 3 / 4;
               },
               5000, 100);
}

bool ChatPanel::say(const QString &text)
{
    const QPoint input = QPoint(0, m_window.geometry.height()) + kInputFromBottomLeft;
    const QImage shown = keep(QStringLiteral("input"));
    if (!ImageProbe::isAlike(ImageProbe::colorAt(shown, input), kInputBox, 8))
        return false;
    m_journey.screen().click(m_window.geometry.topLeft() + input);
    m_journey.screen().focus(m_window.id);
    m_journey.screen().typeText(text);
    m_journey.screen().pressKey(QStringLiteral("Return"));
    return true;
}

ChatPanel::Shown ChatPanel::shown(const QString &label)
{
    const QImage shown = keep(label);
    return shownIn(shown, shown.rect());
}

ChatPanel::Shown ChatPanel::shownIn(const QImage &capture, const QRect &page)
{
    const QRect list(page.left(), page.top() + kTabsHeight, page.width(),
                     page.height() - kTabsHeight - kInputHeight);
    Shown lines;
    lines.messages = ImageProbe::rowBands(capture, list, kMessageText, 2, kLineJoinRows, 16).size();
    lines.fromTeacher
        = ImageProbe::rowBands(capture, list, kTeacherName, 2, kLineJoinRows, 16).size();
    return lines;
}

bool ChatPanel::close()
{
    const QImage icon = ImageProbe::resourceImage(QLatin1String(kCloseButton), kCloseButtonDrawn);
    const QImage shown = m_journey.screen().capture(m_window.id);
    const QRect button = ImageProbe::findIcon(shown, icon, QRect(0, 0, shown.width(), kTabsHeight),
                                              ImageProbe::kDefaultTolerance, kFace);
    if (button.isNull())
        return false;
    // Once in nine runs under AddressSanitizer the panel stayed after a click on its
    // button (why is not known): a second click, as a user would give it, before the panel
    // counts as staying.
    for (int click = 0; click < 2; ++click) {
        m_journey.screen().click(m_window.geometry.topLeft() + button.center());
        if (Journey::waitUntil([&] { return !m_journey.screen().window(m_window.id).isValid(); },
                               2500))
            return true;
    }
    return false;
}
