/*
 * Draws the picture through one of two programs: a gain by a power of two, or a scale and offset
 * measured from the frame itself. InitializeGL builds both on top of the base's own program and
 * with its vertex shader, so the base must be initialised first. Render picks the program from the
 * automatic property on each draw; in automatic mode the input is measured before the draw,
 * because the result feeds that draw's uniform.
 */
#include "effects/AeExposureEffect.h"

namespace AE_TL {

namespace {

// A value of 1 doubles the colour, 0 leaves it and -1 halves it; alpha passes through unchanged.
const char *const kGainShader = "precision highp float;\n"
                                "varying highp vec2 vTextureCoord;\n"
                                "uniform sampler2D uTexture;\n"
                                "uniform float uGamma;\n"
                                "void main()\n"
                                "{\n"
                                "    vec4 c = texture2D(uTexture, vTextureCoord);\n"
                                "    gl_FragColor = vec4(c.rgb * pow(2.0, uGamma), c.a);\n"
                                "}\n";

const char *const kLevelsShader
    = "precision highp float;\n"
      "varying highp vec2 vTextureCoord;\n"
      "uniform sampler2D uTexture;\n"
      "uniform vec2 uAdjust;\n"
      "void main()\n"
      "{\n"
      "    vec4 c = texture2D(uTexture, vTextureCoord);\n"
      "    gl_FragColor = vec4(clamp(c.rgb * uAdjust.x + uAdjust.y, 0.0, 1.0), c.a);\n"
      "}\n";

} // namespace

AeExposureEffect::AeExposureEffect(const std::string &effectId)
    : AeBaseEffectGL(effectId)
{
    AddProperty(AePropInt, sizeof m_automatic, &m_automatic);
    AddProperty(AePropFloat, sizeof m_stops, &m_stops);
}

AeExposureEffect::~AeExposureEffect()
{
    if (m_initialised && GLUsable()) {
        ReleaseGL();
    }
}

bool AeExposureEffect::InitializeGL(bool isOES, int width, int height)
{
    if (!AeBaseEffectGL::InitializeGL(isOES, width, height)) {
        return false;
    }
    if (!m_gain.Build(m_vertexShader.c_str(), kGainShader)
        || !m_levels.Build(m_vertexShader.c_str(), kLevelsShader)) {
        return false;
    }
    m_uGamma = m_gain.Uniform("uGamma");
    m_uAdjust = m_levels.Uniform("uAdjust");
    return true;
}

void AeExposureEffect::ReleaseGL()
{
    if (!m_initialised) {
        return;
    }
    AeBaseEffectGL::ReleaseGL();
    m_gain.Release();
    m_levels.Release();
    m_readBack.ReleaseGL();
}

void AeExposureEffect::Render(uint32_t texture, uint32_t secondTexture, int texCoordSet,
                              int reserved)
{
    (void)secondTexture;
    (void)reserved;
    // The base can be initialised while one of the two builds failed, so the programs are checked
    // as well as the flag.
    if (!m_initialised || m_gain.program == 0 || m_levels.program == 0) {
        return;
    }
    const bool automatic = m_automatic == 1;
    // Scale 1 and offset 0 leave the colours as they are, so a frame whose measurement fails is
    // drawn unadjusted rather than with stale levels.
    float adjust[2] = { 1.0f, 0.0f };
    if (automatic && m_readBack.Measure(*this, texture, texCoordSet)) {
        exposureLevels(m_readBack.Pixels(), m_readBack.PixelCount(), adjust);
    }
    const AeFilterProgram &pass = automatic ? m_levels : m_gain;
    glEnable(GL_BLEND);
    ApplyBlendFunc();
    pass.Begin(texture, QuadPositions(), TexCoordSet(texCoordSet));
    if (automatic) {
        glUniform2fv(m_uAdjust, 1, adjust);
    } else {
        glUniform1f(m_uGamma, m_stops);
    }
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    pass.End();
    glDisable(GL_BLEND);
}

} // namespace AE_TL
