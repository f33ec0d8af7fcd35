// The dual colour lookup and the tone-curve filter on a software GL context, compared with
// CPU evaluations of their tables (within 2/255).  Tables and curve files are made here.
#include "AeGLTestFixture.h"

#include "effects/AeEffectGuids.h"
#include "engine/AeEffectCatalog.h"
#include "engine/AeFrameBuffer.h"
#include "engine/AeGLUtils.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

using namespace AE_TL;

namespace {

// At 32 pixels a side the largest value colours() writes is 31 * 8 = 248. A larger size would wrap
// its bytes and break the ramps.
constexpr int kW = 32;
constexpr int kH = 32;

// Red follows x, green follows y and blue mixes the two, so a swapped channel or axis shows up.
// Alpha is the same everywhere, and each test picks a value that tells whether alpha is kept or
// replaced.
AeCpuPicture colours(uint8_t alpha)
{
    return AeCpuPicture::Make(kW, kH, [=](int x, int y, uint8_t *p) {
        p[0] = static_cast<uint8_t>(x * 8);
        p[1] = static_cast<uint8_t>(y * 8);
        p[2] = static_cast<uint8_t>((x * 5 + y * 3) % 256);
        p[3] = alpha;
    });
}

uint8_t level(double value)
{
    // Rounds to the nearest byte and expects 0..1. Blue of tile 1 is 1 / 63 * 255 = 4.05, stored
    // as 4.
    return static_cast<uint8_t>(std::lround(value * 255.0));
}

// 8 x 8 tiles of 64 x 64: tile t holds blue t / 63, red and green by position.
AeCpuPicture tileTable(bool inverted)
{
    return AeCpuPicture::Make(512, 512, [=](int x, int y, uint8_t *p) {
        // Tiles count along a row first, then down. Pixel (70, 130) lies in tile 2 * 8 + 1 = 17,
        // whose blue is 17 / 63 * 255 = 68.8, stored as 69.
        const int tile = (y / 64) * 8 + x / 64;
        p[0] = level((x % 64) / 63.0);
        p[1] = level((y % 64) / 63.0);
        p[2] = level(tile / 63.0);
        // The flag sits in the loop condition, so an identity table skips the loop. Inverting
        // after the rounding makes the two tables exact complements.
        for (int c = 0; c < 3 && inverted; ++c) {
            p[c] = static_cast<uint8_t>(255 - p[c]);
        }
        p[3] = 255;
    });
}

// 16 slices of 16 x 16 side by side: slice s holds blue s / 15.
AeCpuPicture stripTable(bool inverted)
{
    return AeCpuPicture::Make(256, 16, [=](int x, int y, uint8_t *p) {
        // Pixel x = 35 is column 3 of slice 2: red 3 / 15 gives 51 and blue 2 / 15 gives 34.
        p[0] = level((x % 16) / 15.0);
        p[1] = level(y / 15.0);
        p[2] = level((x / 16) / 15.0);
        for (int c = 0; c < 3 && inverted; ++c) {
            p[c] = static_cast<uint8_t>(255 - p[c]);
        }
        p[3] = 255;
    });
}

AeRgba mix(const AeRgba &a, const AeRgba &b, float t)
{
    return { a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
             a.a + (b.a - a.a) * t };
}

// The two stages: the strip table (when given), then the tile table, each by strength.
AeRgba dualLookup(AeRgba c, const AeCpuPicture *strip, const AeCpuPicture *tile, float strength)
{
    // Without a tile table the strip and the strength are both ignored. The colour comes back as
    // it was, with alpha forced to 1.
    if (tile == nullptr) {
        return { c.r, c.g, c.b, 1.0f };
    }
    AeRgba C = c;
    if (strip != nullptr) {
        // Maps 0..1 onto the centres of the first and last texel of a slice, 0.5 / 16 to 15.5 /
        // 16. Linear sampling therefore never reaches into the neighbouring slice.
        const float stx = c.r * 15 / 16 + 0.5f / 16;
        const float sty = c.g * 15 / 16 + 0.5f / 16;
        // The 0.1 leans every blend slightly toward the next slice. On an identity strip, blue 0
        // mixes slices 0 and 1 by 0.1, a shift of 0.1 / 15 * 255 = 1.7 levels.
        const float z = c.b * 15 + 0.1f;
        // Blue 1 gives z = 15.1, so s0 is 15 and s1 would be 16. The cap keeps both samples on the
        // last slice instead of running off the strip.
        const float s0 = std::min(std::floor(z), 15.0f);
        const float s1 = std::min(s0 + 1, 15.0f);
        const AeRgba colour
            = mix(strip->Sample((s0 + stx) / 16, sty), strip->Sample((s1 + stx) / 16, sty), z - s0);
        // This partly graded colour, not the input, feeds the tile stage, including the choice of
        // tiles from its blue.
        C = mix(c, colour, strength);
    }
    const float blue = C.b * 63;
    const auto at = [&](float t) {
        // Splits a tile number into its place in the 8 x 8 grid: 17 gives row 2, column 1.
        const float row = std::floor(t / 8);
        const float column = t - 8 * row;
        // Equals 63 / 512, the distance between the centres of a tile's first and last texel. With
        // the half-texel offset below, samples stay inside their tile.
        const float k = 0.125f - 1.0f / 512;
        return tile->Sample(column / 8 + 0.5f / 512 + k * C.r, row / 8 + 0.5f / 512 + k * C.g);
    };
    // A whole blue value makes floor and ceil the same tile with weight 0, so blue 63 stays on the
    // last tile and never asks for number 64.
    const AeRgba d = mix(at(std::floor(blue)), at(std::ceil(blue)), blue - std::floor(blue));
    // Strength applies a second time here, from the strip result C towards the tile result. At
    // strength 0.3 each stage contributes 0.3 of its own change.
    const AeRgba out = mix(C, d, strength);
    return { out.r, out.g, out.b, 1.0f };
}

std::string tempPath(const std::string &name)
{
    const char *dir = std::getenv("TMPDIR");
    // The process id keeps test runs that share the directory from overwriting each other's files.
    return std::string(dir != nullptr ? dir : "/tmp") + "/aeblurlookup_" + std::to_string(getpid())
        + "_" + name;
}

// A curve file with one master curve of (output, input) pairs, in big-endian words.
void writeMasterCurve(const std::string &path, const std::vector<std::pair<int, int>> &pairs)
{
    // The header takes three words, the last being the number of points, and each point adds two.
    // Two points make 7 words, or 14 bytes.
    std::vector<int> words { 4, 1, static_cast<int>(pairs.size()) };
    for (const auto &pair : pairs) {
        words.push_back(pair.first);
        words.push_back(pair.second);
    }
    std::string bytes;
    for (int word : words) {
        // High byte first, so 200 is written as 0x00 0xC8. Values must fit in 16 bits.
        bytes.push_back(static_cast<char>(word >> 8));
        bytes.push_back(static_cast<char>(word & 0xFF));
    }
    FILE *file = std::fopen(path.c_str(), "wb");
    // A fatal assertion needs a function that returns void. It leaves only this function, and the
    // calling test goes on.
    ASSERT_NE(file, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
}

using LevelMap = std::function<float(int level)>; // 0..255 in, 0..255 out

// The 256 x 1 table as the filter samples it (linear, edges clamped).
AeCpuPicture curveTable(const LevelMap &red, const LevelMap &green, const LevelMap &blue)
{
    return AeCpuPicture::Make(256, 1, [&](int x, int, uint8_t *p) {
        // The cast drops fractions and needs values within 0..255, so a map has to do its own
        // clamping, as kSlopeTwo does.
        p[0] = static_cast<uint8_t>(red(x));
        p[1] = static_cast<uint8_t>(green(x));
        p[2] = static_cast<uint8_t>(blue(x));
        p[3] = 255;
    });
}

AeExpectedPixel throughTable(const AeCpuPicture &input, const AeCpuPicture &table)
{
    // Captures by value, so a caller can pass a table built in the same expression.
    return [=](int x, int y, AeRgba &out) {
        const AeRgba c = input.Texel(x, y);
        // Each channel looks up its own column of the table and alpha passes through untouched.
        // There is no half-texel inset as in dualLookup: 0 and 1 fall on the table's edges and
        // rely on clamping.
        out = { table.Sample(c.r, 0).r, table.Sample(c.g, 0).g, table.Sample(c.b, 0).b, c.a };
        return true;
    };
}

const LevelMap kIdentity = [](int i) {
    return static_cast<float>(i);
};
// Control points (0, 0), (0.25, 0.5), (0.5, 1): slope 2, held at 255 past the last point.
const LevelMap kSlopeTwo = [](int i) {
    // Level 126 gives 252 and 127 gives 254. Doubling 128 would give 256, so everything from there
    // on is 255.
    return i < 127 ? 2.0f * i : i == 127 ? 254.0f : 255.0f;
};
const LevelMap kInverted = [](int i) {
    return 255.0f - i;
};

// Holds one effect at a time. A test calls Make first, then sets properties, then renders, since
// the setters and Render all work on m_effect.
class AeLookupCurveTest : public AeGLTest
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
        // The effect gives up its GL objects before the base fixture is torn down. A test that
        // never called Make leaves the pointer null.
        if (m_effect) {
            m_effect->ReleaseGL();
        }
        m_effect.reset();
        clearEffectCatalog();
        AeGLTest::TearDown();
    }

