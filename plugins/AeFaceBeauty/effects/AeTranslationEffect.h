// Wipe (row TRANSLATION): the input faded in through a transition map.  With m the map's
// red channel, a pixel's alpha is clamp((progress - m) x 5, 0, 1), inverted for direction
// 2; as progress runs from 0 to 1.2 the picture appears where the map is darkest first,
// each pixel over a progress span of 0.2.
#pragma once

#include "engine/AeBaseEffectGL.h"

namespace AE_TL {

class AeTranslationEffect : public AeBaseEffectGL
{
public:
    explicit AeTranslationEffect(const std::string &effectId);

    // Without a map texture the map reads as black everywhere.
    void BindInputTexture(uint32_t texture, uint32_t secondTexture) override;
    void UnbindInputTexture() override;

private:
    int32_t m_direction = 1;
    int32_t m_map = -1;
    float m_progress = 1.0f;
    GLint m_uTextureAlpha = -1;
    GLint m_uBlendType = -1;
    GLint m_uAlpha = -1;
};

} // namespace AE_TL
