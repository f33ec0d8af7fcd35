// Nearest sampling for a draw that reads each texel at its centre: a quad over the whole
// viewport reading a texture of the viewport's size.  A linear read there gives the texel
// itself, as a nearest read does, at a quarter of the fetches.  The sampler object leaves
// the texture's own filter alone; without sampler objects nothing changes.
#pragma once

#include <GL/glew.h>

#include <cstdint>

namespace AE_TL {

class AeTexelSampler
{
public:
    AeTexelSampler() = default;
    ~AeTexelSampler() = default;
    AeTexelSampler(const AeTexelSampler &) = delete;
    AeTexelSampler &operator=(const AeTexelSampler &) = delete;

    // Puts nearest sampling on texture unit `unit` when `texture` has the size of the
    // viewport (the sampler is made on first need); true when it did.  Unbind after the draw.
    bool BindIfTexelSized(GLuint texture, GLuint unit = 0);
    // Takes the sampler off every unit it was bound to since the last Unbind.
    void Unbind();
    // Deletes the sampler (a GL context is current).
    void ReleaseGL();

private:
    GLuint m_sampler = 0;
    // One bit per texture unit holding the sampler.
    uint32_t m_units = 0;
};

// True when a texture of textureWidth x textureHeight drawn over a viewport of
// viewportWidth x viewportHeight has a texel centre under every pixel centre.
bool texelSized(int textureWidth, int textureHeight, int viewportWidth, int viewportHeight);

} // namespace AE_TL
