// Face masks: pictures or picture sequences from the effect folder (mask.json) laid onto
// each face through a face mesh.  MASKFACE lays them over the 55-vertex contour mesh,
// placed by the picture's own landmarks ("uvpoints"); CUSTOMERMASKFACE over the 219-point
// cut-out mesh with the layout and triangles of mask.json; NORMALMASKFACE reads its
// pictures as normal maps and adds a light highlight to the input.  Which picture each
// face wears is the picker's choice.
#pragma once

#include "effects/AeFaceMaskPicker.h"
#include "effects/AeFaceMesh.h"
#include "effects/AeMaskConfig.h"
#include "effects/AeMaskPictures.h"
#include "engine/AeBaseEffectGL.h"

namespace AE_TL {

class AeMaskFaceEffect : public AeBaseEffectGL
{
public:
    explicit AeMaskFaceEffect(const std::string &effectId);
    ~AeMaskFaceEffect() override;
    static AeEffectInterface *Create(const std::string &effectId);

    bool NeedFaceInfo() override { return true; }
    // Property 1 set to another folder reads its mask.json.
    bool SetProperty(int index, const AePropData *value) override;
    bool InitializeGL(bool isOES, int width, int height) override;
    // Deletes the programs, buffers and every picture texture; a pending GL error is
    // logged and cleared and keeps nothing alive.
    void ReleaseGL() override;
    void BindInputTexture(uint32_t texture, uint32_t secondTexture) override;
    void Render(uint32_t texture, uint32_t secondTexture, int texCoordSet, int reserved) override;

private:
    void Load();
    void UploadLayout();
    void DrawFace(int face, GLuint picture, uint32_t input);
    void DeleteGL();

    bool m_contour; // MASKFACE; otherwise the cut-out mesh
    bool m_lighting; // NORMALMASKFACE
    std::string m_folder; // property 1
    std::string m_loadedFolder;
    int64_t m_clockMs = -1; // 2
    float m_alpha = 1.0f; // 3
    AeFaceDetectInfo m_face; // 4
    AeMaskConfig m_config;
    bool m_configured = false;
    bool m_layoutDirty = true;
    AeFaceMesh m_mesh;
    AeFacePoint m_contourTexCoords[AeFaceMesh::ContourVertices];
    AeMaskPictures m_pictures;
    AeFaceMaskPicker m_picker;
    GLint m_uAlpha = -1;
    GLuint m_positionBuffer = 0;
    GLuint m_texCoordBuffer = 0;
    GLuint m_indexBuffer = 0;
    GLuint m_lightProgram = 0;
    GLint m_lightPosition = -1;
    GLint m_lightTexCoord = -1;
    GLint m_lightTexture = -1;
    GLint m_lightTexture2 = -1;
    GLint m_lightDir = -1;
    GLint m_lightColor = -1;
};

} // namespace AE_TL
