#include "effects/AeEmbossEffect.h"

#include <cmath>
#include <new>

namespace AE_TL {

namespace {

constexpr float kDegreesToRadians = 0.017453292f;

const char *const kEmbossFragmentShader
    = "precision highp float;\n"
      "varying highp vec2 vTextureCoord;\n"
      "uniform sampler2D uTexture;\n"
      "uniform vec2 uTextureSize;\n"
      "uniform float uAlpha;\n"
      "void main()\n"
      "{\n"
      "    vec4 color = texture2D(uTexture, vTextureCoord);\n"
      "    vec3 neighbour = texture2D(uTexture, vTextureCoord + uTextureSize).rgb;\n"
      "    vec3 e = clamp(abs(color.rgb - neighbour), 0.0, 1.0);\n"
      "    gl_FragColor = mix(color, vec4(e, 1.0), uAlpha);\n"
      "}\n";

} // namespace

void embossOffset(float angleDegrees, float distancePx, unsigned width, unsigned height, float &du,
                  float &dv)
{
    const float radians = angleDegrees * kDegreesToRadians;
    du = width > 0 ? std::cos(radians) * distancePx / static_cast<float>(width) : 0.0f;
    dv = height > 0 ? std::sin(radians) * distancePx / static_cast<float>(height) : 0.0f;
}

float embossMix(float strength)
{
    return strength * 0.01f + 0.2f;
}

AeEmbossEffect::AeEmbossEffect(const std::string &effectId)
    : AeBaseEffectGL(effectId)
{
    m_fragmentShader = kEmbossFragmentShader;
    AddProperty(AePropFloat, sizeof m_angle, &m_angle);
    AddProperty(AePropFloat, sizeof m_distance, &m_distance);
    AddProperty(AePropFloat, sizeof m_strength, &m_strength);
}

AeEffectInterface *AeEmbossEffect::Create(const std::string &effectId)
{
    return new (std::nothrow) AeEmbossEffect(effectId);
}

bool AeEmbossEffect::InitializeGL(bool isOES, int width, int height)
{
    if (!AeBaseEffectGL::InitializeGL(isOES, width, height)) {
        return false;
    }
    m_uTextureSize = glGetUniformLocation(m_program, "uTextureSize");
    m_uAlpha = glGetUniformLocation(m_program, "uAlpha");
    return true;
}

void AeEmbossEffect::NeighbourOffset(float &du, float &dv) const
{
    embossOffset(m_angle, m_distance, m_width, m_height, du, dv);
}

void AeEmbossEffect::BindInputTexture(uint32_t texture, uint32_t secondTexture)
{
    AeBaseEffectGL::BindInputTexture(texture, secondTexture);
    float du = 0.0f;
    float dv = 0.0f;
    NeighbourOffset(du, dv);
    glUniform1f(m_uAlpha, embossMix(m_strength));
    glUniform2f(m_uTextureSize, du, dv);
}

} // namespace AE_TL
