// What the stylise and animated filter tests share: a 64-pixel software GL target, the
// catalogue with the test's engine clock at 1000 ms, a smooth input and property records.
#pragma once

#include "AeGLTestFixture.h"
#include "AeTestClock.h"

#include "engine/AeEffectCatalog.h"
#include "engine/AeFrameBuffer.h"
#include "engine/AePropData.h"

#include <cmath>
#include <memory>

namespace AE_TL {
namespace stylise {

constexpr int kSize = 64;

// The record's size comes from T, so the argument's C++ type must match the property: 1.0f passes
// 4 bytes, but 1.0 passes 8. The record points at the value itself, without a copy.
template<typename T>
bool setProperty(AeEffectInterface &effect, int index, int type, const T &value)
{
    const AePropData record { false, type, static_cast<int32_t>(sizeof(T)),
                              const_cast<T *>(&value) };
    return effect.SetProperty(index, &record);
}

struct Point
{
    float x;
    float y;
};

// Red climbs from 20 at the left to 220 at the right, green does the same from row 0 to the last
// row, and blue waves between 68 and 188, so no channel clips. Both sides must be at least 2, as
// the ramps divide by w - 1 and h - 1.
inline AeCpuPicture smoothPicture(int w, int h)
{
    return AeCpuPicture::Make(w, h, [=](int x, int y, uint8_t *p) {
        p[0] = static_cast<uint8_t>(std::lround(20 + x * 200.0f / (w - 1)));
        p[1] = static_cast<uint8_t>(std::lround(20 + y * 200.0f / (h - 1)));
        p[2] = static_cast<uint8_t>(std::lround(128 + 60 * std::sin(x * 0.2f + y * 0.1f)));
        p[3] = 255;
    });
}

class AeStyliseTest : public AeGLTest
{
protected:
    void SetUp() override
    {
        AeGLTest::SetUp();
        // Time stands at 1000 until a test moves it, which keeps time-driven output repeatable.
        AeTestClock::setNowMs(1000);
        registerEffectCatalog();
    }
    void TearDown() override
    {
        clearEffectCatalog();
        AeGLTest::TearDown();
    }

    // Failures here are non-fatal: an unknown guid gives a null pointer, and an effect that failed
    // to initialise is still returned.
    std::unique_ptr<AeEffectInterface> Make(const char *guid, int w = kSize, int h = kSize)
    {
        std::unique_ptr<AeEffectInterface> effect(createEffectById(guid, AeEffectLookup::Perform));
        EXPECT_TRUE(effect) << guid;
        if (effect) {
            EXPECT_TRUE(effect->InitializeGL(false, w, h)) << guid;
        }
        return effect;
    }

    GLuint Upload(const AeCpuPicture &picture)
    {
        const GLuint texture = MakeTexture(picture);
        // Listed so that AeGLTest::TearDown deletes it.
        m_textures.push_back(texture);
        return texture;
    }

    // Draws one frame into a fresh target, so no pixels carry over from an earlier call; whatever
    // the effect itself keeps does.
    AeCpuPicture Render(AeEffectInterface &effect, GLuint input, int w = kSize, int h = kSize,
                        AeRgba clear = { 0, 0, 0, 0 }, int texCoordSet = 2)
    {
        AeFrameBuffer target;
        EXPECT_TRUE(target.InitializeGL(w, h, AeDepth::None, AeStencil::None));
        // Set ahead of Bind, which is asked to clear the target, and put back to zero below as
        // SetUp left it.
        glClearColor(clear.r, clear.g, clear.b, clear.a);
        target.Bind(AeClear::Clear);
        effect.Render(input, 0, texCoordSet, 0);
        // Must come before Unbind, since ReadBack reads whichever framebuffer is bound.
        AeCpuPicture out = ReadBack(w, h);
        target.Unbind();
        target.ReleaseGL();
        glClearColor(0, 0, 0, 0);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        return out;
    }
};

} // namespace stylise
} // namespace AE_TL
