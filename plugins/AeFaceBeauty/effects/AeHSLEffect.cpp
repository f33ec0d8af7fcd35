/*
 * Recolours the picture with a shader assembled in the constructor from text pieces chosen by
 * GUID. The same choice decides which properties exist: the rainbow variant registers only a time,
 * the others hue, lightness, saturation and invert. BindInputTexture converts these values to the
 * units the chosen shader expects and uploads them.
 */
#include "effects/AeHSLEffect.h"

#include "effects/AeColourShaderText.h"
#include "effects/AeEffectGuids.h"

#include <string>

namespace AE_TL {

namespace {

const char *const kHslHead = "precision highp float;\n"
                             "varying highp vec2 vTextureCoord;\n"
                             "uniform sampler2D uTexture;\n"
                             "uniform vec3 uHSL;\n"
                             "uniform vec2 uInvert;\n";

// Hue is counted in turns and wraps, while saturation and lightness stop at their limits. Hue 350
// degrees shifted by 20 gives about 1.028, and fract brings it to 0.028, which is 10 degrees.
const char *const kHslMain = "void main()\n"
                             "{\n"
                             "    vec4 c = texture2D(uTexture, vTextureCoord);\n"
                             "    vec3 hsl = rgbToHsl(uInvert.x + c.rgb * uInvert.y) + uHSL;\n"
                             "    hsl.x = fract(hsl.x);\n"
                             "    hsl.yz = clamp(hsl.yz, 0.0, 1.0);\n"
                             "    gl_FragColor = vec4(hslToRgb(hsl), c.a);\n"
                             "}\n";

// Hue turns the cb/cr pair by t radians, to which the texture's y adds up to one more, so the
// rotation varies over the picture even at hue 0. Saturation scales the pair: -100 percent makes f
// = 0 and leaves grey. Lightness is added to y alone.
const char *const kHslExMain
    = "void main()\n"
      "{\n"
      "    vec4 c = texture2D(uTexture, vTextureCoord);\n"
      "    vec3 rgb = uInvert.x + c.rgb * uInvert.y;\n"
      "    float y = dot(rgb, vec3(0.299, 0.587, 0.114));\n"
      "    float cb = dot(rgb, vec3(-0.1687, -0.3313, 0.5));\n"
      "    float cr = dot(rgb, vec3(0.5, -0.4187, -0.0813));\n"
      "    float t = uHSL.x + vTextureCoord.y;\n"
      "    float f = uHSL.y + 1.0;\n"
      "    float y2 = clamp(y + uHSL.z, 0.0, 1.0);\n"
      "    float cb2 = clamp(f * (cos(t) * cb + sin(t) * cr), -0.5, 0.5);\n"
      "    float cr2 = clamp(f * (cos(t) * cr - sin(t) * cb), -0.5, 0.5);\n"
      "    gl_FragColor = vec4(y2 + 1.402 * cr2, y2 - 0.34414 * cb2 - 0.71414 * cr2,\n"
      "                        y2 + 1.772 * cb2, c.a);\n"
      "}\n";

const char *const kHslColorHead = "precision highp float;\n"
                                  "varying highp vec2 vTextureCoord;\n"
                                  "uniform sampler2D uTexture;\n"
                                  "uniform float uTime;\n";

// The hue depends on the channel sum and moves half a turn per second, so the colours repeat every
// two seconds. At time 0 black gets hue 0 and white fract(2.1) = 0.1.
const char *const kHslColorMain = "void main()\n"
                                  "{\n"
                                  "    vec4 c = texture2D(uTexture, vTextureCoord);\n"
                                  "    float hue = fract((c.r + c.g + c.b) * 0.7 + uTime * 0.5);\n"
                                  "    gl_FragColor = vec4(hsvToRgb(vec3(hue, 1.0, 1.0)), c.a);\n"
                                  "}\n";

// 90 degrees becomes 0.25 turns with the first factor and about 1.5708 radians with the second.
constexpr float kTurnsPerDegree = 0.0027777778f;
constexpr float kRadiansPerDegree = 0.017453292f;

} // namespace

AeHSLEffect::AeHSLEffect(const std::string &effectId)
    : AeBaseEffectGL(effectId)
{
    if (effectId == kGuidHsl) {
        m_variant = Variant::Hsl;
        // The order matters, since GLSL needs uniforms and functions declared before main uses
        // them. The HslEx text does its own conversion and so leaves the shared functions out.
        m_fragmentShader = std::string(kHslHead) + kAeColourConversions + kHslMain;
    } else if (effectId == kGuidHslEx) {
        m_variant = Variant::HslEx;
        m_fragmentShader = std::string(kHslHead) + kHslExMain;
    } else if (effectId == kGuidHslColor) {
        m_variant = Variant::HslColor;
        m_fragmentShader = std::string(kHslColorHead) + kAeColourConversions + kHslColorMain;
    }
    if (m_variant == Variant::HslColor) {
        AddProperty(AePropInt64, sizeof m_timeMs, &m_timeMs);
    } else {
        AddProperty(AePropFloat, sizeof m_hue, &m_hue);
        AddProperty(AePropFloat, sizeof m_lightness, &m_lightness);
        AddProperty(AePropFloat, sizeof m_saturation, &m_saturation);
        AddProperty(AePropInt, sizeof m_invert, &m_invert);
    }
    // Registered for all variants although no shader here declares all three. A uniform missing
    // from the program has location -1, and GL ignores writes to it.
    AddUniform("uHSL", &m_uHSL);
    AddUniform("uInvert", &m_uInvert);
    AddUniform("uTime", &m_uTime);
}

void AeHSLEffect::BindInputTexture(uint32_t texture, uint32_t secondTexture)
{
    AeBaseEffectGL::BindInputTexture(texture, secondTexture);
    switch (m_variant) {
    case Variant::HslColor:
        // Scaled to seconds in double, so rounding to float happens only once, at the end; 1500 ms
        // sends 1.5.
        glUniform1f(m_uTime, static_cast<float>(static_cast<double>(m_timeMs) * 0.001));
        break;
    case Variant::Hsl:
    case Variant::HslEx: {
        const float k = m_variant == Variant::Hsl ? kTurnsPerDegree : kRadiansPerDegree;
        glUniform3f(m_uHSL, m_hue * k, m_saturation * 0.01f, m_lightness * 0.01f);
        // The shader computes x + c * y, so (1, -1) turns 0.2 into 0.8 and (0, 1) leaves the
        // colour as it is. Any value other than 1 means no inversion.
        if (m_invert == 1) {
            glUniform2f(m_uInvert, 1.0f, -1.0f);
        } else {
            glUniform2f(m_uInvert, 0.0f, 1.0f);
        }
        break;
    }
    case Variant::PassThrough:
        break;
    }
}

} // namespace AE_TL
