// Face warp DISTORTVERTEX: the elements of DISTORT evaluated per vertex of a 16-pixel
// grid and interpolated in between, for up to four faces.
#pragma once

#include "effects/AeDistortEffect.h"
#include "effects/AeDistortGrid.h"

namespace AE_TL {

class AeDistortVertexEffect : public AeDistortEffect
{
public:
    explicit AeDistortVertexEffect(const std::string &effectId);
    // Deletes the grid's buffers when ReleaseGL did not and a context is current.
    ~AeDistortVertexEffect() override;

    // As DISTORT, and the grid is built again whenever the size changes.
    bool InitializeGL(bool isOES, int width, int height) override;
    // Deletes the grid's buffers, then the program (a pending GL error is logged, cleared
    // and does not keep anything alive).
    void ReleaseGL() override;
    void Render(uint32_t texture, uint32_t secondTexture, int texCoordSet, int reserved) override;

protected:
    AeDistortVertexEffect(const std::string &effectId, AeDistortVariant variant,
                          const char *logName);

private:
    void UploadGrid();
    void DeleteBuffers();

    int m_gridWidth = 0;
    int m_gridHeight = 0;
    size_t m_indexCount = 0;
    GLuint m_positionBuffer = 0;
    GLuint m_texCoordBuffer = 0;
    GLuint m_indexBuffer = 0;
};

} // namespace AE_TL
