// Filter effects rendered on a software GL context and compared, pixel by pixel, with a
// CPU evaluation of each filter's formula (within 2/255).
#include "AeGLTestFixture.h"

#include "effects/AeCropEffect.h"
#include "effects/AeEffectGuids.h"
#include "effects/AeEmbossEffect.h"
#include "effects/AeTransCropEffect.h"
#include "effects/AeTransformEffect.h"
#include "engine/AeBaseEffectGL.h"
#include "engine/AeEffectCatalog.h"
#include "engine/AeFrameBuffer.h"
#include "engine/AeGLUtils.h"
#include "engine/AeMatrix.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

using namespace AE_TL;

namespace {

// Draws single effects into small off-screen targets and compares the pixels read back with the
// same formula worked out on the CPU. A test uploads a generated picture, creates an effect by its
// identifier, sets numbered properties, calls InitializeGL and passes the effect to Render, which
// returns the target's contents. The expected side is a function from pixel position to colour;
// for the plain transforms TransformExpectation builds it, mapping pixels back into the quad with
// quadCoordinates. Properties are set ahead of InitializeGL, and what an index means depends on
// the effect. Emboss is also compared byte for byte with a second GL drawing, LinearEmboss.
struct Float2
{
    float a;
    float b;
};

// Wraps a value in a property record and passes it on. The record holds the byte size of T and a
// pointer to the caller's value, so T must have exactly the layout that the type constant stands
// for: Float2 gives 8 bytes for AePropPoint2, int32_t gives 4 for AePropInt.
template<typename T>
bool setProperty(AeEffectInterface &effect, int index, int type, const T &value)
{
    const AePropData record { false, type, static_cast<int32_t>(sizeof(T)),
                              const_cast<T *>(&value) };
    return effect.SetProperty(index, &record);
}

// A gentle gradient: neighbouring texels differ by little, so half-texel sampling
// differences stay far inside the tolerance while any misplacement shows.
AeCpuPicture smoothPicture(int w, int h, uint8_t alpha = 255)
{
    // Red runs from 20 in the left column to 220 in the right one and green does the same over the
    // rows, so a mirrored or turned result cannot match. Dividing by w - 1 and h - 1 needs at
    // least two pixels each way.
    return AeCpuPicture::Make(w, h, [=](int x, int y, uint8_t *p) {
        // Colours are stored premultiplied: with alpha 128 the scale is about 0.502, so blue 128
        // is written as 64 and no channel exceeds the alpha.
        const float scale = alpha / 255.0f;
        p[0] = static_cast<uint8_t>(std::lround((20 + x * 200.0f / (w - 1)) * scale));
        p[1] = static_cast<uint8_t>(std::lround((20 + y * 200.0f / (h - 1)) * scale));
        p[2] = static_cast<uint8_t>(std::lround(128 * scale));
        p[3] = alpha;
    });
}

// Strong contrast between neighbours, for the filters that read neighbours.
AeCpuPicture busyPicture(int w, int h)
{
    return AeCpuPicture::Make(w, h, [](int x, int y, uint8_t *p) {
        p[0] = static_cast<uint8_t>((x * 53 + y * 17) % 256);
        p[1] = static_cast<uint8_t>((x * x + 3 * y) % 256);
        p[2] = static_cast<uint8_t>((y * 29) % 256);
        p[3] = 255;
    });
}

constexpr float kDegreesToRadians = 0.017453292f;

// Where the transformed quad lands, in pixels from the target's centre (y up).
struct QuadPlacement
{
    float tx = 0;
    float ty = 0;
    float halfWidth = 100;
    float halfHeight = 100;
    float clockwiseDegrees = 0;
    // Measured in half sizes, not pixels: anchor 0.5 with a half width of 30 moves the quad's
    // centre 15 pixels along its own x axis.
    float anchorX = 0;
    float anchorY = 0;
    float shrink = 1; // perspective factor of a plane moved away from the viewer
};

// Quad coordinates (-1..1) of the output pixel's centre.
void quadCoordinates(const QuadPlacement &g, int width, int height, int x, int y, float &qx,
                     float &qy)
{
    // Undoes the placement step by step: perspective first, then the shift, the turn, the scale
    // and the anchor. Taking the shift off first would divide it by the perspective factor too.
    // The 0.5 picks the pixel's centre: in a 256 pixel wide target, pixel 28 lies at 28.5 - 128 =
    // -99.5, which a half width of 100 turns into -0.995, just inside the quad.
    float px = (x + 0.5f - width / 2.0f) / g.shrink - g.tx;
    float py = (y + 0.5f - height / 2.0f) / g.shrink - g.ty;
    const float c = std::cos(g.clockwiseDegrees * kDegreesToRadians);
    const float s = std::sin(g.clockwiseDegrees * kDegreesToRadians);
    // Turns the point back by the angle. At 90 degrees this gives rx = -py and ry = px, so a pixel
    // to the right of the centre reads the quad's +y side, which is a clockwise turn with y
    // pointing up.
    const float rx = c * px - s * py;
    const float ry = s * px + c * py;
    qx = rx / g.halfWidth - g.anchorX;
    qy = ry / g.halfHeight - g.anchorY;
}

// Gives each test a freshly registered effect catalogue. The catalogue is reached through free
// functions and so outlives a single test; it is cleared before registering and again before the
// base fixture is torn down.
class AeFilterTest : public AeGLTest
{
protected:
    void SetUp() override
    {
        AeGLTest::SetUp();
        clearEffectCatalog();
        registerEffectCatalog();
    }
    void TearDown() override
    {
        clearEffectCatalog();
        AeGLTest::TearDown();
    }

