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

} // namespace AE_TL
