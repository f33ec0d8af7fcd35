// Directional motion blur (row MOTIONBLUR): eleven taps along the angle, spanning
// distance x 0.3 pixels each way.  Beyond 10 pixels the blur runs on a copy reduced by
// 10 / span, so the taps never spread over more than 10 texels, and is scaled back up.
#pragma once

#include "engine/AeBaseEffectGL.h"

namespace AE_TL {

class AeMotionblurEffect : public AeBaseEffectGL
{
public:
    explicit AeMotionblurEffect(const std::string &effectId);
    ~AeMotionblurEffect() override;

    bool InitializeGL(bool isOES, int width, int height) override;
    void ReleaseGL() override;
    void Render(uint32_t texture, uint32_t secondTexture, int texCoordSet, int reserved) override;

private:
    // One blur pass into the bound target: span d pixels at the picture scale k.
    void BlurPass(GLuint texture, int texCoordSet, float span, float scale);

    float m_angleDegrees = 0.0f;
    float m_distance = 0.0f;
    GLuint m_blurProgram = 0;
    GLint m_blurPosition = -1;
    GLint m_blurTextureCoord = -1;
    GLint m_blurTexture = -1;
    GLint m_blurStep = -1;
};

} // namespace AE_TL
