// Face masks: pictures or picture sequences from the effect folder (mask.json) laid onto
// each face through a face mesh.  MASKFACE lays them over the 55-vertex contour mesh,
// placed by the picture's own landmarks ("uvpoints"); CUSTOMERMASKFACE over the 219-point
// cut-out mesh with the layout and triangles of mask.json; NORMALMASKFACE reads its
// pictures as normal maps and adds a light highlight to the input.  Which picture each
// face wears is the picker's choice.
#pragma once

#include "effects/AeFaceMaskBase.h"
#include "effects/AeFaceMesh.h"

namespace AE_TL {

class AeMaskFaceEffect : public AeFaceMaskBase
{
public:
    explicit AeMaskFaceEffect(const std::string &effectId);
    ~AeMaskFaceEffect() override;

    bool InitializeGL(bool isOES, int width, int height) override;
    // Also deletes the lighting program.
    void ReleaseGL() override;
    void BindInputTexture(uint32_t texture, uint32_t secondTexture) override;
    void Render(uint32_t texture, uint32_t secondTexture, int texCoordSet, int reserved) override;

private:
    void Configured() override;
    void DrawFace(int face, GLuint picture, uint32_t input);
    void DeleteLightProgram();

    bool m_contour; // MASKFACE; otherwise the cut-out mesh
    bool m_lighting; // NORMALMASKFACE
    float m_alpha = 1.0f; // 3
    AeFaceMesh m_mesh;
    AeFacePoint m_contourTexCoords[AeFaceMesh::ContourVertices];
    GLint m_uAlpha = -1;
    GLuint m_lightProgram = 0;
    GLint m_lightPosition = -1;
    GLint m_lightTexCoord = -1;
    GLint m_lightTexture = -1;
    GLint m_lightTexture2 = -1;
    GLint m_lightDir = -1;
    GLint m_lightColor = -1;
};

} // namespace AE_TL
