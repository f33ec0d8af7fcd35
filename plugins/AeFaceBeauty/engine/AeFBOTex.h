// The output texture of a layer, shared by reference count: when the last holder lets go
// the pool entry holding the texture becomes free again.
#pragma once

#include <GL/glew.h>

namespace AE_TL {

class FrameBufferPool;

class AeFBOTex
{
public:
    AeFBOTex(GLuint texture, FrameBufferPool *pool);
    ~AeFBOTex();
    AeFBOTex(const AeFBOTex &) = delete;
    AeFBOTex &operator=(const AeFBOTex &) = delete;

    GLuint texture = 0xFFFFFFFFu;
    FrameBufferPool *pool = nullptr;
};

} // namespace AE_TL
