// Exposure (row EXPOSURE): a manual gain of 2 to the power of the stops, or automatic levels
// stretching the 2 % and 98 % luma levels of a half-size copy read back each frame.
#pragma once

#include "effects/AeFilterProgram.h"
#include "effects/AeHalfSizeReadBack.h"
#include "engine/AeBaseEffectGL.h"

namespace AE_TL {

class AeExposureEffect : public AeBaseEffectGL
{
public:
    explicit AeExposureEffect(const std::string &effectId);
    ~AeExposureEffect() override;

    bool InitializeGL(bool isOES, int width, int height) override;
    void ReleaseGL() override;
    void Render(uint32_t texture, uint32_t secondTexture, int texCoordSet, int reserved) override;

private:
    int32_t m_automatic = 0;
    float m_stops = 0.0f;
    AeHalfSizeReadBack m_readBack;
    AeFilterProgram m_gain; // A
    AeFilterProgram m_levels; // B
    GLint m_uGamma = -1;
    GLint m_uAdjust = -1;
};

} // namespace AE_TL
