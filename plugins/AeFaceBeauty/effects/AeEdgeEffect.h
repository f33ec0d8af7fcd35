// Edge detection (row EDGE) and edge glow (row EDGEGROW), both from Sobel responses over
// the eight neighbours.  The detector draws dark edges on white (or bright on black) mixed
// over the picture; the glow adds green and blue where the luma changes, with a step that
// breathes over time.  The glow's time takes the engine clock at its first draw while -1.
#pragma once

#include "engine/AeBaseEffectGL.h"

namespace AE_TL {

class AeEdgeEffect : public AeBaseEffectGL
{
public:
    explicit AeEdgeEffect(const std::string &effectId);

    void BindInputTexture(uint32_t texture, uint32_t secondTexture) override;

private:
    bool m_glow = false;
    int32_t m_brightEdges = 0;
    float m_mix = 0.0f;
    float m_stepPx = 1.0f;
    int64_t m_timeMs = -1;
    GLint m_uStep = -1;
    GLint m_uAlpha = -1;
    GLint m_uInvert = -1;
    GLint m_uTime = -1;
};

} // namespace AE_TL
