#include "effects/AeMaskFaceEffect.h"

#include "effects/AeFaceTriangles.h"
#include "engine/AeClock.h"
#include "engine/AeGLUtils.h"
#include "engine/AeLog.h"

#include <algorithm>
#include <new>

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

const char *const kLightVertexShader = R"(attribute vec4 aPosition;
attribute vec2 aTextureCoord;
varying vec2 vTextureCoord;
varying vec2 vPos;
void main()
{
    gl_Position = aPosition;
    vTextureCoord = aTextureCoord;
    vPos = (aPosition.xy + 1.0) * 0.5;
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

void streamPairs(GLint location, GLuint buffer, const void *pairs, int count, GLenum usage)
{
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    if (pairs != nullptr) {
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(sizeof(float)) * 2 * count, pairs, usage);
    }
    if (location >= 0) {
        glVertexAttribPointer(static_cast<GLuint>(location), 2, GL_FLOAT, GL_FALSE, 0, nullptr);
        glEnableVertexAttribArray(static_cast<GLuint>(location));
    }
}

} // namespace

AeMaskFaceEffect::AeMaskFaceEffect(const std::string &effectId)
    : AeBaseEffectGL(effectId)
    , m_contour(effectId == kGuidMaskFace)
    , m_lighting(effectId == kGuidNormalMaskFace)
    , m_pictures(AeMaskPictures::Frames::KeepEvery)
{
    m_detectFlag = 0x101;
    m_fragmentShader = kMaskFragmentShader;
    aeFaceInfoReset(m_face);
    AddProperty(AePropText, sizeof m_folder, &m_folder);
    AddProperty(AePropInt64, sizeof m_clockMs, &m_clockMs);
    AddProperty(AePropFloat, sizeof m_alpha, &m_alpha);
    AddProperty(AePropFaceInfo, sizeof m_face, &m_face);
}

AeMaskFaceEffect::~AeMaskFaceEffect()
{
    if (m_indexBuffer != 0 && glDeleteBuffers != nullptr && glGetString(GL_VERSION) != nullptr) {
        DeleteGL();
    }
}

AeEffectInterface *AeMaskFaceEffect::Create(const std::string &effectId)
{
    return new (std::nothrow) AeMaskFaceEffect(effectId);
}

bool AeMaskFaceEffect::SetProperty(int index, const AePropData *value)
{
    if (!AeBaseEffectGL::SetProperty(index, value)) {
        return false;
    }
    if (index == 1 && m_folder != m_loadedFolder) {
        m_loadedFolder = m_folder;
        Load();
    }
    return true;
}

void AeMaskFaceEffect::Load()
{
    AeMaskConfig config;
    if (!readMaskConfig(m_folder, m_contour ? AeMaskMesh::Contour : AeMaskMesh::Cutout, config)) {
        // A refused file leaves no mask from an earlier one: nothing is drawn.
        m_configured = false;
        m_config = AeMaskConfig();
        m_pictures.Configure(m_folder, {});
        return;
    }
    m_config = std::move(config);
    m_configured = true;
    if (m_contour) {
        m_mesh.setTextureLayout(m_contourTexCoords, m_config.uvPoints.data());
    }
    m_layoutDirty = true;
    m_pictures.Configure(m_folder, m_config.pictures);
    m_picker.SetCount(int(m_config.pictures.size()));
}

bool AeMaskFaceEffect::InitializeGL(bool isOES, int width, int height)
{
    if (!AeBaseEffectGL::InitializeGL(isOES, width, height)) {
        return false;
    }
    m_uAlpha = glGetUniformLocation(m_program, "uAlpha");
    if (m_lighting) {
        m_lightProgram = createProgram(kLightVertexShader, kLightFragmentShader);
        m_lightPosition = glGetAttribLocation(m_lightProgram, "aPosition");
        m_lightTexCoord = glGetAttribLocation(m_lightProgram, "aTextureCoord");
        m_lightTexture = glGetUniformLocation(m_lightProgram, "uTexture");
        m_lightTexture2 = glGetUniformLocation(m_lightProgram, "uTexture2");
        m_lightDir = glGetUniformLocation(m_lightProgram, "uLightDir");
        m_lightColor = glGetUniformLocation(m_lightProgram, "uColor");
    }
    glGenBuffers(1, &m_positionBuffer);
    glGenBuffers(1, &m_texCoordBuffer);
    glGenBuffers(1, &m_indexBuffer);
    m_layoutDirty = true;
    return true;
}

