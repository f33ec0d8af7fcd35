// Render targets of one timeline tree, handed out by size so that a steady stream of
// frames allocates no GL objects after its first frames.  Render thread only.
#pragma once

#include "engine/AeFrameBuffer.h"

#include <memory>
#include <vector>

namespace AE_TL {

class FrameBufferPool
{
public:
    FrameBufferPool() = default;
    FrameBufferPool(const FrameBufferPool &) = delete;
    FrameBufferPool &operator=(const FrameBufferPool &) = delete;
    // Frees memory only: the owner releases the GL objects first (ReleaseGL).
    ~FrameBufferPool() = default;

    // A target of exactly that size and attachment set, in use; null only when no record
    // can be allocated.  A failed GL initialisation still answers the record.
    AeFrameBuffer *Acquire(int width, int height, AeDepth depth, AeStencil stencil);
    // Frees the first entry holding the texture; answers where the search stopped (the
    // entry count when none matched).
    size_t ReleaseByTexture(GLuint texture);
    // Deletes the GL objects of every initialised entry; the entries stay.
    void ReleaseGL();
    size_t Size() const { return m_entries.size(); }

private:
    std::vector<std::unique_ptr<AeFrameBuffer>> m_entries;
};

} // namespace AE_TL
