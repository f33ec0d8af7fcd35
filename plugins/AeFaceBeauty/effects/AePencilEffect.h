// Pencil sketches: cross hatching on warm paper (row PENCIL) and strokes along the
// picture's gradient (every other kind, row PENCILEX).  The time is used as set.
#pragma once

#include "engine/AeBaseEffectGL.h"

namespace AE_TL {

class AePencilEffect : public AeBaseEffectGL
{
public:
    explicit AePencilEffect(const std::string &effectId);

    void BindInputTexture(uint32_t texture, uint32_t secondTexture) override;

private:
    bool m_hatching = false;
    int64_t m_timeMs = 0;
    GLint m_uTime = -1;
    GLint m_uAspect = -1;
    GLint m_uStep = -1;
};

} // namespace AE_TL
