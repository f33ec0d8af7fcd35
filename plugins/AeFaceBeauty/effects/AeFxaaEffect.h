// Anti-aliasing (row FXAA): edges softened along their direction, read from the four
// diagonal neighbours.
#pragma once

#include "engine/AeBaseEffectGL.h"

namespace AE_TL {

class AeFxaaEffect : public AeBaseEffectGL
{
public:
    explicit AeFxaaEffect(const std::string &effectId);

    void BindInputTexture(uint32_t texture, uint32_t secondTexture) override;

private:
    GLint m_uStep = -1;
};

} // namespace AE_TL
