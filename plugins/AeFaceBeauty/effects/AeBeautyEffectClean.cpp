/*
 * Smooths the whole picture in one pass, with one of two shader mains chosen by the effect's id
 * when it is constructed. Both share the tap weighting, the ring sampling and the final smoothing
 * function, and differ in precision and in how they use the strength. BindInputTexture then
 * supplies the tap distance and the strength for each draw.
 */
#include "effects/AeBeautyEffectClean.h"

#include "effects/AeBeautyShaders.h"
#include "effects/AeEffectGuids.h"

namespace AE_TL {

namespace {

// Steps between taps, in pixels of the output.
constexpr float kTapStepPx = 1.8f;

// Tap weight: how close the tap's green is to the centre's, half again on the inner ring.
const char *const kCleanTap = "const float kReach = 0.277777777777778;\n"
                              "float beautyTap(vec3 t, float g0, float inner)\n"
                              "{\n"
                              "    float w = kReach - min(abs(g0 - t.g), kReach);\n"
                              "    return inner > 0.5 ? w * 1.5 : w;\n"
                              "}\n";

// The centre's weight 0.694 is 2.5 times kReach, so it counts as much as two and a half outer taps
// of equal green. It also keeps total above zero where every tap differs by more than kReach; the
// mean is then g0 itself.
const char *const kCleanMain
    = "uniform highp float uRatio;\n"
      "void main()\n"
      "{\n"
      "    vec3 c = texture2D(uTexture, vTextureCoord).rgb;\n"
      "    float g0 = c.g;\n"
      "    float total = 0.694444444444444;\n"
      "    float sum = g0 * total;\n"
      "    vec3 colours = c * total;\n"
      "    beautyRing(g0, total, sum, colours);\n"
      "    gl_FragColor = vec4(beautySmooth(c, g0, sum / total, uRatio), 1.0);\n"
      "}\n";

// The strength works in two halves. At 0.3 the smoothing runs at 0.6 and the last mix at 0; at
// 0.75 the smoothing is full and the last mix is 0.5. The two pow mixes multiply to a weight of
// g0^0.72 toward the mean colour, about 0.61 at a green of 0.5, so dark areas move less.
const char *const kHeavyMain
    = "uniform mediump float uRatio;\n"
      "void main()\n"
      "{\n"
      "    vec3 c = texture2D(uTexture, vTextureCoord).rgb;\n"
      "    float g0 = c.g;\n"
      "    float total = 0.694444444444444;\n"
      "    float sum = g0 * total;\n"
      "    vec3 colours = c * total;\n"
      "    beautyRing(g0, total, sum, colours);\n"
      "    vec3 mean = colours / total;\n"
      "    vec3 result = beautySmooth(c, g0, mean.g, clamp(2.0 * uRatio, 0.0, 1.0));\n"
      "    vec3 toward = mix(result, mean, pow(g0, 0.33));\n"
      "    toward = mix(result, toward, pow(g0, 0.39));\n"
      "    gl_FragColor = vec4(mix(result, toward, clamp((uRatio - 0.5) * 2.0, 0.0, 1.0)), 1.0);\n"
      "}\n";

std::string fragmentShader(const std::string &effectId)
{
    const bool clean = effectId == kGuidBeautyClean;
    std::string text = clean ? "precision highp float;\n" : "precision mediump float;\n";
    text += kAeBeautyRingDeclarations;
    text += kCleanTap;
    text += beautyRingFunction();
    text += kAeBeautySmoothFunction;
    text += clean ? kCleanMain : kHeavyMain;
    return text;
}

} // namespace

AeBeautyEffectClean::AeBeautyEffectClean(const std::string &effectId)
    : AeBaseEffectGL(effectId)
{
    m_fragmentShader = fragmentShader(effectId);
    AddProperty(AePropFloat, sizeof m_strength, &m_strength);
    AddUniform("uStep", &m_uStep);
    AddUniform("uRatio", &m_uRatio);
}

// The uniforms go to the program in use, and the step depends on the current size: at a width of
// 1080 it is 1.8 / 1080, about 0.00167.
void AeBeautyEffectClean::BindInputTexture(uint32_t texture, uint32_t secondTexture)
{
    AeBaseEffectGL::BindInputTexture(texture, secondTexture);
    glUniform2f(m_uStep, kTapStepPx / static_cast<float>(m_width),
                kTapStepPx / static_cast<float>(m_height));
    glUniform1f(m_uRatio, m_strength);
}

} // namespace AE_TL
