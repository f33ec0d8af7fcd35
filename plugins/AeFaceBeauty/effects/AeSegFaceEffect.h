// The face cut-out (row SEGFACE): each face's region of the input, cut out through the
// 219-point cut-out mesh with the triangles of mask.json and the alpha of its first
// picture (a still or a sequence played by the clock property).  Nothing else is drawn.
#pragma once

#include "effects/AeFaceMaskBase.h"

namespace AE_TL {

class AeSegFaceEffect : public AeFaceMaskBase
{
public:
    explicit AeSegFaceEffect(const std::string &effectId);

    bool InitializeGL(bool isOES, int width, int height) override;
    void Render(uint32_t texture, uint32_t secondTexture, int texCoordSet, int reserved) override;

private:
    float m_unused = 1.0f; // 3
    int32_t m_singleFace = 0; // 4: 1 cuts out the first face only
    GLint m_uTexture2 = -1;
};

} // namespace AE_TL
