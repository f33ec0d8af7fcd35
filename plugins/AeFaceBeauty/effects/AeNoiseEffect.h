// Film noise (row NOISE): a grain that moves on with every draw of any film-noise filter
// of the process (see advanceNoiseClock).
#pragma once

#include "engine/AeBaseEffectGL.h"

namespace AE_TL {

class AeNoiseEffect : public AeBaseEffectGL
{
public:
    explicit AeNoiseEffect(const std::string &effectId);

    void BindInputTexture(uint32_t texture, uint32_t secondTexture) override;

private:
    GLint m_uTime = -1;
};

} // namespace AE_TL
