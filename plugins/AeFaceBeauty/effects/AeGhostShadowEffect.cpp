/*
 * Draws the input as tinted grey and adds tinted copies from a ring of half-size targets over it.
 * Each Render first captures the input into the slot at m_ringIndex, then draws the current
 * picture, then adds the ghosts, and finally advances the ring. The base program makes the
 * captures, while two further programs sharing its vertex shader do the tinting. m_ghostCount
 * limits the reads to slots already captured, so it must return to zero whenever the ring is
 * released.
 */
#include "effects/AeGhostShadowEffect.h"

namespace AE_TL {

namespace {

const char *const kCurrentShader = "precision highp float;\n"
                                   "varying highp vec2 vTextureCoord;\n"
                                   "uniform sampler2D uTexture;\n"
                                   "uniform vec3 uColor;\n"
                                   "void main()\n"
                                   "{\n"
                                   "    vec4 c = texture2D(uTexture, vTextureCoord);\n"
                                   "    float g = dot(c.rgb, vec3(0.2125, 0.7154, 0.0721));\n"
                                   "    gl_FragColor = vec4(g * uColor, c.a);\n"
                                   "}\n";

// The opacity scales alpha as well as colour, because the additive blend in Render adds the output
// unweighted.
const char *const kGhostShader = "precision highp float;\n"
                                 "varying highp vec2 vTextureCoord;\n"
                                 "uniform sampler2D uTexture;\n"
                                 "uniform vec3 uColor;\n"
                                 "uniform float uAlpha;\n"
                                 "void main()\n"
                                 "{\n"
                                 "    vec4 c = texture2D(uTexture, vTextureCoord);\n"
                                 "    float g = dot(c.rgb, vec3(0.2125, 0.7154, 0.0721));\n"
                                 "    gl_FragColor = vec4(g * uColor, c.a) * uAlpha;\n"
                                 "}\n";

// The ring targets are already upright: they are drawn back unchanged.
constexpr int kUnchangedSet = 2;

} // namespace

AeGhostShadowEffect::AeGhostShadowEffect(const std::string &effectId)
    : AeBaseEffectGL(effectId)
{
    AddProperty(AePropColor, sizeof m_currentTint, m_currentTint);
    AddProperty(AePropColor, sizeof m_ghostTint, m_ghostTint);
    AddProperty(AePropFloat, sizeof m_ghostOpacity, &m_ghostOpacity);
}

// The ring is created before the base class initialises, so either flag alone can mean there are
// GL objects to free. It has to happen here: once this destructor ends, the base destructor can no
// longer reach this class's ReleaseGL.
AeGhostShadowEffect::~AeGhostShadowEffect()
{
    if ((m_initialised || m_ringReady) && GLUsable()) {
        ReleaseGL();
    }
}

bool AeGhostShadowEffect::InitializeGL(bool isOES, int width, int height)
{
    if (width <= 0 || height <= 0) {
        return false;
    }
    // Compared before the base call, while the members still hold the old size. An unchanged size
    // keeps the ring and the trail in it.
    if (!m_initialised || width != static_cast<int>(m_width)
        || height != static_cast<int>(m_height)) {
        m_ringReady = true;
        for (AeFrameBuffer &target : m_ring) {
            target.ReleaseGL();
            // The target's own call stands first in the condition, so every target is still
            // created after one has failed. One failure leaves m_ringReady false, and Render then
            // draws nothing.
            m_ringReady = target.InitializeGL(width / 2, height / 2, AeDepth::None, AeStencil::None)
                && m_ringReady;
        }
    }
    if (!AeBaseEffectGL::InitializeGL(isOES, width, height)) {
        return false;
    }
    if (!m_current.Build(m_vertexShader.c_str(), kCurrentShader)
        || !m_ghost.Build(m_vertexShader.c_str(), kGhostShader)) {
        return false;
    }
    // Uniform locations are valid only for the program they came from, so they are read again
    // after each build.
    m_uCurrentColor = m_current.Uniform("uColor");
    m_uGhostColor = m_ghost.Uniform("uColor");
    m_uGhostAlpha = m_ghost.Uniform("uAlpha");
    return true;
}

void AeGhostShadowEffect::ReleaseGL()
{
    AeBaseEffectGL::ReleaseGL();
    for (AeFrameBuffer &target : m_ring) {
        target.ReleaseGL();
    }
    m_ringReady = false;
    m_current.Release();
    m_ghost.Release();
    // The new ring's slots hold no pictures yet; a count left above zero would make Render draw
    // them.
    m_ringIndex = 0;
    m_ghostCount = 0;
}

void AeGhostShadowEffect::Capture(uint32_t texture, int texCoordSet)
{
    AeFrameBuffer &target = m_ring[m_ringIndex];
    // Only the input makes a ghost: the caller's clear colour stays out of the ring.
    target.Bind(AeClear::Transparent);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(m_program);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    glUniform1i(m_uTextureLocation, 0);
    // The quad arrays are passed as client memory pointers. With a buffer still bound, GL would
    // take them as offsets into it.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    enableVertexArray(m_aPositionLocation, QuadPositions());
    enableVertexArray(m_aTextureCoordLocation, TexCoordSet(texCoordSet));
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    disableVertexArray(m_aPositionLocation);
    disableVertexArray(m_aTextureCoordLocation);
    glBindTexture(GL_TEXTURE_2D, 0);
    glUseProgram(0);
    glDisable(GL_BLEND);
    target.Unbind();
}

void AeGhostShadowEffect::Render(uint32_t texture, uint32_t secondTexture, int texCoordSet,
                                 int reserved)
{
    (void)secondTexture;
    (void)reserved;
    if (!m_initialised || !m_ringReady) {
        return;
    }
    Capture(texture, texCoordSet);

    // Without blending the current picture replaces what the target held, alpha included.
    glDisable(GL_BLEND);
    m_current.Begin(texture, QuadPositions(), TexCoordSet(texCoordSet));
    // The tint has four floats but only the first three are read, so its alpha has no effect.
    glUniform3fv(m_uCurrentColor, 1, m_currentTint);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    m_current.End();

    if (m_ghostCount > 0) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE);
        for (int i = 0; i < m_ghostCount; ++i) {
            // Walks back from the slot just filled. The added kRingSize keeps the remainder from
            // being negative: index 1 with i = 2 gives -1, which wraps to 14.
            const int slot = ((m_ringIndex - i) % kRingSize + kRingSize) % kRingSize;
            m_ghost.Begin(m_ring[slot].texture, QuadPositions(), TexCoordSet(kUnchangedSet));
            // The opacity is shared out so the sum does not grow as the ring fills: at opacity 1,
            // two ghosts get 0.5 each and 14 get 1/14 each.
            glUniform1f(m_uGhostAlpha, m_ghostOpacity / static_cast<float>(m_ghostCount));
            glUniform3fv(m_uGhostColor, 1, m_ghostTint);
            glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
            m_ghost.End();
        }
        glDisable(GL_BLEND);
    }
    // Raised after drawing, so the first frame shows no ghost, the second one, and from the
    // fifteenth on there are 14.
    if (m_ghostCount < kMaxGhosts) {
        ++m_ghostCount;
    }
    m_ringIndex = (m_ringIndex + 1) % kRingSize;
}

} // namespace AE_TL
