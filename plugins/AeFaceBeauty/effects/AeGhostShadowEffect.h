// Ghost trail (row GHOSTSHADOW): the current frame as tinted grey, over it up to 14 earlier
// frames (kept at half size in a ring of 15 targets) in a second tint, sharing the ghost
// opacity between them.
#pragma once

#include "effects/AeFilterProgram.h"
#include "engine/AeBaseEffectGL.h"
#include "engine/AeFrameBuffer.h"

namespace AE_TL {

class AeGhostShadowEffect : public AeBaseEffectGL
{
public:
    static constexpr int kRingSize = 15;
    static constexpr int kMaxGhosts = 14;

    explicit AeGhostShadowEffect(const std::string &effectId);
    ~AeGhostShadowEffect() override;

    bool InitializeGL(bool isOES, int width, int height) override;
    void ReleaseGL() override;
    void Render(uint32_t texture, uint32_t secondTexture, int texCoordSet, int reserved) override;

private:
    void Capture(uint32_t texture, int texCoordSet);

    float m_currentTint[4] = { 0.0f, 0.5f, 1.0f, 1.0f };
    float m_ghostTint[4] = { 1.0f, 0.5f, 0.0f, 1.0f };
    float m_ghostOpacity = 1.0f;
    AeFrameBuffer m_ring[kRingSize];
    bool m_ringReady = false;
    int m_ringIndex = 0;
    int m_ghostCount = 0;
    AeFilterProgram m_current; // tinted grey
    AeFilterProgram m_ghost; // tinted grey with opacity
    GLint m_uCurrentColor = -1;
    GLint m_uGhostColor = -1;
    GLint m_uGhostAlpha = -1;
};

} // namespace AE_TL
