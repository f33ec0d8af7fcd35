// Copies its input cut to a window of the quad (row TRANSCROP); blending is kept, so the
// target outside the window stays as it was.
#pragma once

#include "effects/AeCropQuad.h"
#include "engine/AeBaseEffectGL.h"

namespace AE_TL {

class AeTransCropEffect : public AeBaseEffectGL
{
public:
    explicit AeTransCropEffect(const std::string &effectId);

    void BeginDraw() override;
    // The window that the quad is cut to.
    AeCropExtents Window() const;

private:
    float m_horizontal[2] = { 1.0f, 1.0f }; // left, right extents; 1 = full
    float m_vertical[2] = { 1.0f, 1.0f }; // bottom, top extents
    float m_positions[8] = { 0 };
    float m_texCoords[8] = { 0 };
};

} // namespace AE_TL
