/*
 * Leads a client's program into the class from outside, by window moves, captures and clicks. The
 * steps wait for a window, then for captured pixels that show it drawn, and the geometry they read
 * is what the click positions are computed from. They must run in the order device check, skip,
 * classroom, because answering the skip question is what opens the classroom. m_error is written
 * on failures and never cleared, so its text means something only after a failed step.
 */
#include "classroomentry.h"

#include "classclient.h"
#include "imageprobe.h"
#include "journey.h"

const QString ClassroomEntry::kClassroomTitle = QStringLiteral("塔文佐普");
const QString ClassroomEntry::kConfirmTitle = QStringLiteral("Form");
const QColor ClassroomEntry::kDeviceCheckBackground = QColor(30, 26, 51);
const QColor ClassroomEntry::kSkipButton = QColor(61, 52, 112);
const QColor ClassroomEntry::kEnterButton = QColor(0xEF, 0x90, 0x35);

namespace {

// The device check's size, and the buttons' places from the windows' edges.
const QSize kDeviceCheckSize(888, 542); // at 96 dpi, as the journeys run
// Distances from a corner, not positions: in a device check 888 px wide the skip button is clicked
// at x = 888 - 92 = 796, y = 44.
const QPoint kSkipFromTopRight(92, 44);
const QPoint kEnterFromBottomRight(103, 38);
// The title bar is 32 px high; the board below it is white.
const int kTitleBarMiddle = 16;
const QColor kTitleBar(33, 30, 48);

// Known by its size; the titles only rule the other two windows out. The 2 px of slack accept
// widths of 886 to 890 and heights of 540 to 544, and with a layout outside these deviceCheck()
// waits until its time is up.
bool isDeviceCheck(const TopWindow &window)
{
    return window.title != ClassroomEntry::kClassroomTitle
        && window.title != ClassroomEntry::kConfirmTitle
        && qAbs(window.geometry.width() - kDeviceCheckSize.width()) <= 2
        && qAbs(window.geometry.height() - kDeviceCheckSize.height()) <= 2;
}

} // namespace

ClassroomEntry::ClassroomEntry(Journey &journey)
    : m_journey(journey)
{ }

bool ClassroomEntry::showsClassroom(const QImage &capture)
{
    // Also refuses a null image, whose size is 0 x 0.
    if (capture.width() < 400 || capture.height() < 300)
        return false;
    // In an 800 x 600 capture the title sample is 100 x 4 px at (200, 14), of which more than 200
    // pixels must match, and the board sample is 400 x 200 px at (100, 200), of which more than
    // 40000 must be white. Asking for just over half leaves room for text and drawings.
    const QRect title(capture.width() / 4, kTitleBarMiddle - 2, capture.width() / 8, 4);
    const QRect board(capture.width() / 8, capture.height() / 3, capture.width() / 2,
                      capture.height() / 3);
    return ImageProbe::pixelsLike(capture, title, kTitleBar, 12) > title.width() * 2
        && ImageProbe::pixelsLike(capture, board, Qt::white, 8)
        > board.width() * board.height() / 2;
}

// Looks at a fresh capture just before the click, so a button that is not drawn gives a message
// with both colours instead of a stray click. A place outside the capture has no valid colour and
// fails the same way.
bool ClassroomEntry::clickIfColoured(const TopWindow &window, const QPoint &place,
                                     const QColor &color, const QString &what)
{
    const QImage image = m_journey.capture(window, what);
    const QColor seen = ImageProbe::colorAt(image, place);
    if (!ImageProbe::isAlike(seen, color)) {
        m_error = QStringLiteral("%1: (%2, %3) of the window shows %4, not the button's %5")
                      .arg(what)
                      .arg(place.x())
                      .arg(place.y())
                      .arg(seen.name(), color.name());
        return false;
    }
    // The place is relative to the window, the click to the screen, so the geometry must have been
    // read after the window was last moved.
    m_journey.screen().click(window.geometry.topLeft() + place);
    return true;
}

TopWindow ClassroomEntry::deviceCheck(const ClassClient &client, int timeoutMs)
{
    TopWindow window = m_journey.waitForWindow(client, isDeviceCheck, timeoutMs);
    if (!window.isValid()) {
        m_error = QStringLiteral("the %1 (%2) shows no device check; the screen: %3")
                      .arg(client.name())
                      .arg(client.pid())
                      .arg(m_journey.describeWindows());
        return window;
    }
    ScreenDriver &screen = m_journey.screen();
    // Only the position comes from the spec: the window keeps its own size, on which
    // isDeviceCheck() relies.
    screen.moveResize(window.id,
                      QRect(client.spec().classWindow.topLeft(), window.geometry.size()));
    screen.raise(window.id);
    // Placed, and drawn (its dark background).
    Journey::waitUntil(
        [&] {
            // Read again at each look, because the caller gets this window and skipDeviceCheck()
            // clicks by its geometry. Running out of the 10 seconds is not a failure here; the
            // button's colour is tested before the click.
            window = screen.window(window.id);
            const QImage image = screen.capture(window.id);
            return window.geometry.topLeft() == client.spec().classWindow.topLeft()
                && ImageProbe::isAlike(ImageProbe::colorAt(image, QPoint(100, 300)),
                                       kDeviceCheckBackground);
        },
        10000);
    m_journey.capture(window, client.name() + QStringLiteral(" device check"));
    return window;
}

