// Background blur (row BACKGROUNDBLUR): the picture blurred by an owned GAUSSIANBLUR, with
// a centred window (inside the margin) showing the sharp picture scaled about the centre.
// A window scale with a zero component shows the blurred picture only.
#pragma once

#include "engine/AeBaseEffectGL.h"
#include "engine/AeFrameBuffer.h"

#include <memory>

namespace AE_TL {

class AeGaussianblurEffect;

class AeBlurBackgroundEffect : public AeBaseEffectGL
{
public:
    explicit AeBlurBackgroundEffect(const std::string &effectId);
    ~AeBlurBackgroundEffect() override;

    // Refused, like every effect, when already initialised: a later size changes nothing
    // until ReleaseGL.
    bool InitializeGL(bool isOES, int width, int height) override;
    void ReleaseGL() override;
    // Blurs the input into the owned target first, then binds both pictures.
    void BindInputTexture(uint32_t texture, uint32_t secondTexture) override;
    void UnbindInputTexture() override;

private:
    float m_margin[2] = { 0.0f, 0.0f };
    float m_scale[2] = { 0.0f, 0.0f };
    std::unique_ptr<AeGaussianblurEffect> m_blur;
    AeFrameBuffer m_blurred;
    GLint m_uTexture2 = -1;
    GLint m_uOrgPosition = -1;
    GLint m_uOrgSize = -1;
};

} // namespace AE_TL
