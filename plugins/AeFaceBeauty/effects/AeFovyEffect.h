// Lens bulge (row FOVY): the picture pushed outward from its centre by the square of the
// distance; what comes from outside the picture is transparent.
#pragma once

#include "engine/AeBaseEffectGL.h"

namespace AE_TL {

class AeFovyEffect : public AeBaseEffectGL
{
public:
    explicit AeFovyEffect(const std::string &effectId);

    void BindInputTexture(uint32_t texture, uint32_t secondTexture) override;

private:
    float m_bulge = 0.0f;
    GLint m_uRatio = -1;
};

} // namespace AE_TL
