/*
 * Smooths skin while keeping edges, by way of several offscreen targets. Render blurs the input
 * into a local mean, squares the difference from that mean, blurs the result into a variance,
 * draws a face mask and combines it all in the final pass. The passes share m_targets, and each
 * reads what an earlier one wrote, so their order is fixed. InitializeGL creates the targets,
 * programs and buffers that Render needs, and ReleaseGL gives them back. The folder property
 * supplies the mask picture's name and its layout on the face mesh.
 */
#include "effects/AeBeautyEffectEdge.h"

#include "effects/AeBeautyConfig.h"
#include "effects/AeBeautyEdgeShaders.h"
#include "effects/AeFaceTriangles.h"
#include "engine/AeGLUtils.h"
#include "engine/AeLog.h"

#include <algorithm>

namespace AE_TL {

namespace {

constexpr int kMaskSlot = 0;

// Corners in triangle strip order: the first three make one triangle and the last three the other.
const float kUnitQuad[8] = { 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f };

// The final pass's samplers in unit order, and its float uniforms in property order.
const char *const kFinalSamplers[6] = { "uTextureOrigin", "uTextureDifferent", "uTextureMean",
                                        "uTextureMask",   "uMapTexture",       "uMapTexture2" };
// These values index m_finalFloats, which BuildPrograms fills by name from kFinalFloats. Both
// lists must keep the same order, or a setting lands in another setting's uniform.
enum FinalFloat {
    OffsetX,
    OffsetY,
    Alpha,
    Strength,
    Increase,
    RedAlpha,
    ForeheadWrinkles,
    DarkCircles,
    SmileLines,
    EnableMask
};
const char *const kFinalFloats[10]
    = { "uOffsetX",  "uOffsetY",          "uAlpha",       "uStrength",   "uIncrease",
        "uRedAlpha", "uForeheadWrinkles", "uDarkCircles", "uSmileLines", "uEnableMask" };

// Turns the marker for a missing picture into 0, the name that binds no texture.
GLuint textureOrNone(GLuint texture)
{
    return texture == kAeNoTexture ? 0 : texture;
}

} // namespace

void edgeBlurSteps(int quarterWidth, int quarterHeight, float &offsetX, float &offsetY)
{
    const bool landscape = quarterWidth > quarterHeight;
    offsetX = (1.0f / static_cast<float>(quarterWidth)) * (landscape ? 1.5f : 0.635f);
    offsetY = (1.0f / static_cast<float>(quarterHeight)) * (landscape ? 0.635f : 1.5f);
}

// The order of the AddProperty calls sets the property numbers. The folder has to stay first,
// because SetProperty looks for it at index 1.
AeBeautyEffectEdge::AeBeautyEffectEdge(const std::string &effectId)
    : AeBaseEffectGL(effectId)
{
    aeFaceInfoReset(m_faces);
    m_detectFlag = 0x101;
    AddProperty(AePropText, sizeof m_folder, &m_folder);
    AddProperty(AePropFloat, sizeof m_whitening, &m_whitening);
    AddProperty(AePropFloat, sizeof m_smoothing, &m_smoothing);
    AddProperty(AePropInt, sizeof m_redTable, &m_redTable);
    AddProperty(AePropInt, sizeof m_whiteTable, &m_whiteTable);
    AddProperty(AePropFloat, sizeof m_sharpening, &m_sharpening);
    AddProperty(AePropFloat, sizeof m_reddening, &m_reddening);
    AddProperty(AePropFloat, sizeof m_foreheadWrinkles, &m_foreheadWrinkles);
    AddProperty(AePropFloat, sizeof m_darkCircles, &m_darkCircles);
    AddProperty(AePropFloat, sizeof m_smileLines, &m_smileLines);
    AddProperty(AePropFaceInfo, sizeof m_faces, &m_faces);
}

// glGetString returns null when no context is current, and GL calls are then not possible. The
// qualified call names this class's own version, since virtual dispatch in a destructor does not
// reach a derived class.
AeBeautyEffectEdge::~AeBeautyEffectEdge()
{
    if (m_initialised && glGetString(GL_VERSION) != nullptr && glDeleteBuffers != nullptr) {
        AeBeautyEffectEdge::ReleaseGL();
    }
}

// The old folder is copied before the base class overwrites it, so that setting the same text
// again does not read the file again.
bool AeBeautyEffectEdge::SetProperty(int index, const AePropData *value)
{
    const std::string previous = index == 1 ? m_folder : std::string();
    const bool applied = AeBaseEffectGL::SetProperty(index, value);
    if (applied && index == 1 && m_folder != previous) {
        ReadConfig();
    }
    return applied;
}

// If the file can't be read, the earlier layout and picture name stay in use. A file without uv
// points changes the picture name but keeps the earlier texture coordinates.
void AeBeautyEffectEdge::ReadConfig()
{
    AeBeautyConfig config;
    if (!readBeautyConfig(m_folder, config)) {
        return;
    }
    if (config.hasUvPoints) {
        m_mesh.setTextureLayout(m_texCoords, config.uvPoints);
    }
    m_pictures.SetName(kMaskSlot, config.model);
}

// The targets are set up before the base class, so a failure there returns with targets already
// made; ReleaseGL deals with that case. The mask is kept at full size, while the blur targets have
// a quarter of each side.
bool AeBeautyEffectEdge::InitializeGL(bool isOES, int width, int height)
{
    if (width <= 0 || height <= 0) {
        return false;
    }
    // Pictures narrower than four pixels still get one quarter-size texel.
    m_quarterWidth = std::max(width >> 2, 1);
    m_quarterHeight = std::max(height >> 2, 1);
    // Relies on Mask being the last real entry of Target: the entries before it are the
    // quarter-size targets.
    for (int t = 0; t < Mask; ++t) {
        m_targets[t].InitializeGL(m_quarterWidth, m_quarterHeight, AeDepth::None, AeStencil::None);
    }
    // Has to be read before InitializeGL, which changes the target's state. The clearing below is
    // needed because DrawMask leaves the target untouched when there is no face, while DrawFinal
    // samples it on every frame.
    const bool maskIsNew = !m_targets[Mask].initialised;
    m_targets[Mask].InitializeGL(width, height, AeDepth::None, AeStencil::None);
    if (maskIsNew) {
        // No face seen yet: no face region.
        GLfloat clear[4] = { 0, 0, 0, 0 };
        glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
        glClearColor(0, 0, 0, 0);
        m_targets[Mask].Bind(AeClear::Clear);
        m_targets[Mask].Unbind();
        glClearColor(clear[0], clear[1], clear[2], clear[3]);
    }
    edgeBlurSteps(m_quarterWidth, m_quarterHeight, m_offsetX, m_offsetY);
    if (!AeBaseEffectGL::InitializeGL(isOES, width, height)) {
        return false;
    }
    BuildPrograms();
    // The caller's array buffer binding is put back after the upload, as this code shares the
    // context with it.
    GLint savedArray = 0;
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &savedArray);
    glGenBuffers(1, &m_quadBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, m_quadBuffer);
    glBufferData(GL_ARRAY_BUFFER, sizeof kUnitQuad, kUnitQuad, GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(savedArray));
    m_meshBuffers.InitializeGL(kAeFaceEdgeIndices, kAeFaceEdgeIndexCount);
    return true;
}

