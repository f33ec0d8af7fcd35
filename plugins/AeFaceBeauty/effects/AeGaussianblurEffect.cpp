/*
 * Blurs the input along x, along y, or along both with a temporary target between the passes. The
 * GUID fixes the kind at construction, and the kind decides whether the shader is a fixed text or
 * is generated in InitializeGL from the radius. Render turns the radius into a tap spacing and
 * DrawPass issues one full-screen draw per direction. For the generated kind a new radius takes
 * effect only at the next InitializeGL, while the fixed shaders follow it at each draw.
 */
#include "effects/AeGaussianblurEffect.h"

#include "effects/AeEffectGuids.h"
#include "engine/AeFrameBuffer.h"
#include "engine/AeShaderText.h"

#include <cmath>

namespace AE_TL {

namespace {

// 15 taps at -7..7 steps; the weights are the normal density with sigma 2.5 up to 6 steps,
// and the rest of the unit sum split over the two taps at 7.
#define AE_FIFTEEN_TAP_WEIGHTS                                                                     \
    "const float w0 = 0.159576912161;\n"                                                           \
    "const float w1 = 0.147308056121;\n"                                                           \
    "const float w2 = 0.115876621105;\n"                                                           \
    "const float w3 = 0.077674421993;\n"                                                           \
    "const float w4 = 0.044368333872;\n"                                                           \
    "const float w5 = 0.021596386605;\n"                                                           \
    "const float w6 = 0.008957812118;\n"                                                           \
    "const float w7 = 0.004429912106;\n"

// Each pair() call reads the two taps at equal distance on both sides, so eight weights serve 15
// taps. w0 plus twice the others comes to 1, which keeps flat areas at their brightness.
const char *const kFastFragmentShader
    = "precision highp float;\n"
      "varying highp vec2 vTextureCoord;\n"
      "uniform sampler2D uTexture;\n"
      "uniform vec2 uStep;\n" AE_FIFTEEN_TAP_WEIGHTS "vec4 pair(float k)\n"
      "{\n"
      "    return texture2D(uTexture, vTextureCoord + uStep * k)\n"
      "        + texture2D(uTexture, vTextureCoord - uStep * k);\n"
      "}\n"
      "void main()\n"
      "{\n"
      "    gl_FragColor = texture2D(uTexture, vTextureCoord) * w0 + pair(1.0) * w1\n"
      "        + pair(2.0) * w2 + pair(3.0) * w3 + pair(4.0) * w4 + pair(5.0) * w5\n"
      "        + pair(6.0) * w6 + pair(7.0) * w7;\n"
      "}\n";

// Colour kept; alpha the smaller of its own and the mean alpha of the 15 taps.
const char *const kAlphaFragmentShader
    = "precision highp float;\n"
      "varying highp vec2 vTextureCoord;\n"
      "uniform sampler2D uTexture;\n"
      "uniform vec2 uStep;\n"
      "void main()\n"
      "{\n"
      "    vec4 c = texture2D(uTexture, vTextureCoord);\n"
      "    float sum = c.a;\n"
      "    for (int k = 1; k <= 7; ++k) {\n"
      "        sum += texture2D(uTexture, vTextureCoord + uStep * float(k)).a;\n"
      "        sum += texture2D(uTexture, vTextureCoord - uStep * float(k)).a;\n"
      "    }\n"
      "    gl_FragColor = vec4(c.rgb, min(c.a, sum * 0.06666666667));\n"
      "}\n";

#undef AE_FIFTEEN_TAP_WEIGHTS

constexpr int kLargestRadius = 512;

// The weight count of the generated kernel.
int roundedRadius(float radius)
{
    if (!(radius > 0.0f)) {
        return 0; // NaN too
    }
    // The limit is tested before lround, so infinity or a huge radius never reaches the conversion
    // to an integer. Halves round away from zero: 2.5 gives 3.
    return radius >= kLargestRadius ? kLargestRadius : static_cast<int>(std::lround(radius));
}

AeGaussianblurEffect::Kind kindOf(const std::string &effectId)
{
    if (effectId == kGuidGaussianBlurFast) {
        return AeGaussianblurEffect::Kind::Fast;
    }
    if (effectId == kGuidGaussianAlpha) {
        return AeGaussianblurEffect::Kind::Alpha;
    }
    if (effectId == kGuidGaussianBlur) {
        return AeGaussianblurEffect::Kind::Generated;
    }
    return AeGaussianblurEffect::Kind::PassThrough;
}

} // namespace

AeGaussianblurEffect::AeGaussianblurEffect(const std::string &effectId)
    : AeBaseEffectGL(effectId)
    , m_kind(kindOf(effectId))
{
    if (m_kind == Kind::Fast) {
        m_fragmentShader = kFastFragmentShader;
    } else if (m_kind == Kind::Alpha) {
        m_fragmentShader = kAlphaFragmentShader;
    }
    AddProperty(AePropFloat, sizeof m_radius, &m_radius);
    AddProperty(AePropInt, sizeof m_passMode, &m_passMode);
    AddProperty(AePropInt, sizeof m_halfResolution, &m_halfResolution);
    AddProperty(AePropInt, sizeof m_flip, &m_flip);
}

bool AeGaussianblurEffect::InitializeGL(bool isOES, int width, int height)
{
    if (m_kind == Kind::Generated) {
        const int r = roundedRadius(m_radius);
        // A size that is not positive does not cost the effect its working program. The rebuild
        // below depends on ReleaseGL clearing m_initialised.
        if (m_initialised && r != m_builtRadius && width > 0 && height > 0) {
            ReleaseGL();
        }
        if (!m_initialised) {
            // The text must be in m_fragmentShader before the base call compiles it. A radius of 5
            // passes 4 and 5 here.
            buildGaussianBlurShader(m_fragmentShader, (r + 1) / 1.5f, r);
            m_builtRadius = r;
        }
    }
    if (!AeBaseEffectGL::InitializeGL(isOES, width, height)) {
        return false;
    }
    // The location belongs to the linked program, so it is looked up again after a possible
    // rebuild. A program without uStep gives -1, which glUniform2f ignores.
    m_uStep = glGetUniformLocation(m_program, "uStep");
    return true;
}

void AeGaussianblurEffect::DrawPass(GLuint texture, float stepX, float stepY)
{
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    glUniform1i(m_uTextureLocation, 0);
    glUniform2f(m_uStep, stepX, stepY);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

void AeGaussianblurEffect::Render(uint32_t texture, uint32_t secondTexture, int texCoordSet,
                                  int reserved)
{
    (void)secondTexture;
    (void)reserved;
    if (!m_initialised) {
        return;
    }
    // The fixed kernels widen by spreading their taps: radius 30 puts them 3.6 pixels apart, the
    // outermost 25.2 pixels from the centre. The generated kernel has its radius in the shader
    // text and steps by single pixels.
    const float step = m_kind == Kind::Generated ? 1.0f : m_radius * 0.12f;
    const float w = static_cast<float>(m_width);
    const float h = static_cast<float>(m_height);
    if (m_passMode != BothDirections) {
        m_texCoordSet = texCoordSet;
        BeginDraw();
        // Mode 2 runs along x; 0 and any unknown value run along y.
        if (m_passMode == HorizontalOnly) {
            DrawPass(texture, step / w, 0.0f);
        } else {
            DrawPass(texture, 0.0f, step / h);
        }
        UnbindInputTexture();
        EndDraw();
        return;
    }

    AeFrameBuffer across;
    // Halving affects only the temporary target. The steps are still divided by the full size, so
    // the blur reaches equally far on the picture.
    const bool half = m_halfResolution != 0 && m_kind != Kind::Generated;
    const int targetWidth = half ? static_cast<int>(m_width / 2) : static_cast<int>(m_width);
    const int targetHeight = half ? static_cast<int>(m_height / 2) : static_cast<int>(m_height);
    if (!across.InitializeGL(targetWidth, targetHeight, AeDepth::None, AeStencil::None)) {
        return;
    }
    across.Bind(AeClear::Clear);
    // Turning the set by two modulo four swaps 0 with 2 and 1 with 3; the mask also brings the
    // negative results for 0 and 1 back into range.
    m_texCoordSet = m_flip == 1 ? ((texCoordSet - 2) & 3) : texCoordSet;
    BeginDraw();
    DrawPass(texture, step / w, 0.0f);
    // The next pass samples this target's texture, and GL leaves reading a texture that is being
    // rendered to undefined.
    across.Unbind();
    // The first pass has already applied the caller's texture coordinate set. Set 2 reads the
    // temporary target back unchanged; using the caller's set again would apply its orientation
    // twice.
    SetTexCoordAttrib(2, m_aTextureCoordLocation);
    DrawPass(across.texture, 0.0f, step / h);
    UnbindInputTexture();
    EndDraw();
    across.ReleaseGL();
}

} // namespace AE_TL