bool ClassroomEntry::skipDeviceCheck(const ClassClient &client, const TopWindow &deviceCheck,
                                     int timeoutMs)
{
    const QPoint skip(deviceCheck.geometry.width() - kSkipFromTopRight.x(), kSkipFromTopRight.y());
    // A part of the window that was covered or off the screen before it was placed shows
    // black until the program draws it again, which on a busy machine comes late.
    Journey::waitUntil(
        [&] {
            return ImageProbe::isAlike(
                ImageProbe::colorAt(m_journey.screen().capture(deviceCheck.id), skip), kSkipButton);
        },
        timeoutMs);
    // The wait above may have run out; this looks at the place once more and writes the reason.
    if (!clickIfColoured(deviceCheck, skip, kSkipButton, client.name() + QStringLiteral(" skip")))
        return false;
    // timeoutMs counts anew: the button and the box may each take all of it.
    TopWindow question = m_journey.waitForWindow(
        client, [](const TopWindow &w) { return w.title == kConfirmTitle; }, timeoutMs);
    if (!question.isValid()) {
        m_error = QStringLiteral("the %1's skip button asked nothing").arg(client.name());
        return false;
    }
    m_journey.screen().raise(question.id);
    const QPoint enter(question.geometry.width() - kEnterFromBottomRight.x(),
                       question.geometry.height() - kEnterFromBottomRight.y());
    // The box draws itself after it is mapped: wait for its button.
    Journey::waitUntil(
        [&] {
            return ImageProbe::isAlike(
                ImageProbe::colorAt(m_journey.screen().capture(question.id), enter), kEnterButton);
        },
        5000);
    // Under load a click on a box that has just appeared is now and then not taken (the
    // button shows it was pointed at, the box stays): a user clicks again, and so do we.
    for (int attempt = 0; attempt < 3; ++attempt) {
        // The colour is tested before every attempt, so a box without its button ends in an error
        // rather than in a blind click.
        if (!clickIfColoured(question, enter, kEnterButton,
                             client.name() + QStringLiteral(" enter")))
            return false;
        if (Journey::waitUntil([&] { return !m_journey.screen().window(question.id).isValid(); },
                               3000))
            return true;
        qWarning("journey: the %s's enter button took no click; clicking again",
                 qPrintable(client.name()));
    }
    return true; // the classroom step says what shows instead
}

TopWindow ClassroomEntry::classroom(const ClassClient &client, int timeoutMs)
{
    TopWindow window = m_journey.waitForWindow(
        client, [](const TopWindow &w) { return w.title == kClassroomTitle; }, timeoutMs);
    if (!window.isValid()) {
        m_error = QStringLiteral("the %1 (%2) shows no classroom; the screen: %3")
                      .arg(client.name())
                      .arg(client.pid())
                      .arg(m_journey.describeWindows());
        return window;
    }
    ScreenDriver &screen = m_journey.screen();
    const QRect place = client.spec().classWindow;
    screen.moveResize(window.id, place);
    screen.raise(window.id);
    QImage image;
    // timeoutMs covers only the window's appearance; placing and drawing it have 30 seconds of
    // their own, and the geometry must match exactly.
    const bool drawn = Journey::waitUntil(
        [&] {
            window = screen.window(window.id);
            image = screen.capture(window.id);
            return window.geometry == place && showsClassroom(image);
        },
        30000, 250);
    // Kept before the result is judged, so that a failure leaves its last picture too.
    m_journey.keep(client.name() + QStringLiteral(" classroom"), image);
    if (!drawn) {
        m_error = QStringLiteral("the %1's classroom is at %2,%3 %4x%5, %6")
                      .arg(client.name())
                      .arg(window.geometry.x())
                      .arg(window.geometry.y())
                      .arg(window.geometry.width())
                      .arg(window.geometry.height())
                      .arg(showsClassroom(image) ? QStringLiteral("drawn")
                                                 : QStringLiteral("not drawn"));
        // The window itself may still be valid here and would read as success, hence an empty one.
        return TopWindow();
    }
    return window;
}

TopWindow ClassroomEntry::enter(const ClassClient &client)
{
    const TopWindow check = deviceCheck(client);
    if (!check.isValid() || !skipDeviceCheck(client, check))
        return TopWindow();
    return classroom(client);
}
