/*
 * Blurs a picture along one direction with a shader program of its own, kept beside the base
 * effect's program. Render picks one of three paths by distance: a plain base draw at 0, one
 * BlurPass for short spans, or, for long ones, a base draw into a reduced target, a BlurPass into
 * a second one and a base draw back to full size. InitializeGL has to succeed before Render draws.
 */
#include "effects/AeMotionblurEffect.h"

#include "engine/AeFrameBuffer.h"
#include "engine/AeGLUtils.h"

#include <algorithm>
#include <cmath>

namespace AE_TL {

namespace {

constexpr float kDegreesToRadians = 0.017453292f;
// With five taps each side, a span of 10 puts them 2 pixels apart; a longer span would leave wider
// gaps between them.
constexpr float kLargestSpan = 10.0f;

const char *const kBlurVertexShader = "attribute vec4 aPosition;\n"
                                      "attribute vec2 aTextureCoord;\n"
                                      "uniform vec2 uStep;\n"
                                      "varying vec2 vTextureCoord;\n"
                                      "varying vec2 vBefore[5];\n"
                                      "varying vec2 vAfter[5];\n"
                                      "void main()\n"
                                      "{\n"
                                      "    gl_Position = aPosition;\n"
                                      "    vTextureCoord = aTextureCoord;\n"
                                      "    for (int i = 0; i < 5; ++i) {\n"
                                      "        vBefore[i] = aTextureCoord - uStep * float(i + 1);\n"
                                      "        vAfter[i] = aTextureCoord + uStep * float(i + 1);\n"
                                      "    }\n"
                                      "}\n";

// The factor is about 1/11, so the centre and the ten taps around it weigh the same and a flat
// area keeps its colour.
const char *const kBlurFragmentShader = "precision highp float;\n"
                                        "varying vec2 vTextureCoord;\n"
                                        "varying vec2 vBefore[5];\n"
                                        "varying vec2 vAfter[5];\n"
                                        "uniform sampler2D uTexture;\n"
                                        "void main()\n"
                                        "{\n"
                                        "    vec4 sum = texture2D(uTexture, vTextureCoord);\n"
                                        "    for (int i = 0; i < 5; ++i) {\n"
                                        "        sum += texture2D(uTexture, vBefore[i]);\n"
                                        "        sum += texture2D(uTexture, vAfter[i]);\n"
                                        "    }\n"
                                        "    gl_FragColor = sum * 0.090909;\n"
                                        "}\n";

} // namespace

AeMotionblurEffect::AeMotionblurEffect(const std::string &effectId)
    : AeBaseEffectGL(effectId)
{
    AddProperty(AePropFloat, sizeof m_angleDegrees, &m_angleDegrees);
    AddProperty(AePropFloat, sizeof m_distance, &m_distance);
}

AeMotionblurEffect::~AeMotionblurEffect()
{
    // The blur program is created last in InitializeGL, so a nonzero name means that the base was
    // set up too.
    if (m_blurProgram != 0 && GLUsable()) {
        AeMotionblurEffect::ReleaseGL();
    }
}

bool AeMotionblurEffect::InitializeGL(bool isOES, int width, int height)
{
    if (!AeBaseEffectGL::InitializeGL(isOES, width, height)) {
        return false;
    }
    m_blurProgram = createProgram(kBlurVertexShader, kBlurFragmentShader);
    if (m_blurProgram == 0) {
        // The base is already set up here; releasing it keeps a failed start from leaving half an
        // effect behind.
        AeBaseEffectGL::ReleaseGL();
        return false;
    }
    m_blurPosition = glGetAttribLocation(m_blurProgram, "aPosition");
    m_blurTextureCoord = glGetAttribLocation(m_blurProgram, "aTextureCoord");
    m_blurTexture = glGetUniformLocation(m_blurProgram, "uTexture");
    m_blurStep = glGetUniformLocation(m_blurProgram, "uStep");
    return true;
}

void AeMotionblurEffect::ReleaseGL()
{
    // A pending GL error does not stop the deletion; the base logs and clears it.
    deleteProgram(&m_blurProgram);
    AeBaseEffectGL::ReleaseGL();
}

// Draws the quad into whatever target is bound, with the blend state the caller has set. The span
// is in pixels of the picture being read, whose size is the effect's size times scale.
void AeMotionblurEffect::BlurPass(GLuint texture, int texCoordSet, float span, float scale)
{
    const float angle = m_angleDegrees * kDegreesToRadians;
    glUseProgram(m_blurProgram);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    glUniform1i(m_blurTexture, 0);
    // Sine goes to x and cosine to y, so angle 0 blurs vertically and 90 horizontally. The
    // division by 5 gives the step between taps: span 6 at scale 1 on a height of 600 is 0.002 in
    // texture coordinates, or 1.2 pixels.
    glUniform2f(m_blurStep, std::sin(angle) * span / (static_cast<float>(m_width) * scale * 5.0f),
                std::cos(angle) * span / (static_cast<float>(m_height) * scale * 5.0f));
    GLint savedArrayBuffer = 0;
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &savedArrayBuffer);
    // The quad's arrays lie in client memory; with a buffer bound, GL would take their pointers as
    // offsets into it. The caller's binding is put back after the draw.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    enableVertexArray(m_blurPosition, QuadPositions());
    enableVertexArray(m_blurTextureCoord, TexCoordSet(texCoordSet));
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    disableVertexArray(m_blurPosition);
    disableVertexArray(m_blurTextureCoord);
    glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(savedArrayBuffer));
    glBindTexture(GL_TEXTURE_2D, 0);
    glUseProgram(0);
}