// A program that fails to build stays 0 and its locations are not looked up. Render then falls
// back to the plain picture, except for the mask program, whose absence only makes DrawMask return
// early.
void AeBeautyEffectEdge::BuildPrograms()
{
    m_blur.program = createProgram(kAeEdgeQuadVertexShader, kAeEdgeBlurFragmentShader);
    m_difference.program = createProgram(kAeEdgeQuadVertexShader, kAeEdgeDifferenceFragmentShader);
    // Both programs go through the same lookups. A uniform that one of them lacks gets location
    // -1, which glUniform calls ignore.
    for (Pass *pass : { &m_blur, &m_difference }) {
        if (pass->program == 0) {
            continue;
        }
        pass->aPosition = glGetAttribLocation(pass->program, "aPosition");
        pass->source = glGetUniformLocation(pass->program, "uTextureOrigin");
        pass->second = glGetUniformLocation(pass->program, "uTextureMean");
        pass->offsetX = glGetUniformLocation(pass->program, "uOffsetX");
        pass->offsetY = glGetUniformLocation(pass->program, "uOffsetY");
    }
    m_finalProgram = createProgram(kAeEdgeFinalVertexShader, edgeFinalFragmentShader().c_str());
    if (m_finalProgram != 0) {
        m_finalPosition = glGetAttribLocation(m_finalProgram, "aPosition");
        m_finalTexCoord = glGetAttribLocation(m_finalProgram, "aTexCoord");
        for (int i = 0; i < 6; ++i) {
            m_finalSamplers[i] = glGetUniformLocation(m_finalProgram, kFinalSamplers[i]);
        }
        for (int i = 0; i < 10; ++i) {
            m_finalFloats[i] = glGetUniformLocation(m_finalProgram, kFinalFloats[i]);
        }
    }
    m_maskProgram = createProgram(kAeDefaultVertexShader, kAeDefaultFragmentShader);
    if (m_maskProgram != 0) {
        m_maskPosition = glGetAttribLocation(m_maskProgram, "aPosition");
        m_maskTexCoord = glGetAttribLocation(m_maskProgram, "aTextureCoord");
        m_maskTexture = glGetUniformLocation(m_maskProgram, "uTexture");
    }
}

