// The QVRtcVideoDenoise plug-in driven through the host, frame by frame.
#include "i420frame.h"
#include "plugincomponent.h"
#include "pluginlibrary.h"
#include "support/paths/envpath.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

using rtchost::ExportLookup;
using rtchost::I420Frame;
using rtchost::PluginComponent;
using rtchost::PluginLibrary;

namespace {

const char *const kDenoiseName = "OMX.quorvel.videodenoise.process";
// No flat input frame has this grey level, so an output still full of it was never written.
constexpr uint8_t kSentinel = 7;

// Gives each test its own library and component. The filter keeps a history from frame to frame,
// and the tests count their frames from a component that has seen none.
class DenoiseComponent : public testing::Test
{
protected:
    void SetUp() override
    {
        m_library = std::make_unique<PluginLibrary>(requiredEnvPath("QV_DENOISE_PLUGIN"));
        ASSERT_TRUE(m_library->isLoaded()) << m_library->errorString();
        m_component = std::make_unique<PluginComponent>(
            m_library->functions(ExportLookup::Registry), kDenoiseName);
        ASSERT_TRUE(m_component->isValid());
        ASSERT_EQ(m_component->checkComponentName(), OMX_ErrorNone);
    }

    // Runs one frame into a fresh output of the same geometry filled with kSentinel.
    I420Frame run(I420Frame &input)
    {
        I420Frame output(input.width(), input.height(), input.yStride());
        output.fillLuma(kSentinel);
        output.fillChroma(kSentinel);
        // Success is returned for refused frames as well, as the size limit tests show. Whether a
        // frame was processed can be told only from the sentinel in the output.
        EXPECT_EQ(m_component->processVideoFrame(input.desc(), output.desc()), OMX_ErrorNone);
        return output;
    }

    std::unique_ptr<PluginLibrary> m_library;
    std::unique_ptr<PluginComponent> m_component;
};

// Chroma is a fixed 90, as the tests that use flat frames look at luma only.
I420Frame flatFrame(int width, int height, uint8_t value, int stride = 0)
{
    I420Frame frame(width, height, stride);
    frame.fillLuma(value);
    frame.fillChroma(90);
    return frame;
}

// Copies the luma plane with the padding at the end of each row, because the filter runs over the
// whole stride. Being a copy, it outlives a temporary frame such as the one run() returns.
std::vector<uint8_t> lumaOf(const I420Frame &frame)
{
    return std::vector<uint8_t>(frame.luma(), frame.luma() + frame.lumaBytes());
}

// Padding bytes count too, so one stray byte beyond the visible width makes this false.
bool lumaIsAll(const I420Frame &frame, uint8_t value)
{
    return std::all_of(frame.luma(), frame.luma() + frame.lumaBytes(),
                       [value](uint8_t v) { return v == value; });
}

// Averages over the luma bytes of the first frame, so the second must have at least as many.
double meanAbsoluteDifference(const I420Frame &a, const I420Frame &b)
{
    double sum = 0;
    for (size_t i = 0; i < a.lumaBytes(); ++i)
        sum += std::abs(int(a.luma()[i]) - int(b.luma()[i]));
    return sum / double(a.lumaBytes());
}

} // namespace

TEST_F(DenoiseComponent, FirstFrameComesOutUnchangedAndChromaIsCopied)
{
    I420Frame input(41, 21); // odd sizes: chroma rows and columns round up
    for (size_t i = 0; i < input.lumaBytes(); ++i)
        input.luma()[i] = static_cast<uint8_t>(i * 37 % 251);
    // A picture of 41 by 21 pixels has chroma planes of 21 by 11. The repeating pattern changes
    // from byte to byte, so a lost last row or column, or a shifted copy, would show.
    for (size_t i = 0; i < input.chromaBytes(); ++i)
        input.chroma()[i] = static_cast<uint8_t>(i * 11 % 253);
    const I420Frame original = input;

    // A distinct output shows the input's colour on the first frame and after it.
    for (int frame = 0; frame < 2; ++frame) {
        const I420Frame output = run(input);
        // Luma has to pass untouched on the first frame only; from the second on it goes through
        // the filter.
        if (frame == 0) {
            EXPECT_EQ(lumaOf(output), lumaOf(original));
        }
        EXPECT_TRUE(
            std::equal(output.chroma(), output.chroma() + output.chromaBytes(), original.chroma()))
            << "frame " << frame;
    }
    // The caller's input is only borrowed.
    I420Frame second = input;
    run(second);
    EXPECT_EQ(lumaOf(second), lumaOf(original));
}

