// Liquify (row LIQUIFY): the user pushes the picture around with touch strokes.  The
// strokes deform a grid over the output (AeLiquifyGrid); the grid becomes a map of
// offsets, and the input is drawn displaced by it in four animated, fading layers over
// the undisplaced input.  Touches come from the global state's touch queue, drained on
// every render.
#pragma once

#include "effects/AeLiquifyGrid.h"
#include "engine/AeBaseEffectGL.h"
#include "engine/AeFrameBuffer.h"

namespace AE_TL {

class AeLiquifyEffect : public AeBaseEffectGL
{
public:
    explicit AeLiquifyEffect(const std::string &effectId);
    ~AeLiquifyEffect() override;

    // Also when already initialised: a new size rebuilds the grid regular.
    bool InitializeGL(bool isOES, int width, int height) override;
    void ReleaseGL() override;
    void Render(uint32_t texture, uint32_t secondTexture, int texCoordSet, int reserved) override;

private:
    void RebuildGrid(int width, int height);
    void ReleaseBuffers();
    void UploadPositions();
    void TakeTouches();
    void DrawDisplacementMap();

    int64_t m_clock = -1;
    float m_speed = 1.0f;
    float m_layerStrength = 0.8f;

    AeLiquifyGrid m_grid;
    AeFrameBuffer m_map;
    bool m_mapDirty = true;
    GLint m_uTexture2 = -1;
    GLint m_uRatio = -1;
    GLuint m_mapProgram = 0;
    GLint m_mapPosition = -1;
    GLint m_mapTextureCoord = -1;
    GLuint m_positionBuffer = 0;
    GLuint m_texCoordBuffer = 0;
    GLuint m_indexBuffer = 0;
    GLsizei m_indexCount = 0;
};

} // namespace AE_TL