    GLuint Upload(const AeCpuPicture &picture)
    {
        const GLuint texture = MakeTexture(picture);
        m_textures.push_back(texture);
        return texture;
    }

    std::unique_ptr<AeEffectInterface> Make(const char *guid, int width, int height)
    {
        std::unique_ptr<AeEffectInterface> effect(createEffectById(guid, AeEffectLookup::Perform));
        EXPECT_TRUE(effect) << guid;
        return effect;
    }

    // Draws the effect into a fresh target cleared to clear and reads it back.
    AeCpuPicture Render(AeEffectInterface &effect, GLuint input, int width, int height,
                        AeRgba clear = { 0, 0, 0, 0 }, int texCoordSet = 2)
    {
        AeFrameBuffer target;
        EXPECT_TRUE(target.InitializeGL(width, height, AeDepth::None, AeStencil::None));
        // Bind clears with whatever clear colour GL holds at that moment, so the colour has to be
        // set before it.
        glClearColor(clear.r, clear.g, clear.b, clear.a);
        target.Bind(AeClear::Clear);
        effect.Render(input, 0, texCoordSet, 0);
        // Read while the target is still bound; after Unbind the pixels would come from the
        // framebuffer that was bound before.
        AeCpuPicture out = ReadBack(width, height);
        target.Unbind();
        target.ReleaseGL();
        glClearColor(0, 0, 0, 0);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        return out;
    }

    // Expected picture of a transformed quad over a cleared target; pixels within
    // 1.5 pixels of the quad's outline are not checked.
    AeExpectedPixel TransformExpectation(const AeCpuPicture &input, const QuadPlacement &g,
                                         int width, int height, float alpha,
                                         bool softenEdges = false)
    {
        // Captures by value, so the returned function carries its own picture and placement and
        // stays usable after the arguments are gone. Its result tells the comparison whether the
        // pixel counts; false leaves it out.
        return [=](int x, int y, AeRgba &want) {
            float qx = 0;
            float qy = 0;
            quadCoordinates(g, width, height, x, y, qx, qy);
            // Turns 1.5 target pixels into quad units. With a half width of 100 the margin is
            // 0.015; perspective makes the quad cover fewer pixels, so the margin grows. The
            // absolute value keeps it positive for mirrored quads, whose half width is negative.
            const float marginX = 1.5f / (g.shrink * std::fabs(g.halfWidth));
            const float marginY = 1.5f / (g.shrink * std::fabs(g.halfHeight));
            const float outX = std::fabs(qx) - 1.0f;
            const float outY = std::fabs(qy) - 1.0f;
            // Tested before the outline band, so a pixel clearly outside in one direction is still
            // checked when the other direction lies near an edge.
            if (outX > marginX || outY > marginY) {
                want = { 0, 0, 0, 0 };
                return true;
            }
            if (outX > -marginX || outY > -marginY) {
                return false;
            }
            const float u = (qx + 1.0f) / 2.0f;
            const float v = (qy + 1.0f) / 2.0f;
            const AeRgba s = input.Sample(u, v);
            float e = 1.0f;
            if (softenEdges) {
                // The ramp is two pixels wide: u spans 2 * halfWidth pixels, so 1 / halfWidth is
                // two of them. With a half width of 40, a pixel centre 1.5 pixels inside has u =
                // 0.01875 and e = 0.01875 / 0.025 = 0.75. The nearest of the four sides decides.
                const float stepU = 1.0f / std::fabs(g.halfWidth);
                const float stepV = 1.0f / std::fabs(g.halfHeight);
                e = std::min(std::min(u, 1 - u) / stepU, std::min(v, 1 - v) / stepV);
                e = std::min(std::max(e, 0.0f), 1.0f);
            }
            // Opacity and edge factor scale alpha together with the colours because the picture is
            // premultiplied. Nothing of the background is added, as Render clears to transparent
            // black by default.
            const float k = alpha * e;
            want = { s.r * k, s.g * k, s.b * k, s.a * k };
            return true;
        };
    }
};

} // namespace

