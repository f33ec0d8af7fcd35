// Halftone (row HALFTONE): round dots on a grid of cells, sized by how dark each cell's
// centre is; mode 0 draws black dots on white, any other mode mixes dots and picture.
#pragma once

#include "engine/AeBaseEffectGL.h"

namespace AE_TL {

class AeHalftoneEffect : public AeBaseEffectGL
{
public:
    explicit AeHalftoneEffect(const std::string &effectId);

    void BindInputTexture(uint32_t texture, uint32_t secondTexture) override;

private:
    float m_dotSize = 12.0f; // pixels
    int32_t m_mode = 0;
    GLint m_uFactor = -1;
    GLint m_uAspect = -1;
    GLint m_uColor = -1;
};

} // namespace AE_TL
