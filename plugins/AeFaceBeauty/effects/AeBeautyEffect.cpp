/*
 * Smooths, whitens, filters and colour-adjusts a picture in a single fragment shader pass. The
 * constructor assembles the shader text and registers the settings and uniform locations with the
 * base class. For each draw BindInputTexture puts the two lookup tables on units 1 and 2 and turns
 * the settings into uniforms, and UnbindInputTexture frees those units again. The shader works in
 * a fixed order: smoothing, whitening, filter, hue and saturation, then contrast, so each step
 * sees the result of the one before.
 */
#include "effects/AeBeautyEffect.h"

#include "effects/AeBeautyShaders.h"
#include "engine/AeGLUtils.h"

namespace AE_TL {

namespace {

constexpr float kPi = 3.1415927f;

// Weight of one tap, falling in a straight line with the green difference and reaching 0 at 1 /
// 3.6, about 0.278, so taps across an edge add nothing. An inner tap that differs by 0.1 weighs
// 0.12 x (1 - 0.36) = 0.0768.
const char *const kBeautyTap = "float beautyTap(vec3 t, float g0, float inner)\n"
                               "{\n"
                               "    float f = inner > 0.5 ? 0.12 : 0.08;\n"
                               "    return f * (1.0 - min(abs(g0 - t.g) * 3.6, 1.0));\n"
                               "}\n";

// The centre enters with weight 0.2, so total is above zero before any tap counts and sum / total
// falls back to g0 if no tap matches. Hue and saturation turn and scale the chroma pair (cb, cr)
// and leave the luma to uHSL.z. Contrast stretches around 0.5: at 1.2 a channel of 0.75 becomes
// 0.8.
const char *const kBeautyMain
    = "uniform sampler2D uTexture2;\n"
      "uniform sampler2D uTexture3;\n"
      "uniform highp vec4 uRatio;\n"
      "uniform highp vec3 uHSL;\n"
      "void main()\n"
      "{\n"
      "    vec3 c = texture2D(uTexture, vTextureCoord).rgb;\n"
      "    float g0 = c.g;\n"
      "    float total = 0.2;\n"
      "    float sum = 0.2 * g0;\n"
      "    vec3 colours = c * total;\n"
      "    beautyRing(g0, total, sum, colours);\n"
      "    vec3 colour = beautySmooth(c, g0, sum / total, uRatio.z);\n"
      "    vec3 white = lookupTable(uTexture2, colour, 16.0, 4.0, 0.0078125, 0.234375);\n"
      "    colour = mix(colour, white, uRatio.x);\n"
      "    vec3 filtered = lookupTable(uTexture3, colour, 64.0, 8.0, 0.0009765625, 0.123046875);\n"
      "    colour = mix(colour, filtered, uRatio.y);\n"
      "    if (uHSL.x != 0.0 || uHSL.y != 0.0) {\n"
      "        float y = dot(colour, vec3(0.299, 0.587, 0.114));\n"
      "        float cb = dot(colour, vec3(-0.168736, -0.331264, 0.5));\n"
      "        float cr = dot(colour, vec3(0.5, -0.418688, -0.081312));\n"
      "        y = clamp(y + uHSL.z, 0.0, 1.0);\n"
      "        float k = 1.0 + uHSL.y;\n"
      "        float ch = cos(uHSL.x);\n"
      "        float sh = sin(uHSL.x);\n"
      "        float cb2 = clamp(k * (ch * cb + sh * cr), -0.5, 0.5);\n"
      "        float cr2 = clamp(k * (ch * cr - sh * cb), -0.5, 0.5);\n"
      "        colour = vec3(y + 1.402 * cr2, y - 0.344136 * cb2 - 0.714136 * cr2,\n"
      "                      y + 1.772 * cb2);\n"
      "    }\n"
      "    if (uRatio.w != 1.0) {\n"
      "        colour = (colour - 0.5) * uRatio.w + 0.5;\n"
      "    }\n"
      "    gl_FragColor = vec4(colour, 1.0);\n"
      "}\n";

// GLSL needs a function declared before its first call, so kBeautyMain, which calls beautyRing,
// beautySmooth and lookupTable, has to come last.
std::string fragmentShader()
{
    std::string text = "precision highp float;\n";
    text += kAeBeautyRingDeclarations;
    text += kBeautyTap;
    text += beautyRingFunction();
    text += kAeBeautySmoothFunction;
    text += kAeLookupTableFunction;
    text += kBeautyMain;
    return text;
}

// The unset marker -1 must not reach GL as a texture name, so it becomes 0, which binds no
// texture.
void bindTable(int unit, int32_t table, GLint sampler)
{
    bindTextureToUnit(unit, table == -1 ? 0 : static_cast<GLuint>(table), sampler);
}

// The uniforms the properties give: uRatio (whitening, filter, smoothing, contrast) and
// uHSL (hue in radians, saturation change, brightness change).
struct AeBeautyUniforms
{
    float ratio[4];
    float hsl[3];
};

// Neutral settings give values that the shader skips: hue 0.5 and saturation 0.5 become 0,
// contrast 0 becomes 1. Hue 0.75 turns the chroma by pi / 4, and saturation 1 gives 0.5, a chroma
// gain of 1.5.
AeBeautyUniforms beautyUniforms(float whitening, float smoothing, float filter, float saturation,
                                float contrast, float hue)
{
    return AeBeautyUniforms { { whitening, filter, smoothing, 1.0f + 0.4f * contrast },
                              { (hue - 0.5f) * kPi, saturation - 0.5f, 0.0f } };
}

} // namespace

// The order of the AddProperty calls sets the property numbers, so a new property belongs at the
// end.
AeBeautyEffect::AeBeautyEffect(const std::string &effectId)
    : AeBaseEffectGL(effectId)
{
    m_fragmentShader = fragmentShader();
    AddProperty(AePropFloat, sizeof m_whitening, &m_whitening);
    AddProperty(AePropFloat, sizeof m_smoothing, &m_smoothing);
    AddProperty(AePropFloat, sizeof m_filter, &m_filter);
    AddProperty(AePropFloat, sizeof m_saturation, &m_saturation);
    AddProperty(AePropFloat, sizeof m_contrast, &m_contrast);
    AddProperty(AePropFloat, sizeof m_hue, &m_hue);
    AddProperty(AePropInt, sizeof m_whiteningTable, &m_whiteningTable);
    AddProperty(AePropInt, sizeof m_filterTable, &m_filterTable);
    AddUniform("uStep", &m_uStep);
    AddUniform("uRatio", &m_uRatio);
    AddUniform("uHSL", &m_uHSL);
    AddUniform("uTexture2", &m_uTexture2);
    AddUniform("uTexture3", &m_uTexture3);
}

void AeBeautyEffect::BindInputTexture(uint32_t texture, uint32_t secondTexture)
{
    AeBaseEffectGL::BindInputTexture(texture, secondTexture);
    bindTable(1, m_whiteningTable, m_uTexture2);
    bindTable(2, m_filterTable, m_uTexture3);
    glActiveTexture(GL_TEXTURE0);
    AeBeautyUniforms u
        = beautyUniforms(m_whitening, m_smoothing, m_filter, m_saturation, m_contrast, m_hue);
    // The shader samples the table in any case; a mix weight of 0 discards what it read.
    if (m_whiteningTable == -1) {
        u.ratio[0] = 0.0f;
    }
    if (m_filterTable == -1) {
        u.ratio[1] = 0.0f;
    }
    glUniform2f(m_uStep, 1.0f / static_cast<float>(m_width), 1.0f / static_cast<float>(m_height));
    glUniform4f(m_uRatio, u.ratio[0], u.ratio[1], u.ratio[2], u.ratio[3]);
    glUniform3f(m_uHSL, u.hsl[0], u.hsl[1], u.hsl[2]);
}

void AeBeautyEffect::UnbindInputTexture()
{
    unbindTextureUnit(2);
    unbindTextureUnit(1);
    AeBaseEffectGL::UnbindInputTexture();
}

} // namespace AE_TL
