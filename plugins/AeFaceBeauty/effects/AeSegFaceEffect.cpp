/*
 * Redraws the face regions of the input through a picture's alpha, blended over whatever the
 * target already holds. The base class supplies the faces, the mesh configuration, the pictures
 * and the buffers; this class adds a second sampler and its own draw loop. InitializeGL must have
 * succeeded before Render does anything.
 */
#include "effects/AeSegFaceEffect.h"

#include "effects/AeFaceMesh.h"
#include "engine/AeGLUtils.h"

#include <algorithm>

namespace AE_TL {

namespace {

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

} // namespace

AeSegFaceEffect::AeSegFaceEffect(const std::string &effectId)
    : AeFaceMaskBase(effectId, AeMaskMesh::Cutout, AeMaskPictures::Frames::OnePerPicture)
{
    m_vertexShader = kScreenPositionVertexShader;
    m_fragmentShader = kSegFragmentShader;
    // AddProperty takes no index, so the order of these calls matters: the unused float holds
    // index 3 and keeps the single-face switch at 4.
    AddProperty(AePropFloat, sizeof m_unused, &m_unused);
    AddProperty(AePropInt, sizeof m_singleFace, &m_singleFace);
    AddProperty(AePropFaceInfo, sizeof m_face, &m_face);
}

bool AeSegFaceEffect::InitializeGL(bool isOES, int width, int height)
{
    if (!AeFaceMaskBase::InitializeGL(isOES, width, height)) {
        return false;
    }
    // The location can be asked for only once the base class has built the program.
    m_uTexture2 = glGetUniformLocation(m_program, "uTexture2");
    return true;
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
    int faces = TakeFaces();
    if (m_singleFace == 1) {
        faces = std::min(faces, 1);
    }
    // The early returns come before any GL state is changed, so they need no clean-up.
    if (faces == 0 || !m_configured || m_config.indices.empty()) {
        return;
    }
    // Every face is cut out by the first picture.
    const GLuint picture = m_pictures.Texture(0, m_clockMs);
    if (picture == kAeNoTexture) {
        return;
    }
    // The caller's buffer bindings are saved here and put back after the loop, which binds its
    // own.
    const BufferBindings saved = SaveBufferBindings();
    if (m_layoutDirty) {
        UploadCutoutLayout();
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
    StreamPairs(m_aTextureCoordLocation, m_texCoordBuffer, nullptr, 0);
    // Texture coordinates are the same for all faces and are set once above; only the positions
    // are rebuilt and streamed for each face.
    for (int f = 0; f < faces; ++f) {
        AeFacePoint points[AeFaceMesh::CutoutPoints];
        AeFaceMesh::buildCutoutMesh(points, m_face.landmarks106[f]);
        StreamPairs(m_aPositionLocation, m_positionBuffer, points, AeFaceMesh::CutoutPoints);
        glDrawElements(GL_TRIANGLES, GLsizei(m_config.indices.size()), GL_UNSIGNED_SHORT, nullptr);
    }
    // Unit 1 is still active here, so this releases the input before unit 0 releases the picture.
    glBindTexture(GL_TEXTURE_2D, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, 0);
    disableVertexArray(m_aPositionLocation);
    disableVertexArray(m_aTextureCoordLocation);
    RestoreBufferBindings(saved);
    glDisable(GL_BLEND);
    glUseProgram(0);
}

} // namespace AE_TL
