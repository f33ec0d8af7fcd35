// The drawing quad cut to a window: corners (-l, -b) (r, -b) (-l, t) (r, t) in strip
// order, texture coordinates cut to match, so what stays is neither moved nor scaled.
#pragma once

namespace AE_TL {

struct AeCropExtents
{
    float left;
    float right;
    float bottom;
    float top;
};

// Fills 8 positions and 8 coordinates from a coordinate set of the standard quad;
// answers false (the standard quad) when every extent is 1.
bool computeCropQuad(const float texCoordSet[8], const AeCropExtents &extents, float positions[8],
                     float texCoords[8]);

// A rectangle of whole pixels of a target, origin at its lower left (as glScissor takes it).
struct AePixelRect
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// The pixels of a width x height target whose centres the window of the crop quad covers.
// False when that set is not certain: an extent outside (0, 1], or an edge of the window
// so close to a row or column of pixel centres that the rasteriser's rounding decides.
bool cropWindowPixels(const AeCropExtents &extents, int width, int height, AePixelRect &out);

// The common part of two rectangles (empty ones have zero width or height).
AePixelRect intersectPixelRects(const AePixelRect &a, const AePixelRect &b);

} // namespace AE_TL