    AeEffectInterface &Make(const char *guid)
    {
        // Replacing the pointer destroys the previous effect without calling ReleaseGL, so loops
        // over rows release each effect themselves before the next Make.
        m_effect.reset(createEffectById(guid, AeEffectLookup::Perform));
        EXPECT_NE(m_effect, nullptr) << guid;
        EXPECT_TRUE(m_effect->InitializeGL(false, kW, kH));
        return *m_effect;
    }

    template<typename T>
    void Set(int index, int type, const T &value)
    {
        // The record points at the caller's value and takes its size from T. The type tag has to
        // match T by hand: float with AePropFloat, int32_t with AePropInt.
        const AePropData record { false, type, static_cast<int32_t>(sizeof(T)),
                                  const_cast<T *>(&value) };
        EXPECT_TRUE(m_effect->SetProperty(index, &record)) << index;
    }
    void SetCurve(int index, const std::vector<float> &pairs)
    {
        // The size is in bytes, not points: three points are six floats, 24 bytes.
        const AePropData record { false, AePropBytes,
                                  static_cast<int32_t>(pairs.size() * sizeof(float)),
                                  const_cast<float *>(pairs.data()) };
        EXPECT_TRUE(m_effect->SetProperty(index, &record)) << index;
    }
    void SetPath(const std::string &path)
    {
        // The size counts the terminating zero as well.
        const AePropData record { false, AePropText, static_cast<int32_t>(path.size() + 1),
                                  const_cast<char *>(path.c_str()) };
        EXPECT_TRUE(m_effect->SetProperty(1, &record));
    }

