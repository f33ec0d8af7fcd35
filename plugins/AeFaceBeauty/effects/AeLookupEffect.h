// Colour lookup (rows LOOKUP and LOOKUPSMALL): each colour mapped through a 3D table held
// in a picture of 8 x 8 tiles of 64 x 64 (LOOKUP) or 4 x 4 tiles of 16 x 16 (every other
// GUID), mixed over the input by strength.  Without a table the input passes unchanged.
#pragma once

#include "engine/AeBaseEffectGL.h"

namespace AE_TL {

struct AeLookupLayout
{
    float levels; // colour levels per channel
    float tilesPerRow;
    float offsetBase; // half a texel
    float offsetScale; // (levels - 1) / picture size
};
AeLookupLayout lookupLayout(const std::string &effectId);

class AeLookupEffect : public AeBaseEffectGL
{
public:
    explicit AeLookupEffect(const std::string &effectId);

    void BindInputTexture(uint32_t texture, uint32_t secondTexture) override;
    void UnbindInputTexture() override;

private:
    float m_strength = 1.0f;
    int32_t m_table = -1;
    AeLookupLayout m_layout;
    GLint m_uMapTexture = -1;
    GLint m_uAlpha = -1;
    GLint m_uLayout = -1;
};

} // namespace AE_TL