void AeMotionblurEffect::Render(uint32_t texture, uint32_t secondTexture, int texCoordSet,
                                int reserved)
{
    if (!m_initialised) {
        return;
    }
    if (m_distance == 0.0f) {
        AeBaseEffectGL::Render(texture, secondTexture, texCoordSet, reserved);
        return;
    }
    glEnable(GL_BLEND);
    ApplyBlendFunc();
    const float span = m_distance * 0.3f;
    // The negated test also sends a NaN span this way, so it never reaches the size calculation
    // below.
    if (!(std::fabs(span) > kLargestSpan)) {
        BlurPass(texture, texCoordSet, span, 1.0f);
        glDisable(GL_BLEND);
        return;
    }
    // The reduced copies: k = 10 / span, so the ten texels of the reduced copy cover span.
    const float k = kLargestSpan / std::fabs(span);
    const float reducedSpan = span < 0.0f ? -kLargestSpan : kLargestSpan;
    // Distance 100 gives span 30 and k of about 1/3, so a width of 1920 shrinks to about 640. The
    // lower bound of 1 keeps a very long span from asking for an empty target.
    const int reducedWidth = std::max(1, static_cast<int>(static_cast<float>(m_width) * k));
    const int reducedHeight = std::max(1, static_cast<int>(static_cast<float>(m_height) * k));
    AeFrameBuffer reduced;
    AeFrameBuffer blurred;
    // If either target fails nothing is drawn, but both are still released and blending is still
    // switched off below.
    if (reduced.InitializeGL(reducedWidth, reducedHeight, AeDepth::None, AeStencil::None)
        && blurred.InitializeGL(reducedWidth, reducedHeight, AeDepth::None, AeStencil::None)) {
        reduced.Bind(AeClear::Clear);
        AeBaseEffectGL::Render(texture, secondTexture, texCoordSet, reserved);
        blurred.Bind(AeClear::Clear);
        // The first draw has already applied the caller's texCoordSet, so this pass and the last
        // one use set 2; applying the caller's set again would transform the picture twice.
        BlurPass(reduced.texture, 2, reducedSpan, k);
        blurred.Unbind();
        // Both targets are unbound, in reverse order of binding, before the last draw, which
        // belongs in the caller's target.
        reduced.Unbind();
        AeBaseEffectGL::Render(blurred.texture, secondTexture, 2, reserved);
    }
    reduced.ReleaseGL();
    blurred.ReleaseGL();
    glDisable(GL_BLEND);
}

} // namespace AE_TL
