/*
 * Adds three colour shifts to each pixel, weighted by how dark or bright it is, and can then put
 * the original brightness back. The shifts are stored as set and scaled down at each bind; the
 * shader does the weighting from the luma of the unshifted colour.
 */
#include "effects/AeColorBalanceEffect.h"

#include "effects/AeColourShaderText.h"

#include <string>

namespace AE_TL {

namespace {

const char *const kColorBalanceHead = "precision highp float;\n"
                                      "varying highp vec2 vTextureCoord;\n"
                                      "uniform sampler2D uTexture;\n"
                                      "uniform vec3 uDColor;\n"
                                      "uniform vec3 uMColor;\n"
                                      "uniform vec3 uBColor;\n"
                                      "uniform int uKeepLight;\n";

// The weights are (1 - a)^2 for shadows, a(1 - a) for midtones and a^2 for highlights. Black takes
// only the shadow shift and white only the highlight shift, while at a = 0.5 each counts 0.25, the
// midtones' peak. Keeping the light replaces the HSL lightness with the luma a, measured before
// the shift.
const char *const kColorBalanceMain
    = "void main()\n"
      "{\n"
      "    vec4 c = texture2D(uTexture, vTextureCoord);\n"
      "    float a = dot(c.rgb, vec3(0.299, 0.587, 0.114));\n"
      "    vec3 n = clamp(c.rgb + uDColor * (1.0 - a) * (1.0 - a) + uMColor * a * (1.0 - a)\n"
      "                   + uBColor * a * a, 0.0, 1.0);\n"
      "    if (uKeepLight != 0) {\n"
      "        vec3 hsl = rgbToHsl(n);\n"
      "        n = hslToRgb(vec3(hsl.xy, a));\n"
      "    }\n"
      "    gl_FragColor = vec4(n, c.a);\n"
      "}\n";

// Brings a property value into colour units: 100 becomes a shift of 0.5, before the shader's
// weights.
void scaledUniform(GLint location, const float values[3])
{
    glUniform3f(location, values[0] * 0.005f, values[1] * 0.005f, values[2] * 0.005f);
}

} // namespace

AeColorBalanceEffect::AeColorBalanceEffect(const std::string &effectId)
    : AeBaseEffectGL(effectId)
{
    m_fragmentShader = std::string(kColorBalanceHead) + kAeColourConversions + kColorBalanceMain;
    // Registers shadows, midtones and highlights in that order, three floats each, ahead of the
    // lightness switch. Reordering the list changes the order in which the properties are
    // registered.
    for (float *group : { m_shadows, m_midtones, m_highlights }) {
        for (int i = 0; i < 3; ++i) {
            AddProperty(AePropFloat, sizeof(float), &group[i]);
        }
    }
    AddProperty(AePropInt, sizeof m_keepLightness, &m_keepLightness);
    AddUniform("uDColor", &m_uDColor);
    AddUniform("uMColor", &m_uMColor);
    AddUniform("uBColor", &m_uBColor);
    AddUniform("uKeepLight", &m_uKeepLight);
}

void AeColorBalanceEffect::BindInputTexture(uint32_t texture, uint32_t secondTexture)
{
    AeBaseEffectGL::BindInputTexture(texture, secondTexture);
    scaledUniform(m_uDColor, m_shadows);
    scaledUniform(m_uMColor, m_midtones);
    scaledUniform(m_uBColor, m_highlights);
    glUniform1i(m_uKeepLight, m_keepLightness);
}

} // namespace AE_TL
