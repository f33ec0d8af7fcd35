/*
 * Multiplies red, green and blue by three gains in a program of its own, built beside the
 * inherited one. Render picks the gains, then draws the quad itself instead of going through
 * BeginDraw. Property 1 selects automatic mode and 2 to 4 hold the corrections, after the
 * inherited blend mode.
 */
#include "effects/AeWhiteBalanceEffect.h"

namespace AE_TL {

namespace {

const char *const kGainShader = "precision highp float;\n"
                                "varying highp vec2 vTextureCoord;\n"
                                "uniform sampler2D uTexture;\n"
                                "uniform vec3 uColor;\n"
                                "void main()\n"
                                "{\n"
                                "    vec4 c = texture2D(uTexture, vTextureCoord);\n"
                                "    gl_FragColor = vec4(clamp(c.rgb * uColor, 0.0, 1.0), c.a);\n"
                                "}\n";

} // namespace

AeWhiteBalanceEffect::AeWhiteBalanceEffect(const std::string &effectId)
    : AeBaseEffectGL(effectId)
{
    AddProperty(AePropInt, sizeof m_automatic, &m_automatic);
    for (float &correction : m_corrections) {
        AddProperty(AePropFloat, sizeof correction, &correction);
    }
}

AeWhiteBalanceEffect::~AeWhiteBalanceEffect()
{
    // Released here because the base destructor calls only its own ReleaseGL; this call also
    // clears m_initialised, so the base then does nothing.
    if (m_initialised && GLUsable()) {
        ReleaseGL();
    }
}

bool AeWhiteBalanceEffect::InitializeGL(bool isOES, int width, int height)
{
    if (!AeBaseEffectGL::InitializeGL(isOES, width, height)) {
        return false;
    }
    if (!m_gain.Build(m_vertexShader.c_str(), kGainShader)) {
        return false;
    }
    m_uColor = m_gain.Uniform("uColor");
    return true;
}

void AeWhiteBalanceEffect::ReleaseGL()
{
    // Tested before the base call, which clears the flag.
    if (!m_initialised) {
        return;
    }
    AeBaseEffectGL::ReleaseGL();
    m_gain.Release();
    m_readBack.ReleaseGL();
}

void AeWhiteBalanceEffect::Render(uint32_t texture, uint32_t secondTexture, int texCoordSet,
                                  int reserved)
{
    (void)secondTexture;
    (void)reserved;
    if (!m_initialised || m_gain.program == 0) {
        return;
    }
    // Gains of 1 stay in force when the automatic measurement fails, so the picture keeps its
    // colours.
    float gains[3] = { 1.0f, 1.0f, 1.0f };
    if (m_automatic == 1) {
        if (m_readBack.Measure(*this, texture, texCoordSet)) {
            greyWorldGains(m_readBack.Pixels(), m_readBack.PixelCount(), gains);
        }
    } else {
        for (int c = 0; c < 3; ++c) {
            // A correction of 25 gives a gain of 1.25 and -100 gives 0; the shader clamps products
            // outside 0 to 1.
            gains[c] = 1.0f + m_corrections[c] * 0.01f;
        }
    }
    glEnable(GL_BLEND);
    ApplyBlendFunc();
    m_gain.Begin(texture, QuadPositions(), TexCoordSet(texCoordSet));
    glUniform3fv(m_uColor, 1, gains);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    m_gain.End();
    glDisable(GL_BLEND);
}

} // namespace AE_TL
