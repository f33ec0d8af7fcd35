#include "effects/AeMovingTailEffect.h"

#include "engine/AeGLUtils.h"

namespace AE_TL {

namespace {

const char *const kMixShader
    = "precision highp float;\n"
      "varying highp vec2 vTextureCoord;\n"
      "uniform sampler2D uTexture;\n"
      "uniform sampler2D uTexture2;\n"
      "uniform float uRatio;\n"
      "void main()\n"
      "{\n"
      "    gl_FragColor = mix(texture2D(uTexture2, vTextureCoord),\n"
      "                       texture2D(uTexture, vTextureCoord), uRatio);\n"
      "}\n";

constexpr int kUnchangedSet = 2;

} // namespace

AeMovingTailEffect::AeMovingTailEffect(const std::string &effectId)
    : AeBaseEffectGL(effectId)
{
    AddProperty(AePropFloat, sizeof m_ratio, &m_ratio);
}

AeMovingTailEffect::~AeMovingTailEffect()
{
    if (m_initialised && GLUsable()) {
        ReleaseGL();
    }
}

bool AeMovingTailEffect::InitializeGL(bool isOES, int width, int height)
{
    if (!AeBaseEffectGL::InitializeGL(isOES, width, height)) {
        return false;
    }
    for (AeFrameBuffer &target : m_targets) {
        if (!target.InitializeGL(width, height, AeDepth::None, AeStencil::None)) {
            return false;
        }
        // The first frame mixes with the target not yet drawn: it starts empty, not with
        // whatever memory the texture was given.
        target.Bind(AeClear::Transparent);
        target.Unbind();
    }
    m_toggle = true;
    if (!m_mix.Build(m_vertexShader.c_str(), kMixShader)) {
        return false;
    }
    m_uTexture2 = m_mix.Uniform("uTexture2");
    m_uRatio = m_mix.Uniform("uRatio");
    return true;
}

void AeMovingTailEffect::ReleaseGL()
{
    // The base first: it logs and clears a GL error left pending before this release.
    AeBaseEffectGL::ReleaseGL();
    for (AeFrameBuffer &target : m_targets) {
        target.ReleaseGL();
    }
    m_mix.Release();
}

void AeMovingTailEffect::Render(uint32_t texture, uint32_t secondTexture, int texCoordSet,
                                int reserved)
{
    if (!m_initialised || m_mix.program == 0) {
        return;
    }
    m_toggle = !m_toggle;
    const int t = m_toggle ? 1 : 0;
    AeFrameBuffer &target = m_targets[t];
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // The trail holds the input alone, not the caller's clear colour under it.
    target.Bind(AeClear::Transparent);
    m_mix.Begin(texture, QuadPositions(), TexCoordSet(kUnchangedSet));
    bindTextureToUnit(1, m_targets[1 - t].texture, m_uTexture2);
    glUniform1f(m_uRatio, m_ratio);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    unbindTextureUnit(1);
    m_mix.End();
    glDisable(GL_BLEND);
    target.Unbind();
    AeBaseEffectGL::Render(target.texture, kAeNoTexture, texCoordSet, reserved);
    (void)secondTexture;
}

} // namespace AE_TL
