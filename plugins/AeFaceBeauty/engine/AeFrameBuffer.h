// One off-screen render target: an RGBA8 colour texture with an optional depth or
// depth-stencil renderbuffer.  Made by FrameBufferPool or embedded in multi-pass effects.
#pragma once

#include <GL/glew.h>

namespace AE_TL {

enum class AeDepth { None, Depth };
enum class AeStencil { None, Stencil };
// Clear uses the context's clear colour; Transparent clears to (0, 0, 0, 0) and leaves the
// context's clear colour as it was.
enum class AeClear { Keep, Clear, Transparent };

struct AeFrameBuffer
{
    GLuint texture = 0xFFFFFFFFu;
    GLuint framebuffer = 0xFFFFFFFFu;
    GLuint renderbuffer = 0xFFFFFFFFu;
    bool initialised = false;
    GLint savedFramebuffer = 0;
    GLint savedViewport[4] = { 0, 0, 0, 0 };
    int width = 0;
    int height = 0;
    bool depth = false;
    bool stencil = false;
    bool free = true;

    // Creates the GL objects, or re-specifies the colour texture of an initialised target
    // at a new size.  False for a zero size or an incomplete framebuffer.
    bool InitializeGL(int newWidth, int newHeight, AeDepth withDepth, AeStencil withStencil);
    // Deletes the GL objects and marks the target free.
    void ReleaseGL();
    // Makes the target the draw framebuffer with a full-size viewport; nests with Unbind.
    void Bind(AeClear clear);
    void Unbind();
};

} // namespace AE_TL
