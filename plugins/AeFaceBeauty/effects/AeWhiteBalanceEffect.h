// White balance (row WHITEBALANCE): per-channel gains, either from the red, green and blue
// corrections in percent or, automatically, from the grey world of a half-size copy of
// the input read back each frame.
#pragma once

#include "effects/AeFilterProgram.h"
#include "effects/AeHalfSizeReadBack.h"
#include "engine/AeBaseEffectGL.h"

namespace AE_TL {

class AeWhiteBalanceEffect : public AeBaseEffectGL
{
public:
    explicit AeWhiteBalanceEffect(const std::string &effectId);
    ~AeWhiteBalanceEffect() override;

    bool InitializeGL(bool isOES, int width, int height) override;
    void ReleaseGL() override;
    void Render(uint32_t texture, uint32_t secondTexture, int texCoordSet, int reserved) override;

private:
    int32_t m_automatic = 0;
    float m_corrections[3] = { 0.0f, 0.0f, 0.0f }; // percent
    AeHalfSizeReadBack m_readBack;
    AeFilterProgram m_gain;
    GLint m_uColor = -1;
};

} // namespace AE_TL
