// The face-enhancement engine with a scripted face finder: no face copies the frame, a face
// is sharpened exactly by the formula inside its region and nowhere else, no face of a
// large frame reaches outside the work planes, and a finder whose models cannot be read
// leaves every frame copied through.
#include "CascadeFaceFinder.h"
#include "DesktopSegment.h"
#include "FaceEnhanceModels.h"
#include "FaceFinder.h"
#include "FaceGeometry.h"
#include "FaceSharpen.h"
#include "i420frame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>

using namespace qv_faceenhance;
using rtchost::I420Frame;

namespace {

// Finds no face on its first run and the given prior's box (as a network decodes it with
// zero deltas) on every later one; -1: never a face.
class ScriptedFinder : public FaceFinder
{
public:
    explicit ScriptedFinder(int facePrior)
        : m_prior(facePrior)
    { }
    bool load() override { return true; }
    std::vector<FaceBox> find(const uint8_t *, int width, int height, int) override
    {
        if (m_runs++ == 0 || m_prior < 0)
            return {};
        return { priorBox(m_prior, width, height) };
    }

    // The box of a prior in a width x height picture.
    static FaceBox priorBox(int prior, int width, int height)
    {
        const Prior p = buildPriors()[size_t(prior)];
        auto c = [](float v) {
            return std::min(std::max(v, 0.0f), 1.0f);
        };
        return { width * c(p.cx - p.w / 2), height * c(p.cy - p.h / 2), width * c(p.cx + p.w / 2),
                 height * c(p.cy + p.h / 2), 0.95f };
    }

private:
    int m_prior;
    int m_runs = 0;
};

I420Frame texturedFrame(int width, int height, int stride = 0)
{
    I420Frame frame(width, height, stride);
    std::mt19937 random(4);
    std::uniform_int_distribution<int> noise(-20, 20);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < frame.yStride(); ++x)
            frame.at(x, y) = uint8_t(std::clamp(100 + (x / 9 % 2) * 60 + noise(random), 0, 255));
    for (size_t i = 0; i < frame.chromaBytes(); ++i)
        frame.chroma()[i] = uint8_t(i % 251);
    return frame;
}

class FaceEnhanceEngine : public testing::TestWithParam<DesktopSegment::Sharpening>
{
protected:
    void SetUp() override
    {
        if (GetParam() == DesktopSegment::Sharpening::Avx2 && !processorHasAvx2())
            GTEST_SKIP() << "this processor has no AVX2: the vector path cannot run here";
    }

    std::unique_ptr<DesktopSegment> engine(int facePrior)
    {
        return std::make_unique<DesktopSegment>(std::make_unique<ScriptedFinder>(facePrior),
                                                kFaceEnhanceModel, kFaceEnhanceModelSize,
                                                GetParam());
    }
};

} // namespace

TEST_P(FaceEnhanceEngine, WithoutAFaceTheFrameIsCopied)
{
    auto segment = engine(-1);
    I420Frame input = texturedFrame(640, 360);
    for (int frame = 0; frame < 3; ++frame) {
        I420Frame output(640, 360);
        output.fillLuma(1);
        EXPECT_EQ(segment->process(input.desc(), output.desc()), frame == 0 ? -1 : 0);
        EXPECT_TRUE(std::equal(input.luma(), input.luma() + input.lumaBytes(), output.luma()));
        EXPECT_TRUE(
            std::equal(input.chroma(), input.chroma() + input.chromaBytes(), output.chroma()));
    }
}

