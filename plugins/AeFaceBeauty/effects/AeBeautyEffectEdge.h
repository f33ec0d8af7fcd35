// Edge-preserving skin beautifier in several passes (row BEAUTYEDGE, two GUIDs).  Local
// mean and variance come from box blurs at a quarter of the output size; skin is pulled
// toward the mean where the variance is low, more strongly inside a face-region mask
// drawn through each face's contour mesh (its green marks wrinkles, dark circles and
// smile lines for extra smoothing); then a high pass sharpens and two table pictures
// whiten and redden.
#pragma once

#include "effects/AeEffectPictures.h"
#include "effects/AeFaceMesh.h"
#include "effects/AeFaceMeshBuffers.h"
#include "engine/AeBaseEffectGL.h"
#include "engine/AeFrameBuffer.h"

namespace AE_TL {

// Blur steps in texture units of the quarter-size targets: the longer side of the picture
// takes 1.5 of its texels, the other 0.635.
void edgeBlurSteps(int quarterWidth, int quarterHeight, float &offsetX, float &offsetY);

class AeBeautyEffectEdge : public AeBaseEffectGL
{
public:
    explicit AeBeautyEffectEdge(const std::string &effectId);
    // Releases the GL objects while a GL context is current.
    ~AeBeautyEffectEdge() override;

    // A new folder text (property 1) reads the folder's beauty.json again.
    bool SetProperty(int index, const AePropData *value) override;
    bool NeedFaceInfo() override { return true; }

    // Sets up the render targets at the new size on every call.
    bool InitializeGL(bool isOES, int width, int height) override;
    // Deletes buffers, pictures, programs and targets; a GL error pending before is logged
    // and cleared first, so that it cannot keep them alive.
    void ReleaseGL() override;
    void Render(uint32_t texture, uint32_t secondTexture, int texCoordSet, int reserved) override;

private:
    enum Target { Horizontal, Mean, Variance, Difference, VarianceHorizontal, Mask, TargetCount };
    struct Pass
    {
        GLuint program = 0;
        GLint aPosition = -1;
        GLint source = -1; // uTextureOrigin
        GLint second = -1; // uTextureMean (difference)
        GLint offsetX = -1;
        GLint offsetY = -1;
    };

    void ReadConfig();
    void BuildPrograms();
    void Blur(GLuint source, Target target, float offsetX, float offsetY);
    void DrawDifference(GLuint input);
    void DrawMask();
    void DrawFinal(GLuint input, int texCoordSet);
    void DrawQuad(GLint positionLocation);

    std::string m_folder; // property 1
    float m_whitening = 1.0f; // 2, uAlpha
    float m_smoothing = 1.0f; // 3, uStrength
    int32_t m_redTable = -1; // 4, uMapTexture
    int32_t m_whiteTable = -1; // 5, uMapTexture2
    float m_sharpening = 0.1f; // 6, uIncrease
    float m_reddening = 1.0f; // 7, uRedAlpha
    float m_foreheadWrinkles = 0.0f; // 8
    float m_darkCircles = 0.0f; // 9
    float m_smileLines = 0.0f; // 10
    AeFaceDetectInfo m_faces; // 11

    AeEffectPictures m_pictures; // 0 the face-region mask
    AeFaceMesh m_mesh;
    AeFacePoint m_texCoords[AeFaceMesh::ContourVertices] = {};
    AeFacePoint m_vertices[kAeMaxFaces][AeFaceMesh::ContourVertices] = {};

    int m_quarterWidth = 0;
    int m_quarterHeight = 0;
    float m_offsetX = 0.0f;
    float m_offsetY = 0.0f;
    AeFrameBuffer m_targets[TargetCount];

    Pass m_blur;
    Pass m_difference;
    GLuint m_finalProgram = 0;
    GLint m_finalPosition = -1;
    GLint m_finalTexCoord = -1;
    GLint m_finalSamplers[6] = { -1, -1, -1, -1, -1, -1 };
    GLint m_finalFloats[10] = { -1, -1, -1, -1, -1, -1, -1, -1, -1, -1 };
    GLuint m_maskProgram = 0;
    GLint m_maskPosition = -1;
    GLint m_maskTexCoord = -1;
    GLint m_maskTexture = -1;

    GLuint m_quadBuffer = 0xFFFFFFFFu;
    AeFaceMeshBuffers m_meshBuffers;
};

} // namespace AE_TL