// Needs a current context. The base class comes last, after the objects this class added.
void AeBeautyEffectEdge::ReleaseGL()
{
    if (!m_initialised) {
        // The targets are set up before the program: a failed start may have left them.
        for (AeFrameBuffer &target : m_targets) {
            target.ReleaseGL();
        }
        return;
    }
    if (clearGLErrors()) {
        outputLog("Error in AeBeautyEffectEdge::ReleaseGL() glGetError != GL_NO_ERROR\n");
    }
    // kAeNoTexture also marks the absence of a buffer here, so a second release deletes nothing.
    if (m_quadBuffer != kAeNoTexture) {
        glDeleteBuffers(1, &m_quadBuffer);
        m_quadBuffer = kAeNoTexture;
    }
    m_meshBuffers.ReleaseGL();
    m_pictures.ReleaseGL();
    deleteProgram(&m_blur.program);
    deleteProgram(&m_difference.program);
    deleteProgram(&m_finalProgram);
    deleteProgram(&m_maskProgram);
    for (AeFrameBuffer &target : m_targets) {
        target.ReleaseGL();
    }
    AeBaseEffectGL::ReleaseGL();
}

// Each blur is split into a horizontal and a vertical run, so nine taps twice cover what would
// take 81 in one run. The final pass draws into the framebuffer that is bound once the last target
// is unbound. On return blending is off and no program is in use, whatever the caller had set.
void AeBeautyEffectEdge::Render(uint32_t texture, uint32_t secondTexture, int texCoordSet,
                                int reserved)
{
    if (!m_initialised) {
        return;
    }
    if (m_blur.program == 0 || m_difference.program == 0 || m_finalProgram == 0) {
        // Without its passes the effect can only pass the picture on.
        AeBaseEffectGL::Render(texture, secondTexture, texCoordSet, reserved);
        return;
    }
    m_texCoordSet = texCoordSet;
    glEnable(GL_BLEND);
    // Source colours count as already multiplied by alpha; a pixel with alpha 1 replaces what is
    // there.
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    Blur(texture, Horizontal, m_offsetX, 0.0f);
    Blur(m_targets[Horizontal].texture, Mean, 0.0f, m_offsetY);
    DrawDifference(texture);
    Blur(m_targets[Difference].texture, VarianceHorizontal, m_offsetX, 0.0f);
    Blur(m_targets[VarianceHorizontal].texture, Variance, 0.0f, m_offsetY);
    DrawMask();
    DrawFinal(texture, texCoordSet);
    glDisable(GL_BLEND);
    glUseProgram(0);
}

// A location of -1 would turn into a huge attribute index when cast, so nothing is drawn.
// glVertexAttribPointer records the buffer bound at that moment, which is why the old binding can
// return before the draw call.
void AeBeautyEffectEdge::DrawQuad(GLint positionLocation)
{
    if (positionLocation < 0) {
        return;
    }
    GLint savedArray = 0;
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &savedArray);
    glBindBuffer(GL_ARRAY_BUFFER, m_quadBuffer);
    glVertexAttribPointer(static_cast<GLuint>(positionLocation), 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glEnableVertexAttribArray(static_cast<GLuint>(positionLocation));
    glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(savedArray));
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glDisableVertexAttribArray(static_cast<GLuint>(positionLocation));
}

// The source must not be the target's own texture, since reading a texture while drawing into it
// is undefined. That is why each two-run blur has its own intermediate target. Callers pass one
// offset as 0 to blur along a single axis.
void AeBeautyEffectEdge::Blur(GLuint source, Target target, float offsetX, float offsetY)
{
    m_targets[target].Bind(AeClear::Clear);
    glUseProgram(m_blur.program);
    bindTextureToUnit(0, source, m_blur.source);
    glUniform1f(m_blur.offsetX, offsetX);
    glUniform1f(m_blur.offsetY, offsetY);
    DrawQuad(m_blur.aPosition);
    unbindTextureUnit(0);
    m_targets[target].Unbind();
}

