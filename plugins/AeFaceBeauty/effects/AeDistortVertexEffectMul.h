// Face warp FACEDISTORTMUL: the grid warp of DISTORTVERTEX anchored on the 106 face
// landmarks (or, per element, the extra points), with the oval enlargement (a method-3
// element followed by a method-4 one) and a debug tint of the displacement.
#pragma once

#include "effects/AeDistortVertexEffect.h"

namespace AE_TL {

class AeDistortVertexEffectMul : public AeDistortVertexEffect
{
public:
    explicit AeDistortVertexEffectMul(const std::string &effectId);

    bool InitializeGL(bool isOES, int width, int height) override;
    void BindInputTexture(uint32_t texture, uint32_t secondTexture) override;

protected:
    // A face near the frame's edges or too small is not warped (its slot is still used).
    bool ComputeSlot(int face, float aspect, float ramp, SlotUniforms &out) override;

private:
    GLint m_uRadius = -1;
    GLint m_uDebug = -1;
    float m_debug = 0.0f;
    float m_radius = 0.0f;
};

} // namespace AE_TL