// Calls the output half alone, with no input frame handed over before it. The call must fail and
// leave the buffer as it was.
TEST_F(DenoiseComponent, FillWithoutAFrameKeptFirstTouchesNothing)
{
    I420Frame output = flatFrame(16, 16, kSentinel);
    BufferPayload payload { BufferPayloadVideoFrame, output.desc() };
    EXPECT_EQ(m_component->fillThisBuffer(&payload), OMX_ErrorUndefined);
    EXPECT_TRUE(lumaIsAll(output, kSentinel));
}

TEST_F(DenoiseComponent, NoiseOnAStillFlatPictureSettles)
{
    // A fixed seed keeps the noise, and so the two sums compared at the end, the same on each run.
    std::mt19937 random(12345);
    std::uniform_int_distribution<int> noise(-2, 2);
    auto noisyFrame = [&] {
        I420Frame frame = flatFrame(64, 48, 128);
        for (size_t i = 0; i < frame.lumaBytes(); ++i)
            frame.luma()[i] = static_cast<uint8_t>(128 + noise(random));
        return frame;
    };

    I420Frame previousInput = noisyFrame();
    I420Frame previousOutput = run(previousInput);
    double inputChange = 0;
    double outputChange = 0;
    for (int n = 0; n < 12; ++n) {
        I420Frame input = noisyFrame();
        I420Frame output = run(input);
        // The frame before the loop passes through and the one at n = 0 starts the history, so the
        // early outputs still carry raw noise. Eight frames, n = 4 to 11, are counted. Two
        // independent draws from -2 to 2 differ by 1.6 on average, which puts the input's sum near
        // 12.8; the output must stay under half of that.
        if (n >= 4) { // once the history has formed
            inputChange += meanAbsoluteDifference(input, previousInput);
            outputChange += meanAbsoluteDifference(output, previousOutput);
        }
        previousInput = input;
        previousOutput = output;
    }
    // The picture holds still from frame to frame where the input flickers.
    EXPECT_LT(outputChange, inputChange * 0.5) << outputChange << " vs " << inputChange;
}

// The edge moves right by one pixel a frame, so at n = 1 the pixel at x = 10 falls from 120 to 100
// while its history still says 120. A difference of 20 lies beyond the reach of both curves, 14
// levels in time and 7 in space, so neither blurs the edge nor leaves a trail behind it.
TEST_F(DenoiseComponent, AMovingStepOfTwentyPassesUnchanged)
{
    for (int n = 0; n < 6; ++n) {
        I420Frame input = flatFrame(32, 8, 100);
        for (int y = 0; y < 8; ++y)
            for (int x = 10 + n; x < 32; ++x)
                input.at(x, y) = 120;
        const I420Frame output = run(input);
        EXPECT_EQ(lumaOf(output), lumaOf(input)) << "frame " << n;
    }
}

struct SizeChangeCase
{
    const char *label;
    int width;
    int stride;
    int expected; // luma of a flat 131 frame after a history of flat 128
};

// WithParamInterface adds only the parameter. TestWithParam would bring in a second testing::Test
// beside the one in DenoiseComponent.
class DenoiseSizeChange : public DenoiseComponent,
                          public testing::WithParamInterface<SizeChangeCase>
{
};

