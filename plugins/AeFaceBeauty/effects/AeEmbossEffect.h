// Emboss (row EMBOSS): the per-channel difference to a neighbour at a given angle and
// distance, mixed over the picture by strength x 0.01 + 0.2.
#pragma once

#include "engine/AeBaseEffectGL.h"
#include "engine/AeTexelSampler.h"

namespace AE_TL {

// Neighbour offset in texture units for an angle in degrees and a distance in pixels.
void embossOffset(float angleDegrees, float distancePx, unsigned width, unsigned height, float &du,
                  float &dv);
float embossMix(float strength);

class AeEmbossEffect : public AeBaseEffectGL
{
public:
    explicit AeEmbossEffect(const std::string &effectId);
    ~AeEmbossEffect() override;

    bool InitializeGL(bool isOES, int width, int height) override;
    void ReleaseGL() override;
    void BindInputTexture(uint32_t texture, uint32_t secondTexture) override;
    void UnbindInputTexture() override;
    // Where the next draw reads the neighbour, in texture units from each pixel.
    void NeighbourOffset(float &du, float &dv) const;

private:
    float m_angle = 0.0f; // degrees
    float m_distance = 0.0f; // pixels
    float m_strength = 0.0f;
    GLint m_uNeighbourOffset = -1;
    GLint m_uAlpha = -1;
    GLint m_uCentre = -1;
    AeTexelSampler m_centreSampler;
    bool m_centreBound = false;
};

} // namespace AE_TL
