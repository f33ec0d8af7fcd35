/*
 * Draws the input, then blends a picture over each detected face, stretched on that face's mesh.
 * When a configuration arrives, Configured works out the contour's texture coordinates; Render
 * uploads them, or the cut-out layout, while m_layoutDirty is set. For each face Render then takes
 * a picture index from the picker and a texture from m_pictures, and DrawFace streams the face's
 * vertices and draws. The layout and index buffer are shared by all faces, so DrawFace relies on
 * the program, blending and index buffer that Render has set up.
 */
#include "effects/AeMaskFaceEffect.h"

#include "effects/AeFaceTriangles.h"
#include "engine/AeGLUtils.h"

namespace AE_TL {

namespace {

constexpr const char *kGuidMaskFace = "EC4A044B-EF90-4906-8040-C1A4FCCC19C2";
constexpr const char *kGuidNormalMaskFace = "A74903A8-8447-4F1E-8D10-1FF4D8EBC034";

const char *const kMaskFragmentShader = R"(precision mediump float;
varying vec2 vTextureCoord;
uniform sampler2D uTexture;
uniform float uAlpha;
void main()
{
    gl_FragColor = texture2D(uTexture, vTextureCoord) * uAlpha;
}
)";

// The picture is a normal map: light from uLightDir, seen from the screen position,
// brightens the input where the surface faces it.
const char *const kLightFragmentShader = R"(precision mediump float;
varying vec2 vTextureCoord;
varying vec2 vPos;
uniform sampler2D uTexture;
uniform sampler2D uTexture2;
uniform vec3 uLightDir;
uniform vec4 uColor;
void main()
{
    vec4 base = texture2D(uTexture, vPos);
    vec4 normal = texture2D(uTexture2, vTextureCoord);
    vec3 n = normalize(normal.rgb * 2.0 - 1.0);
    vec3 l = uLightDir - vec3(vPos * 2.0 - 1.0, 0.35);
    float k = pow(max(dot(normalize(l), n), 0.0), 6.0);
    gl_FragColor = clamp(base + uColor * k * normal.a * uColor.a, 0.0, 1.0);
}
)";

} // namespace

// An id that matches neither constant gets the cut-out mesh without lighting, so the contour and
// lighting flags are never both set.
AeMaskFaceEffect::AeMaskFaceEffect(const std::string &effectId)
    : AeFaceMaskBase(effectId, effectId == kGuidMaskFace ? AeMaskMesh::Contour : AeMaskMesh::Cutout,
                     AeMaskPictures::Frames::KeepEvery)
    , m_contour(effectId == kGuidMaskFace)
    , m_lighting(effectId == kGuidNormalMaskFace)
{
    m_fragmentShader = kMaskFragmentShader;
    AddProperty(AePropFloat, sizeof m_alpha, &m_alpha);
    AddProperty(AePropFaceInfo, sizeof m_face, &m_face);
}

AeMaskFaceEffect::~AeMaskFaceEffect()
{
    // By the time the base destructor runs, this class's ReleaseGL override can no longer be
    // reached, so the light program has to go here. A null glDeleteProgram means GLEW has not
    // loaded the entry points, and a null version string means no context is current; in both
    // cases the handle is left alone.
    if (m_lightProgram != 0 && glDeleteProgram != nullptr && glGetString(GL_VERSION) != nullptr) {
        DeleteLightProgram();
    }
}

void AeMaskFaceEffect::Configured()
{
    // The contour layout reads 75 x, y pairs, 150 floats, from the raw pointer without a length;
    // readMaskConfig has already refused shorter lists for this mesh.
    if (m_contour) {
        m_mesh.setTextureLayout(m_contourTexCoords, m_config.uvPoints.data());
    }
}

bool AeMaskFaceEffect::InitializeGL(bool isOES, int width, int height)
{
    // When the base reports false, the uniform locations and the light program's handle keep their
    // values.
    if (!AeFaceMaskBase::InitializeGL(isOES, width, height)) {
        return false;
    }
    m_uAlpha = glGetUniformLocation(m_program, "uAlpha");
    if (m_lighting) {
        m_lightProgram = createProgram(kScreenPositionVertexShader, kLightFragmentShader);
        m_lightPosition = glGetAttribLocation(m_lightProgram, "aPosition");
        m_lightTexCoord = glGetAttribLocation(m_lightProgram, "aTextureCoord");
        m_lightTexture = glGetUniformLocation(m_lightProgram, "uTexture");
        m_lightTexture2 = glGetUniformLocation(m_lightProgram, "uTexture2");
        m_lightDir = glGetUniformLocation(m_lightProgram, "uLightDir");
        m_lightColor = glGetUniformLocation(m_lightProgram, "uColor");
    }
    return true;
}

void AeMaskFaceEffect::DeleteLightProgram()
{
    if (m_lightProgram != 0) {
        glDeleteProgram(m_lightProgram);
        m_lightProgram = 0;
    }
}