TEST_P(DenoiseSizeChange, RestartsTheHistoryFromTheNewFrame)
{
    const SizeChangeCase &row = GetParam();
    // Three frames are needed: the first passes through, the second starts the history, and the
    // third is filtered against it.
    for (int n = 0; n < 3; ++n) {
        I420Frame still = flatFrame(32, 16, 128);
        run(still);
    }
    // With the history kept, the first pixel is 131 against 128, a difference of 3 that is pulled
    // by 2 to 129. The next is first pulled toward its left neighbour, from 131 to 130, then
    // toward the history, again to 129, and so on along the row. With the history restarted, the
    // frame is compared with itself and stays 131. A wider stride alone restarts it, since rows
    // are taken at stride length.
    I420Frame next = flatFrame(row.width, 16, 131, row.stride);
    EXPECT_TRUE(lumaIsAll(run(next), static_cast<uint8_t>(row.expected)));
}

INSTANTIATE_TEST_SUITE_P(Sizes, DenoiseSizeChange,
                         testing::Values(SizeChangeCase { "sameSize", 32, 32, 129 },
                                         SizeChangeCase { "narrower", 16, 16, 131 },
                                         SizeChangeCase { "widerStride", 32, 40, 131 }),
                         [](const testing::TestParamInfo<SizeChangeCase> &info) {
                             // The label becomes part of the test's name, so it must be unique
                             // within the suite and hold only letters, digits and underscores.
                             return info.param.label;
                         });

struct FrameLimitCase
{
    const char *label;
    int width;
    int height;
    int stride;
    bool processed;
};

class DenoiseFrameLimit : public DenoiseComponent,
                          public testing::WithParamInterface<FrameLimitCase>
{
};

// The limit counts stride times height. 1280 x 720 is 921600 bytes and is processed; one more byte
// a row gives 922320, and 16 x 57601 gives 921616, and both are refused. The narrow case shows
// that height alone can exceed it.
TEST_P(DenoiseFrameLimit, FramesAboveTheLumaLimitAreRefused)
{
    const FrameLimitCase &row = GetParam();
    I420Frame input = flatFrame(row.width, row.height, 60, row.stride);
    const I420Frame first = run(input);
    // An accepted first frame comes out as 60, a refused one leaves the sentinel, and the two
    // checks together rule out a partly written plane.
    EXPECT_EQ(lumaIsAll(first, 60), row.processed);
    EXPECT_EQ(lumaIsAll(first, kSentinel), !row.processed);

    // 62 is close enough to 60 to be pulled to 61 had the first frame been kept as history. Coming
    // out as 62 shows that it was not.
    input.fillLuma(62);
    const I420Frame second = run(input);
    EXPECT_EQ(lumaIsAll(second, kSentinel), !row.processed);
    if (row.processed) {
        EXPECT_TRUE(lumaIsAll(second, 62)); // history starts from this frame
    }
}

INSTANTIATE_TEST_SUITE_P(
    Limits, DenoiseFrameLimit,
    testing::Values(FrameLimitCase { "hd720", 1280, 720, 1280, true },
                    FrameLimitCase { "hd720PaddedRow", 1280, 720, 1281, false },
                    FrameLimitCase { "tallNarrow", 16, 57601, 16, false }),
    [](const testing::TestParamInfo<FrameLimitCase> &info) { return info.param.label; });

