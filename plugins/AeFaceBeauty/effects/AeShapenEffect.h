// Sharpening (row SHAPEN): the picture plus its difference to the four direct
// neighbours, times the amount.
#pragma once

#include "engine/AeBaseEffectGL.h"

namespace AE_TL {

class AeShapenEffect : public AeBaseEffectGL
{
public:
    explicit AeShapenEffect(const std::string &effectId);

    void BindInputTexture(uint32_t texture, uint32_t secondTexture) override;

private:
    float m_amount = 1.0f;
    GLint m_uRatio = -1;
    GLint m_uStep = -1;
};

} // namespace AE_TL
