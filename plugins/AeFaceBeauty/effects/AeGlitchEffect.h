// Glitch looks: tinted, shifted blocks of rows (row GLITCH) and rows torn by value noise
// with the channels drifting apart (row GLITCH2); any other kind passes the picture
// through.  The time takes the engine clock at the first draw while it is -1.
#pragma once

#include "engine/AeBaseEffectGL.h"

namespace AE_TL {

class AeGlitchEffect : public AeBaseEffectGL
{
public:
    explicit AeGlitchEffect(const std::string &effectId);

    void BindInputTexture(uint32_t texture, uint32_t secondTexture) override;

private:
    int64_t m_timeMs = -1;
    GLint m_uTime = -1;
    GLint m_uFactor = -1;
};

} // namespace AE_TL
