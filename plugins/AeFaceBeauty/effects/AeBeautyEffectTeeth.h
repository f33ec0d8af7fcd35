// Teeth whitening and sharpening on every face (row BEAUTYTEETH).  The picture is copied
// unchanged, then the teeth triangles of each face's contour mesh are drawn over it: where
// the effect's mask picture (beauty.json "model") is red the colour goes through the
// whitening table ("mapteeth"), where it is green it is sharpened.
#pragma once

#include "effects/AeEffectPictures.h"
#include "effects/AeFaceMesh.h"
#include "effects/AeFaceMeshBuffers.h"
#include "engine/AeBaseEffectGL.h"

namespace AE_TL {

class AeBeautyEffectTeeth : public AeBaseEffectGL
{
public:
    explicit AeBeautyEffectTeeth(const std::string &effectId);
    // Releases the GL objects while a GL context is current.
    ~AeBeautyEffectTeeth() override;

    // A new folder text (property 1) reads the folder's beauty.json again.
    bool SetProperty(int index, const AePropData *value) override;
    bool NeedFaceInfo() override { return true; }

    bool InitializeGL(bool isOES, int width, int height) override;
    // Deletes the buffers, pictures and programs; a GL error pending before is logged and
    // cleared first, so that it cannot keep them alive.
    void ReleaseGL() override;
    void Render(uint32_t texture, uint32_t secondTexture, int texCoordSet, int reserved) override;

private:
    void ReadConfig();
    void DrawFaces(uint32_t texture, int faceCount);

    std::string m_folder; // property 1, a prefix ending with a separator
    float m_whitening = 1.0f; // 2
    float m_sharpening = 1.0f; // 3
    AeFaceDetectInfo m_faces; // 4

    AeEffectPictures m_pictures; // 0 mask, 1 whitening table
    AeFaceMesh m_mesh;
    AeFacePoint m_texCoords[AeFaceMesh::ContourVertices] = {};
    AeFacePoint m_vertices[kAeMaxFaces][AeFaceMesh::ContourVertices] = {};

    GLuint m_teethProgram = 0;
    GLint m_aPosition = -1;
    GLint m_aTextureCoord = -1;
    GLint m_uTexture = -1;
    GLint m_uTexture2 = -1;
    GLint m_uTexture3 = -1;
    GLint m_uRatio = -1;
    GLint m_uStep = -1;
    AeFaceMeshBuffers m_meshBuffers;
};

} // namespace AE_TL
