/*
 * Thresholds the three channels independently and blends the result with the input. The
 * constructor registers the properties and uniforms; each bind then uploads the current values,
 * with every invert flag translated into a pair of numbers, so that the shader needs no branch.
 */
#include "effects/AeThresholdRGBEffect.h"

namespace AE_TL {

namespace {

// Each channel becomes x + t * y, with (x, y) its invert pair and t 0 or 1. With red 0.7,
// threshold 0.5 and the pair (1, -1), t is 1 and the result 0. uAlpha weighs the input: 0 shows
// the full effect, 1 the untouched picture.
const char *const kThresholdRGBFragmentShader
    = "precision highp float;\n"
      "varying highp vec2 vTextureCoord;\n"
      "uniform sampler2D uTexture;\n"
      "uniform vec3 uThreshold;\n"
      "uniform vec2 uInvertR;\n"
      "uniform vec2 uInvertG;\n"
      "uniform vec2 uInvertB;\n"
      "uniform float uAlpha;\n"
      "void main()\n"
      "{\n"
      "    vec4 c = texture2D(uTexture, vTextureCoord);\n"
      "    vec3 t = vec3(greaterThanEqual(c.rgb, uThreshold));\n"
      "    vec3 i = vec3(uInvertR.x, uInvertG.x, uInvertB.x)\n"
      "        + t * vec3(uInvertR.y, uInvertG.y, uInvertB.y);\n"
      "    gl_FragColor = mix(vec4(i, c.a), c, uAlpha);\n"
      "}\n";

// (1, -1) turns t into 1 - t; (0, 1) keeps it.
void setInvert(GLint location, int32_t invert)
{
    // Any value other than 1 leaves the channel uninverted.
    if (invert == 1) {
        glUniform2f(location, 1.0f, -1.0f);
    } else {
        glUniform2f(location, 0.0f, 1.0f);
    }
}

} // namespace

AeThresholdRGBEffect::AeThresholdRGBEffect(const std::string &effectId)
    : AeBaseEffectGL(effectId)
{
    m_fragmentShader = kThresholdRGBFragmentShader;
    for (float &threshold : m_threshold) {
        AddProperty(AePropFloat, sizeof threshold, &threshold);
    }
    for (int32_t &invert : m_invert) {
        AddProperty(AePropInt, sizeof invert, &invert);
    }
    AddProperty(AePropFloat, sizeof m_mix, &m_mix);
    AddUniform("uThreshold", &m_uThreshold);
    AddUniform("uInvertR", &m_uInvert[0]);
    AddUniform("uInvertG", &m_uInvert[1]);
    AddUniform("uInvertB", &m_uInvert[2]);
    AddUniform("uAlpha", &m_uAlpha);
}

void AeThresholdRGBEffect::BindInputTexture(uint32_t texture, uint32_t secondTexture)
{
    AeBaseEffectGL::BindInputTexture(texture, secondTexture);
    glUniform3fv(m_uThreshold, 1, m_threshold);
    for (int i = 0; i < 3; ++i) {
        setInvert(m_uInvert[i], m_invert[i]);
    }
    glUniform1f(m_uAlpha, m_mix);
}

} // namespace AE_TL