    GLuint Upload(const AeCpuPicture &picture)
    {
        const GLuint texture = MakeTexture(picture);
        // Recorded rather than deleted here, because the dual lookup test uses the same table
        // textures for several rows.
        m_textures.push_back(texture);
        return texture;
    }

    AeCpuPicture Render(const AeCpuPicture &input)
    {
        const GLuint texture = Upload(input);
        AeFrameBuffer target;
        EXPECT_TRUE(target.InitializeGL(kW, kH, AeDepth::None, AeStencil::None));
        target.Bind(AeClear::Clear);
        m_effect->Render(texture, kAeNoTexture, 2, 0);
        // Read back while the target is still bound, so the pixels come from it.
        AeCpuPicture out = ReadBack(kW, kH);
        target.Unbind();
        target.ReleaseGL();
        // Checked last, so an error raised by the drawing, the read-back or the release of the
        // target fails the test.
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        return out;
    }

    std::unique_ptr<AeEffectInterface> m_effect;
};

} // namespace

TEST_F(AeLookupCurveTest, DualLookupChainsStripAndTileAndIsOpaque)
{
    struct Row
    {
        const char *name;
        // Less one, a non-zero value indexes the picture and texture arrays below; tile uses the
        // same coding.
        int strip; // 0 none, 1 identity, 2 inverted
        int tile;
        float strength;
    };
    const Row rows[] = {
        { "no tables: the picture made opaque", 0, 0, 0.3f },
        { "a strip without a tile table changes nothing", 2, 0, 1.0f },
        { "identity tables at full strength", 1, 1, 1.0f },
        { "inverting strip over an identity tile", 2, 1, 0.3f },
        { "identity strip over an inverting tile", 1, 2, 0.7f },
        { "no strip: only the tile stage", 0, 2, 0.3f },
    };
    // Alpha 160 is far from 255, so an output that kept the input's alpha would fail the opaque
    // check.
    const AeCpuPicture input = colours(160);
    const AeCpuPicture strips[2] = { stripTable(false), stripTable(true) };
    const AeCpuPicture tiles[2] = { tileTable(false), tileTable(true) };
    const GLuint stripTextures[2] = { Upload(strips[0]), Upload(strips[1]) };
    const GLuint tileTextures[2] = { Upload(tiles[0]), Upload(tiles[1]) };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        Make(kGuidLookupDual);
        Set(1, AePropFloat, row.strength);
        // A table that is left out is passed as -1 instead of a texture name.
        Set(2, AePropInt, row.tile == 0 ? -1 : static_cast<int32_t>(tileTextures[row.tile - 1]));
        Set(3, AePropInt, row.strip == 0 ? -1 : static_cast<int32_t>(stripTextures[row.strip - 1]));
        const AeCpuPicture *strip = row.strip == 0 ? nullptr : &strips[row.strip - 1];
        const AeCpuPicture *tile = row.tile == 0 ? nullptr : &tiles[row.tile - 1];
        EXPECT_TRUE(pictureMatches(Render(input), [&](int x, int y, AeRgba &out) {
            out = dualLookup(input.Texel(x, y), strip, tile, row.strength);
            return true;
        }));
        m_effect->ReleaseGL();
    }
}

