// Cartoon outline (row CARTOON): the picture darkened by the strength of its luma edges.
#pragma once

#include "engine/AeBaseEffectGL.h"

namespace AE_TL {

class AeCartoonEffect : public AeBaseEffectGL
{
public:
    explicit AeCartoonEffect(const std::string &effectId);

    void BindInputTexture(uint32_t texture, uint32_t secondTexture) override;

private:
    GLint m_uStep = -1;
};

} // namespace AE_TL
