// YUV planes as the camera picture: converted at full range, rendered through a camera
// template and read back; padded rows, the mirror flag and a change of size.
#include "AeGLTestFixture.h"
#include "engine/AeEffectCatalog.h"
#include "timeline/AeAssetMgr.h"
#include "timeline/AeCameraCropScale.h"
#include "timeline/AeTimeline.h"

#include <cmath>
#include <memory>

using namespace AE_TL;

namespace {

// The declared size of 16 x 8 equals that of the planes in most tests. One test renders 11 x 10
// through the same template, so the output size follows the planes and not these numbers.
constexpr const char *kCameraTemplate
    = R"({"fr":25,"sf":0,"ef":10,"w":16,"h":8,"assets":[{"id":"cam_00","p":"face.cam"}],
         "layers":[{"id":1,"sf":0,"ef":10,"aid":"cam_00",
                    "effects":[{"id":"3980BC84-8826-47FD-8D8C-2A3BAD7A8807","sf":-1,"ef":-1}]}]})";

// Planes of a width x height picture with the given row strides; padding bytes are 255.
struct Planes
{
    // Strides are bytes per row including padding. U and V share strideC.
    int width, height, strideY, strideC;
    std::vector<uint8_t> y, u, v;
};

Planes makePlanes(int width, int height, int padding, uint8_t (*luma)(int, int), uint8_t cb,
                  uint8_t cr)
{
    // The chroma width is rounded up: width 11 with padding 2 gives strideY 13 and strideC 6 + 2 =
    // 8. Chroma rows are height / 2 without rounding, so callers should pass an even height.
    Planes p { width, height, width + padding, (width + 1) / 2 + padding, {}, {}, {} };
    // The planes are filled with 255 first and the samples written over it, so only padding keeps
    // that value. Should a row be read at the wrong stride, the bright bytes would show in the
    // picture.
    p.y.assign(static_cast<size_t>(p.strideY) * height, 255);
    p.u.assign(static_cast<size_t>(p.strideC) * (height / 2), 255);
    p.v = p.u;
    for (int row = 0; row < height; ++row) {
        for (int x = 0; x < width; ++x) {
            p.y[static_cast<size_t>(row) * p.strideY + x] = luma(x, row);
        }
    }
    for (int row = 0; row < height / 2; ++row) {
        for (int x = 0; x < (width + 1) / 2; ++x) {
            p.u[static_cast<size_t>(row) * p.strideC + x] = cb;
            p.v[static_cast<size_t>(row) * p.strideC + x] = cr;
        }
    }
    return p;
}

// A ramp across and a step down: every column and the two halves tell apart.
uint8_t ramp(int x, int row)
{
    // For 16 columns and 8 rows the values run from 20 to 20 + 180 + 40 = 240 and fit a byte.
    // Beyond column 16 the lower half would wrap around.
    return static_cast<uint8_t>(20 + 12 * x + (row < 4 ? 0 : 40));
}

uint8_t flat(int, int)
{
    return 81;
}

class YuvInputTest : public AeGLTest
{
protected:
    void SetUp() override
    {
        AeGLTest::SetUp();
        // Registered for each test, because one of the tests below empties the catalogue.
        registerEffectCatalog();
        setCameraCropScale(AeCameraCropScale {});
        m_timeline = std::make_unique<AeTimeline>(true, false, nullptr);
        // The timeline is created before this check, so TearDown can still use it if loading
        // fails.
        ASSERT_GT(m_timeline->LoadTemplate("", kCameraTemplate, nullptr, false, false, false,
                                           nullptr, 0, 0),
                  0);
    }
    void TearDown() override
    {
        // GL resources are released before the timeline is cleared and destroyed, and all of it
        // comes before the base fixture's own TearDown.
        m_timeline->ReleaseGL();
        m_timeline->Clear();
        m_timeline.reset();
        releaseSharedEffects();
        AeGLTest::TearDown();
    }
    float Render(const Planes &p, bool mirror)
    {
        return m_timeline->RenderYUV(p.y.data(), p.u.data(), p.v.data(), p.strideY, p.strideC,
                                     p.strideC, p.width, p.height, mirror);
    }
    // The read-back as a picture; the engine's output is in BGRA order.
    AeCpuPicture Output(int width, int height) const
    {
        const std::vector<uint8_t> &bytes = m_timeline->ReadbackPixels();
        EXPECT_EQ(bytes.size(), static_cast<size_t>(width) * height * 4);
        // Swaps the first and third byte of each pixel to get RGBA. In a picture 16 wide, column 3
        // of row 2 is pixel 35 and starts at byte 140.
        return AeCpuPicture::Make(width, height, [&](int x, int row, uint8_t *out) {
            const uint8_t *bgra = &bytes[(static_cast<size_t>(row) * width + x) * 4];
            out[0] = bgra[2];
            out[1] = bgra[1];
            out[2] = bgra[0];
            out[3] = bgra[3];
        });
    }

    std::unique_ptr<AeTimeline> m_timeline;
};

struct PlaneRow
{
    const char *name;
    int padding;
    bool mirror;
};

class YuvPlanes : public YuvInputTest, public ::testing::WithParamInterface<PlaneRow>
{
};