TEST_P(FaceEnhanceEngine, AFaceIsSharpenedByTheFormulaInsideItsRegionOnly)
{
    // Stride 32, size 64: a box of half the width and two thirds of the height.
    const int prior = 576 + 96 + 2 * (1 * 4 + 1);
    auto segment = engine(prior);
    I420Frame input = texturedFrame(640, 360);
    I420Frame output(640, 360);
    segment->process(input.desc(), output.desc()); // set-up
    segment->process(input.desc(), output.desc()); // the detector's first run: no face
    ASSERT_EQ(segment->process(input.desc(), output.desc()), 0);

    const FaceRegion region = regionFor(ScriptedFinder::priorBox(prior, 640, 360), 640, 360);
    ASSERT_TRUE(region.valid);
    std::vector<uint8_t> pixels(size_t(region.width) * region.height);
    for (int y = 0; y < region.height; ++y)
        for (int x = 0; x < region.width; ++x)
            pixels[size_t(y) * region.width + x] = input.at(region.left + x, region.top + y);
    std::vector<float> blur(pixels.size());
    const int outWidth = region.width - kSharpenMargin;
    std::vector<uint8_t> sharpened(size_t(outWidth) * (region.height - kSharpenMargin));
    // 640 x 360: mode 0, the pair (1.5, 0.5).
    sharpenRegionScalar(pixels.data(), region.width, region.height, SharpenPair { 1.5f, 0.5f },
                        blur.data(), sharpened.data());
    int changed = 0;
    for (int y = 0; y < 360; ++y) {
        for (int x = 0; x < 640; ++x) {
            const int rx = x - region.left, ry = y - region.top;
            const bool inside
                = rx >= 0 && ry >= 0 && rx < outWidth && ry < region.height - kSharpenMargin;
            const uint8_t expected
                = inside ? sharpened[size_t(ry) * outWidth + rx] : input.at(x, y);
            ASSERT_EQ(output.at(x, y), expected) << x << "," << y;
            changed += output.at(x, y) != input.at(x, y);
        }
    }
    EXPECT_GT(changed, 1000);
}

TEST_P(FaceEnhanceEngine, Faces1080pStayInsideTheFrameAndTheWorkPlanes)
{
    // The largest prior covers the whole thumbnail: its region would exceed the work
    // planes and is refused; a stride-32 face in the corner is sharpened.
    for (int prior : { 707, 576 + 96 + 23 }) {
        auto segment = engine(prior);
        I420Frame input = texturedFrame(1920, 1080, 1920 + 64);
        I420Frame output(1920, 1080, 1920 + 64);
        for (int frame = 0; frame < 3; ++frame)
            segment->process(input.desc(), output.desc());
        const FaceRegion region
            = regionFor(ScriptedFinder::priorBox(prior, 1920, 1080), 1920, 1080);
        const bool same = std::equal(input.luma(), input.luma() + input.lumaBytes(), output.luma());
        EXPECT_EQ(same, !region.valid) << "prior " << prior;
        for (int y = 0; y < 1080; ++y)
            for (int x = 1920; x < 1920 + 64; ++x)
                ASSERT_EQ(output.at(x, y), input.at(x, y)) << "padding changed at " << x;
    }
}

TEST_P(FaceEnhanceEngine, RefusesFramesItCannotCopy)
{
    auto segment = engine(-1);
    I420Frame frame(64, 32);
    I420Frame other(64, 32, 80);
    EXPECT_EQ(segment->process(nullptr, frame.desc()), -1);
    EXPECT_EQ(segment->process(frame.desc(), other.desc()), -1); // rows of another length
}

INSTANTIATE_TEST_SUITE_P(
    Paths, FaceEnhanceEngine,
    testing::Values(DesktopSegment::Sharpening::Scalar, DesktopSegment::Sharpening::Avx2),
    [](const testing::TestParamInfo<DesktopSegment::Sharpening> &info) {
        return std::string(info.param == DesktopSegment::Sharpening::Avx2 ? "Avx2" : "Scalar");
    });

TEST(FaceEnhanceCascades, AMissingCascadeFindsNoFaceAndFramesAreCopiedThrough)
{
    // The Scalar path: the outcome does not depend on the processor.
    DesktopSegment segment(std::make_unique<CascadeFaceFinder>("/nonexistent/frontal.xml", ""),
                           kFaceEnhanceModel, kFaceEnhanceModelSize,
                           DesktopSegment::Sharpening::Scalar);
    I420Frame input = texturedFrame(640, 360);
    testing::internal::CaptureStdout();
    for (int frame = 0; frame < 3; ++frame) {
        I420Frame output(640, 360);
        output.fillLuma(1);
        EXPECT_EQ(segment.process(input.desc(), output.desc()), -1);
        EXPECT_TRUE(std::equal(input.luma(), input.luma() + input.lumaBytes(), output.luma()));
    }
    const std::string said = testing::internal::GetCapturedStdout();
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_NE(said.find("/nonexistent/frontal.xml"), std::string::npos) << said;

    CascadeFaceFinder finder("/nonexistent/frontal.xml", "");
    testing::internal::CaptureStdout();
    EXPECT_FALSE(finder.load());
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(finder.find(input.luma(), 640, 360, 640).empty());
}
