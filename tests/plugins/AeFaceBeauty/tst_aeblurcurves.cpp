// Tone curves: curve files in their big-endian layout (written here), the natural spline
// and the 256 per-level offsets, with the truncated and malformed files refused.
#include "engine/AeToneCurve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

using namespace AE_TL;

namespace {

// The process id in the name keeps test processes that run at the same time off each other's
// files. Within one process a repeated name gives the same path, so each test removes its file
// before that name is written again.
std::string tempPath(const std::string &name)
{
    const char *dir = std::getenv("TMPDIR");
    return std::string(dir != nullptr ? dir : "/tmp") + "/aeblurcurves_" + std::to_string(getpid())
        + "_" + name;
}

// Builds a curve file's bytes: big-endian 16-bit words.
class AcvBytes
{
public:
    // Appends the high byte first and keeps just the low 16 bits, so 255 becomes 00 FF and 0x8000
    // goes in as its bit pattern. It returns the builder itself, which lets a whole file be
    // written as one chain of calls.
    AcvBytes &Word(int value)
    {
        m_bytes.push_back(static_cast<char>((value >> 8) & 0xFF));
        m_bytes.push_back(static_cast<char>(value & 0xFF));
        return *this;
    }
    // A curve of (output, input) pairs as the file stores them.
    AcvBytes &Curve(const std::vector<std::pair<int, int>> &outputInput)
    {
        // The leading word counts pairs, not bytes or words. An empty list therefore still writes
        // one zero word, and a curve of two points takes 2 + 2 * 4 = 10 bytes.
        Word(static_cast<int>(outputInput.size()));
        for (const auto &pair : outputInput) {
            Word(pair.first).Word(pair.second);
        }
        return *this;
    }
    // Drops bytes from the end to make a file that stops short. A word is two bytes, so Cut(1)
    // leaves half a word. The count must not exceed what has been written, because the unsigned
    // subtraction would wrap round to a huge size.
    AcvBytes &Cut(size_t count)
    {
        m_bytes.resize(m_bytes.size() - count);
        return *this;
    }
    const std::string &Bytes() const { return m_bytes; }

private:
    std::string m_bytes;
};

std::string writeFile(const std::string &name, const std::string &bytes)
{
    const std::string path = tempPath(name);
    FILE *file = std::fopen(path.c_str(), "wb");
    // A function that returns a value cannot use the ASSERT macros, so a failed open is recorded
    // here and the path is still returned. The write is then skipped and the caller goes on to
    // parse.
    EXPECT_NE(file, nullptr);
    if (file != nullptr) {
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
    }
    return path;
}

// The four lists parseAcvFile fills, in its argument order: master, red, green, blue. They start
// empty, and a test can put points in beforehand to see whether parsing appends to them or leaves
// them alone.
struct Lists
{
    std::vector<AeCurvePoint> curves[4];
    bool Parse(const std::string &path)
    {
        return parseAcvFile(path.c_str(), curves[0], curves[1], curves[2], curves[3]);
    }
};

// Copies the pairs as (x, y) without scaling. The offset tests pass values on the 0..1 scale that
// buildCurveOffsets takes, while the splineCurve tests pass 0..255 values through the same helper.
std::vector<AeCurvePoint> unitPoints(const std::vector<std::pair<float, float>> &pairs)
{
    std::vector<AeCurvePoint> points;
    for (const auto &pair : pairs) {
        points.push_back({ pair.first, pair.second });
    }
    return points;
}

} // namespace

TEST(AeToneCurve, IdentityCurveFromAFileGives256ZeroOffsets)
{
    const std::string path = writeFile(
        "identity.acv", AcvBytes().Word(4).Word(1).Curve({ { 0, 0 }, { 255, 255 } }).Bytes());
    Lists lists;
    ASSERT_TRUE(lists.Parse(path));
    ASSERT_EQ(lists.curves[0].size(), 2u);
    EXPECT_TRUE(lists.curves[1].empty());
    float offsets[kCurveLevels];
    // An offset is the curve's value minus the level, both on the 0..255 scale, so a curve that
    // maps every level to itself must give zeros.
    ASSERT_TRUE(buildCurveOffsets(lists.curves[0], offsets));
    for (int i = 0; i < kCurveLevels; ++i) {
        EXPECT_NEAR(offsets[i], 0.0f, 1e-3f) << "level " << i;
    }
    std::remove(path.c_str());
}