TEST_F(AeLookupCurveTest, ToneCurvesGivenAsPoints)
{
    struct Row
    {
        const char *name;
        std::vector<float> master; // empty: left as it starts
        std::vector<float> red;
        LevelMap expectRed;
        LevelMap expectGreenBlue;
        LevelMap expectRedRebuilt; // after ReleaseGL and InitializeGL
    };
    const std::vector<float> slopeTwo { 0, 0, 0.25f, 0.5f, 0.5f, 1 };
    // Three points, like the curve it replaces: a byte vector is never shortened.
    const std::vector<float> inverting { 0, 1, 0.5f, 0.5f, 1, 0 };
    const std::vector<float> identity { 0, 0, 0.5f, 0.5f, 1, 1 };
    // Red goes through its own curve first and the master second: 200 becomes 55, then 110. The
    // other order would give 255, then 0.
    const LevelMap slopeTwoInverted = [](int i) {
        return kSlopeTwo(255 - i);
    };
    // Setting the master rebuilds the table with the red curve of that moment, while setting red
    // alone does not. Only the row with red alone therefore expects a different red after the
    // rebuild.
    const Row rows[] = {
        { "the identity it starts with", {}, {}, kIdentity, kIdentity, kIdentity },
        { "a master curve of slope 2 held at 255", slopeTwo, {}, kSlopeTwo, kSlopeTwo, kSlopeTwo },
        { "a red curve waits for the next rebuild",
          {},
          inverting,
          kIdentity,
          kIdentity,
          kInverted },
        { "an inverted red, then the master", slopeTwo, inverting, slopeTwoInverted, kSlopeTwo,
          slopeTwoInverted },
        { "an inverted red under an identity master", identity, inverting, kInverted, kIdentity,
          kInverted },
    };
    const AeCpuPicture input = colours(200);
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        Make(kGuidAcv);
        // Red has to be set before the master. The other way round, the first render would still
        // show the table built without it.
        if (!row.red.empty()) {
            SetCurve(3, row.red);
        }
        if (!row.master.empty()) {
            SetCurve(2, row.master);
        }
        const AeCpuPicture table
            = curveTable(row.expectRed, row.expectGreenBlue, row.expectGreenBlue);
        EXPECT_TRUE(pictureMatches(Render(input), throughTable(input, table)));
        // Built again after a release, the table follows the curves of that time.
        m_effect->ReleaseGL();
        ASSERT_TRUE(m_effect->InitializeGL(false, kW, kH));
        EXPECT_TRUE(
            pictureMatches(Render(input),
                           throughTable(input,
                                        curveTable(row.expectRedRebuilt, row.expectGreenBlue,
                                                   row.expectGreenBlue))));
        m_effect->ReleaseGL();
    }
}

