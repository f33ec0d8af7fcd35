// The QVRtcScreenShareEnhance plug-in driven through the host: its shipped network is a
// 3 x 3 sharpening, checked against the same fixed-point sum on the CPU.
#include "i420frame.h"
#include "plugincomponent.h"
#include "pluginlibrary.h"
#include "support/paths/envpath.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>

using rtchost::ExportLookup;
using rtchost::I420Frame;
using rtchost::PluginComponent;
using rtchost::PluginLibrary;

namespace {

// The sharpening kernel in 14-bit fixed point, and half a grey level of bias.
const int kKernel[3][3] = { { 0, -2048, 0 }, { -2048, 24576, -2048 }, { 0, -2048, 0 } };
constexpr int kBias = 32;

uint8_t expectedAt(const I420Frame &in, int x, int y)
{
    int64_t sum = int64_t(kBias) << 14;
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            const int sx = x + dx, sy = y + dy;
            if (sx < 0 || sy < 0 || sx >= in.width() || sy >= in.height())
                continue;
            const int64_t q = std::lround(in.at(sx, sy) * 16384.0 / 255.0);
            sum += q * kKernel[dy + 1][dx + 1];
        }
    }
    const int64_t value = std::clamp<int64_t>((sum + 8192) >> 14, -32768, 32767);
    return uint8_t(std::clamp<int64_t>(value, 0, 16384) * 255 / 16384);
}

} // namespace

TEST(ScreenShareComponent, SharpensTheLumaLikeTheFixedPointSum)
{
    PluginLibrary library(requiredEnvPath("QV_SCREENSHARE_PLUGIN"));
    ASSERT_TRUE(library.isLoaded()) << library.errorString();
    PluginComponent component(library.functions(ExportLookup::Registry),
                              "OMX.quorvel.screenshareenhance.process");
    ASSERT_TRUE(component.isValid());
    EXPECT_EQ(component.checkComponentName(), OMX_ErrorNone);

    I420Frame input(203, 61, 224);
    std::mt19937 random(9);
    std::uniform_int_distribution<int> value(0, 255);
    for (int y = 0; y < input.height(); ++y)
        for (int x = 0; x < input.width(); ++x)
            input.at(x, y) = uint8_t(x % 40 < 20 ? value(random) : (x * 7 + y) % 256);
    input.fillChroma(77);
    I420Frame output(203, 61, 224);
    output.fillLuma(3);
    ASSERT_EQ(component.processVideoFrame(input.desc(), output.desc()), OMX_ErrorNone);
    for (int y = 0; y < input.height(); ++y) {
        for (int x = 0; x < input.width(); ++x)
            ASSERT_EQ(output.at(x, y), expectedAt(input, x, y)) << x << "," << y;
        EXPECT_EQ(output.at(input.width(), y), 3); // padding untouched
    }
    EXPECT_EQ(output.chroma()[0], 77);

    // A frame without EmptyThisBuffer before it is not processed.
    BufferPayload payload { BufferPayloadVideoFrame, output.desc() };
    EXPECT_EQ(component.fillThisBuffer(&payload), OMX_ErrorUndefined);
}
