/*
 * Warps each face by drawing it again through a triangle mesh whose vertices have been moved.
 * Render lets the base draw first, fetches the current face block, then calls DrawFace once per
 * face, which builds the mesh, takes texture coordinates from it and only then reshapes it. The
 * index buffer is filled once in InitializeGL and shared by the faces, while the position and
 * texture coordinate buffers are refilled for each one.
 */
#include "effects/AeFaceDistortEffect.h"

#include "effects/AeFaceMesh.h"
#include "effects/AeFaceTriangles.h"
#include "engine/AeFaceRamp.h"

#include <algorithm>

namespace AE_TL {

AeFaceDistortEffect::AeFaceDistortEffect(const std::string &effectId)
    : AeBaseEffectGL(effectId)
{
    m_detectFlag = 0x101;
    aeFaceInfoReset(m_face);
    // Slider 0 is not registered, so a slider's place in the array follows the order of
    // registration from 1. The face block comes after the sliders.
    for (int i = 1; i < AeFaceReshapeSliders::kCount; ++i) {
        AddProperty(AePropFloat, sizeof(float), &m_sliders.value[i]);
    }
    AddProperty(AePropFaceInfo, sizeof m_face, &m_face);
}

AeFaceDistortEffect::~AeFaceDistortEffect()
{
    // GLEW's function pointers are null until it is initialised, and glGetString gives null
    // without a current context; in either case the buffers cannot be deleted here.
    if (m_indexBuffer != 0 && glDeleteBuffers != nullptr && glGetString(GL_VERSION) != nullptr) {
        DeleteBuffers();
    }
}

bool AeFaceDistortEffect::InitializeGL(bool isOES, int width, int height)
{
    if (!AeBaseEffectGL::InitializeGL(isOES, width, height)) {
        return false;
    }
    // The caller's buffer bindings are put back at the end, so initialising does not disturb its
    // GL state.
    GLint savedArray = 0;
    GLint savedElements = 0;
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &savedArray);
    glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &savedElements);
    glGenBuffers(1, &m_indexBuffer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof kAeFaceReshapeIndices, kAeFaceReshapeIndices,
                 GL_STATIC_DRAW);
    glGenBuffers(1, &m_positionBuffer);
    glGenBuffers(1, &m_texCoordBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(savedArray));
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLuint>(savedElements));
    return true;
}

void AeFaceDistortEffect::DeleteBuffers()
{
    for (GLuint *buffer : { &m_positionBuffer, &m_texCoordBuffer, &m_indexBuffer }) {
        if (*buffer != 0) {
            glDeleteBuffers(1, buffer);
            *buffer = 0;
        }
    }
}

void AeFaceDistortEffect::ReleaseGL()
{
    if (!m_initialised) {
        return;
    }
    DeleteBuffers();
    AeBaseEffectGL::ReleaseGL();
}

void AeFaceDistortEffect::DrawFace(int face, float aspect)
{
    AeFacePoint points[kAeReshapePoints];
    AeFaceMesh::buildDenseMesh(points, m_face.landmarks106[face], AeDenseRim::With);
    AeFacePoint texCoords[kAeReshapePoints];
    // Must run before reshapeFaceMesh, which moves the points in place: the texture coordinates
    // have to describe where the face is in the input. The count is in floats, two per point.
    AeFaceMesh::toTextureSpace(&texCoords[0].x, &points[0].x, kAeReshapePoints * 2);
    reshapeFaceMesh(points, m_sliders, faceRamp(m_face.firstSeenMs[face]), aspect);

    glBindBuffer(GL_ARRAY_BUFFER, m_texCoordBuffer);
    glBufferData(GL_ARRAY_BUFFER, sizeof texCoords, texCoords, GL_STREAM_DRAW);
    if (m_aTextureCoordLocation >= 0) {
        glVertexAttribPointer(static_cast<GLuint>(m_aTextureCoordLocation), 2, GL_FLOAT, GL_FALSE,
                              0, nullptr);
        glEnableVertexAttribArray(static_cast<GLuint>(m_aTextureCoordLocation));
    }
    // glVertexAttribPointer records the buffer bound at the time of the call, so each bind, fill
    // and pointer call has to stay together.
    glBindBuffer(GL_ARRAY_BUFFER, m_positionBuffer);
    glBufferData(GL_ARRAY_BUFFER, sizeof points, points, GL_STREAM_DRAW);
    if (m_aPositionLocation >= 0) {
        glVertexAttribPointer(static_cast<GLuint>(m_aPositionLocation), 2, GL_FLOAT, GL_FALSE, 0,
                              nullptr);
        glEnableVertexAttribArray(static_cast<GLuint>(m_aPositionLocation));
    }
    // The null pointer is offset 0 in the index buffer that Render bound.
    glDrawElements(GL_TRIANGLES, kAeFaceReshapeIndexCount, GL_UNSIGNED_SHORT, nullptr);
}

void AeFaceDistortEffect::Render(uint32_t texture, uint32_t secondTexture, int texCoordSet,
                                 int reserved)
{
    if (!m_initialised) {
        return;
    }
    AeBaseEffectGL::Render(texture, secondTexture, texCoordSet, reserved);
    GetFaceInfo(&m_face);
    // The clamp keeps the face index inside the per-face arrays whatever count the block holds.
    const int faces = std::max(0, std::min(m_face.faceCount, kAeMaxFaces));
    if (faces == 0) {
        return;
    }
    // Height over width: 1280 x 720 gives 0.5625.
    const float aspect = static_cast<float>(m_height) / static_cast<float>(m_width);
    GLint savedArray = 0;
    GLint savedElements = 0;
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &savedArray);
    glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &savedElements);
    glEnable(GL_BLEND);
    // Premultiplied blending: a texel with alpha 1 fully replaces what the base drew beneath it.
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(m_program);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_indexBuffer);
    AeBaseEffectGL::BindInputTexture(texture, secondTexture);
    for (int f = 0; f < faces; ++f) {
        DrawFace(f, aspect);
    }
    AeBaseEffectGL::UnbindInputTexture();
    disableVertexArray(m_aPositionLocation);
    disableVertexArray(m_aTextureCoordLocation);
    glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(savedArray));
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLuint>(savedElements));
    glDisable(GL_BLEND);
    glUseProgram(0);
}

} // namespace AE_TL
