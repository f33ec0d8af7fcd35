// Displacement (row DISPLACEMENT): the input sampled away from each pixel by amounts read
// from a map.  The x and y channel properties pick what of the map moves along each axis
// (1 red, 2 green, 3 blue, 4 alpha, 5 luma); a map value of 0 moves nothing, 1 moves by
// the full amount in pixels, never backwards.
#pragma once

#include "engine/AeBaseEffectGL.h"

namespace AE_TL {

class AeDisplacementEffect : public AeBaseEffectGL
{
public:
    explicit AeDisplacementEffect(const std::string &effectId);

    // A channel number outside 1..5 leaves that axis's choice as it was (nothing moves
    // along it until a valid one is given).  Without a map nothing moves at all.
    void BindInputTexture(uint32_t texture, uint32_t secondTexture) override;
    void UnbindInputTexture() override;

private:
    int32_t m_map = -1;
    int32_t m_channelX = 1;
    float m_amountX = 0.0f; // pixels
    int32_t m_channelY = 2;
    float m_amountY = 0.0f; // pixels
    GLint m_uTexture2 = -1;
    GLint m_uStep = -1;
    GLint m_uDisplaceX = -1;
    GLint m_uDisplaceY = -1;
};

} // namespace AE_TL