TEST_F(AeFilterTest, TransformWithDefaultsDrawsA200PixelQuadAtFullOpacity)
{
    const AeCpuPicture input = smoothPicture(200, 200);
    const GLuint texture = Upload(input);
    auto effect = Make(kGuidTransform, 256, 256);
    ASSERT_TRUE(effect->InitializeGL(false, 256, 256));
    const AeCpuPicture out = Render(*effect, texture, 256, 256);
    // The comparison leaves out the outline, where pixel 28 sits 0.005 quad units inside and so
    // within the 0.015 margin. The alpha checks after it fix the exact edge: 128 - 100 = 28 is the
    // first covered column.
    EXPECT_TRUE(pictureMatches(out, TransformExpectation(input, QuadPlacement(), 256, 256, 1.0f)));
    // Its outline: pixels 28 and 227 are inside, 27 and 228 outside.
    EXPECT_EQ(out.At(28, 128)[3], 255);
    EXPECT_EQ(out.At(227, 128)[3], 255);
    EXPECT_EQ(out.At(27, 128)[3], 0);
    EXPECT_EQ(out.At(128, 228)[3], 0);
    effect->ReleaseGL();
}

TEST_F(AeFilterTest, TransformPlacesScalesRotatesAndFades)
{
    const AeCpuPicture input = smoothPicture(64, 64);
    const GLuint texture = Upload(input);
    struct Row
    {
        const char *name;
        const char *guid;
        Float2 position;
        Float2 halfSize;
        float rotationZ;
        Float2 anchor;
        int32_t opacity;
        float extraShiftX;
        float extraShiftY;
    };
    const Row rows[] = {
        { "moved and faded", kGuidTransform, { 20, -10 }, { 40, 30 }, 0, { 0, 0 }, 50, 0, 0 },
        { "mirrored by a negative width",
          kGuidTransform,
          { 0, 0 },
          { -40, 40 },
          0,
          { 0, 0 },
          100,
          0,
          0 },
        { "turned a quarter clockwise",
          kGuidTransform,
          { 0, 0 },
          { 40, 20 },
          90,
          { 0, 0 },
          100,
          0,
          0 },
        { "anchored off centre", kGuidTransform, { 0, 0 }, { 30, 30 }, 0, { 0.5f, 0 }, 100, 0, 0 },
        { "extra matrix in front", kGuidTransform, { 0, 0 }, { 30, 30 }, 0, { 0, 0 }, 100, 10, 5 },
        { "sticker turned and moved",
          kGuidTransformSticker,
          { 10, 10 },
          { 30, 40 },
          30,
          { 0, 0 },
          100,
          0,
          0 },
        { "crop variant without a window",
          kGuidTransformCrop,
          { -8, 4 },
          { 30, 30 },
          0,
          { 0, 0 },
          100,
          0,
          0 },
    };
    for (const Row &row : rows) {
        auto effect = Make(row.guid, 128, 128);
        // Indices of these transform effects: 1 extra matrix, 2 position, 3 anchor, 4 half size, 5
        // rotation in degrees, 6 opacity in percent.
        ASSERT_TRUE(setProperty(*effect, 2, AePropPoint2, row.position)) << row.name;
        ASSERT_TRUE(setProperty(*effect, 3, AePropPoint2, row.anchor));
        ASSERT_TRUE(setProperty(*effect, 4, AePropPoint2, row.halfSize));
        ASSERT_TRUE(setProperty(*effect, 5, AePropFloat, row.rotationZ));
        ASSERT_TRUE(setProperty(*effect, 6, AePropInt, row.opacity));
        if (row.extraShiftX != 0 || row.extraShiftY != 0) {
            AeMatrix4 extra;
            matrixSetIdentity(extra);
            matrixSetTranslationXY(extra, row.extraShiftX, row.extraShiftY);
            ASSERT_TRUE(setProperty(*effect, 1, AePropMatrix, extra));
        }
        ASSERT_TRUE(effect->InitializeGL(false, 128, 128));
        const AeCpuPicture out = Render(*effect, texture, 128, 128);
        QuadPlacement g;
        // Both shifts add up in pixels. The row with the extra matrix shows that its shift is not
        // scaled by the half size: 10 moves the quad by 10 pixels, not by 300.
        g.tx = row.position.a + row.extraShiftX;
        g.ty = row.position.b + row.extraShiftY;
        g.halfWidth = row.halfSize.a;
        g.halfHeight = row.halfSize.b;
        g.clockwiseDegrees = row.rotationZ;
        g.anchorX = row.anchor.a;
        g.anchorY = row.anchor.b;
        EXPECT_TRUE(
            pictureMatches(out, TransformExpectation(input, g, 128, 128, row.opacity * 0.01f)))
            << row.name;
        effect->ReleaseGL();
    }
}