// Whole numbers read from a file come back slightly off (3 becomes 3.0000002); every level
// is still produced exactly once.
TEST(AeToneCurve, PointsSlightlyOffWholeNumbersStillGive256Levels)
{
    const std::string path = writeFile(
        "offwhole.acv",
        AcvBytes().Word(4).Word(1).Curve({ { 0, 0 }, { 3, 3 }, { 77, 77 }, { 255, 255 } }).Bytes());
    Lists lists;
    ASSERT_TRUE(lists.Parse(path));
    ASSERT_EQ(lists.curves[0].size(), 4u);
    EXPECT_NE(lists.curves[0][1].x * 255.0f, 3.0f); // the reason for this case
    // splineCurve works on the 0..255 scale while parsed points are divided by 255, so the test
    // scales them back itself. The rounding left by that round trip is what could make a level
    // appear twice or go missing.
    std::vector<AeCurvePoint> scaled = lists.curves[0];
    for (AeCurvePoint &p : scaled) {
        p.x *= 255.0f;
        p.y *= 255.0f;
    }
    // Levels 0 to 255 inclusive. The inner points at 3 and 77 each end one segment and begin the
    // next, yet must be counted once.
    EXPECT_EQ(splineCurve(scaled).size(), 256u);
    float offsets[kCurveLevels];
    ASSERT_TRUE(buildCurveOffsets(lists.curves[0], offsets));
    for (int i = 0; i < kCurveLevels; ++i) {
        EXPECT_NEAR(offsets[i], 0.0f, 1e-3f) << "level " << i;
    }
    std::remove(path.c_str());
}

TEST(AeToneCurve, FileFillsMasterRedGreenBlueAndDropsFurtherCurves)
{
    const std::string path = writeFile("five.acv",
                                       AcvBytes()
                                           .Word(1)
                                           .Word(5)
                                           .Curve({ { 10, 0 } })
                                           .Curve({})
                                           .Curve({ { 51, 102 }, { 255, 255 } })
                                           .Curve({ { 0, 0 }, { 1, 2 }, { 3, 4 } })
                                           .Curve({ { 9, 9 } })
                                           .Bytes());
    Lists lists;
    lists.curves[1].push_back({ 0.5f, 0.5f }); // appended to, not replaced
    ASSERT_TRUE(lists.Parse(path));
    ASSERT_EQ(lists.curves[0].size(), 1u);
    // The file stores the output first, so the pair (10, 0) must come back swapped: x is 0 / 255
    // and y is 10 / 255.
    EXPECT_FLOAT_EQ(lists.curves[0][0].x, 0.0f);
    EXPECT_NEAR(lists.curves[0][0].y, 10 / 255.0f, 1e-6f);
    EXPECT_EQ(lists.curves[1].size(), 1u); // the empty curve took no point data
    ASSERT_EQ(lists.curves[2].size(), 2u);
    EXPECT_NEAR(lists.curves[2][0].x, 0.4f, 1e-6f); // (input / 255, output / 255)
    EXPECT_NEAR(lists.curves[2][0].y, 0.2f, 1e-6f);
    EXPECT_EQ(lists.curves[3].size(), 3u);
    std::remove(path.c_str());
}

TEST(AeToneCurve, CurveCountOfZeroOrLessReadsNothingAndCounts)
{
    // As signed 16-bit words these counts are 0, -32768 and -1. The files end right after the
    // count, so a count taken as unsigned would announce curves that are not there and the parse
    // would fail instead of succeeding with empty lists.
    for (int count : { 0, 0x8000, 0xFFFF }) {
        const std::string path = writeFile("nocurve.acv", AcvBytes().Word(4).Word(count).Bytes());
        Lists lists;
        EXPECT_TRUE(lists.Parse(path)) << count;
        for (const auto &list : lists.curves) {
            EXPECT_TRUE(list.empty()) << count;
        }
        std::remove(path.c_str());
    }
}