// Descriptors that claim more than their buffers hold are refused before any byte moves.
TEST_F(DenoiseComponent, DescriptorsWithImpossibleSizesAreRefused)
{
    std::vector<uint8_t> small(64, 50);
    struct Geometry
    {
        int32_t stride;
        int32_t height;
    };
    // In 32 bits 0x10000 * 0x10001 wraps to 65536, which would pass under the limit of 921600, so
    // the size has to be worked out in a wider type. The other cases give a negative or zero
    // stride or a negative height, against a buffer of only 64 bytes.
    for (const Geometry g : { Geometry { 0x10000, 0x10001 }, Geometry { -8, 8 }, Geometry { 8, -8 },
                              Geometry { 0, 8 } }) {
        VideoFrameDesc input {};
        input.width = 8;
        input.height = g.height;
        input.yStride = g.stride;
        input.data = small.data();
        I420Frame output = flatFrame(8, 8, kSentinel);
        EXPECT_EQ(m_component->processVideoFrame(&input, output.desc()), OMX_ErrorNone);
        EXPECT_TRUE(lumaIsAll(output, kSentinel)) << g.stride << "x" << g.height;
    }
    // An output plane smaller than the input's is not overrun.
    I420Frame input = flatFrame(16, 16, 50);
    // The output has 128 luma bytes for an input of 256. It must be left alone entirely, not
    // filled as far as it goes.
    I420Frame smallOutput = flatFrame(16, 8, kSentinel);
    EXPECT_EQ(m_component->processVideoFrame(input.desc(), smallOutput.desc()), OMX_ErrorNone);
    EXPECT_TRUE(lumaIsAll(smallOutput, kSentinel));
}

namespace {

// The filter written out plainly from its description, sharing no code with the plug-in:
// curves from the formula, the two tables, and the recursive pass in place, row by row,
// over the whole stride.  The first frame passes through; the history starts from the
// input of the first frame filtered after it (or after a change of size).
class ReferenceDenoise
{
public:
    // Takes its own copy of the luma, filters it in place and returns it. The members carry the
    // state between calls, so one object must be fed the frames in the same order as the plug-in.
    std::vector<uint8_t> process(std::vector<uint8_t> luma, int rowLength, int height)
    {
        if (!m_seenFirstFrame) {
            m_seenFirstFrame = true;
            return luma;
        }
        // The first call returns before it records a size, so the second one comes through here
        // with both still 0 and starts the history from its own input.
        if (rowLength != m_rowLength || height != m_height) {
            m_history.clear();
            m_rowLength = rowLength;
            m_height = height;
        }
        // With the history equal to the input, the temporal step undoes small spatial pulls: a
        // pixel of 100 beside 103 goes to 101, then back to 100 against its own history.
        if (m_history.empty())
            m_history = luma;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < rowLength; ++x) {
                const size_t i = static_cast<size_t>(y) * rowLength + x;
                const int h = m_history[i];
                const int cur = luma[i];
                // The left neighbour is read from the plane being rewritten, so it is already
                // filtered and a pull can travel along the row. The spatial result is then pulled
                // toward the history. The first column has no left neighbour and takes the
                // temporal step alone, which also keeps rows independent of each other.
                const int value = x == 0 ? m_temporal[cur + 256 * h]
                                         : m_temporal[m_spatial[cur + 256 * luma[i - 1]] + 256 * h];
                luma[i] = static_cast<uint8_t>(value);
                m_history[i] = static_cast<uint8_t>(value);
            }
        }
        return luma;
    }

private:
    static std::vector<int> table(int strength)
    {
        // The exponent is chosen so that a difference equal to the strength is pulled by about a
        // quarter of itself. For strength 6 it is about 58.2, and the pull at 6 is just over 1.5,
        // which rounds to 2. The small 0.00001 tips that tie upward, and would also keep the
        // divisor from being 0 at strength 0.
        const double exponent = std::log(0.25) / std::log(1.0 - strength / 255.0 - 0.00001);
        std::vector<int> curve(511, 0);
        for (int d = -255; d <= 255; ++d) {
            const double value = d * std::pow(1.0 - std::abs(d) / 255.0, exponent);
            // Half away from zero.
            curve[d + 255]
                = static_cast<int>(value < 0 ? -std::floor(-value + 0.5) : std::floor(value + 0.5));
        }
        // The index is the pixel plus 256 times the value it is pulled toward. Pixel 100 against
        // 103 reads curve[3 + 255], which is 2 at strength 6, so the entry is 102.
        std::vector<int> result(65536, 0);
        for (int other = 0; other < 256; ++other)
            for (int cur = 0; cur < 256; ++cur)
                result[cur + 256 * other] = std::clamp(cur + curve[other - cur + 255], 0, 255);
        return result;
    }

    // The strengths are written as numbers here so that the reference does not lean on the
    // plug-in's constants.
    const std::vector<int> m_temporal = table(6);
    const std::vector<int> m_spatial = table(4);
    bool m_seenFirstFrame = false;
    int m_rowLength = 0;
    int m_height = 0;
    std::vector<uint8_t> m_history;
};

