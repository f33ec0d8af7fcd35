// GL buffers that draw a triangle list over per-face meshes: the index list is uploaded
// once, the shared texture coordinates and each face's vertices are streamed per frame.
#pragma once

#include "AeFaceDetectInfo.h"

#include <GL/glew.h>

#include <cstdint>

namespace AE_TL {

class AeFaceMeshBuffers
{
public:
    // Creates the three buffers and uploads the index list (static draw).
    void InitializeGL(const uint16_t *indices, int indexCount);
    // Deletes the buffers (nothing when none were made).
    void ReleaseGL();

    // With the caller's program in use: texCoords (pointCount points) to texCoordLocation,
    // then for each face its pointCount vertices to positionLocation and the triangles.
    // Buffer bindings are restored and both attribute arrays disabled afterwards.
    void Draw(GLint positionLocation, GLint texCoordLocation, const AeFacePoint *texCoords,
              const AeFacePoint *const *faces, int faceCount, int pointCount);

private:
    GLuint m_vertices = 0xFFFFFFFFu;
    GLuint m_texCoords = 0xFFFFFFFFu;
    GLuint m_indices = 0xFFFFFFFFu;
    int m_indexCount = 0;
};

} // namespace AE_TL
