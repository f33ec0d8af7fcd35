// Two-stage colour lookup (row LOOKUPDUAL): a strip table (16 slices of 16 x 16 side by
// side, 256 x 16), then an 8 x 8 tile table of 64 x 64, each mixed by strength; the output
// is always opaque.  Without the tile table the picture passes unchanged (made opaque);
// without the strip table its stage is skipped.
#pragma once

#include "engine/AeBaseEffectGL.h"

namespace AE_TL {

class AeLookupEffectDual : public AeBaseEffectGL
{
public:
    explicit AeLookupEffectDual(const std::string &effectId);

    void BindInputTexture(uint32_t texture, uint32_t secondTexture) override;
    void UnbindInputTexture() override;

private:
    float m_strength = 0.3f;
    int32_t m_tileTable = -1;
    int32_t m_stripTable = -1;
    GLint m_uMapTexture = -1;
    GLint m_uMapTexture2 = -1;
    GLint m_uAlpha = -1;
    GLint m_uStripAlpha = -1;
};

} // namespace AE_TL