TEST_P(YuvPlanes, LumaComesBackAsGreyInPlace)
{
    // Chroma 128 lies half a step above the exact middle of 127.5, which shifts a channel by less
    // than one step of 255, so the luma is expected back as grey.
    const Planes planes = makePlanes(16, 8, GetParam().padding, ramp, 128, 128);
    // A drawn frame returns 0, and so does refused input further below. The return value alone
    // does not tell them apart, which is why the pixels are compared.
    EXPECT_EQ(Render(planes, GetParam().mirror), 0.0f);
    const bool mirror = GetParam().mirror;
    EXPECT_TRUE(pictureMatches(Output(16, 8), [&](int x, int row, AeRgba &out) {
        // With the mirror flag, column 0 has to show the luma of column 15, which is 200 in the
        // upper half.
        const float grey = ramp(mirror ? 15 - x : x, row) / 255.0f;
        out = { grey, grey, grey, 1.0f };
        return true;
    }));
    const AeCameraValues &camera = m_timeline->Info()->camera;
    EXPECT_TRUE(camera.fromYuv);
    // Holds for the mirrored row as well: the flag given to RenderYUV does not show up in the
    // record's mirror value.
    EXPECT_EQ(camera.mirror, 0);
    EXPECT_EQ(m_timeline->Info()->outputWidth, 16);
    EXPECT_EQ(m_timeline->Info()->outputHeight, 8);
}

INSTANTIATE_TEST_SUITE_P(Table, YuvPlanes,
                         ::testing::Values(PlaneRow { "Tight", 0, false },
                                           PlaneRow { "PaddedRowsLeaveNoTrace", 5, false },
                                           PlaneRow { "Mirrored", 0, true }),
                         [](const ::testing::TestParamInfo<PlaneRow> &info) {
                             return info.param.name;
                         });

TEST_F(YuvInputTest, ChromaIsConvertedAtFullRange)
{
    // Y 81, Cb 90, Cr 240: a strong red at full range (BT.601 coefficients).
    const Planes planes = makePlanes(16, 8, 0, flat, 90, 240);
    // In steps of 255, Cb is 37.5 below the middle and Cr 112.5 above it. The formulas below then
    // give about 239 for red, 14 for green and 15 for blue, all within range, so no clamping
    // enters the comparison.
    Render(planes, false);
    const float y = 81.0f / 255.0f;
    const float cb = 90.0f / 255.0f - 0.5f;
    const float cr = 240.0f / 255.0f - 0.5f;
    const AeRgba red { y + 1.402f * cr, y - 0.344f * cb - 0.714f * cr, y + 1.772f * cb, 1.0f };
    EXPECT_TRUE(pictureMatches(
        Output(16, 8),
        [&](int, int, AeRgba &out) {
            out = red;
            return true;
        },
        3));
}

TEST_F(YuvInputTest, ANewSizeIsTakenOnTheNextCall)
{
    // This first frame makes the timeline work at 16 x 8, so that the next call is a real change
    // of size on the same object.
    Render(makePlanes(16, 8, 0, ramp, 128, 128), false);
    // Not below 8 rows: the transform's projection puts smaller pictures before its near plane.
    const Planes other = makePlanes(11, 10, 2, flat, 128, 128);
    // The odd width and the padding are tested together here: luma rows are 13 bytes apart and
    // chroma rows 8, of which 6 are samples.
    Render(other, false);
    EXPECT_TRUE(pictureMatches(Output(11, 10), [&](int, int, AeRgba &out) {
        out = { 81.0f / 255.0f, 81.0f / 255.0f, 81.0f / 255.0f, 1.0f };
        return true;
    }));
}

TEST_F(YuvInputTest, RefusedInputAndNoConversionEffect)
{
    const Planes planes = makePlanes(16, 8, 0, ramp, 128, 128);
    EXPECT_EQ(
        m_timeline->RenderYUV(nullptr, planes.u.data(), planes.v.data(), 16, 8, 8, 16, 8, false),
        0.0f);
    // Strides shorter than a row of their plane would read past the caller's planes.
    struct StrideRow
    {
        const char *why;
        int strideY, strideU, strideV, width;
    };
    // At width 16 a chroma row needs 8 bytes, so 7 is refused. Width 15 also needs (15 + 1) / 2 =
    // 8, which a half rounded down to 7 would wrongly accept.
    for (const StrideRow &row : { StrideRow { "luma shorter than a row", 15, 8, 8, 16 },
                                  StrideRow { "U shorter than half a row", 16, 7, 8, 16 },
                                  StrideRow { "V shorter than half a row", 16, 8, 7, 16 },
                                  StrideRow { "odd width rounds the half up", 16, 7, 8, 15 },
                                  StrideRow { "no chroma row", 16, 0, 8, 16 } }) {
        EXPECT_EQ(m_timeline->RenderYUV(planes.y.data(), planes.u.data(), planes.v.data(),
                                        row.strideY, row.strideU, row.strideV, row.width, 8, false),
                  0.0f)
            << row.why;
        // The empty read-back is the actual proof of refusal, since a successful call returns 0
        // too.
        EXPECT_TRUE(m_timeline->ReadbackPixels().empty()) << row.why << ": nothing drawn";
    }
    EXPECT_TRUE(m_timeline->ReadbackPixels().empty());

    AeTimeline bare(true, false, nullptr);
    EXPECT_EQ(
        bare.RenderYUV(planes.y.data(), planes.u.data(), planes.v.data(), 16, 8, 8, 16, 8, false),
        0.0f)
        << "no record";

    // This timeline is loaded while the catalogue is still filled, so loading succeeds and only
    // the render call meets the empty catalogue. The result is then -1, distinct from the 0 for
    // refused input.
    AeTimeline other(true, false, nullptr);
    ASSERT_GT(other.LoadTemplate("", kCameraTemplate, nullptr, false, false, false, nullptr, 0, 0),
              0);
    clearEffectCatalog();
    EXPECT_EQ(
        other.RenderYUV(planes.y.data(), planes.u.data(), planes.v.data(), 16, 8, 8, 16, 8, false),
        -1.0f);
    // The local timeline is not covered by the fixture's TearDown, so it is released here in the
    // same order, GL resources first.
    other.ReleaseGL();
    other.Clear();
}

} // namespace
