// Face reshaping FACEDISTORT: fifteen sliders (eye size, distance and tilt, nose, mouth,
// face contour, chin) move the points of each face's 123-point mesh on the CPU, and the
// face is drawn again through the mesh over the unchanged input: texture coordinates are
// the unmoved points, positions the moved ones.
#pragma once

#include "effects/AeFaceReshape.h"
#include "engine/AeBaseEffectGL.h"

namespace AE_TL {

class AeFaceDistortEffect : public AeBaseEffectGL
{
public:
    explicit AeFaceDistortEffect(const std::string &effectId);
    // Deletes the buffers when ReleaseGL did not and a context is current.
    ~AeFaceDistortEffect() override;

    bool NeedFaceInfo() override { return true; }
    bool InitializeGL(bool isOES, int width, int height) override;
    // Deletes the three buffers, then the program (a pending GL error is logged, cleared
    // and keeps nothing alive).
    void ReleaseGL() override;
    void Render(uint32_t texture, uint32_t secondTexture, int texCoordSet, int reserved) override;

private:
    void DrawFace(int face, float aspect);
    void DeleteBuffers();

    AeFaceReshapeSliders m_sliders;
    AeFaceDetectInfo m_face;
    GLuint m_positionBuffer = 0;
    GLuint m_texCoordBuffer = 0;
    GLuint m_indexBuffer = 0;
};

} // namespace AE_TL
