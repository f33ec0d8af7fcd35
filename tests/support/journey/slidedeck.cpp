#include "slidedeck.h"

#include "imageprobe.h"
#include "journey.h"

#include <QVector>

namespace {

const QColor kDeckPage(0x1D, 0x23, 0x33);
const int kDeckPageTolerance = 3; // the window's own dark is 9 greens away
const QColor kTitle(0x3F, 0x39, 0x6E);
// The letters are bold: their insides are of their colour.  The grey edges of the text
// below the title come within 40 of it.
const int kTitleTolerance = 20;
// The teacher's navigator: 183 x 34, 22 px in from the slide page's left edge and 12 px
// up from its bottom; its page box is 28 px wide, 65 px from the navigator's left (after
// the notes button and the previous-slide button), its face white at 12 % over the
// navigator's 60 % black.
const QSize kNavigatorSize(183, 34);
const QPoint kNavigatorFromBottomLeft(22, 12);
const QPoint kPageBoxFace(68, 17); // the box's left end, left of its right-aligned number
const QPoint kPageBoxMiddle(79, 17);
const QColor kPageBox(38, 40, 45);
const QColor kSelection(0x30, 0x8C, 0xC6); // the text selection's highlight

} // namespace

SlideDeck::SlideDeck(Journey &journey)
    : m_journey(journey)
{ }

QRect SlideDeck::pageOf(const QImage &capture)
{
    const QVector<QRect> areas
        = ImageProbe::areasOf(capture, kDeckPage, QRect(), kDeckPageTolerance);
    QRect largest;
    for (const QRect &area : areas) {
        if (area.width() * area.height() > largest.width() * largest.height())
            largest = area;
    }
    return largest.width() > capture.width() / 2 ? largest : QRect();
}

QRect SlideDeck::slideOf(const QRect &page)
{
    const int dx = page.width() * 6 / 100;
    const int dy = page.height() * 6 / 100;
    return page.adjusted(dx, dy, -dx, -dy);
}

QRect SlideDeck::titleOf(const QRect &page)
{
    const QRect slide = slideOf(page);
    return QRect(slide.topLeft(), QSize(slide.width() / 2, slide.height() / 4));
}

QRect SlideDeck::pageNumberOf(const QRect &page)
{
    const QRect slide = slideOf(page);
    const QSize size(slide.width() / 6, slide.height() / 8);
    return QRect(slide.bottomRight() - QPoint(size.width(), size.height()), size);
}

QRect SlideDeck::titleLetters(const QImage &capture, const QRect &page)
{
    QRect letters;
    for (const QRect &area :
         ImageProbe::areasOf(capture, kTitle, titleOf(page), kTitleTolerance, 4))
        letters |= area;
    return letters;
}

QImage SlideDeck::settled(const TopWindow &room, const QString &label, QRect *page, int timeoutMs)
{
    QImage previous;
    QImage now;
    QRect shown;
    int steady = 0;
    const bool still = Journey::waitUntil(
        [&] {
            now = m_journey.screen().capture(room.id);
            shown = pageOf(now);
            const bool same = !shown.isNull() && previous.size() == now.size()
                && ImageProbe::changedPixels(previous, now, titleOf(shown)) == 0
                && ImageProbe::changedPixels(previous, now, pageNumberOf(shown)) == 0;
            steady = same ? steady + 1 : 0;
            previous = now;
            return steady >= 3;
        },
        timeoutMs, 250);
    m_journey.keep(label, now);
    if (page)
        *page = shown;
    return still ? now : QImage();
}

bool SlideDeck::typePageNumber(const TopWindow &room, const QRect &page, int number)
{
    const QPoint navigator = page.bottomLeft()
        + QPoint(kNavigatorFromBottomLeft.x(),
                 -kNavigatorFromBottomLeft.y() - kNavigatorSize.height() + 1);
    const QRect box(navigator + kPageBoxFace - QPoint(0, 8), QSize(26, 16));
    // The box shows once the player has told its slides; its number is light.
    QImage seen;
    if (!m_journey.waitForPicture(
            room, QStringLiteral("page box"),
            [&](const QImage &capture) {
                return ImageProbe::pixelsLike(capture, box, Qt::white, 100) > 4;
            },
            20000, 250, &seen)) {
        m_error = QStringLiteral("the page box shows no slide number");
        return false;
    }
    const QColor face = ImageProbe::colorAt(seen, navigator + kPageBoxFace);
    if (!ImageProbe::isAlike(face, kPageBox, 8)) {
        m_error = QStringLiteral("the page box's place shows %1").arg(face.name());
        return false;
    }
    ScreenDriver &screen = m_journey.screen();
    screen.focus(room.id);
    screen.click(room.geometry.topLeft() + navigator + kPageBoxMiddle);
    // The box selects its number as it takes the focus: the typed number replaces it.
    if (!m_journey.waitForPicture(
            room, QStringLiteral("page box selected"),
            [&](const QImage &capture) {
                return ImageProbe::pixelsLike(capture, box, kSelection, 8) > 0;
            },
            5000, 50)) {
        m_error = QStringLiteral("the page box does not select its number");
        return false;
    }
    screen.typeText(QString::number(number));
    screen.pressKey(QStringLiteral("Return"));
    return true;
}
