#include "effects/AeSegFaceEffect.h"

#include "effects/AeFaceMesh.h"
#include "engine/AeClock.h"
#include "engine/AeGLUtils.h"

#include <algorithm>
#include <new>

namespace AE_TL {

namespace {

const char *const kSegVertexShader = R"(attribute vec4 aPosition;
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

// The input where the picture is opaque, nothing where it is clear (premultiplied).
const char *const kSegFragmentShader = R"(precision mediump float;
varying vec2 vTextureCoord;
varying vec2 vPos;
uniform sampler2D uTexture;
uniform sampler2D uTexture2;
void main()
{
    float a = texture2D(uTexture, vTextureCoord).a;
    vec4 base = texture2D(uTexture2, vPos);
    gl_FragColor = vec4(base.rgb, a) * a;
}
)";

void attribBuffer(GLint location, GLuint buffer)
{
    if (location < 0) {
        return;
    }
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glVertexAttribPointer(static_cast<GLuint>(location), 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glEnableVertexAttribArray(static_cast<GLuint>(location));
}

} // namespace

AeSegFaceEffect::AeSegFaceEffect(const std::string &effectId)
    : AeBaseEffectGL(effectId)
    , m_pictures(AeMaskPictures::Frames::OnePerPicture)
{
    m_detectFlag = 0x101;
    m_vertexShader = kSegVertexShader;
    m_fragmentShader = kSegFragmentShader;
    aeFaceInfoReset(m_face);
    AddProperty(AePropText, sizeof m_folder, &m_folder);
    AddProperty(AePropInt64, sizeof m_clockMs, &m_clockMs);
    AddProperty(AePropFloat, sizeof m_unused, &m_unused);
    AddProperty(AePropInt, sizeof m_singleFace, &m_singleFace);
    AddProperty(AePropFaceInfo, sizeof m_face, &m_face);
}

AeSegFaceEffect::~AeSegFaceEffect()
{
    if (m_indexBuffer != 0 && glDeleteBuffers != nullptr && glGetString(GL_VERSION) != nullptr) {
        DeleteGL();
    }
}

AeEffectInterface *AeSegFaceEffect::Create(const std::string &effectId)
{
    return new (std::nothrow) AeSegFaceEffect(effectId);
}

bool AeSegFaceEffect::SetProperty(int index, const AePropData *value)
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

void AeSegFaceEffect::Load()
{
    AeMaskConfig config;
    if (!readMaskConfig(m_folder, AeMaskMesh::Cutout, config)) {
        // A refused file leaves no cut-out from an earlier one: nothing is drawn.
        m_configured = false;
        m_config = AeMaskConfig();
        m_pictures.Configure(m_folder, {});
        return;
    }
    m_config = std::move(config);
    m_configured = true;
    // The layout is uploaded again on the next frame, so a folder set after
    // InitializeGL counts as well as one set before.
    m_layoutDirty = true;
    m_pictures.Configure(m_folder, m_config.pictures);
    m_picker.SetCount(int(m_config.pictures.size()));
}

bool AeSegFaceEffect::InitializeGL(bool isOES, int width, int height)
{
    if (!AeBaseEffectGL::InitializeGL(isOES, width, height)) {
        return false;
    }
    m_uTexture2 = glGetUniformLocation(m_program, "uTexture2");
    glGenBuffers(1, &m_positionBuffer);
    glGenBuffers(1, &m_texCoordBuffer);
    glGenBuffers(1, &m_indexBuffer);
    m_layoutDirty = true;
    return true;
}

void AeSegFaceEffect::DeleteGL()
{
    for (GLuint *buffer : { &m_positionBuffer, &m_texCoordBuffer, &m_indexBuffer }) {
        if (*buffer != 0) {
            glDeleteBuffers(1, buffer);
            *buffer = 0;
        }
    }
    m_pictures.ReleaseGL();
}

void AeSegFaceEffect::ReleaseGL()
{
    if (!m_initialised) {
        return;
    }
    AeBaseEffectGL::ReleaseGL();
    DeleteGL();
}

void AeSegFaceEffect::Render(uint32_t texture, uint32_t secondTexture, int texCoordSet,
                             int reserved)
{
    (void)secondTexture;
    (void)texCoordSet;
    (void)reserved;
    if (!m_initialised) {
        return;
    }
    GetFaceInfo(&m_face);
    int faces = std::clamp(m_face.faceCount, 0, kAeMaxFaces);
    if (m_singleFace == 1) {
        faces = std::min(faces, 1);
    }
    m_picker.Update(m_face);
    if (m_clockMs == -1) {
        m_clockMs = getTickCountMs();
    }
    if (faces == 0 || !m_configured || m_config.indices.empty()) {
        return;
    }
    // Every face is cut out by the first picture.
    const GLuint picture = m_pictures.Texture(0, m_clockMs);
    if (picture == kAeNoTexture) {
        return;
    }
    GLint savedArray = 0;
    GLint savedElements = 0;
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &savedArray);
    glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &savedElements);
    if (m_layoutDirty) {
        glBindBuffer(GL_ARRAY_BUFFER, m_texCoordBuffer);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(sizeof(float)) * 2 * AeFaceMesh::CutoutPoints,
                     m_config.uvPoints.data(), GL_STATIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_indexBuffer);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     GLsizeiptr(sizeof(uint16_t) * m_config.indices.size()),
                     m_config.indices.data(), GL_STATIC_DRAW);
        m_layoutDirty = false;
    }
    glEnable(GL_BLEND);
    ApplyBlendFunc();
    glUseProgram(m_program);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, picture);
    glUniform1i(m_uTextureLocation, 0);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, texture);
    glUniform1i(m_uTexture2, 1);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_indexBuffer);
    attribBuffer(m_aTextureCoordLocation, m_texCoordBuffer);
    for (int f = 0; f < faces; ++f) {
        AeFacePoint points[AeFaceMesh::CutoutPoints];
        AeFaceMesh::buildCutoutMesh(points, m_face.landmarks106[f]);
        glBindBuffer(GL_ARRAY_BUFFER, m_positionBuffer);
        glBufferData(GL_ARRAY_BUFFER, sizeof points, points, GL_STREAM_DRAW);
        attribBuffer(m_aPositionLocation, m_positionBuffer);
        glDrawElements(GL_TRIANGLES, GLsizei(m_config.indices.size()), GL_UNSIGNED_SHORT, nullptr);
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, 0);
    disableVertexArray(m_aPositionLocation);
    disableVertexArray(m_aTextureCoordLocation);
    glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(savedArray));
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLuint>(savedElements));
    glDisable(GL_BLEND);
    glUseProgram(0);
}

} // namespace AE_TL