TEST_F(AeFilterTest, Transform3DMovesTheQuadAwayFromTheViewer)
{
    const AeCpuPicture input = smoothPicture(64, 64);
    const GLuint texture = Upload(input);
    auto effect = Make(kGuidTransform3D, 128, 128);
    const float position[3] = { 0, 0, 100 };
    // The record is built by hand with 12 bytes, three floats; the third, 100, pushes the plane
    // away from the viewer.
    const AePropData record { false, AePropPoint3, 12, const_cast<float *>(position) };
    ASSERT_TRUE(effect->SetProperty(2, &record));
    ASSERT_TRUE(setProperty(*effect, 4, AePropPoint2, Float2 { 50, 50 }));
    ASSERT_TRUE(effect->InitializeGL(false, 128, 128));
    const AeCpuPicture out = Render(*effect, texture, 128, 128);
    // The plane z = 0 lies at distance (h / 2) / tan(20 degrees) from the eye.
    const float distance = 64.0f / std::tan(0.6981317f / 2.0f);
    QuadPlacement g;
    g.halfWidth = 50;
    g.halfHeight = 50;
    g.shrink = distance / (distance + 100.0f);
    EXPECT_TRUE(pictureMatches(out, TransformExpectation(input, g, 128, 128, 1.0f)));
    EXPECT_EQ(out.At(64 - 45, 64)[3], 0); // smaller than 50 pixels each way
    effect->ReleaseGL();
}

TEST_F(AeFilterTest, TransformFollowsANewSizeAndSoftensEdges)
{
    const AeCpuPicture input = smoothPicture(64, 64);
    const GLuint texture = Upload(input);
    auto effect = Make(kGuidTransform, 256, 256);
    ASSERT_TRUE(effect->InitializeGL(false, 256, 256));
    // A second call answers false but rebuilds the projection for the new size.
    EXPECT_FALSE(effect->InitializeGL(false, 128, 128));
    AeCpuPicture out = Render(*effect, texture, 128, 128);
    // The default quad reaches 100 pixels from the centre and overfills this target, which ends at
    // 64. A projection still made for 256 would draw it at half size, 50 pixels each way, and
    // leave a clear border.
    EXPECT_TRUE(pictureMatches(out, TransformExpectation(input, QuadPlacement(), 128, 128, 1.0f)));
    effect->ReleaseGL();

    auto soft = Make(kGuidTransform, 128, 128);
    ASSERT_TRUE(setProperty(*soft, 4, AePropPoint2, Float2 { -40, 30 }));
    // Index 9 switches soft edges on for this effect; the YUV and crop variants use the same index
    // for other things.
    ASSERT_TRUE(setProperty(*soft, 9, AePropInt, int32_t(1)));
    ASSERT_TRUE(soft->InitializeGL(false, 128, 128));
    out = Render(*soft, texture, 128, 128);
    QuadPlacement g;
    g.halfWidth = -40;
    g.halfHeight = 30;
    EXPECT_TRUE(pictureMatches(out, TransformExpectation(input, g, 128, 128, 1.0f, true)));
    soft->ReleaseGL();
}

