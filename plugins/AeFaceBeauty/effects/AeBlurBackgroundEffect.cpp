/*
 * Draws a sharp, rescaled copy of the picture in a centred window over a blurred copy of the same
 * picture. Each bind first runs the owned blur into m_blurred, then restores this effect's GL
 * state and binds the input and the blurred result for its own shader. The blur object and its
 * target are set up and released along with this effect's own GL objects.
 */
#include "effects/AeBlurBackgroundEffect.h"

#include "effects/AeEffectGuids.h"
#include "effects/AeGaussianblurEffect.h"
#include "engine/AeGLUtils.h"

#include <new>

namespace AE_TL {

namespace {

// Dividing by orgSize shrinks the picture about its centre. With margin 0.1 and scale 0.8,
// coordinate 0.1 reads (0.1 - 0.5) / 0.8 + 0.5 = 0, so the whole picture just fills the window.
// The test for zero comes first and keeps the division from running with a zero scale, which is
// also the initial state.
const char *const kBackgroundFragmentShader
    = "precision highp float;\n"
      "varying highp vec2 vTextureCoord;\n"
      "uniform sampler2D uTexture;\n"
      "uniform sampler2D uTexture2;\n"
      "uniform vec2 orgPosition;\n"
      "uniform vec2 orgSize;\n"
      "void main()\n"
      "{\n"
      "    vec2 c = vTextureCoord;\n"
      "    bool window = orgSize.x != 0.0 && orgSize.y != 0.0\n"
      "        && all(greaterThanEqual(c, orgPosition))\n"
      "        && all(lessThanEqual(c, vec2(1.0) - orgPosition));\n"
      "    if (window) {\n"
      "        gl_FragColor = texture2D(uTexture, (c - 0.5) / orgSize + 0.5);\n"
      "    } else {\n"
      "        gl_FragColor = texture2D(uTexture2, c);\n"
      "    }\n"
      "}\n";

} // namespace

AeBlurBackgroundEffect::AeBlurBackgroundEffect(const std::string &effectId)
    : AeBaseEffectGL(effectId)
{
    m_fragmentShader = kBackgroundFragmentShader;
    AddProperty(AePropPoint2, sizeof m_margin, m_margin);
    AddProperty(AePropPoint2, sizeof m_scale, m_scale);
    AddUniform("uTexture2", &m_uTexture2);
    AddUniform("orgPosition", &m_uOrgPosition);
    AddUniform("orgSize", &m_uOrgSize);
}

// Defined here because the header only declares AeGaussianblurEffect, and unique_ptr needs the
// complete type to delete it. The target is released only if it was set up and GL can still be
// called.
AeBlurBackgroundEffect::~AeBlurBackgroundEffect()
{
    if (m_blurred.initialised && GLUsable()) {
        m_blurred.ReleaseGL();
    }
}

bool AeBlurBackgroundEffect::InitializeGL(bool isOES, int width, int height)
{
    if (!AeBaseEffectGL::InitializeGL(isOES, width, height)) {
        return false;
    }
    // The blur object outlives ReleaseGL and is reused by the next initialisation. If its
    // allocation fails the pointer stays null, and binding skips the blur pass.
    if (!m_blur) {
        m_blur.reset(new (std::nothrow) AeGaussianblurEffect(kGuidGaussianBlur));
    }
    if (m_blur) {
        m_blur->InitializeGL(false, width, height);
    }
    m_blurred.InitializeGL(width, height, AeDepth::None, AeStencil::None);
    return true;
}

void AeBlurBackgroundEffect::ReleaseGL()
{
    AeBaseEffectGL::ReleaseGL();
    if (m_blur) {
        m_blur->ReleaseGL();
    }
    m_blurred.ReleaseGL();
}

void AeBlurBackgroundEffect::BindInputTexture(uint32_t texture, uint32_t secondTexture)
{
    if (m_blur) {
        // The blurred copy keeps the input's orientation (coordinate set 2), so the sharp
        // window and the blurred surround are sampled alike whatever set this effect draws
        // with.  The owned blur leaves its own GL state behind: ours is set again after it.
        m_blurred.Bind(AeClear::Clear);
        m_blur->Render(texture, kAeNoTexture, 2, 0);
        m_blurred.Unbind();
        glEnable(GL_BLEND);
        ApplyBlendFunc();
        glUseProgram(m_program);
        enableVertexArray(m_aPositionLocation, QuadPositions());
        enableVertexArray(m_aTextureCoordLocation, TexCoordSet(m_texCoordSet));
    }
    // Runs after the blur pass, which does its own texture binding and would otherwise disturb the
    // input bound here.
    AeBaseEffectGL::BindInputTexture(texture, secondTexture);
    glActiveTexture(GL_TEXTURE1);
    // A target that was never set up is bound as 0 so that its texture name is not used.
    glBindTexture(GL_TEXTURE_2D, m_blurred.initialised ? m_blurred.texture : 0);
    glUniform1i(m_uTexture2, 1);
    glUniform2f(m_uOrgPosition, m_margin[0], m_margin[1]);
    glUniform2f(m_uOrgSize, m_scale[0], m_scale[1]);
    glActiveTexture(GL_TEXTURE0);
}

void AeBlurBackgroundEffect::UnbindInputTexture()
{
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, 0);
    AeBaseEffectGL::UnbindInputTexture();
}

} // namespace AE_TL
