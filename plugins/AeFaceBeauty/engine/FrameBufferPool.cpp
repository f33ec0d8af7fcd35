/*
 * Lends out framebuffers and takes them back for reuse. Acquire picks the first free entry with
 * the same size and attachments, or adds one, and marks it in use; ReleaseByTexture only marks it
 * free again.
 */
#include "engine/FrameBufferPool.h"

#include <new>

namespace AE_TL {

AeFrameBuffer *FrameBufferPool::Acquire(int width, int height, AeDepth depth, AeStencil stencil)
{
    const bool wantDepth = depth == AeDepth::Depth;
    const bool wantStencil = stencil == AeStencil::Stencil;
    for (const auto &entry : m_entries) {
        if (entry->free && entry->width == width && entry->height == height
            && entry->depth == wantDepth && entry->stencil == wantStencil) {
            // A free entry may have lost its GL objects to ReleaseGL or never had them, so reuse
            // initialises it too.
            entry->InitializeGL(width, height, depth, stencil);
            entry->free = false;
            return entry.get();
        }
    }
    std::unique_ptr<AeFrameBuffer> target(new (std::nothrow) AeFrameBuffer);
    if (!target) {
        return nullptr;
    }
    if (!target->InitializeGL(width, height, depth, stencil)) {
        // Keep the request's key so that the entry is found again for the same request.
        target->width = width;
        target->height = height;
        target->depth = wantDepth;
        target->stencil = wantStencil;
    }
    target->free = false;
    try {
        m_entries.push_back(std::move(target));
    } catch (...) {
        return nullptr;
    }
    // The vector holds pointers, so this address stays valid when later entries make it grow.
    return m_entries.back().get();
}

size_t FrameBufferPool::ReleaseByTexture(GLuint texture)
{
    size_t index = 0;
    for (; index < m_entries.size(); ++index) {
        if (m_entries[index]->texture == texture) {
            m_entries[index]->free = true;
            break;
        }
    }
    return index;
}

void FrameBufferPool::ReleaseGL()
{
    for (const auto &entry : m_entries) {
        // Entries in use are included, and their free flag is not changed.
        if (entry->initialised) {
            entry->ReleaseGL();
        }
    }
}

} // namespace AE_TL
