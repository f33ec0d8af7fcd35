// Moving tail (row MOVINGTAIL): each frame mixed into the previous result with weight
// ratio, in two full-size targets used in turn, an exponential trail.
#pragma once

#include "effects/AeFilterProgram.h"
#include "engine/AeBaseEffectGL.h"
#include "engine/AeFrameBuffer.h"

namespace AE_TL {

class AeMovingTailEffect : public AeBaseEffectGL
{
public:
    explicit AeMovingTailEffect(const std::string &effectId);
    ~AeMovingTailEffect() override;

    bool InitializeGL(bool isOES, int width, int height) override;
    void ReleaseGL() override;
    void Render(uint32_t texture, uint32_t secondTexture, int texCoordSet, int reserved) override;

private:
    float m_ratio = 0.5f;
    AeFrameBuffer m_targets[2];
    bool m_toggle = true;
    AeFilterProgram m_mix;
    GLint m_uTexture2 = -1;
    GLint m_uRatio = -1;
};

} // namespace AE_TL