TEST_F(AeFilterTest, TransformYuvConvertsPlanesByColourSpace)
{
    constexpr int kSize = 64;
    std::vector<uint8_t> luma(kSize * kSize);
    std::vector<uint8_t> planeU(kSize * kSize);
    std::vector<uint8_t> planeV(kSize * kSize);
    std::vector<uint8_t> planeUV(kSize * kSize * 2);
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            const int i = y * kSize + x;
            // Luma varies by column and chroma by row, so swapped planes or axes change the
            // result. The values stay within a byte: luma runs from 16 to 205, U from 64 to 190
            // and V from 200 down to 74.
            luma[i] = static_cast<uint8_t>(16 + x * 3);
            planeU[i] = static_cast<uint8_t>(64 + y * 2);
            planeV[i] = static_cast<uint8_t>(200 - y * 2);
            planeUV[2 * i] = planeU[i];
            planeUV[2 * i + 1] = planeV[i];
        }
    }
    const GLuint lumaTexture = MakePlaneTexture(luma, kSize, kSize, 1);
    const GLuint uTexture = MakePlaneTexture(planeU, kSize, kSize, 1);
    const GLuint vTexture = MakePlaneTexture(planeV, kSize, kSize, 1);
    const GLuint uvTexture = MakePlaneTexture(planeUV, kSize, kSize, 2);
    m_textures.insert(m_textures.end(), { lumaTexture, uTexture, vTexture, uvTexture });

    const struct
    {
        const char *guid;
        int32_t colourSpace;
        float lumaOffset;
    } rows[] = {
        { kGuidTransformYuv, 1, 0.0625f }, { kGuidTransformYuv, 2, 0.0f },
        { kGuidTransformYuv, 0, 0.0f },    { kGuidTransformYuvEx, 1, 0.0625f },
        { kGuidTransformYuvEx, 7, 0.0f },
    };
    for (const auto &row : rows) {
        auto effect = Make(row.guid, kSize, kSize);
        // A half size of 32 covers the 64 pixel target exactly, so each pixel reads one texel
        // without its neighbours.
        ASSERT_TRUE(setProperty(*effect, 4, AePropPoint2, Float2 { 32, 32 }));
        ASSERT_TRUE(setProperty(*effect, 9, AePropInt, row.colourSpace));
        // Compares the text, not the pointers. One effect takes U at index 10 and V at 11, the
        // other a single interleaved texture at 10. Texture names travel as integer properties,
        // while the luma plane is the ordinary render input.
        if (std::string(row.guid) == kGuidTransformYuv) {
            ASSERT_TRUE(setProperty(*effect, 10, AePropInt, static_cast<int32_t>(uTexture)));
            ASSERT_TRUE(setProperty(*effect, 11, AePropInt, static_cast<int32_t>(vTexture)));
        } else {
            ASSERT_TRUE(setProperty(*effect, 10, AePropInt, static_cast<int32_t>(uvTexture)));
        }
        ASSERT_TRUE(effect->InitializeGL(false, kSize, kSize));
        const AeCpuPicture out = Render(*effect, lumaTexture, kSize, kSize);
        const float *m = getYUVMatrix(row.colourSpace);
        EXPECT_TRUE(pictureMatches(out,
                                   [&](int x, int y, AeRgba &want) {
                                       const int i = y * kSize + x;
                                       const float yy = luma[i] / 255.0f - row.lumaOffset;
                                       const float u = planeU[i] / 255.0f - 0.5f;
                                       const float v = planeV[i] / 255.0f - 0.5f;
                                       // The matrix is stored by columns, so red takes elements 0,
                                       // 3 and 6; taking 0, 1 and 2 instead would apply the
                                       // transposed matrix.
                                       want = { m[0] * yy + m[3] * u + m[6] * v,
                                                m[1] * yy + m[4] * u + m[7] * v,
                                                m[2] * yy + m[5] * u + m[8] * v, 1.0f };
                                       return true;
                                   }))
            << row.guid << " colour space " << row.colourSpace;
        effect->ReleaseGL();
    }
}

TEST_F(AeFilterTest, TransformCropReplacesTheWindowWithoutBlending)
{
    constexpr int kSize = 64;
    // Alpha 128 makes the two possible outcomes differ: a blended pixel would keep about half of
    // the grey behind it, roughly 0.2 more in each channel, while a replaced one equals the input
    // texel.
    const AeCpuPicture input = smoothPicture(kSize, kSize, 128);
    const GLuint texture = Upload(input);
    auto effect = Make(kGuidTransformCrop, kSize, kSize);
    ASSERT_TRUE(setProperty(*effect, 4, AePropPoint2, Float2 { 32, 32 }));
    ASSERT_TRUE(setProperty(*effect, 9, AePropPoint2, Float2 { 0.5f, 0.5f }));
    ASSERT_TRUE(effect->InitializeGL(false, kSize, kSize));
    const AeRgba grey { 0.4f, 0.4f, 0.4f, 0.4f };
    const AeCpuPicture out = Render(*effect, texture, kSize, kSize, grey);
    EXPECT_TRUE(pictureMatches(out, [&](int x, int y, AeRgba &want) {
        // Columns 16 to 47 are the middle half of 64. The window limits the columns here and spans
        // the full height.
        want = (x >= 16 && x < 48) ? input.Texel(x, y) : grey;
        return true;
    }));
    effect->ReleaseGL();
}

