#include "effects/AeEmbossEffect.h"

#include "engine/AeGLUtils.h"

#include <cmath>

namespace AE_TL {

namespace {

constexpr float kDegreesToRadians = 0.017453292f;

// The neighbour's coordinate is the pixel's own plus a fixed offset: the vertex stage adds
// it once per corner and the rasteriser interpolates it, which costs less than an addition
// per pixel.  The quad lies flat (w is 1 at every corner), where interpolation without
// perspective gives the same coordinates without a division per pixel.
const char *const kEmbossVertexShader = "attribute vec4 aPosition;\n"
                                        "attribute vec2 aTextureCoord;\n"
                                        "uniform vec2 uNeighbourOffset;\n"
                                        "noperspective varying highp vec2 vTextureCoord;\n"
                                        "noperspective varying highp vec2 vNeighbour;\n"
                                        "void main()\n"
                                        "{\n"
                                        "    gl_Position = aPosition;\n"
                                        "    vTextureCoord = aTextureCoord;\n"
                                        "    vNeighbour = aTextureCoord + uNeighbourOffset;\n"
                                        "}\n";

// The picture is read twice: at the pixel's own coordinate through uCentre (the same
// texture on a second unit, where a sampler may read the texel nearest) and at the
// neighbour's through uTexture with the texture's own filtering.
const char *const kEmbossFragmentShader
    = "precision highp float;\n"
      "noperspective varying highp vec2 vTextureCoord;\n"
      "noperspective varying highp vec2 vNeighbour;\n"
      "uniform sampler2D uTexture;\n"
      "uniform sampler2D uCentre;\n"
      "uniform float uAlpha;\n"
      "void main()\n"
      "{\n"
      "    vec4 color = texture2D(uCentre, vTextureCoord);\n"
      "    vec3 neighbour = texture2D(uTexture, vNeighbour).rgb;\n"
      "    vec3 e = clamp(abs(color.rgb - neighbour), 0.0, 1.0);\n"
      "    gl_FragColor = mix(color, vec4(e, 1.0), uAlpha);\n"
      "}\n";

// An external texture has no second binding point of its own kind: both reads go through
// uTexture.
const char *const kEmbossExternalFragmentShader
    = "precision highp float;\n"
      "noperspective varying highp vec2 vTextureCoord;\n"
      "noperspective varying highp vec2 vNeighbour;\n"
      "uniform sampler2D uTexture;\n"
      "uniform float uAlpha;\n"
      "void main()\n"
      "{\n"
      "    vec4 color = texture2D(uTexture, vTextureCoord);\n"
      "    vec3 neighbour = texture2D(uTexture, vNeighbour).rgb;\n"
      "    vec3 e = clamp(abs(color.rgb - neighbour), 0.0, 1.0);\n"
      "    gl_FragColor = mix(color, vec4(e, 1.0), uAlpha);\n"
      "}\n";

constexpr GLuint kCentreUnit = 1;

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
    m_vertexShader = kEmbossVertexShader;
    m_fragmentShader = kEmbossFragmentShader;
    AddProperty(AePropFloat, sizeof m_angle, &m_angle);
    AddProperty(AePropFloat, sizeof m_distance, &m_distance);
    AddProperty(AePropFloat, sizeof m_strength, &m_strength);
}

AeEmbossEffect::~AeEmbossEffect()
{
    if (GLUsable()) {
        m_centreSampler.ReleaseGL();
    }
}

bool AeEmbossEffect::InitializeGL(bool isOES, int width, int height)
{
    if (!m_initialised) {
        m_fragmentShader = isOES ? kEmbossExternalFragmentShader : kEmbossFragmentShader;
    }
    if (!AeBaseEffectGL::InitializeGL(isOES, width, height)) {
        return false;
    }
    m_uNeighbourOffset = glGetUniformLocation(m_program, "uNeighbourOffset");
    m_uAlpha = glGetUniformLocation(m_program, "uAlpha");
    m_uCentre = glGetUniformLocation(m_program, "uCentre");
    return true;
}

void AeEmbossEffect::ReleaseGL()
{
    m_centreSampler.ReleaseGL();
    AeBaseEffectGL::ReleaseGL();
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
    glUniform2f(m_uNeighbourOffset, du, dv);
    if (m_uCentre >= 0) {
        // Drawn over a viewport of the texture's size, the pixel's own coordinate is a
        // texel's centre, where a linear read gives that texel: nearest reads it with a
        // quarter of the fetches.
        bindTextureToUnit(static_cast<int>(kCentreUnit), texture, m_uCentre);
        m_centreBound = m_centreSampler.BindIfTexelSized(texture, kCentreUnit);
        glActiveTexture(GL_TEXTURE0);
    }
}

void AeEmbossEffect::UnbindInputTexture()
{
    if (m_uCentre >= 0) {
        if (m_centreBound) {
            m_centreSampler.Unbind();
            m_centreBound = false;
        }
        unbindTextureUnit(static_cast<int>(kCentreUnit));
    }
    AeBaseEffectGL::UnbindInputTexture();
}

} // namespace AE_TL
