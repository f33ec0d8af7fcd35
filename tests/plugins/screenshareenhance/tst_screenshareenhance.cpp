// The screen-share engine with the identity network: every column of every row comes
// back, rows are read and written at each frame's stride, padding stays as it was.
#include "ScreenShareEnhance.h"
#include "ScreenShareModels.h"
#include "i420frame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

using qv_screenshareenhance::ScreenShareEnhance;
using rtchost::I420Frame;

namespace {

I420Frame noisyFrame(int width, int height, int stride, unsigned seed)
{
    I420Frame frame(width, height, stride);
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> value(0, 255);
    for (size_t i = 0; i < frame.lumaBytes(); ++i)
        frame.luma()[i] = uint8_t(value(random));
    for (size_t i = 0; i < frame.chromaBytes(); ++i)
        frame.chroma()[i] = uint8_t(value(random));
    return frame;
}

ScreenShareEnhance identity()
{
    return ScreenShareEnhance(qv_screenshareenhance::kScreenShareIdentityModel,
                              qv_screenshareenhance::kScreenShareIdentityModelSize);
}

} // namespace

TEST(ScreenShareEnhance, IdentityGivesBackEveryColumnAtAWiderStride)
{
    ScreenShareEnhance engine = identity();
    const I420Frame input = noisyFrame(1366, 720, 1408, 1);
    I420Frame output(1366, 720, 1408);
    output.fillLuma(7);
    output.fillChroma(7);
    ASSERT_EQ(engine.process(const_cast<I420Frame &>(input).desc(), output.desc()), 0);
    for (int y = 0; y < 720; ++y) {
        for (int x = 0; x < 1366; ++x)
            ASSERT_EQ(output.at(x, y), input.at(x, y)) << x << "," << y;
        for (int x = 1366; x < 1408; ++x)
            ASSERT_EQ(output.at(x, y), 7) << "padding " << x << "," << y;
    }
    // The distinct output gets the chroma samples too (both planes, 704 bytes a row); its
    // chroma padding stays.
    for (size_t row = 0; row < 2 * 360; ++row) {
        const uint8_t *from = input.chroma() + row * 704;
        const uint8_t *to = output.chroma() + row * 704;
        ASSERT_TRUE(std::equal(from, from + 683, to)) << "chroma row " << row;
        ASSERT_TRUE(std::all_of(to + 683, to + 704, [](uint8_t v) { return v == 7; }))
            << "chroma padding of row " << row;
    }
}

struct OutputGeometry
{
    int inStride;
    int outStride;
    int outHeight;
};

class ScreenShareChroma : public testing::TestWithParam<OutputGeometry>
{
};

// An output of another stride or height gets every chroma sample at its own place; its
// chroma padding stays as it was.
TEST_P(ScreenShareChroma, ADistinctOutputGetsTheChromaAtItsOwnStride)
{
    constexpr int width = 641;
    constexpr int height = 361;
    const OutputGeometry g = GetParam();
    ScreenShareEnhance engine = identity();
    I420Frame input = noisyFrame(width, height, g.inStride, 3);
    I420Frame output(width, g.outHeight, g.outStride);
    output.fillChroma(7);
    ASSERT_EQ(engine.process(input.desc(), output.desc()), 0);

    const int inChromaStride = (g.inStride + 1) / 2;
    const int outChromaStride = (g.outStride + 1) / 2;
    const size_t inPlane = size_t(inChromaStride) * ((height + 1) / 2);
    const size_t outPlane = size_t(outChromaStride) * ((g.outHeight + 1) / 2);
    for (int plane = 0; plane < 2; ++plane) {
        const uint8_t *from = input.chroma() + plane * inPlane;
        const uint8_t *to = output.chroma() + plane * outPlane;
        for (int y = 0; y < (g.outHeight + 1) / 2; ++y) {
            for (int x = 0; x < outChromaStride; ++x) {
                const uint8_t got = to[size_t(y) * outChromaStride + x];
                if (y < (height + 1) / 2 && x < (width + 1) / 2)
                    ASSERT_EQ(got, from[size_t(y) * inChromaStride + x])
                        << "plane " << plane << " at " << x << "," << y;
                else
                    ASSERT_EQ(got, 7) << "padding of plane " << plane << " at " << x << "," << y;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Geometries, ScreenShareChroma,
                         testing::Values(OutputGeometry { 641, 704, 361 },
                                         OutputGeometry { 704, 641, 361 },
                                         OutputGeometry { 641, 641, 368 },
                                         OutputGeometry { 672, 704, 368 },
                                         OutputGeometry { 704, 704, 361 }));

TEST(ScreenShareEnhance, AFullFrameFollowsSizeChanges)
{
    ScreenShareEnhance engine = identity();
    for (const auto &size : { std::pair<int, int> { 1280, 720 }, { 640, 360 }, { 1280, 720 } }) {
        I420Frame input = noisyFrame(size.first, size.second, 0, unsigned(size.first));
        I420Frame output(size.first, size.second);
        ASSERT_EQ(engine.process(input.desc(), output.desc()), 0);
        EXPECT_TRUE(std::equal(input.luma(), input.luma() + input.lumaBytes(), output.luma()))
            << size.first;
    }
}

TEST(ScreenShareEnhance, WhiteStaysWhiteAndInPlaceWorks)
{
    ScreenShareEnhance engine; // the shipped sharpening network
    I420Frame frame(64, 32);
    frame.fillLuma(255);
    frame.fillChroma(40);
    ASSERT_EQ(engine.process(frame.desc(), frame.desc()), 0);
    for (size_t i = 0; i < frame.lumaBytes(); ++i)
        ASSERT_EQ(frame.luma()[i], 255) << i;
    EXPECT_EQ(frame.chroma()[0], 40);
}

TEST(ScreenShareEnhance, RefusesFramesItCannotRead)
{
    ScreenShareEnhance engine = identity();
    I420Frame frame(32, 16);
    EXPECT_EQ(engine.process(nullptr, frame.desc()), -1);
    EXPECT_EQ(engine.process(frame.desc(), nullptr), -1);
    I420Frame narrow(16, 16);
    EXPECT_EQ(engine.process(frame.desc(), narrow.desc()), -1); // output rows too short
    VideoFrameDesc bad = *frame.desc();
    bad.yStride = 8; // shorter than the width
    EXPECT_EQ(engine.process(&bad, frame.desc()), -1);
}
