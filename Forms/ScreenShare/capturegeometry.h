#pragma once

#include <QRect>
#include <QVector>

// The geometry of the screen capture, apart from the system calls.
namespace CaptureGeometry {

// The overlay's frame lies on the outer `margin` pixels of the target; the picture
// leaves them out.  A target too small for that gives an empty rectangle, never a
// negative size.
QRect shrunkRegion(const QRect &target, int margin);
// The rectangle with its width cut to `maxWidth` when wider.
QRect cutToWidth(const QRect &rect, int maxWidth);
// The index of the first screen whose geometry holds the centre of `window`; -1 when
// none does.
int screenHolding(const QVector<QRect> &screens, const QRect &window);

} // namespace CaptureGeometry
