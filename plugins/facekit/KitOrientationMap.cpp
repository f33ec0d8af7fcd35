/*
 * Converts points, boxes and angles for a turned or mirrored frame, in place. Boxes go through the
 * point mapping corner by corner, whereas angles have their own table of swaps and sign changes.
 * No state is kept, so the calls are independent.
 */
#include "KitOrientationMap.h"

#include "KitImage.h"

#include <algorithm>

namespace KitOrientationMap {

void mapPoint(int orientation, int width, int height, int32_t &x, int32_t &y)
{
    // The turned cases swap the axes, so both inputs are kept before x is overwritten. With a 640
    // x 480 frame, (100, 200) becomes (200, 380) for KitTurned90 and (440, 100) for KitTurned270.
    const int32_t px = x;
    const int32_t py = y;
    switch (orientation) {
    case KitTurned90:
        x = py;
        y = height - px;
        break;
    case KitTurned180:
        x = width - px;
        y = height - py;
        break;
    case KitTurned270:
        x = width - py;
        y = px;
        break;
    case KitMirroredX:
        x = width - px;
        break;
    case KitMirroredY:
        y = height - py;
        break;
    default:
        break;
    }
}

void mapBox(int orientation, int width, int height, KitBox &box)
{
    int32_t x0 = box.left, y0 = box.top;
    int32_t x1 = box.right, y1 = box.bottom;
    mapPoint(orientation, width, height, x0, y0);
    mapPoint(orientation, width, height, x1, y1);
    // A turn or mirror can exchange the corners, so the edges are sorted again to keep left <=
    // right and top <= bottom.
    box.left = std::min(x0, x1);
    box.right = std::max(x0, x1);
    box.top = std::min(y0, y1);
    box.bottom = std::max(y0, y1);
}

void mapAngles(int orientation, float *angles)
{
    const double a0 = angles[0];
    const double a1 = angles[1];
    const double a2 = angles[2];
    double out[3] = { a0, a1, a2 };
    switch (orientation) {
    case KitTurned90:
    case KitTurned270:
        out[0] = a2;
        out[1] = 90.0 - a1;
        out[2] = a0;
        break;
    case KitTurned180:
        out[0] = a2;
        out[1] = 90.0 - a1;
        out[2] = -a0;
        break;
    case KitMirroredX:
        out[0] = -a2;
        out[1] = a1;
        out[2] = a0;
        break;
    case KitMirroredY:
        out[0] = a2;
        out[1] = -a1;
        out[2] = -a0;
        break;
    default:
        return;
    }
    for (int i = 0; i < 3; ++i)
        angles[i] = float(out[i]);
}

} // namespace KitOrientationMap