TEST_F(AeFilterTest, TransCropShowsTheMiddleInPlaceOverWhatWasThere)
{
    constexpr int kSize = 64;
    const AeCpuPicture input = smoothPicture(kSize, kSize, 128);
    const GLuint texture = Upload(input);
    auto effect = Make(kGuidTransCrop, kSize, kSize);
    ASSERT_TRUE(setProperty(*effect, 1, AePropPoint2, Float2 { 0.5f, 0.5f }));
    ASSERT_TRUE(setProperty(*effect, 2, AePropPoint2, Float2 { 1, 1 }));
    ASSERT_TRUE(effect->InitializeGL(false, kSize, kSize));
    const AeRgba grey { 0.4f, 0.4f, 0.4f, 0.4f };
    // Set 2 reads the picture's rows in target order and set 0 reads them reversed, hence row
    // kSize - 1 - y below.
    for (int set : { 2, 0 }) {
        const AeCpuPicture out = Render(*effect, texture, kSize, kSize, grey, set);
        EXPECT_TRUE(pictureMatches(out,
                                   [&](int x, int y, AeRgba &want) {
                                       if (x < 16 || x >= 48) {
                                           want = grey;
                                           return true;
                                       }
                                       const AeRgba s
                                           = input.Texel(x, set == 0 ? kSize - 1 - y : y);
                                       // Premultiplied source-over: the input alpha of 128 / 255
                                       // leaves 0.498 of the grey, so about 0.199 is added to each
                                       // channel. The texel keeps its own column because the
                                       // middle is neither moved nor stretched.
                                       const float keep = 1.0f - s.a;
                                       want = { s.r + grey.r * keep, s.g + grey.g * keep,
                                                s.b + grey.b * keep, s.a + grey.a * keep };
                                       return true;
                                   }))
            << "coordinate set " << set;
    }
    effect->ReleaseGL();
}

TEST_F(AeFilterTest, CropStretchesAWindowOverTheTarget)
{
    constexpr int kSize = 64;
    const AeCpuPicture input = smoothPicture(kSize, kSize);
    const GLuint texture = Upload(input);
    auto effect = Make(kGuidCrop, kSize, kSize);
    // Index 1 is the window's corner and index 2 its size, both as fractions of the picture, so u
    // runs from 0.25 to 0.75.
    ASSERT_TRUE(setProperty(*effect, 1, AePropPoint2, Float2 { 0.25f, 0 }));
    ASSERT_TRUE(setProperty(*effect, 2, AePropPoint2, Float2 { 0.5f, 1 }));
    ASSERT_TRUE(effect->InitializeGL(false, kSize, kSize));
    const AeCpuPicture out = Render(*effect, texture, kSize, kSize);
    EXPECT_TRUE(pictureMatches(out, [&](int x, int y, AeRgba &want) {
        const float u = (x + 0.5f) / kSize;
        const float v = (y + 0.5f) / kSize;
        // Column 0 has u = 0.0078 and reads at 0.2539, which is 16.25 texels from the left edge
        // and not a texel centre, hence Sample and not Texel.
        want = input.Sample(u * 0.5f + 0.25f, v);
        return true;
    }));
    effect->ReleaseGL();
}

