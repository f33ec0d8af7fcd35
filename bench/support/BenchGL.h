#pragma once

// What the GL benchmarks of the effects engine share: a hidden context or a message saying
// how to get one, the input picture, the end of a frame, the time a frame takes after a few
// warm-up frames, and the floor they measure against (one pass-through draw).

#include "AeTestGLContext.h"
#include "effects/AeEffectGuids.h"
#include "engine/AeEffectCatalog.h"
#include "engine/AeFrameBuffer.h"
#include "engine/AeGLUtils.h"
#include "engine/FrameBufferPool.h"

#include <GL/glew.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace bench {

// Creates the context; on failure says why and how to run the program (by its name).
inline bool createContext(AeTestGLContext &context, const char *program)
{
    if (context.Create())
        return true;
    std::fprintf(stderr,
                 "no GL context (%s); run under an X server, e.g. scripts/with-xvfb.sh %s\n",
                 context.Error().c_str(), program);
    return false;
}

// An opaque width x height texture of colour ramps and a checker of bits, so that every
// tap of a filter reads a different texel.
inline GLuint makePatternTexture(int width, int height)
{
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            uint8_t *p = &pixels[(static_cast<size_t>(y) * width + x) * 4];
            p[0] = static_cast<uint8_t>(x * 7 + y);
            p[1] = static_cast<uint8_t>(y * 3);
            p[2] = static_cast<uint8_t>(x ^ y);
            p[3] = 255;
        }
    }
    GLuint texture = 0;
    AE_TL::createTexture(&texture);
    AE_TL::uploadTexture(texture, pixels.data(), width, height, GL_RGBA, GL_RGBA);
    return texture;
}

// Reads one pixel of the bound target so that the frame is really finished.
inline void finish()
{
    uint8_t pixel[4] = { 0 };
    glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
}

// Milliseconds per frame over `frames` calls of frame(i), after five warm-up calls.
inline double msPerFrame(const std::function<void(int)> &frame, int frames)
{
    constexpr int kWarmUpFrames = 5;
    for (int i = 0; i < kWarmUpFrames; ++i)
        frame(i);
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i)
        frame(i);
    const std::chrono::duration<double, std::milli> elapsed
        = std::chrono::steady_clock::now() - start;
    return elapsed.count() / frames;
}

// The middle value (the upper one of an even count); 0 for none.  The machine may be
// shared: a benchmark alternates its runs with the floor's and keeps the medians.
inline double median(std::vector<double> values)
{
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Milliseconds per pass-through draw of a width x height texture into a pooled target.
inline double passThroughMs(GLuint texture, int width, int height, int frames)
{
    using namespace AE_TL;
    std::unique_ptr<AeEffectInterface> copy(createEffectById(kGuidBase, AeEffectLookup::Perform));
    copy->InitializeGL(false, width, height);
    FrameBufferPool pool;
    const double ms = msPerFrame(
        [&](int) {
            AeFrameBuffer *target = pool.Acquire(width, height, AeDepth::None, AeStencil::None);
            target->Bind(AeClear::Clear);
            copy->Render(texture, kAeNoTexture, 2, 0);
            finish();
            target->Unbind();
            pool.ReleaseByTexture(target->texture);
        },
        frames);
    copy->ReleaseGL();
    pool.ReleaseGL();
    return ms;
}

// Reads one pixel of a texture back so that the frame is really finished.
class ReadBack
{
public:
    ReadBack() { glGenFramebuffers(1, &m_framebuffer); }
    ~ReadBack() { glDeleteFramebuffers(1, &m_framebuffer); }
    ReadBack(const ReadBack &) = delete;
    ReadBack &operator=(const ReadBack &) = delete;

    void Pixel(GLuint texture)
    {
        GLint previous = 0;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
        glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
        uint8_t pixel[4] = { 0 };
        glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    }

private:
    GLuint m_framebuffer = 0;
};

} // namespace bench
