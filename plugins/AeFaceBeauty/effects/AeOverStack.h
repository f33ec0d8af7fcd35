// Pictures laid over each other in one draw.  Each picture is what a plain copy (BASE)
// would draw over the whole target with normal blending; instead of one pass per picture,
// each reading back and writing the whole target, one fragment program reads every
// picture's texel, lays them over each other bottom first (premultiplied "over", clamped
// as the target clamps after each pass) and writes the pixel once.
#pragma once

#include "engine/AeBaseEffectGL.h"

#include <GL/glew.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace AE_TL {

class AeTexelSampler;

struct AeStackedPicture
{
    uint32_t texture = 0;
    // The coordinate set a copy of the picture would be drawn with (AeBaseEffectGL).
    int texCoordSet = 2;
};

class AeOverStack
{
public:
    // Pictures one draw may read (the texture units every GL ES 2 fragment shader has).
    static constexpr size_t kMaxPictures = 8;

    AeOverStack() = default;
    ~AeOverStack();
    AeOverStack(const AeOverStack &) = delete;
    AeOverStack &operator=(const AeOverStack &) = delete;

    // Draws 1 to kMaxPictures pictures, bottom first, over the bound target's viewport.
    // Over a target cleared to transparent black (or one whose every pixel is to be
    // replaced) the draw leaves blending off.  Over any other target the stack is blended
    // on as one picture, which matches the passes only where none of them would have
    // clamped what it wrote (premultiplied pictures never make it clamp).  A picture of the
    // viewport's size is read with nearest sampling through `sampler` when one is given.  False,
    // nothing drawn, when the count is out of range or the program cannot be built.
    bool Draw(const std::vector<AeStackedPicture> &pictures, AeDrawTarget target,
              AeTexelSampler *sampler);
    // Deletes the programs (a GL context is current).
    void ReleaseGL();

private:
    struct Program
    {
        // The coordinate set of each picture, as AeBaseEffectGL::TexCoordSet reads it.
        std::vector<int> sets;
        GLuint program = 0;
        GLint position = -1;
        // One coordinate attribute per distinct set, in the order the sets first appear.
        std::vector<int> slotSets;
        GLint coords[kMaxPictures] = {};
        GLint samplers[kMaxPictures] = {};
    };
    // The program for pictures read with these coordinate sets, built on first need; null
    // when it cannot be.
    const Program *ProgramFor(const std::vector<int> &sets);

    std::vector<Program> m_programs;
};

} // namespace AE_TL
