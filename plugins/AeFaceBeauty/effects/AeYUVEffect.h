// YUV planes to RGB: row YUV takes the input as the Y plane with separate U and V plane
// textures; every other GUID (row YUVP) takes one interleaved UV plane (u in red, v in
// alpha).  Plane names that are no texture are bound as 0 (they read black).
#pragma once

#include "engine/AeBaseEffectGL.h"

namespace AE_TL {

class AeYUVEffect : public AeBaseEffectGL
{
public:
    explicit AeYUVEffect(const std::string &effectId);

    void BindInputTexture(uint32_t texture, uint32_t secondTexture) override;
    void UnbindInputTexture() override;

private:
    bool m_threePlanes = false;
    int32_t m_colourSpace = 0;
    int32_t m_planeU = -1; // the UV plane in the two-plane form
    int32_t m_planeV = -1;
    GLint m_uTextureU = -1;
    GLint m_uTextureV = -1;
    GLint m_uYUVMatrix = -1;
    GLint m_uOffset = -1;
};

} // namespace AE_TL
