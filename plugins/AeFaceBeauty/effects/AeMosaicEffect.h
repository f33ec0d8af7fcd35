// Mosaic (row MOSAIC): each cell of the grid shows the picture at the cell's corner;
// cells are at least one pixel.
#pragma once

#include "engine/AeBaseEffectGL.h"

namespace AE_TL {

class AeMosaicEffect : public AeBaseEffectGL
{
public:
    explicit AeMosaicEffect(const std::string &effectId);

    void BindInputTexture(uint32_t texture, uint32_t secondTexture) override;

private:
    float m_cellsAcross = 1000.0f;
    float m_cellsDown = 1000.0f;
    GLint m_uStep = -1;
    GLint m_uSize = -1;
};

} // namespace AE_TL
