// A picture drawn through a list of effects, each reading what the one before drew, with
// the intermediate pictures in targets of the frame-buffer pool.
//
// A step that only cuts its input to a window without moving it (TRANSCROP; a TRANSFORM or
// TRANSFORMCROP at the centre, unturned, at the target's size and full opacity; BASE) adds
// nothing to the draw before it but the cut.  Such steps are folded into the draw before
// them as a scissor rectangle: one full-frame pass instead of one per step, and the same
// pixels, since every pass of the chain draws into a target cleared to transparent black.
// Over such a target blending changes nothing, so the one-pass effects draw without it.
//
// A draw whose picture the next draw reads only in part (a CROP's window, or the inside of
// a cut) makes only the pixels that are read: it is clipped to them, and only they are
// cleared.  The rest of an intermediate target is never read and keeps what it held.
#pragma once

#include "effects/AeCropQuad.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace AE_TL {

class AeEffectInterface;
class FrameBufferPool;

struct AeChainStep
{
    // The effect, initialised for the chain's size and holding its properties for the
    // frame; null for a step that never folds (draw is then required).
    AeEffectInterface *effect = nullptr;
    // How the step draws its input into the bound target; empty: the effect's Render with
    // texture-coordinate set 2.
    std::function<void(uint32_t texture)> draw;
};

// True for a one-pass effect that reads its input only at its texture coordinates (plus
// fixed offsets) and treats red, green and blue alike (BASE, CROP, EMBOSS): drawn with
// flipped coordinates from an input read with red and blue swapped, it gives its own
// picture flipped and swapped.
bool drawsAlikeFlippedAndSwapped(const AeEffectInterface &effect);

// True for an effect whose Render is one draw of one quad into the bound target (BASE,
// CROP, EMBOSS, TRANSCROP, TRANSFORM, BGRA), so that a clip cuts exactly its output and
// blending matters only against what the target held before.
bool drawsInOnePass(const AeEffectInterface &effect);

// True for a one-pass effect whose quad is the whole target (BASE, CROP, EMBOSS, BGRA) and
// that has its program: drawn without blending it writes every pixel inside the clip.
bool coversWholeTarget(const AeEffectInterface &effect);

// True for BASE: a copy of its input that reads each texel at its centre when drawn at
// the input's size.
bool isPlainCopy(const AeEffectInterface &effect);

enum class AeChainEnd {
    BoundTarget, // the last step draws into the target the caller bound
    PoolTarget, // the last step draws into a pooled target whose texture is answered
};

class AeEffectChain
{
public:
    explicit AeEffectChain(FrameBufferPool &pool);

    // Draws input through the steps at width x height.  The input and every intermediate
    // texture go back to the pool once read (a texture the pool does not hold is left
    // alone).  Answers the texture of the result's pooled target for PoolTarget (the caller
    // gives it back), kAeNoTexture for BoundTarget.  Without a pooled target for an
    // intermediate picture the step draws into the bound target and the later steps draw
    // nothing.
    uint32_t Run(const std::vector<AeChainStep> &steps, uint32_t input, int width, int height,
                 AeChainEnd end);

    // The full-frame passes that the last Run drew.
    int PassCount() const { return m_passes; }
    // The pixels inside the clip of the last Run's draws, and those it cleared.
    int64_t DrawnPixels() const { return m_drawnPixels; }
    int64_t ClearedPixels() const { return m_clearedPixels; }

private:
    // How many steps after `head` fold into its draw, and the pixels they leave.
    size_t FoldedAfter(const std::vector<AeChainStep> &steps, size_t head, size_t end, int width,
                       int height, AePixelRect &window) const;
    // The pixels of the picture handed to the step at `next` that the rest of the chain
    // reads (the whole picture when that is not known), with every later pass folded as
    // far as it may.
    AePixelRect PixelsReadFrom(const std::vector<AeChainStep> &steps, size_t next, size_t foldEnd,
                               int width, int height) const;

    FrameBufferPool &m_pool;
    int m_passes = 0;
    int64_t m_drawnPixels = 0;
    int64_t m_clearedPixels = 0;
};

} // namespace AE_TL