// Files whose counts announce more than they hold are refused and leave every list as it
// was; nothing is read past their end (the sanitizer's build checks the reads).
TEST(AeToneCurve, TruncatedAndEmptyFilesAreRefused)
{
    struct Row
    {
        const char *name;
        std::string bytes;
    };
    // Most rows end inside a different field. "half a point" cuts 3 of the 8 point bytes, leaving
    // one whole point and a single byte. "second curve missing" has a complete first curve that
    // must still not be delivered, and the fifth curve row shows that even a curve whose points
    // are dropped has to be complete.
    const Row rows[] = {
        { "empty", "" },
        { "one byte", AcvBytes().Word(4).Cut(1).Bytes() },
        { "no curve count", AcvBytes().Word(4).Bytes() },
        { "half a curve count", AcvBytes().Word(4).Word(1).Cut(1).Bytes() },
        { "no point count", AcvBytes().Word(4).Word(1).Bytes() },
        { "one point of two", AcvBytes().Word(4).Word(1).Word(2).Word(0).Word(0).Bytes() },
        { "half a point",
          AcvBytes().Word(4).Word(1).Curve({ { 0, 0 }, { 255, 255 } }).Cut(3).Bytes() },
        { "second curve missing",
          AcvBytes().Word(4).Word(2).Curve({ { 0, 0 }, { 255, 255 } }).Bytes() },
        { "dropped fifth curve cut short",
          AcvBytes()
              .Word(4)
              .Word(5)
              .Curve({ { 0, 0 } })
              .Curve({ { 0, 0 } })
              .Curve({ { 0, 0 } })
              .Curve({ { 0, 0 } })
              .Curve({ { 1, 1 }, { 2, 2 } })
              .Cut(2)
              .Bytes() },
        { "point count far past the end", AcvBytes().Word(4).Word(1).Word(0xFFFF).Bytes() },
    };
    for (const Row &row : rows) {
        const std::string path = writeFile("cut.acv", row.bytes);
        Lists lists;
        // A point put in beforehand makes a partial result visible: points appended before the
        // refusal would change the size, and a cleared list would lose the 0.75.
        lists.curves[0].push_back({ 0.25f, 0.75f });
        EXPECT_FALSE(lists.Parse(path)) << row.name;
        ASSERT_EQ(lists.curves[0].size(), 1u) << row.name;
        EXPECT_FLOAT_EQ(lists.curves[0][0].y, 0.75f) << row.name;
        for (int i = 1; i < 4; ++i) {
            EXPECT_TRUE(lists.curves[i].empty()) << row.name;
        }
        std::remove(path.c_str());
    }
    Lists lists;
    EXPECT_FALSE(lists.Parse(tempPath("missing.acv")));
    std::vector<AeCurvePoint> list;
    EXPECT_FALSE(parseAcvFile(nullptr, list, list, list, list));
}

TEST(AeToneCurve, OffsetsOfCurvesGivenAsPoints)
{
    struct Row
    {
        const char *name;
        std::vector<std::pair<float, float>> points;
        bool built;
        // expected curve value at a level (offset + level)
        float (*curve)(int level);
    };
    const Row rows[] = {
        { "one point at 100 / 255: 0 below, its y there, 255 above",
          { { 100 / 255.0f, 0.5f } },
          true,
          [](int i) {
              return i < 100 ? 0.0f : i == 100 ? 127.5f : 255.0f;
          } },
        { "a line of slope 2 through three points, held at 255 past its end",
          { { 0, 0 }, { 0.25f, 0.5f }, { 0.5f, 1.0f } },
          true,
          [](int i) {
              // The last point lies at 0.5 * 255 = 127.5, between two levels. Level 127 therefore
              // gets a value of its own, 254.5, between the line's 254 and the 255 held from level
              // 128 on.
              return i < 127 ? 2.0f * i : i == 127 ? 254.5f : 255.0f;
          } },
        { "an inverting line",
          { { 0, 1 }, { 1, 0 } },
          true,
          [](int i) {
              return 255.0f - i;
          } },
        { "points out of order",
          { { 0, 0 }, { 200 / 255.0f, 100 / 255.0f }, { 100 / 255.0f, 1 }, { 1, 1 } },
          false,
          nullptr },
        { "empty", {}, false, nullptr },
    };
    for (const Row &row : rows) {
        float offsets[kCurveLevels];
        // Offsets lie within -255..255, so 1000 can only be a value that was never written. It
        // shows that a refused curve leaves the output array untouched.
        for (float &offset : offsets) {
            offset = 1000.0f;
        }
        ASSERT_EQ(buildCurveOffsets(unitPoints(row.points), offsets), row.built) << row.name;
        for (int i = 0; i < kCurveLevels; ++i) {
            if (row.built) {
                EXPECT_NEAR(offsets[i] + i, row.curve(i), 1e-3f) << row.name << ", level " << i;
            } else {
                EXPECT_EQ(offsets[i], 1000.0f) << row.name << ": out touched";
            }
        }
    }
    EXPECT_FALSE(buildCurveOffsets(unitPoints({ { 0, 0 }, { 1, 1 } }), nullptr));
}

