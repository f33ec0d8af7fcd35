#include "effects/AeCropQuad.h"

#include "engine/AeBaseEffectGL.h"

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
    const float uLeft = 0.5f - 0.5f * e.left;
    const float uRight = 0.5f - 0.5f * e.right;
    const float vBottom = 0.5f - 0.5f * e.bottom;
    const float vTop = 0.5f - 0.5f * e.top;
    for (int corner = 0; corner < 4; ++corner) {
        const bool isLeft = corner % 2 == 0;
        const bool isLower = corner < 2;
        float &u = texCoords[corner * 2];
        float &v = texCoords[corner * 2 + 1];
        u = std::fabs(u - (isLeft ? uLeft : uRight));
        v = std::fabs(v - (isLower ? vBottom : vTop));
    }
    return true;
}

} // namespace AE_TL
