/*
 * Streams per-face vertices through one fixed index list. InitializeGL has to run before Draw,
 * with the GL context current in both. ReleaseGL sets each buffer name to kAeNoTexture, and Draw
 * tests the index buffer's name for that value. InitializeGL and Draw both put back the element
 * buffer binding they found.
 */
#include "effects/AeFaceMeshBuffers.h"

#include "engine/AeBaseEffectGL.h"
#include "engine/AeGLUtils.h"

namespace AE_TL {

namespace {

void deleteBuffer(GLuint &buffer)
{
    // Resetting the name after deletion lets a second release pass without touching GL.
    if (buffer != kAeNoTexture) {
        glDeleteBuffers(1, &buffer);
        buffer = kAeNoTexture;
    }
}

void pointAttribute(GLint location)
{
    // GL reports an attribute the program lacks as -1, which the cast would turn into an invalid
    // index.
    if (location >= 0) {
        glVertexAttribPointer(static_cast<GLuint>(location), 2, GL_FLOAT, GL_FALSE, 0, nullptr);
        glEnableVertexAttribArray(static_cast<GLuint>(location));
    }
}

} // namespace

void AeFaceMeshBuffers::InitializeGL(const uint16_t *indices, int indexCount)
{
    // A repeated call would otherwise overwrite the old buffer names and leak them.
    ReleaseGL();
    GLint savedElements = 0;
    glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &savedElements);
    glGenBuffers(1, &m_vertices);
    glGenBuffers(1, &m_texCoords);
    glGenBuffers(1, &m_indices);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_indices);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(sizeof(uint16_t) * static_cast<size_t>(indexCount)),
                 indices, GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLuint>(savedElements));
    m_indexCount = indexCount;
}

void AeFaceMeshBuffers::ReleaseGL()
{
    deleteBuffer(m_vertices);
    deleteBuffer(m_texCoords);
    deleteBuffer(m_indices);
    m_indexCount = 0;
}

void AeFaceMeshBuffers::Draw(GLint positionLocation, GLint texCoordLocation,
                             const AeFacePoint *texCoords, const AeFacePoint *const *faces,
                             int faceCount, int pointCount)
{
    if (m_indices == kAeNoTexture) {
        return;
    }
    const GLsizeiptr bytes
        = static_cast<GLsizeiptr>(sizeof(AeFacePoint) * static_cast<size_t>(pointCount));
    GLint savedArray = 0;
    GLint savedElements = 0;
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &savedArray);
    glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &savedElements);
    glBindBuffer(GL_ARRAY_BUFFER, m_texCoords);
    glBufferData(GL_ARRAY_BUFFER, bytes, texCoords, GL_STREAM_DRAW);
    // The attribute remembers the buffer bound at this moment, so binding m_vertices below does
    // not redirect the texture coordinates.
    pointAttribute(texCoordLocation);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_indices);
    glBindBuffer(GL_ARRAY_BUFFER, m_vertices);
    for (int i = 0; i < faceCount; ++i) {
        // One vertex buffer serves each face in turn: its contents are replaced after the previous
        // draw was issued, and GL keeps that draw's data intact.
        glBufferData(GL_ARRAY_BUFFER, bytes, faces[i], GL_STREAM_DRAW);
        pointAttribute(positionLocation);
        glDrawElements(GL_TRIANGLES, m_indexCount, GL_UNSIGNED_SHORT, nullptr);
    }
    disableVertexArray(positionLocation);
    disableVertexArray(texCoordLocation);
    glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(savedArray));
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLuint>(savedElements));
}

} // namespace AE_TL
