// Four-corner pin (row CORNER): the picture drawn into the quad of four corner points
// given in clip units (top left, top right, bottom left, bottom right); outside the quad
// the output is transparent.
#pragma once

#include "engine/AeBaseEffectGL.h"

namespace AE_TL {

class AeCornerEffect : public AeBaseEffectGL
{
public:
    explicit AeCornerEffect(const std::string &effectId);

    void BindInputTexture(uint32_t texture, uint32_t secondTexture) override;

private:
    // x, y pairs: top left, top right, bottom left, bottom right.
    float m_corners[4][2] = { { -1.0f, 1.0f }, { 1.0f, 1.0f }, { -1.0f, -1.0f }, { 1.0f, -1.0f } };
    GLint m_uCorner = -1;
    GLint m_uFactor = -1;
};

} // namespace AE_TL
