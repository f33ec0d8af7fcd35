// Flat colour (row COLOR): the fill colour in the shape of the input's alpha.
#pragma once

#include "engine/AeBaseEffectGL.h"

namespace AE_TL {

class AeColorEffect : public AeBaseEffectGL
{
public:
    explicit AeColorEffect(const std::string &effectId);

    void BindInputTexture(uint32_t texture, uint32_t secondTexture) override;

private:
    float m_color[4] = { 0.0f, 0.0f, 0.0f, 0.0f };
    GLint m_uColor = -1;
};

} // namespace AE_TL
