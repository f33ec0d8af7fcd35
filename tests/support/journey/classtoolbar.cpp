/*
 * Locates a tool bar button by searching repeated captures of the classroom for its picture until
 * it shows or the time is up.
 */
#include "classtoolbar.h"

#include "imageprobe.h"
#include "journey.h"

#include <QColor>
#include <QImage>

namespace {

const QColor kToolBarFace(25, 22, 40);

} // namespace

QRect ClassToolBar::findButton(Journey &journey, const TopWindow &classroom, const QString &picture,
                               const QSize &drawn, int timeoutMs)
{
    const QImage icon = ImageProbe::resourceImage(picture, drawn);
    QRect button;
    const bool found = journey.waitForPicture(
        classroom, QStringLiteral("teacher, tool bar"),
        [&](const QImage &seen) {
            const QRect lowerHalf(0, seen.height() / 2, seen.width(), seen.height() / 2);
            // Naming the face colour lets the icon's half-transparent edge pixels be compared as
            // they look on the bar.
            button = ImageProbe::findIcon(seen, icon, lowerHalf, ImageProbe::kDefaultTolerance,
                                          kToolBarFace);
            return !button.isNull();
        },
        timeoutMs);
    return found ? button : QRect();
}
