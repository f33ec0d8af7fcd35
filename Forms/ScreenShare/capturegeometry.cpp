/*
 * Plain rectangle arithmetic for the capturers, with no state: trims a target, limits its width
 * and finds its screen.
 */
#include "Forms/ScreenShare/capturegeometry.h"

namespace CaptureGeometry {

QRect shrunkRegion(const QRect &target, int margin)
{
    // With margin 5 a 100 x 50 target gives 90 x 40, and one 8 wide gets width 0.
    const int width = qMax(0, target.width() - 2 * margin);
    const int height = qMax(0, target.height() - 2 * margin);
    return QRect(target.x() + margin, target.y() + margin, width, height);
}

QRect cutToWidth(const QRect &rect, int maxWidth)
{
    if (maxWidth <= 0 || rect.width() <= maxWidth)
        return rect;
    return QRect(rect.topLeft(), QSize(maxWidth, rect.height()));
}

int screenHolding(const QVector<QRect> &screens, const QRect &window)
{
    const QPoint centre = window.center();
    for (int i = 0; i < screens.size(); ++i) {
        if (screens.at(i).contains(centre))
            return i;
    }
    return -1;
}

} // namespace CaptureGeometry
