// Three pictures (row 3COLOR): a map picks, per pixel, how much of the input, of a grey of
// a second picture and of that picture itself to show: with d the second picture and m
// the map, input x m.r + (grey of d, d.a) x m.g + d x m.b.
#pragma once

#include "engine/AeBaseEffectGL.h"

namespace AE_TL {

class Ae3ColorEffect : public AeBaseEffectGL
{
public:
    explicit Ae3ColorEffect(const std::string &effectId);

    // A texture property that names no texture reads as opaque black.
    void BindInputTexture(uint32_t texture, uint32_t secondTexture) override;
    void UnbindInputTexture() override;

private:
    int32_t m_picture = -1;
    int32_t m_map = -1;
    GLint m_uTexture2 = -1;
    GLint m_uTexture3 = -1;
};

} // namespace AE_TL