struct MovingSceneCase
{
    const char *label;
    int width;
    int height;
    int stride;
};

class DenoiseAgainstReference : public DenoiseComponent,
                                public testing::WithParamInterface<MovingSceneCase>
{
};

} // namespace

// A gradient with an edge of 30 grey levels that moves 3 pixels a frame, under seeded
// noise of up to 3 levels; the padding beyond the width is part of each row too.
TEST_P(DenoiseAgainstReference, MatchesThePlainFilterOnNoisyMovingFrames)
{
    const MovingSceneCase &row = GetParam();
    std::mt19937 random(20240611);
    std::uniform_int_distribution<int> noise(-3, 3);
    ReferenceDenoise reference;
    // Counts what the reference changed over the run. The first frame adds nothing, so the other
    // five must together change more pixels than one whole plane holds.
    size_t changedPixels = 0;
    for (int n = 0; n < 6; ++n) {
        I420Frame input(row.width, row.height, row.stride);
        input.fillChroma(90);
        for (int y = 0; y < row.height; ++y) {
            for (int x = 0; x < row.stride; ++x) {
                // The edge starts at column 4 and wraps at the width: for a width of 5 it stands
                // at 4, then 2, then 0.
                const int edge = x >= (4 + 3 * n) % row.width ? 30 : 0;
                // The clamp matters in the widest scene, where 60 + 2 * 111 + 69 + 30 would reach
                // 381, far past the range of a byte.
                input.at(x, y) = static_cast<uint8_t>(
                    std::clamp(60 + 2 * x + y + edge + noise(random), 0, 255));
            }
        }
        const std::vector<uint8_t> original = lumaOf(input);
        const std::vector<uint8_t> expected = reference.process(original, row.stride, row.height);
        const std::vector<uint8_t> actual = lumaOf(run(input));
        ASSERT_EQ(actual.size(), expected.size());
        // The sizes are asserted equal first, because this form of std::mismatch does not check
        // where the second range ends.
        const auto mismatch = std::mismatch(actual.begin(), actual.end(), expected.begin());
        if (mismatch.first != actual.end()) {
            const auto index = static_cast<int>(mismatch.first - actual.begin());
            FAIL() << "frame " << n << ", pixel (" << index % row.stride << ", "
                   << index / row.stride << "): " << int(*mismatch.first) << " instead of "
                   << int(*mismatch.second);
        }
        for (size_t i = 0; i < original.size(); ++i)
            changedPixels += expected[i] != original[i] ? 1 : 0;
    }
    // The scene gives the filter work to do: a reference that changes nothing proves nothing.
    EXPECT_GT(changedPixels, static_cast<size_t>(row.stride * row.height));
}

INSTANTIATE_TEST_SUITE_P(Scenes, DenoiseAgainstReference,
                         testing::Values(MovingSceneCase { "oddSizePaddedRows", 37, 23, 48 },
                                         MovingSceneCase { "narrowAndTall", 5, 41, 7 },
                                         MovingSceneCase { "rowsWithoutPadding", 33, 17, 33 },
                                         // Whole 32-row bands and blocks of the vector paths,
                                         // then remainders of rows and columns.
                                         MovingSceneCase { "bandsAndRemainders", 100, 70, 112 }),
                         [](const testing::TestParamInfo<MovingSceneCase> &info) {
                             return info.param.label;
                         });