TEST_F(AeFilterTest, EmbossMixesTheNeighbourDifference)
{
    constexpr int kSize = 64;
    const AeCpuPicture input = busyPicture(kSize, kSize);
    const GLuint texture = Upload(input);
    const struct
    {
        float angle;
        float distance;
        float strength;
        // Offset in whole texels, worked out by hand from angle and distance: 0 degrees points to
        // larger x, 90 to larger y. The neighbour then falls on a texel centre and no
        // interpolation enters the expected value.
        int dx;
        int dy;
    } rows[] = { { 0, 2, 30, 2, 0 }, { 90, 3, -10, 0, 3 }, { 180, 1, 0, -1, 0 } };
    for (const auto &row : rows) {
        auto effect = Make(kGuidEmboss, kSize, kSize);
        ASSERT_TRUE(setProperty(*effect, 1, AePropFloat, row.angle));
        ASSERT_TRUE(setProperty(*effect, 2, AePropFloat, row.distance));
        ASSERT_TRUE(setProperty(*effect, 3, AePropFloat, row.strength));
        ASSERT_TRUE(effect->InitializeGL(false, kSize, kSize));
        const AeCpuPicture out = Render(*effect, texture, kSize, kSize);
        // The strengths 30, -10 and 0 give mixes of 0.5, 0.1 and 0.2.
        const float alpha = row.strength * 0.01f + 0.2f;
        EXPECT_TRUE(pictureMatches(
            out,
            [&](int x, int y, AeRgba &want) {
                const AeRgba c0 = input.Texel(x, y);
                const AeRgba c1 = input.Texel(x + row.dx, y + row.dy); // clamped to the edge
                const float e[3]
                    = { std::fabs(c0.r - c1.r), std::fabs(c0.g - c1.g), std::fabs(c0.b - c1.b) };
                want = { c0.r + (e[0] - c0.r) * alpha, c0.g + (e[1] - c0.g) * alpha,
                         c0.b + (e[2] - c0.b) * alpha, c0.a + (1.0f - c0.a) * alpha };
                return true;
            }))
            << "angle " << row.angle;
        effect->ReleaseGL();
    }
}

// EMBOSS as it drew with both reads through the texture's own (linear) filtering: the
// reference for the draw that reads the pixel's own texel through a nearest sampler.
class LinearEmboss : public AeBaseEffectGL
{
public:
    LinearEmboss(float angle, float distance, float strength)
        : AeBaseEffectGL("linear emboss")
        , m_angle(angle)
        , m_distance(distance)
        , m_strength(strength)
    {
        // Set in the constructor so that the text is in place before InitializeGL is called.
        // uTextureSize holds the offset to the neighbour in texture coordinates, not a size.
        m_fragmentShader = "precision highp float;\n"
                           "varying highp vec2 vTextureCoord;\n"
                           "uniform sampler2D uTexture;\n"
                           "uniform vec2 uTextureSize;\n"
                           "uniform float uAlpha;\n"
                           "void main()\n"
                           "{\n"
                           "    vec4 color = texture2D(uTexture, vTextureCoord);\n"
                           "    vec3 neighbour = texture2D(uTexture, vTextureCoord + "
                           "uTextureSize).rgb;\n"
                           "    vec3 e = clamp(abs(color.rgb - neighbour), 0.0, 1.0);\n"
                           "    gl_FragColor = mix(color, vec4(e, 1.0), uAlpha);\n"
                           "}\n";
    }
    void BindInputTexture(uint32_t texture, uint32_t secondTexture) override
    {
        // The base call comes first: glUniform acts on the program in use, so the calls below
        // depend on this one being current by then.
        AeBaseEffectGL::BindInputTexture(texture, secondTexture);
        float du = 0.0f;
        float dv = 0.0f;
        // Offset and mix come from the shared helpers embossOffset and embossMix, so this drawing
        // is a reference for how the texture is read, not for the formula.
        // EmbossMixesTheNeighbourDifference checks the formula with its own numbers.
        embossOffset(m_angle, m_distance, m_width, m_height, du, dv);
        glUniform1f(glGetUniformLocation(m_program, "uAlpha"), embossMix(m_strength));
        glUniform2f(glGetUniformLocation(m_program, "uTextureSize"), du, dv);
    }

private:
    float m_angle;
    float m_distance;
    float m_strength;
};

struct EmbossReadRow
{
    const char *name;
    float angle;
    float distance;
    float strength;
    int pictureWidth;
    int pictureHeight;
    int targetWidth;
    int targetHeight;
    int texCoordSet;
};

class EmbossReads : public AeFilterTest, public ::testing::WithParamInterface<EmbossReadRow>
{
};