// Needs Mean to be finished. A channel that is 0.1 away from the mean gives (0.1 x 6)^2 = 0.36,
// and from a distance of 1/6 on the value stays at 1. Blurring this gives the scaled variance.
void AeBeautyEffectEdge::DrawDifference(GLuint input)
{
    m_targets[Difference].Bind(AeClear::Clear);
    glUseProgram(m_difference.program);
    bindTextureToUnit(0, input, m_difference.source);
    bindTextureToUnit(1, m_targets[Mean].texture, m_difference.second);
    DrawQuad(m_difference.aPosition);
    unbindTextureUnit(1);
    unbindTextureUnit(0);
    m_targets[Difference].Unbind();
}

// The face count is capped at kAeMaxFaces, the size of m_vertices. Each face's landmarks become a
// contour mesh, and the mask picture is drawn through it with the shared m_texCoords.
void AeBeautyEffectEdge::DrawMask()
{
    GetFaceInfo(&m_faces);
    const int faceCount = std::min(m_faces.faceCount, kAeMaxFaces);
    for (int i = 0; i < faceCount; ++i) {
        m_mesh.buildContourMesh(m_vertices[i], m_faces.landmarks68[i]);
    }
    if (faceCount <= 0 || m_maskProgram == 0) {
        return;
    }
    const GLuint mask = m_pictures.Texture(kMaskSlot, m_folder);
    // Outside the faces the mask is empty, whatever clear colour the host keeps.
    GLfloat clear[4] = { 0, 0, 0, 0 };
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    glClearColor(0, 0, 0, 0);
    m_targets[Mask].Bind(AeClear::Clear);
    glClearColor(clear[0], clear[1], clear[2], clear[3]);
    glUseProgram(m_maskProgram);
    bindTextureToUnit(0, textureOrNone(mask), m_maskTexture);
    // The entries are written out by hand, so the list has to grow with kAeMaxFaces.
    const AeFacePoint *faces[kAeMaxFaces]
        = { m_vertices[0], m_vertices[1], m_vertices[2], m_vertices[3] };
    m_meshBuffers.Draw(m_maskPosition, m_maskTexCoord, m_texCoords, faces, faceCount,
                       AeFaceMesh::ContourVertices);
    unbindTextureUnit(0);
    m_targets[Mask].Unbind();
}

// Runs after all other passes, as it samples their results. The array follows the order of
// kFinalSamplers, so the index is both the texture unit and the sampler's place.
void AeBeautyEffectEdge::DrawFinal(GLuint input, int texCoordSet)
{
    glUseProgram(m_finalProgram);
    const GLuint units[6] = { input,
                              m_targets[Variance].texture,
                              m_targets[Mean].texture,
                              m_targets[Mask].texture,
                              m_redTable == -1 ? 0 : static_cast<GLuint>(m_redTable),
                              m_whiteTable == -1 ? 0 : static_cast<GLuint>(m_whiteTable) };
    for (int i = 0; i < 6; ++i) {
        bindTextureToUnit(i, units[i], m_finalSamplers[i]);
    }
    // One pixel of the full-size output, unlike m_offsetX and m_offsetY, which are steps for the
    // quarter-size targets.
    glUniform1f(m_finalFloats[OffsetX], 1.0f / static_cast<float>(m_width));
    glUniform1f(m_finalFloats[OffsetY], 1.0f / static_cast<float>(m_height));
    // A table that is not set (-1) leaves its step out rather than reading from nothing.
    glUniform1f(m_finalFloats[Alpha], m_whiteTable == -1 ? 0.0f : m_whitening);
    glUniform1f(m_finalFloats[RedAlpha], m_redTable == -1 ? 0.0f : m_reddening);
    glUniform1f(m_finalFloats[Strength], m_smoothing);
    glUniform1f(m_finalFloats[Increase], m_sharpening);
    glUniform1f(m_finalFloats[ForeheadWrinkles], m_foreheadWrinkles);
    glUniform1f(m_finalFloats[DarkCircles], m_darkCircles);
    glUniform1f(m_finalFloats[SmileLines], m_smileLines);
    glUniform1f(m_finalFloats[EnableMask], 1.0f);
    GLint savedArray = 0;
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &savedArray);
    // With a buffer bound, GL would take the texture coordinate pointer as an offset into that
    // buffer. Binding 0 makes it read client memory, and the attribute keeps that source when
    // DrawQuad binds its own buffer.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    enableVertexArray(m_finalTexCoord, TexCoordSet(texCoordSet));
    glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(savedArray));
    DrawQuad(m_finalPosition);
    disableVertexArray(m_finalTexCoord);
    for (int i = 5; i >= 0; --i) {
        unbindTextureUnit(i);
    }
}

} // namespace AE_TL
