// The screen-share engine with the identity network: every column of every row comes
// back, rows are read and written at each frame's stride, padding stays as it was.
#include "ScreenShareEnhance.h"
#include "ScreenShareModels.h"
#include "i420frame.h"

#include <gtest/gtest.h>

#include <random>

using qv_screenshareenhance::ScreenShareEnhance;
using rtchost::I420Frame;

namespace {

// Noise makes a shifted or swapped row show up as a mismatch, and the fixed seed repeats the same
// picture on each run. The planes are filled by byte index rather than by row, so padding gets
// noise as well.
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

// With a network that changes no pixel, a difference in the output points at the conversion or at
// the row handling, not at a filter.
ScreenShareEnhance identity()
{
    return ScreenShareEnhance(qv_screenshareenhance::kScreenShareIdentityModel,
                              qv_screenshareenhance::kScreenShareIdentityModelSize);
}

} // namespace

TEST(ScreenShareEnhance, IdentityGivesBackEveryColumnAtAWiderStride)
{
    ScreenShareEnhance engine = identity();
    // 1366 is no multiple of 8, so the last columns fall outside full vector blocks; the stride
    // leaves 42 columns of padding.
    const I420Frame input = noisyFrame(1366, 720, 1408, 1);
    I420Frame output(1366, 720, 1408);
    // The input's padding is noise, so a 7 that survives there shows that the engine neither wrote
    // nor copied past the width.
    output.fillLuma(7);
    output.fillChroma(7);
    ASSERT_EQ(engine.process(const_cast<I420Frame &>(input).desc(), output.desc()), 0);
    for (int y = 0; y < 720; ++y) {
        for (int x = 0; x < 1366; ++x)
            ASSERT_EQ(output.at(x, y), input.at(x, y)) << x << "," << y;
        for (int x = 1366; x < 1408; ++x)
            ASSERT_EQ(output.at(x, y), 7) << "padding " << x << "," << y;
    }
    // The distinct output gets the chroma planes too.
    EXPECT_TRUE(std::equal(input.chroma(), input.chroma() + input.chromaBytes(), output.chroma()));
}

TEST(ScreenShareEnhance, AFullFrameFollowsSizeChanges)
{
    ScreenShareEnhance engine = identity();
    // One engine takes all three sizes, so whatever it keeps per size has to follow both the
    // shrink and the growth back. The seed is the width, which makes the first and third pictures
    // equal.
    for (const auto &size : { std::pair<int, int> { 1280, 720 }, { 640, 360 }, { 1280, 720 } }) {
        I420Frame input = noisyFrame(size.first, size.second, 0, unsigned(size.first));
        I420Frame output(size.first, size.second);
        ASSERT_EQ(engine.process(input.desc(), output.desc()), 0);
        EXPECT_TRUE(std::equal(input.luma(), input.luma() + input.lumaBytes(), output.luma()))
            << size.first;
    }
}

// The kernel's weights add up to 1.0 and half a level of bias is added, so white inside the frame
// gives 16384 + 32, clamped to 255. At a corner two neighbours are missing, the weights left add
// up to 1.25, and the clamp again gives 255.
TEST(ScreenShareEnhance, WhiteStaysWhiteAndInPlaceWorks)
{
    ScreenShareEnhance engine; // the shipped sharpening network
    I420Frame frame(64, 32);
    frame.fillLuma(255);
    frame.fillChroma(40);
    // Input and output are the same descriptor, so the engine must not need source rows it has
    // already overwritten.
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
    // Only this copy gets the short stride; frame.desc() remains a valid output, so the refusal
    // can come only from the input.
    VideoFrameDesc bad = *frame.desc();
    bad.yStride = 8; // shorter than the width
    EXPECT_EQ(engine.process(&bad, frame.desc()), -1);
}
