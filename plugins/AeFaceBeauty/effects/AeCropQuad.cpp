/*
 * Cuts the drawing quad to a window and works out which whole pixels that window covers.
 * computeCropQuad makes the corner positions with matching texture coordinates, while
 * cropWindowPixels turns the same kind of extents into a pixel rectangle or refuses when the
 * answer is uncertain. intersectPixelRects narrows one rectangle by another. No state is kept
 * between calls.
 */
#include "effects/AeCropQuad.h"

#include "engine/AeBaseEffectGL.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace AE_TL {

bool computeCropQuad(const float texCoordSet[8], const AeCropExtents &e, float positions[8],
                     float texCoords[8])
{
    std::memcpy(texCoords, texCoordSet, 8 * sizeof(float));
    if (e.left == 1.0f && e.right == 1.0f && e.bottom == 1.0f && e.top == 1.0f) {
        std::memcpy(positions, AeBaseEffectGL::QuadPositions(), 8 * sizeof(float));
        return false;
    }
    const float corners[8]
        = { -e.left, -e.bottom, e.right, -e.bottom, -e.left, e.top, e.right, e.top };
    std::memcpy(positions, corners, sizeof corners);
    // The share cut from a 0..1 coordinate at each side: extent 0.5 cuts 0.25, extent 1 cuts
    // nothing.
    const float uLeft = 0.5f - 0.5f * e.left;
    const float uRight = 0.5f - 0.5f * e.right;
    const float vBottom = 0.5f - 0.5f * e.bottom;
    const float vTop = 0.5f - 0.5f * e.top;
    for (int corner = 0; corner < 4; ++corner) {
        const bool isLeft = corner % 2 == 0;
        const bool isLower = corner < 2;
        float &u = texCoords[corner * 2];
        float &v = texCoords[corner * 2 + 1];
        // The absolute difference serves both directions of a coordinate set: with a cut of 0.25,
        // 0 becomes 0.25 and 1 becomes 0.75, so mirrored sets need no case of their own.
        u = std::fabs(u - (isLeft ? uLeft : uRight));
        v = std::fabs(v - (isLower ? vBottom : vTop));
    }
    return true;
}

namespace {

// Pixels nearer than this to an edge count as on it.
constexpr float kEdgeMarginPx = 1.0f / 64.0f;

bool extentUsable(float extent)
{
    // NaN fails these comparisons too.
    return extent > 0.0f && extent <= 1.0f;
}

// First pixel whose centre lies at or beyond an edge at `edgePx`; false when a centre lies
// within the margin of the edge.
bool firstPixelFrom(float edgePx, int &pixel)
{
    const float centreOffset = edgePx - 0.5f;
    const float nearest = std::round(centreOffset);
    if (std::fabs(centreOffset - nearest) < kEdgeMarginPx) {
        return false;
    }
    // For width 100 and extents of 0.5 the edges lie at 25 and 75: the first pixel is 25 and the
    // exclusive end 75.
    pixel = static_cast<int>(std::ceil(centreOffset));
    return true;
}

} // namespace

bool cropWindowPixels(const AeCropExtents &e, int width, int height, AePixelRect &out)
{
    if (width <= 0 || height <= 0 || !extentUsable(e.left) || !extentUsable(e.right)
        || !extentUsable(e.bottom) || !extentUsable(e.top)) {
        return false;
    }
    const float halfWidth = static_cast<float>(width) * 0.5f;
    const float halfHeight = static_cast<float>(height) * 0.5f;
    int x0 = 0;
    int x1 = 0;
    int y0 = 0;
    int y1 = 0;
    if (!firstPixelFrom((1.0f - e.left) * halfWidth, x0)
        || !firstPixelFrom((1.0f + e.right) * halfWidth, x1)
        || !firstPixelFrom((1.0f - e.bottom) * halfHeight, y0)
        || !firstPixelFrom((1.0f + e.top) * halfHeight, y1)) {
        return false;
    }
    x0 = std::clamp(x0, 0, width);
    // x0 as lower bound keeps the width from going negative.
    x1 = std::clamp(x1, x0, width);
    y0 = std::clamp(y0, 0, height);
    y1 = std::clamp(y1, y0, height);
    out = AePixelRect { x0, y0, x1 - x0, y1 - y0 };
    return true;
}

AePixelRect intersectPixelRects(const AePixelRect &a, const AePixelRect &b)
{
    const int x0 = std::max(a.x, b.x);
    const int y0 = std::max(a.y, b.y);
    // For rectangles that do not meet, the end is raised to the start, giving size 0.
    const int x1 = std::max(x0, std::min(a.x + a.width, b.x + b.width));
    const int y1 = std::max(y0, std::min(a.y + a.height, b.y + b.height));
    return AePixelRect { x0, y0, x1 - x0, y1 - y0 };
}

} // namespace AE_TL