TEST(AeToneCurve, SplineExpandsInTheOrderGiven)
{
    // Out of order on the 0..255 scale: 200 levels, none backwards, 155, the last point.
    const std::vector<AeCurvePoint> unordered
        = unitPoints({ { 0, 0 }, { 200, 100 }, { 100, 255 }, { 255, 255 } });
    // Segment 0 to 200 gives levels 0..199, segment 200 to 100 gives none, segment 100 to 255
    // gives 100..254, and the end point adds one: 200 + 0 + 155 + 1 = 356. On the unit scale the
    // same points are the ones buildCurveOffsets refuses as out of order.
    EXPECT_EQ(splineCurve(unordered).size(), 356u);

    // Natural spline through (0, 0), (100, 150), (200, 200): y2 at the middle point is
    // (0.5 - 1.5) / (200 / 3); halfway along the first segment the curve is
    // 75 + (0.125 - 0.5) * y2 * 100^2 / 6 = 84.375.
    const std::vector<AeCurvePoint> bent = unitPoints({ { 0, 0 }, { 100, 150 }, { 200, 200 } });
    const std::vector<AeCurvePoint> curve = splineCurve(bent);
    // Levels 0..199 plus the end point. The first point is at x = 0, so an index into the curve is
    // also its x, which the checks below rely on.
    ASSERT_EQ(curve.size(), 201u);
    EXPECT_NEAR(curve[50].y, 84.375f, 1e-3f);
    EXPECT_NEAR(curve[100].y, 150.0f, 1e-3f);
    EXPECT_FLOAT_EQ(curve[200].x, 200.0f);

    // Values beyond 0..255 are clamped.
    const std::vector<AeCurvePoint> overshoot
        = splineCurve(unitPoints({ { 0, 0 }, { 50, 250 }, { 100, 255 } }));
    // The clamp is really reached here. The slopes are 5 and 0.1, so y2 at the middle point is
    // -4.9 / (100 / 3) = -0.147, and at x = 75 the bare spline would rise to 252.5 + 0.375 * 0.147
    // * 2500 / 6, about 275.5.
    for (const AeCurvePoint &p : overshoot) {
        EXPECT_LE(p.y, 255.0f);
        EXPECT_GE(p.y, 0.0f);
    }
}

TEST(AeToneCurve, DegeneratePointsGiveNoInfinities)
{
    // Two points sharing an x, and coordinates that are not numbers or far out of range.
    float offsets[kCurveLevels];
    // The two points at 100 / 255 make a segment of zero width, where dividing by the width would
    // give infinity or NaN. The curve is still expected to build, with every offset finite.
    ASSERT_TRUE(buildCurveOffsets(
        unitPoints({ { 0, 0 }, { 100 / 255.0f, 0.2f }, { 100 / 255.0f, 0.8f }, { 1, 1 } }),
        offsets));
    for (float offset : offsets) {
        EXPECT_TRUE(std::isfinite(offset));
    }
    EXPECT_FALSE(buildCurveOffsets(unitPoints({ { 0, 0 }, { NAN, 0.5f }, { 1, 1 } }), offsets));
    EXPECT_FALSE(buildCurveOffsets(unitPoints({ { 0, 0 }, { 1e30f, 0.5f } }), offsets));
    EXPECT_TRUE(splineCurve(unitPoints({ { 0, INFINITY } })).empty());
}
