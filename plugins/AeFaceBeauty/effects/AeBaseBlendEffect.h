// The blend family: the input (base, "uTexture") combined with the second texture of
// Render (overlay, "uTexture2") by one of sixteen modes, chosen by the GUID the effect is
// made for.  Both pictures are premultiplied.  The timeline draws a layer with a "bm"
// blend mode over the layers below it through one of these; the makeup effect draws its
// multiply layer through MULTIPLYBLEND.
#pragma once

#include "engine/AeBaseEffectGL.h"

namespace AE_TL {

class AeBaseBlendEffect : public AeBaseEffectGL
{
public:
    // A GUID outside the sixteen rows keeps the pass-through shader.
    explicit AeBaseBlendEffect(const std::string &effectId);

    // Binds the overlay to unit 1.  Without a texture to bind there the base is drawn
    // unchanged: an unbound unit would read as opaque black and blend that in.
    void BindInputTexture(uint32_t texture, uint32_t secondTexture) override;
    void UnbindInputTexture() override;

private:
    GLint m_uTexture2 = -1;
    GLint m_uOverlay = -1;
};

} // namespace AE_TL