// A curve file is read when its name changes; one that is refused leaves the table.
TEST_F(AeLookupCurveTest, ToneCurvesReadFromFiles)
{
    const AeCpuPicture input = colours(255);
    // The file's pairs are output first, so { 100, 50 } sends input 50 to 100. The last point
    // sends 100 to 200, and from 101 on the expected level jumps to 255 rather than holding 200.
    const LevelMap fileCurve = [](int i) {
        return i <= 100 ? 2.0f * i : 255.0f;
    };
    const std::string steep = tempPath("steep.acv");
    const std::string cut = tempPath("cut.acv");
    writeMasterCurve(steep, { { 0, 0 }, { 100, 50 }, { 200, 100 } });
    writeMasterCurve(cut, { { 0, 0 }, { 255, 255 } });
    {
        // The same file cut short: it announces two points and holds one and a half.
        FILE *file = std::fopen(cut.c_str(), "r+b");
        ASSERT_NE(file, nullptr);
        // Twelve bytes are six words: the three header words and three of the four that two points
        // need.
        ASSERT_EQ(ftruncate(fileno(file), 12), 0);
        std::fclose(file);
    }
    Make(kGuidAcv);
    SetPath(steep);
    EXPECT_TRUE(pictureMatches(Render(input),
                               throughTable(input, curveTable(fileCurve, fileCurve, fileCurve))));

    // The file now holds an identity curve, so a second read would show at once in the picture.
    writeMasterCurve(steep, { { 0, 0 }, { 255, 255 } });
    SetPath(steep); // the same name: not read again
    EXPECT_TRUE(pictureMatches(Render(input),
                               throughTable(input, curveTable(fileCurve, fileCurve, fileCurve))));

    // The changed name triggers a read. The refusal is logged and the steep curve stays in use.
    SetPath(cut);
    EXPECT_TRUE(LogContains("refused"));
    EXPECT_TRUE(pictureMatches(Render(input),
                               throughTable(input, curveTable(fileCurve, fileCurve, fileCurve))));

    // The refused file still counted as a change of name, which is why going back to the steep
    // path reads it afresh.
    SetPath(steep); // a new name again: read, now the identity
    EXPECT_TRUE(pictureMatches(Render(input),
                               throughTable(input, curveTable(kIdentity, kIdentity, kIdentity))));
    std::remove(steep.c_str());
    std::remove(cut.c_str());
}