void AeMaskFaceEffect::ReleaseGL()
{
    // The flag is tested before the base call; DeleteLightProgram checks the handle itself, so the
    // destructor finds 0 after a release and does nothing.
    if (!m_initialised) {
        return;
    }
    // The base logs and clears a pending error first, so nothing below is kept alive by it.
    AeFaceMaskBase::ReleaseGL();
    DeleteLightProgram();
}

void AeMaskFaceEffect::BindInputTexture(uint32_t texture, uint32_t secondTexture)
{
    AeBaseEffectGL::BindInputTexture(texture, secondTexture);
    // A uniform keeps its value between draws, and Render leaves m_alpha in this one. Without the
    // reset, the input drawn with the same program would fade along with the mask.
    glUniform1f(m_uAlpha, 1.0f);
}

void AeMaskFaceEffect::DrawFace(int face, GLuint picture, uint32_t input)
{
    // Sized for the larger mesh, 219 points; the contour fills the first 55.
    AeFacePoint points[AeFaceMesh::CutoutPoints];
    int count = 0;
    int indices = 0;
    if (m_contour) {
        m_mesh.buildContourMesh(points, m_face.landmarks68[face]);
        count = AeFaceMesh::ContourVertices;
        indices = kAeFaceEdgeIndexCount;
    } else {
        AeFaceMesh::buildCutoutMesh(points, m_face.landmarks106[face]);
        count = AeFaceMesh::CutoutPoints;
        indices = int(m_config.indices.size());
    }
    const GLint position = m_lighting ? m_lightPosition : m_aPositionLocation;
    const GLint texCoord = m_lighting ? m_lightTexCoord : m_aTextureCoordLocation;
    // Null data with count 0: the texture coordinates are already in their buffer from the layout
    // upload, and just the positions differ from face to face.
    StreamPairs(texCoord, m_texCoordBuffer, nullptr, 0);
    StreamPairs(position, m_positionBuffer, points, count);
    if (m_lighting) {
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, input);
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, picture);
    } else {
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, picture);
    }
    // The null pointer is offset 0 in the index buffer Render has bound, and GL_UNSIGNED_SHORT
    // matches the uint16_t indices of the configuration.
    glDrawElements(GL_TRIANGLES, indices, GL_UNSIGNED_SHORT, nullptr);
}

void AeMaskFaceEffect::Render(uint32_t texture, uint32_t secondTexture, int texCoordSet,
                              int reserved)
{
    if (!m_initialised) {
        return;
    }
    // The input is drawn before the checks below, so a frame without faces, configuration or light
    // program still shows it.
    AeBaseEffectGL::Render(texture, secondTexture, texCoordSet, reserved);
    const int faces = TakeFaces();
    if (faces == 0 || !m_configured || (m_lighting && m_lightProgram == 0)) {
        return;
    }
    const BufferBindings saved = SaveBufferBindings();
    if (m_layoutDirty && m_contour) {
        UploadLayout(&m_contourTexCoords[0].x, AeFaceMesh::ContourVertices, kAeFaceEdgeIndices,
                     kAeFaceEdgeIndexCount);
    } else if (m_layoutDirty) {
        UploadCutoutLayout();
    }
    glEnable(GL_BLEND);
    // Colours count as already multiplied by alpha. The mask shader scales all four channels by
    // uAlpha, which keeps that true while fading.
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    if (m_lighting) {
        glUseProgram(m_lightProgram);
        glUniform1i(m_lightTexture, 0);
        glUniform1i(m_lightTexture2, 1);
        glUniform3f(m_lightDir, 0.0f, 0.1f, 0.5f);
        // With full light and an opaque normal map this adds (0.3, 0.6, 0.3, 0.36): each channel
        // times the colour's own alpha of 0.6. Over an opaque input, alpha clamps to 1 and the
        // result replaces what was there.
        glUniform4f(m_lightColor, 0.5f, 1.0f, 0.5f, 0.6f);
    } else {
        glUseProgram(m_program);
        glUniform1i(m_uTextureLocation, 0);
        glUniform1f(m_uAlpha, m_alpha);
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_indexBuffer);
    for (int f = 0; f < faces; ++f) {
        // All faces share one clock, so those wearing the same sequence show the same frame. An
        // index outside the list yields kAeNoTexture and leaves that face bare.
        const GLuint picture = m_pictures.Texture(m_picker.GetIndex(f), m_clockMs);
        if (picture != kAeNoTexture) {
            DrawFace(f, picture, texture);
        }
    }
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, 0);
    for (GLint location :
         { m_aPositionLocation, m_aTextureCoordLocation, m_lightPosition, m_lightTexCoord }) {
        disableVertexArray(location);
    }
    RestoreBufferBindings(saved);
    glDisable(GL_BLEND);
    glUseProgram(0);
}

} // namespace AE_TL