void AeMaskFaceEffect::DeleteGL()
{
    for (GLuint *buffer : { &m_positionBuffer, &m_texCoordBuffer, &m_indexBuffer }) {
        if (*buffer != 0) {
            glDeleteBuffers(1, buffer);
            *buffer = 0;
        }
    }
    if (m_lightProgram != 0) {
        glDeleteProgram(m_lightProgram);
        m_lightProgram = 0;
    }
    m_pictures.ReleaseGL();
}

void AeMaskFaceEffect::ReleaseGL()
{
    if (!m_initialised) {
        return;
    }
    // The base logs and clears a pending error first, so nothing below is kept alive by it.
    AeBaseEffectGL::ReleaseGL();
    DeleteGL();
}

void AeMaskFaceEffect::BindInputTexture(uint32_t texture, uint32_t secondTexture)
{
    AeBaseEffectGL::BindInputTexture(texture, secondTexture);
    glUniform1f(m_uAlpha, 1.0f);
}

void AeMaskFaceEffect::UploadLayout()
{
    glBindBuffer(GL_ARRAY_BUFFER, m_texCoordBuffer);
    if (m_contour) {
        glBufferData(GL_ARRAY_BUFFER, sizeof m_contourTexCoords, m_contourTexCoords,
                     GL_STATIC_DRAW);
    } else {
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(sizeof(float)) * 2 * AeFaceMesh::CutoutPoints,
                     m_config.uvPoints.data(), GL_STATIC_DRAW);
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_indexBuffer);
    if (m_contour) {
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof kAeFaceEdgeIndices, kAeFaceEdgeIndices,
                     GL_STATIC_DRAW);
    } else {
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     GLsizeiptr(sizeof(uint16_t) * m_config.indices.size()),
                     m_config.indices.data(), GL_STATIC_DRAW);
    }
    m_layoutDirty = false;
}

void AeMaskFaceEffect::DrawFace(int face, GLuint picture, uint32_t input)
{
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
    streamPairs(texCoord, m_texCoordBuffer, nullptr, 0, GL_STATIC_DRAW);
    streamPairs(position, m_positionBuffer, points, count, GL_STREAM_DRAW);
    if (m_lighting) {
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, input);
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, picture);
    } else {
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, picture);
    }
    glDrawElements(GL_TRIANGLES, indices, GL_UNSIGNED_SHORT, nullptr);
}

void AeMaskFaceEffect::Render(uint32_t texture, uint32_t secondTexture, int texCoordSet,
                              int reserved)
{
    if (!m_initialised) {
        return;
    }
    AeBaseEffectGL::Render(texture, secondTexture, texCoordSet, reserved);
    GetFaceInfo(&m_face);
    const int faces = std::clamp(m_face.faceCount, 0, kAeMaxFaces);
    m_picker.Update(m_face);
    if (m_clockMs == -1) {
        m_clockMs = getTickCountMs();
    }
    if (faces == 0 || !m_configured || (m_lighting && m_lightProgram == 0)) {
        return;
    }
    GLint savedArray = 0;
    GLint savedElements = 0;
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &savedArray);
    glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &savedElements);
    if (m_layoutDirty) {
        UploadLayout();
    }
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    if (m_lighting) {
        glUseProgram(m_lightProgram);
        glUniform1i(m_lightTexture, 0);
        glUniform1i(m_lightTexture2, 1);
        glUniform3f(m_lightDir, 0.0f, 0.1f, 0.5f);
        glUniform4f(m_lightColor, 0.5f, 1.0f, 0.5f, 0.6f);
    } else {
        glUseProgram(m_program);
        glUniform1i(m_uTextureLocation, 0);
        glUniform1f(m_uAlpha, m_alpha);
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_indexBuffer);
    for (int f = 0; f < faces; ++f) {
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
    glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(savedArray));
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLuint>(savedElements));
    glDisable(GL_BLEND);
    glUseProgram(0);
}

} // namespace AE_TL
