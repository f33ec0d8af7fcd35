/*
 * Whitens and sharpens the teeth of each detected face on top of the unchanged picture. Render
 * first lets the base class draw the input, then builds a contour mesh per face, and DrawFaces
 * draws those meshes over it. A mask picture laid on the mesh steers the shader: its red sets the
 * whitening and its green the sharpening. The mask, the whitening table and the mask's layout come
 * from the folder property, through ReadConfig.
 */
#include "effects/AeBeautyEffectTeeth.h"

#include "effects/AeBeautyConfig.h"
#include "effects/AeBeautyShaders.h"
#include "effects/AeFaceTriangles.h"
#include "engine/AeGLUtils.h"
#include "engine/AeLog.h"

#include <algorithm>

namespace AE_TL {

namespace {

constexpr int kMaskSlot = 0;
constexpr int kTableSlot = 1;
// Distance between the taps of the 5 x 5 blur, which therefore reaches 2.6 pixels to each side of
// the centre.
constexpr float kSharpenStepPx = 1.3f;

// Mesh positions are already in clip space. vPos maps them from -1..1 to 0..1, so x = -0.5 samples
// the frame at 0.25 and each fragment reads the picture at the place it covers.
const char *const kTeethVertexShader = "attribute vec4 aPosition;\n"
                                       "attribute vec2 aTextureCoord;\n"
                                       "varying highp vec2 vTextureCoord;\n"
                                       "varying highp vec2 vPos;\n"
                                       "void main()\n"
                                       "{\n"
                                       "    gl_Position = aPosition;\n"
                                       "    vTextureCoord = aTextureCoord;\n"
                                       "    vPos = (aPosition.xy + 1.0) * 0.5;\n"
                                       "}\n";

// vPos is the frame position under the mesh, vTextureCoord the mask picture's.
const char *const kTeethMain
    = "void main()\n"
      "{\n"
      "    vec4 base = texture2D(uTexture, vPos);\n"
      "    vec4 mask = texture2D(uTexture2, vTextureCoord);\n"
      "    vec3 colour = base.rgb;\n"
      "    if (mask.r > 0.0) {\n"
      "        vec3 white = lookupTable(uTexture3, base.rgb, 64.0, 8.0, 0.0009765625, "
      "0.123046875);\n"
      "        colour = mix(base.rgb, white, uRatio.x * mask.r);\n"
      "    }\n"
      "    if (mask.g > 0.0) {\n"
      "        vec3 blurred = vec3(0.0);\n"
      "        for (int n = -2; n <= 2; ++n) {\n"
      "            for (int m = -2; m <= 2; ++m) {\n"
      "                vec2 offset = vec2(float(n) * uStep.x, float(m) * uStep.y);\n"
      "                blurred += texture2D(uTexture, vPos + offset).rgb;\n"
      "            }\n"
      "        }\n"
      "        blurred *= 0.04;\n"
      "        vec3 sharp = max(colour, clamp(blurred + (colour - blurred) * 2.0, 0.0, 1.0));\n"
      "        colour = mix(colour, sharp, uRatio.y * mask.g);\n"
      "    }\n"
      "    gl_FragColor = vec4(colour, base.a);\n"
      "}\n";

std::string teethFragmentShader()
{
    std::string text = "precision highp float;\n"
                       "varying highp vec2 vTextureCoord;\n"
                       "varying highp vec2 vPos;\n"
                       "uniform sampler2D uTexture;\n"
                       "uniform sampler2D uTexture2;\n"
                       "uniform sampler2D uTexture3;\n"
                       "uniform highp vec2 uRatio;\n"
                       "uniform highp vec2 uStep;\n";
    text += kAeLookupTableFunction;
    text += kTeethMain;
    return text;
}

// With no mask picture the unit gets texture 0, which samples as black, so neither branch of the
// shader changes the colour.
GLuint textureOrNone(GLuint texture)
{
    return texture == kAeNoTexture ? 0 : texture;
}

} // namespace

// The folder is registered first because SetProperty expects it at index 1.
AeBeautyEffectTeeth::AeBeautyEffectTeeth(const std::string &effectId)
    : AeBaseEffectGL(effectId)
{
    aeFaceInfoReset(m_faces);
    m_detectFlag = 0x101;
    AddProperty(AePropText, sizeof m_folder, &m_folder);
    AddProperty(AePropFloat, sizeof m_whitening, &m_whitening);
    AddProperty(AePropFloat, sizeof m_sharpening, &m_sharpening);
    AddProperty(AePropFaceInfo, sizeof m_faces, &m_faces);
}

// Without a current context glGetString returns null, and the GL objects can't be deleted from
// here.
AeBeautyEffectTeeth::~AeBeautyEffectTeeth()
{
    if (m_initialised && glGetString(GL_VERSION) != nullptr && glDeleteBuffers != nullptr) {
        AeBeautyEffectTeeth::ReleaseGL();
    }
}

// Compares with the text held before the base class stores the new one, so only a real change
// reads the file again.
bool AeBeautyEffectTeeth::SetProperty(int index, const AePropData *value)
{
    const std::string previous = index == 1 ? m_folder : std::string();
    const bool applied = AeBaseEffectGL::SetProperty(index, value);
    if (applied && index == 1 && m_folder != previous) {
        ReadConfig();
    }
    return applied;
}

// A failed read leaves the layout and both picture names as they were.
void AeBeautyEffectTeeth::ReadConfig()
{
    AeBeautyConfig config;
    if (!readBeautyConfig(m_folder, config)) {
        return;
    }
    if (config.hasUvPoints) {
        m_mesh.setTextureLayout(m_texCoords, config.uvPoints);
    }
    m_pictures.SetName(kMaskSlot, config.model);
    m_pictures.SetName(kTableSlot, config.mapTeeth);
}

// A teeth program that fails to build does not fail the call: Render still passes the picture on
// and leaves out the faces.
bool AeBeautyEffectTeeth::InitializeGL(bool isOES, int width, int height)
{
    if (!AeBaseEffectGL::InitializeGL(isOES, width, height)) {
        return false;
    }
    m_teethProgram = createProgram(kTeethVertexShader, teethFragmentShader().c_str());
    if (m_teethProgram != 0) {
        m_aPosition = glGetAttribLocation(m_teethProgram, "aPosition");
        m_aTextureCoord = glGetAttribLocation(m_teethProgram, "aTextureCoord");
        m_uTexture = glGetUniformLocation(m_teethProgram, "uTexture");
        m_uTexture2 = glGetUniformLocation(m_teethProgram, "uTexture2");
        m_uTexture3 = glGetUniformLocation(m_teethProgram, "uTexture3");
        m_uRatio = glGetUniformLocation(m_teethProgram, "uRatio");
        m_uStep = glGetUniformLocation(m_teethProgram, "uStep");
    }
    m_meshBuffers.InitializeGL(kAeFaceTeethIndices, kAeFaceTeethIndexCount);
    return true;
}

// Unlike in the edge effect, nothing is created before the base class has started, so an
// uninitialised effect has nothing to give back. Pending GL errors are cleared first.
void AeBeautyEffectTeeth::ReleaseGL()
{
    if (!m_initialised) {
        return;
    }
    if (clearGLErrors()) {
        outputLog("Error in AeBeautyEffectTeeth::ReleaseGL() glGetError != GL_NO_ERROR\n");
    }
    m_meshBuffers.ReleaseGL();
    m_pictures.ReleaseGL();
    deleteProgram(&m_teethProgram);
    AeBaseEffectGL::ReleaseGL();
}

// The base class draws the whole picture first, so every early return below still leaves a
// complete output.
void AeBeautyEffectTeeth::Render(uint32_t texture, uint32_t secondTexture, int texCoordSet,
                                 int reserved)
{
    if (!m_initialised) {
        return;
    }
    AeBaseEffectGL::Render(texture, secondTexture, texCoordSet, reserved);
    // Written as a negated comparison so that a NaN setting also counts as off. With both settings
    // off, the face lookup and mesh building are skipped.
    if (!(m_whitening > 0.0f) && !(m_sharpening > 0.0f)) {
        return;
    }
    GetFaceInfo(&m_faces);
    const int faceCount = std::min(m_faces.faceCount, kAeMaxFaces);
    for (int i = 0; i < faceCount; ++i) {
        m_mesh.buildContourMesh(m_vertices[i], m_faces.landmarks68[i]);
    }
    if (faceCount <= 0 || m_teethProgram == 0) {
        return;
    }
    DrawFaces(texture, faceCount);
}

void AeBeautyEffectTeeth::DrawFaces(uint32_t texture, int faceCount)
{
    const GLuint mask = m_pictures.Texture(kMaskSlot, m_folder);
    const GLuint table = m_pictures.Texture(kTableSlot, m_folder);

    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(m_teethProgram);
    // Without a whitening table the whitening is left out rather than read from nothing.
    glUniform2f(m_uRatio, table == kAeNoTexture ? 0.0f : 2.0f * m_whitening, 2.0f * m_sharpening);
    glUniform2f(m_uStep, kSharpenStepPx / static_cast<float>(m_width),
                kSharpenStepPx / static_cast<float>(m_height));
    bindTextureToUnit(0, texture, m_uTexture);
    bindTextureToUnit(1, textureOrNone(mask), m_uTexture2);
    bindTextureToUnit(2, textureOrNone(table), m_uTexture3);

    // Filled by hand with one mesh per face, so a larger kAeMaxFaces needs more entries here.
    const AeFacePoint *faces[kAeMaxFaces]
        = { m_vertices[0], m_vertices[1], m_vertices[2], m_vertices[3] };
    m_meshBuffers.Draw(m_aPosition, m_aTextureCoord, m_texCoords, faces, faceCount,
                       AeFaceMesh::ContourVertices);
    unbindTextureUnit(2);
    unbindTextureUnit(1);
    unbindTextureUnit(0);
    // Leaves no program in use and blending off, whatever was set before the call.
    glUseProgram(0);
    glDisable(GL_BLEND);
}

} // namespace AE_TL
