// A red scan-line screen (row DEADLYTONE).  Its time is used as set: -1 is not replaced
// by the engine clock.
#pragma once

#include "engine/AeBaseEffectGL.h"

namespace AE_TL {

class AeDeadlytoneEffect : public AeBaseEffectGL
{
public:
    explicit AeDeadlytoneEffect(const std::string &effectId);

    void BindInputTexture(uint32_t texture, uint32_t secondTexture) override;

private:
    int64_t m_timeMs = -1;
    GLint m_uTime = -1;
    GLint m_uAspect = -1;
    GLint m_uRes = -1;
};

} // namespace AE_TL
