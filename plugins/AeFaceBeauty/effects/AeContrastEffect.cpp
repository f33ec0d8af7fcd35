/*
 * Scales each colour channel about mid grey, then shifts it, leaving alpha alone. The two settings
 * are registered as properties, and BindInputTexture converts them to shader units on each bind.
 */
#include "effects/AeContrastEffect.h"

namespace AE_TL {

namespace {

const char *const kContrastFragmentShader
    = "precision highp float;\n"
      "varying highp vec2 vTextureCoord;\n"
      "uniform sampler2D uTexture;\n"
      "uniform float uLightness;\n"
      "uniform float uContrast;\n"
      "void main()\n"
      "{\n"
      "    vec4 c = texture2D(uTexture, vTextureCoord);\n"
      "    vec3 rgb = (c.rgb - 0.5) * uContrast + 0.5 + uLightness;\n"
      "    gl_FragColor = vec4(clamp(rgb, 0.0, 1.0), c.a);\n"
      "}\n";

} // namespace

AeContrastEffect::AeContrastEffect(const std::string &effectId)
    : AeBaseEffectGL(effectId)
{
    m_fragmentShader = kContrastFragmentShader;
    AddProperty(AePropFloat, sizeof m_lightness, &m_lightness);
    AddProperty(AePropFloat, sizeof m_contrast, &m_contrast);
    AddUniform("uLightness", &m_uLightness);
    AddUniform("uContrast", &m_uContrast);
}

void AeContrastEffect::BindInputTexture(uint32_t texture, uint32_t secondTexture)
{
    AeBaseEffectGL::BindInputTexture(texture, secondTexture);
    // A setting of 150 adds 0.5 to each channel.
    glUniform1f(m_uLightness, m_lightness / 300.0f);
    // 0 gives factor 1; 100 gives 1.5, taking 0.7 to 0.8; -200 gives 0, a flat grey.
    glUniform1f(m_uContrast, m_contrast / 200.0f + 1.0f);
}

} // namespace AE_TL