// The pixel's own texel read nearest gives exactly what the linear read gave; a picture
// of another size than the target is read linearly at both places as before.
TEST_P(EmbossReads, DrawExactlyWhatTwoLinearReadsDraw)
{
    const EmbossReadRow &row = GetParam();
    const GLuint texture = Upload(busyPicture(row.pictureWidth, row.pictureHeight));
    auto effect = Make(kGuidEmboss, row.targetWidth, row.targetHeight);
    ASSERT_TRUE(setProperty(*effect, 1, AePropFloat, row.angle));
    ASSERT_TRUE(setProperty(*effect, 2, AePropFloat, row.distance));
    ASSERT_TRUE(setProperty(*effect, 3, AePropFloat, row.strength));
    ASSERT_TRUE(effect->InitializeGL(false, row.targetWidth, row.targetHeight));
    LinearEmboss reference(row.angle, row.distance, row.strength);
    ASSERT_TRUE(reference.InitializeGL(false, row.targetWidth, row.targetHeight));
    const AeCpuPicture got = Render(*effect, texture, row.targetWidth, row.targetHeight,
                                    { 0, 0, 0, 0 }, row.texCoordSet);
    const AeCpuPicture want = Render(reference, texture, row.targetWidth, row.targetHeight,
                                     { 0, 0, 0, 0 }, row.texCoordSet);
    ASSERT_EQ(got.rgba.size(), want.rgba.size());
    int differing = 0;
    // Stops after three differing pixels to keep the output short; both loop conditions test the
    // count, so the outer loop ends too.
    for (int y = 0; y < row.targetHeight && differing < 3; ++y) {
        for (int x = 0; x < row.targetWidth && differing < 3; ++x) {
            const uint8_t *g = got.At(x, y);
            const uint8_t *w = want.At(x, y);
            // Byte equality of the four channels, without the tolerance of the CPU comparisons,
            // because both pictures are drawn by the same GL.
            if (!std::equal(g, g + 4, w)) {
                ++differing;
                ADD_FAILURE() << "at (" << x << ", " << y << "): " << int(g[0]) << "," << int(g[1])
                              << "," << int(g[2]) << "," << int(g[3]) << " against " << int(w[0])
                              << "," << int(w[1]) << "," << int(w[2]) << "," << int(w[3]);
            }
        }
    }
    effect->ReleaseGL();
    reference.ReleaseGL();
}

INSTANTIATE_TEST_SUITE_P(
    Table, EmbossReads,
    ::testing::Values(EmbossReadRow { "diagonalNeighbour", 45, 2, 30, 64, 48, 64, 48, 2 },
                      EmbossReadRow { "rowsReversed", 30, 1.5f, 50, 64, 48, 64, 48, 0 },
                      EmbossReadRow { "mirrored", 120, 3.25f, 0, 40, 40, 40, 40, 1 },
                      EmbossReadRow { "oddSizeFarNeighbour", 200, 5.3f, 10, 37, 23, 37, 23, 2 },
                      EmbossReadRow { "stretchedPicture", 45, 2, 30, 32, 24, 64, 48, 2 }),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(AeFilterTest, IdentitySettingsLeaveThePictureUnchanged)
{
    constexpr int kSize = 64;
    const AeCpuPicture input = busyPicture(kSize, kSize);
    const GLuint texture = Upload(input);
    const struct
    {
        const char *name;
        const char *guid;
        bool fullQuad; // the transform family needs its quad to cover the target
        // Zero leaves the property unset. At -20 the mix is -0.2 + 0.2 = 0, so nothing of the
        // difference enters the picture.
        float embossStrength;
    } rows[] = {
        { "BASE", kGuidBase, false, 0 },
        { "TRANSFORM", kGuidTransform, true, 0 },
        { "TRANSFORM3D", kGuidTransform3D, true, 0 },
        { "TRANSFORMSTICKER", kGuidTransformSticker, true, 0 },
        { "TRANSFORMCROP", kGuidTransformCrop, true, 0 },
        { "TRANSCROP", kGuidTransCrop, false, 0 },
        { "CROP", kGuidCrop, false, 0 },
        { "EMBOSS at no strength", kGuidEmboss, false, -20 },
    };
    for (const auto &row : rows) {
        auto effect = Make(row.guid, kSize, kSize);
        // The default quad is 200 pixels wide and would magnify the 64 pixel picture; a half size
        // of 32 maps it one to one.
        if (row.fullQuad) {
            ASSERT_TRUE(setProperty(*effect, 4, AePropPoint2, Float2 { 32, 32 }));
        }
        if (row.embossStrength != 0) {
            ASSERT_TRUE(setProperty(*effect, 3, AePropFloat, row.embossStrength));
        }
        ASSERT_TRUE(effect->InitializeGL(false, kSize, kSize)) << row.name;
        const AeCpuPicture out = Render(*effect, texture, kSize, kSize);
        EXPECT_TRUE(pictureMatches(
            out,
            [&](int x, int y, AeRgba &want) {
                want = input.Texel(x, y);
                return true;
            },
            1))
            << row.name;
        effect->ReleaseGL();
    }
}
