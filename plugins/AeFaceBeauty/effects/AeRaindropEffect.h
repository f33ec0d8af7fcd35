// Rain on glass (row RAINDROP): resting and running drops through which the picture is
// seen; the time property takes the engine clock at the first draw while it is -1.
#pragma once

#include "engine/AeBaseEffectGL.h"

namespace AE_TL {

class AeRaindropEffect : public AeBaseEffectGL
{
public:
    explicit AeRaindropEffect(const std::string &effectId);

    void BindInputTexture(uint32_t texture, uint32_t secondTexture) override;

private:
    int64_t m_timeMs = -1;
    int32_t m_speed = 1;
    GLint m_uTime = -1;
    GLint m_uAspect = -1;
};

} // namespace AE_TL
