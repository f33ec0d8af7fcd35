// Samples its input at vTextureCoord x scale + offset (row CROP): a window of the picture
// stretched over the whole target.
#pragma once

#include "engine/AeBaseEffectGL.h"

namespace AE_TL {

class AeCropEffect : public AeBaseEffectGL
{
public:
    explicit AeCropEffect(const std::string &effectId);

    void BindInputTexture(uint32_t texture, uint32_t secondTexture) override;
    // The input coordinate that the draw reads for output coordinate c: c x scale + offset.
    const float *Scale() const { return m_scale; }
    const float *Offset() const { return m_offset; }

private:
    float m_offset[2] = { 0.0f, 0.0f };
    float m_scale[2] = { 1.0f, 1.0f };
    GLint m_uOffset = -1;
    GLint m_uScale = -1;
};

} // namespace AE_TL
