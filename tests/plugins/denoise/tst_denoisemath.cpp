// The denoise curves, tables and per-pixel filter.
#include "DenoiseMath.h"
#include "DenoiseVector.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

using namespace qv_denoise;

namespace {

// The temporal curve for its usual strength, as literal levels: 1 for differences of 1 and 2, 2
// from 3 to 6, 1 from 7 to 14, and nothing from 15 on. Were the strength or the rounding to
// change, these numbers would have to follow.
int expectedTemporal(int magnitude)
{
    if (magnitude == 0 || magnitude >= 15)
        return 0;
    return magnitude >= 3 && magnitude <= 6 ? 2 : 1;
}

// The spatial curve is weaker: one level for differences of 1 to 7 and nothing beyond.
int expectedSpatial(int magnitude)
{
    return magnitude >= 1 && magnitude <= 7 ? 1 : 0;
}

// Runs the table loop once and returns the output. The history comes by value, so the caller's
// copy stays as it was and the updated one is dropped. The input must be a whole number of rows,
// as the division would leave out a partial one.
std::vector<uint8_t> filtered(const std::vector<uint8_t> &input, std::vector<uint8_t> history,
                              size_t rowLength)
{
    // Built once and shared between calls, since each table covers every pair of byte values.
    static const DenoiseTable spatial = buildTable(buildCurve(kSpatialStrength));
    static const DenoiseTable temporal = buildTable(buildCurve(kTemporalStrength));
    std::vector<uint8_t> output(input.size(), 0);
    filterLumaPlane(input.data(), output.data(), history.data(), rowLength,
                    input.size() / rowLength, spatial, temporal);
    return output;
}

} // namespace

TEST(DenoiseCurve, GivesTheTellingValuesForEveryDifference)
{
    const DenoiseCurve temporal = buildCurve(kTemporalStrength);
    const DenoiseCurve spatial = buildCurve(kSpatialStrength);
    for (int d = -255; d <= 255; ++d) {
        // The curves are odd: a difference of -3 pulls down by as much as 3 pulls up.
        const int sign = d < 0 ? -1 : 1;
        EXPECT_EQ(curveValue(temporal, d), sign * expectedTemporal(std::abs(d))) << "d=" << d;
        EXPECT_EQ(curveValue(spatial, d), sign * expectedSpatial(std::abs(d))) << "d=" << d;
    }
}

struct TableCase
{
    const char *label;
    int cur;
    int other;
    int temporal;
    int spatial;
};

class DenoiseTables : public testing::TestWithParam<TableCase>
{
};

TEST_P(DenoiseTables, PullTheCurrentValueTowardTheOther)
{
    static const DenoiseTable temporal = buildTable(buildCurve(kTemporalStrength));
    static const DenoiseTable spatial = buildTable(buildCurve(kSpatialStrength));
    const TableCase &row = GetParam();
    // The tables are laid out by the other value first, 256 entries for each. Swapping the two
    // would push a pixel away from its neighbour.
    const size_t index = static_cast<size_t>(row.cur + 256 * row.other);
    EXPECT_EQ(temporal[index], row.temporal);
    EXPECT_EQ(spatial[index], row.spatial);
}

// For a pixel of 5 against 0 the difference is -5: the temporal pull of 2 gives 3 and the spatial
// pull of 1 gives 4. The cases at 20 and 255 lie past both curves and return the pixel as it is.
// The last case has 255 step down by one, at the very end of the range.
INSTANTIATE_TEST_SUITE_P(Values, DenoiseTables,
                         testing::Values(TableCase { "equal", 77, 77, 77, 77 },
                                         TableCase { "threeAbove", 100, 103, 102, 101 },
                                         TableCase { "fiveBelow", 5, 0, 3, 4 },
                                         TableCase { "stepOfTwenty", 100, 120, 100, 100 },
                                         TableCase { "blackAgainstWhite", 0, 255, 0, 0 },
                                         TableCase { "whiteAgainstNearWhite", 255, 254, 254, 254 }),
                         [](const testing::TestParamInfo<TableCase> &info) {
                             return info.param.label;
                         });

TEST(DenoiseFilter, AStepOfTwentyPassesUnchanged)
{
    // Two rows: a vertical edge, and the same row shifted, against a history without it.
    const std::vector<uint8_t> input
        = { 100, 100, 100, 120, 120, 120, 100, 100, 100, 120, 120, 120, 120, 120, 120, 100 };
    std::vector<uint8_t> history
        = { 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100 };
    // Neighbours differ by 0 or 20, and so do pixel and history. The curves end at 7 and 14
    // levels, so both lookups give back the pixel itself.
    EXPECT_EQ(filtered(input, history, 8), input);
}

TEST(DenoiseFilter, SmallDifferencesArePulledTowardTheHistory)
{
    const std::vector<uint8_t> input = { 130, 130, 130, 130 };
    const std::vector<uint8_t> history = { 128, 128, 128, 128 };
    const std::vector<uint8_t> output = filtered(input, history, 4);
    // The first pixel meets the history alone: 130 against 128 is pulled by 1 to 129. Later pixels
    // also feel their left neighbour, so 128 is allowed, but none may stay at 130 or go past the
    // history.
    for (uint8_t value : output) {
        EXPECT_GE(value, 128);
        EXPECT_LT(value, 130);
    }
}

TEST(DenoiseFilter, RowsAreIndependentWritesTheHistoryAndMayRunInPlace)
{
    static const DenoiseTable spatial = buildTable(buildCurve(kSpatialStrength));
    static const DenoiseTable temporal = buildTable(buildCurve(kTemporalStrength));
    constexpr size_t kRow = 7;
    constexpr size_t kRows = 11; // more than one batch of rows, and a remainder
    std::vector<uint8_t> input(kRow * kRows, 0);
    std::vector<uint8_t> history(input.size(), 0);
    for (size_t i = 0; i < input.size(); ++i) {
        // Each row lies 15 levels above the one before, and a pixel is 2 below to 6 above its
        // history, well within the temporal curve. Reading a neighbouring row by mistake would
        // therefore change the result. The largest value is 60 + 8 + 150 = 218, so nothing wraps.
        input[i] = static_cast<uint8_t>(60 + (i * 13) % 9 + (i / kRow) * 15);
        history[i] = static_cast<uint8_t>(62 + (i / kRow) * 15);
    }

    std::vector<uint8_t> wholeHistory = history;
    std::vector<uint8_t> whole(input.size(), 0);
    filterLumaPlane(input.data(), whole.data(), wholeHistory.data(), kRow, kRows, spatial,
                    temporal);
    // After a pass the history holds exactly the output, which is what the next frame will be
    // compared with.
    EXPECT_EQ(wholeHistory, whole);
    // Guards against a filter that does nothing, for which the other comparisons here would hold
    // as well.
    EXPECT_NE(whole, input);

    // Runs each row as a plane of its own, where its first pixel has nothing to its left. An equal
    // result shows that in the whole plane no row picks up the end of the one above.
    for (size_t y = 0; y < kRows; ++y) {
        const std::vector<uint8_t> row(input.begin() + y * kRow, input.begin() + (y + 1) * kRow);
        const std::vector<uint8_t> rowHistory(history.begin() + y * kRow,
                                              history.begin() + (y + 1) * kRow);
        const std::vector<uint8_t> expected(whole.begin() + y * kRow,
                                            whole.begin() + (y + 1) * kRow);
        EXPECT_EQ(filtered(row, rowHistory, kRow), expected) << "row " << y;
    }

    // This run overwrites input, so it has to come after the checks that still read it.
    std::vector<uint8_t> inPlaceHistory = history;
    filterLumaPlane(input.data(), input.data(), inPlaceHistory.data(), kRow, kRows, spatial,
                    temporal);
    EXPECT_EQ(input, whole);
}

TEST(DenoiseFilter, NoPixelDependsOnPixelsRightOfOrBelowIt)
{
    std::vector<uint8_t> input(6 * 4, 0);
    for (size_t i = 0; i < input.size(); ++i)
        input[i] = static_cast<uint8_t>(120 + (i * 7) % 5);
    const std::vector<uint8_t> history(input.size(), 122);
    const std::vector<uint8_t> before = filtered(input, history, 6);

    // Change everything after pixel (2, 1): nothing up to and including it may change.
    const size_t pivot = 1 * 6 + 2;
    std::vector<uint8_t> changed = input;
    // Values of 120 to 124 become 131 to 135, which is 9 to 13 levels from the history of 122.
    // That is still within reach of the temporal curve, so a filter that looked ahead would meet
    // pixels that really pull differently.
    for (size_t i = pivot + 1; i < changed.size(); ++i)
        changed[i] = static_cast<uint8_t>(255 - changed[i]);
    const std::vector<uint8_t> after = filtered(changed, history, 6);
    for (size_t i = 0; i <= pivot; ++i)
        EXPECT_EQ(after[i], before[i]) << "pixel " << i;
}

namespace {

struct PlaneSize
{
    size_t rowLength, height;
};

class DenoiseVectorPath : public testing::TestWithParam<PlaneSize>
{
};

} // namespace

TEST(DenoiseVectorCurves, OurCurvesFitSixteenEntries)
{
    const DenoiseVectorCurves curves
        = buildVectorCurves(buildCurve(kSpatialStrength), buildCurve(kTemporalStrength));
    // The entries below are worth reading only if the curves are usable, hence ASSERT and not
    // EXPECT.
    ASSERT_TRUE(curves.usable);
    // Entries are indexed by the size of the difference. The temporal curve is last nonzero at 14
    // and the spatial one at 7, so sixteen entries hold both with a zero at the end.
    EXPECT_EQ(curves.temporal[3], 2);
    EXPECT_EQ(curves.temporal[14], 1);
    EXPECT_EQ(curves.temporal[15], 0);
    EXPECT_EQ(curves.spatial[7], 1);
    EXPECT_EQ(curves.spatial[8], 0);
    // A strong curve reaches past 15 levels: only the tables can run it.
    EXPECT_FALSE(buildVectorCurves(buildCurve(40), buildCurve(kTemporalStrength)).usable);
}

struct VectorCurvesCase
{
    const char *label;
    // Only the spatial strength varies; the temporal curve stays the usual one, so a refusal comes
    // from the spatial side.
    int spatialStrength;
    bool usable;
    int spatialReach; // when usable
};

class DenoiseVectorCurveShapes : public testing::TestWithParam<VectorCurvesCase>
{
};

// The vector paths pick among the pixel and its two neighbour levels: a spatial curve that
// moves a pixel by more than one level at once must be left to the tables.
TEST_P(DenoiseVectorCurveShapes, AcceptOnlySpatialStepsOfOneLevel)
{
    const VectorCurvesCase &row = GetParam();
    const DenoiseVectorCurves curves
        = buildVectorCurves(buildCurve(row.spatialStrength), buildCurve(kTemporalStrength));
    EXPECT_EQ(curves.usable, row.usable);
    // The reach is compared only for usable curves; the 0 in the other rows is a filler.
    if (row.usable) {
        EXPECT_EQ(curves.spatialReach, row.spatialReach);
    }
}

// By the formula that ReferenceDenoise writes out, strength 1 never reaches half a level and so
// rounds to no step. Strength 5 peaks near 1.3 levels, rounds to 1, and is still just above a half
// at 11. Strength 6 comes to about 1.6 at a difference of 4, which rounds to 2 and rules it out.
INSTANTIATE_TEST_SUITE_P(Curves, DenoiseVectorCurveShapes,
                         testing::Values(VectorCurvesCase { "ours", kSpatialStrength, true, 7 },
                                         VectorCurvesCase { "noSpatialStep", 1, true, 0 },
                                         VectorCurvesCase { "reachOfEleven", 5, true, 11 },
                                         VectorCurvesCase { "stepsOfTwoLevels", 6, false, 0 },
                                         VectorCurvesCase { "beyondFifteenLevels", 40, false, 0 }),
                         [](const testing::TestParamInfo<VectorCurvesCase> &info) {
                             return info.param.label;
                         });

// Runs one random plane through the table loop and then through each vector path the processor
// has, and wants identical pixels and an identical history from each. The paths are tried from
// narrow to wide, and the first one missing ends the test.
TEST_P(DenoiseVectorPath, GivesTheTableLoopsBytes)
{
    if (!processorHasSse41())
        GTEST_SKIP() << "this processor has no SSE4.1: only the table loop runs here";
    const PlaneSize size = GetParam();
    static const DenoiseCurve spatialCurve = buildCurve(kSpatialStrength);
    static const DenoiseCurve temporalCurve = buildCurve(kTemporalStrength);
    static const DenoiseTable spatial = buildTable(spatialCurve);
    static const DenoiseTable temporal = buildTable(temporalCurve);
    const DenoiseVectorCurves curves = buildVectorCurves(spatialCurve, temporalCurve);
    // The seed comes from the plane's size, so each size has its own data and a failure can be
    // repeated.
    std::mt19937 random(unsigned(size.rowLength * 31 + size.height));
    std::uniform_int_distribution<int> value(0, 255);
    std::uniform_int_distribution<int> small(-12, 12);
    const size_t count = size.rowLength * size.height;
    std::vector<uint8_t> input(count), history(count);
    for (size_t i = 0; i < count; ++i) {
        // Near the history mostly (the curves' range), far from it now and then.
        history[i] = static_cast<uint8_t>(value(random));
        const int near = std::clamp(int(history[i]) + small(random), 0, 255);
        // One pixel in 29 is unrelated to its history; the others stay within 12 levels of it,
        // where the temporal curve still acts up to 14.
        input[i] = static_cast<uint8_t>(i % 29 == 0 ? value(random) : near);
    }
    std::vector<uint8_t> expected(count), actual(count);
    // A pass rewrites the history it is given, so each run needs a fresh copy of the same start.
    std::vector<uint8_t> expectedHistory(history), actualHistory(history);
    filterLumaPlane(input.data(), expected.data(), expectedHistory.data(), size.rowLength,
                    size.height, spatial, temporal);
    filterLumaPlaneSse41(input.data(), actual.data(), actualHistory.data(), size.rowLength,
                         size.height, curves, spatial, temporal);
    EXPECT_EQ(actual, expected);
    EXPECT_EQ(actualHistory, expectedHistory);
    // In place, as the engine runs it.
    std::vector<uint8_t> inPlace(input), inPlaceHistory(history);
    filterLumaPlaneSse41(inPlace.data(), inPlace.data(), inPlaceHistory.data(), size.rowLength,
                         size.height, curves, spatial, temporal);
    EXPECT_EQ(inPlace, expected);

    // Returns instead of skipping, because the SSE4.1 comparison has already run and should count
    // as a result.
    if (!processorHasAvx2()) {
        std::printf("this processor has no AVX2: its path is not run here\n");
        return;
    }
    std::vector<uint8_t> wide(count), wideHistory(history);
    filterLumaPlaneAvx2(input.data(), wide.data(), wideHistory.data(), size.rowLength, size.height,
                        curves, spatial, temporal);
    EXPECT_EQ(wide, expected);
    EXPECT_EQ(wideHistory, expectedHistory);

    if (!processorHasAvx512())
        return;
    std::vector<uint8_t> widest(count), widestHistory(history);
    filterLumaPlaneAvx512(input.data(), widest.data(), widestHistory.data(), size.rowLength,
                          size.height, curves, spatial, temporal);
    EXPECT_EQ(widest, expected);
    EXPECT_EQ(widestHistory, expectedHistory);
}

// The sizes sit on and beside the vector widths: 16 and 64 fit evenly, 17 and 33 leave one column
// over, 15 is narrower than a single vector of 16 bytes, and heights such as 5 and 19 fall short
// of 32 rows.
INSTANTIATE_TEST_SUITE_P(Planes, DenoiseVectorPath,
                         testing::Values(PlaneSize { 16, 16 }, PlaneSize { 17, 33 },
                                         PlaneSize { 40, 5 }, PlaneSize { 15, 40 },
                                         PlaneSize { 1280, 48 }, PlaneSize { 1366, 19 },
                                         PlaneSize { 33, 70 }, PlaneSize { 64, 32 }));

namespace {

enum class Path { Sse41, Avx2, Avx512 };

// What each pixel of the input is against its history and its left neighbour.
enum class Content {
    // Differences at and around the curves' last entries (14, 15, 16) and across the
    // wrap of a byte (127, 128, 129, 250, 255), both signs, next to 0 and 255.
    WideDifferences,
    // Camera-like noise of a few levels over a gradient, as the curves see most.
    NoisyGradient,
    // Pixels at and next to 0 and 255 beside neighbours and a history a few levels away, where
    // one level more or less than the pixel leaves the range of a byte.
    RangeEnds
};

struct ForcedPathCase
{
    const char *label;
    Path path;
    Content content;
    size_t rowLength, height;
    // Rows that leave this out get the usual strength. A value given here must still yield usable
    // curves, so 6 would fail the test's own check.
    int spatialStrength = kSpatialStrength;
};

class DenoiseForcedPath : public testing::TestWithParam<ForcedPathCase>
{
};

// Fills the two planes with the chosen content. Both must already have the same size, since the
// loop runs over the input's length and writes the history at the same index.
void fill(Content content, size_t rowLength, std::vector<uint8_t> &input,
          std::vector<uint8_t> &history)
{
    std::mt19937 random(unsigned(rowLength * 7 + input.size()));
    // Steps come in both signs because a difference taken in a byte wraps: 250 looks like -6 and
    // -255 like 1, both of which the curves would pull if the wrap were not caught.
    static const int kSteps[] = { 0,   1,    -1,  13,   -13, 14,   -14, 15,   -15, 16,  -16,
                                  127, -127, 128, -128, 129, -129, 250, -250, 255, -255 };
    std::uniform_int_distribution<size_t> pick(0, std::size(kSteps) - 1);
    std::uniform_int_distribution<int> value(0, 255);
    std::uniform_int_distribution<int> noise(-3, 3);
    for (size_t i = 0; i < input.size(); ++i) {
        if (content == Content::RangeEnds) {
            static const int kEnds[] = { 0, 1, 2, 253, 254, 255 };
            std::uniform_int_distribution<size_t> end(0, std::size(kEnds) - 1);
            const int near = kEnds[end(random)];
            input[i] = static_cast<uint8_t>(std::clamp(near + noise(random), 0, 255));
            // The history strays from the chosen end in steps of 3 up to 9 levels, so the temporal
            // curve has work. With 254 as the end, noise of 3 is held at 255 for the pixel, while
            // -3 puts the history at 245, a difference of 10.
            history[i] = static_cast<uint8_t>(std::clamp(near + 3 * noise(random), 0, 255));
        } else if (content == Content::WideDifferences) {
            // The left neighbour's distance too: the steps follow each other along a row.
            const int previous = i % rowLength ? input[i - 1] : value(random);
            // The clamp shortens many steps: from 100, a step of 250 stops at 255, a difference of
            // 155. It also gathers pixels at 0 and 255, where a pull has room on one side only.
            input[i] = static_cast<uint8_t>(std::clamp(previous + kSteps[pick(random)], 0, 255));
            history[i]
                = static_cast<uint8_t>(std::clamp(int(input[i]) + kSteps[pick(random)], 0, 255));
        } else {
            // The base climbs by one level per column and per row from 30 to 219, then drops back
            // to 30. With noise of 3 it stays between 27 and 222, so no clamp is needed.
            const int base = 30 + int((i % rowLength + i / rowLength) % 190);
            history[i] = static_cast<uint8_t>(base + noise(random));
            input[i] = static_cast<uint8_t>(base + noise(random));
        }
    }
}

} // namespace

// Each vector path forced on this processor against the table loop, over planes that reach
// its whole blocks and every kind of remainder: a last band short of rows repeats its last
// row in the spare lanes, and both paths hand the columns past their blocks to the tables.
TEST_P(DenoiseForcedPath, GivesTheTableLoopsBytes)
{
    const ForcedPathCase &row = GetParam();
    if (row.path == Path::Sse41 && !processorHasSse41())
        GTEST_SKIP() << "this processor has no SSE4.1";
    if (row.path == Path::Avx2 && !processorHasAvx2())
        GTEST_SKIP() << "this processor has no AVX2";
    if (row.path == Path::Avx512 && !processorHasAvx512())
        GTEST_SKIP() << "this processor has no AVX-512 BW";
    // These are built for each case and not kept static, because the spatial strength differs
    // between cases.
    const DenoiseCurve spatialCurve = buildCurve(row.spatialStrength);
    const DenoiseCurve temporalCurve = buildCurve(kTemporalStrength);
    const DenoiseTable spatial = buildTable(spatialCurve);
    const DenoiseTable temporal = buildTable(temporalCurve);
    const DenoiseVectorCurves curves = buildVectorCurves(spatialCurve, temporalCurve);
    // The vector paths work only from usable curves. Without this check a case with an unsuitable
    // strength would show up as wrong pixels and not as a wrong case.
    ASSERT_TRUE(curves.usable);
    const size_t count = row.rowLength * row.height;
    std::vector<uint8_t> input(count), history(count);
    fill(row.content, row.rowLength, input, history);

    std::vector<uint8_t> expected(count), expectedHistory(history);
    filterLumaPlane(input.data(), expected.data(), expectedHistory.data(), row.rowLength,
                    row.height, spatial, temporal);
    // Equality between paths proves little if the table loop itself left the plane unchanged.
    ASSERT_NE(expected, input) << "the plane gives the filter nothing to do";
    // The three functions share one signature, so the choice yields a plain function pointer and
    // the calls below serve each path.
    const auto filter = row.path == Path::Avx512 ? filterLumaPlaneAvx512
        : row.path == Path::Avx2                 ? filterLumaPlaneAvx2
                                                 : filterLumaPlaneSse41;
    // Into a separate output, then in place as the engine may run it.
    std::vector<uint8_t> actual(count), actualHistory(history);
    filter(input.data(), actual.data(), actualHistory.data(), row.rowLength, row.height, curves,
           spatial, temporal);
    std::vector<uint8_t> inPlace(input), inPlaceHistory(history);
    filter(inPlace.data(), inPlace.data(), inPlaceHistory.data(), row.rowLength, row.height, curves,
           spatial, temporal);
    // The two histories are held against the expected pixels as well, since a pass leaves in the
    // history the bytes it writes out. The pointers themselves tell the failure message which of
    // the four results is wrong.
    for (const auto *result : { &actual, &actualHistory, &inPlace, &inPlaceHistory }) {
        const auto mismatch = std::mismatch(result->begin(), result->end(), expected.begin());
        if (mismatch.first != result->end()) {
            const size_t at = size_t(mismatch.first - result->begin());
            FAIL() << "pixel (" << at % row.rowLength << ", " << at / row.rowLength
                   << "): " << int(*mismatch.first) << " instead of " << int(*mismatch.second)
                   << (result == &actual        ? ""
                           : result == &inPlace ? " in place"
                                                : " in the history");
        }
    }
}

// The sizes are picked for what they leave over. 83 columns are five blocks of 16 and 3 more, and
// 83 rows are two AVX2 bands of 32 and 19 more. 49 rows are one such band and 17 more, as 81 rows
// are for the AVX-512 bands of 64. A case for a processor without the instructions is reported as
// skipped, so a green run does not by itself show that each path ran.
INSTANTIATE_TEST_SUITE_P(
    Planes, DenoiseForcedPath,
    testing::Values(
        ForcedPathCase { "sse41WideDifferences", Path::Sse41, Content::WideDifferences, 83, 37 },
        ForcedPathCase { "avx2WideDifferences", Path::Avx2, Content::WideDifferences, 83, 83 },
        ForcedPathCase { "avx2OneBandOnly", Path::Avx2, Content::WideDifferences, 32, 32 },
        ForcedPathCase { "sse41FullFrame", Path::Sse41, Content::NoisyGradient, 1280, 720 },
        ForcedPathCase { "avx2FullFrame", Path::Avx2, Content::NoisyGradient, 1280, 720 },
        ForcedPathCase { "avx2NarrowerThanABlock", Path::Avx2, Content::WideDifferences, 15, 70 },
        // A last band of fewer rows repeats its last row in the spare lanes; the columns past
        // the blocks must still go through the tables once per row.
        ForcedPathCase { "sse41OneRow", Path::Sse41, Content::NoisyGradient, 83, 1 },
        ForcedPathCase { "avx2OneRow", Path::Avx2, Content::WideDifferences, 83, 1 },
        ForcedPathCase { "sse41FewRowsOddWidth", Path::Sse41, Content::NoisyGradient, 37, 5 },
        ForcedPathCase { "avx2FewRowsOddWidth", Path::Avx2, Content::NoisyGradient, 37, 5 },
        ForcedPathCase { "avx2BandAndSeventeenRows", Path::Avx2, Content::WideDifferences, 49, 49 },
        ForcedPathCase { "avx2OneRowShortOfABand", Path::Avx2, Content::NoisyGradient, 1281, 31 },
        ForcedPathCase { "sse41WholeBlocksFewRows", Path::Sse41, Content::WideDifferences, 48, 7 },
        // At 0 and 255 a pixel has no neighbour level on one side.
        ForcedPathCase { "sse41RangeEnds", Path::Sse41, Content::RangeEnds, 83, 37 },
        ForcedPathCase { "avx2RangeEnds", Path::Avx2, Content::RangeEnds, 83, 83 },
        // Spatial curves of other reaches: none, 2 and 11 levels.
        ForcedPathCase { "sse41NoSpatialReach", Path::Sse41, Content::WideDifferences, 83, 37, 1 },
        ForcedPathCase { "avx2ReachOfTwo", Path::Avx2, Content::WideDifferences, 83, 40, 2 },
        ForcedPathCase { "sse41ReachOfEleven", Path::Sse41, Content::WideDifferences, 83, 37, 5 },
        ForcedPathCase { "avx2ReachOfEleven", Path::Avx2, Content::WideDifferences, 83, 40, 5 },
        // AVX-512: bands of 64 rows.
        ForcedPathCase { "avx512WideDifferences", Path::Avx512, Content::WideDifferences, 83, 83 },
        ForcedPathCase { "avx512OneBandOnly", Path::Avx512, Content::WideDifferences, 32, 64 },
        ForcedPathCase { "avx512FullFrame", Path::Avx512, Content::NoisyGradient, 1280, 720 },
        ForcedPathCase { "avx512OneRow", Path::Avx512, Content::NoisyGradient, 83, 1 },
        ForcedPathCase { "avx512FewRowsOddWidth", Path::Avx512, Content::NoisyGradient, 37, 5 },
        ForcedPathCase { "avx512BandAndSeventeenRows", Path::Avx512, Content::NoisyGradient, 49,
                         81 },
        ForcedPathCase { "avx512RangeEnds", Path::Avx512, Content::RangeEnds, 83, 83 },
        ForcedPathCase { "avx512NoSpatialReach", Path::Avx512, Content::WideDifferences, 83, 40,
                         1 },
        ForcedPathCase { "avx512ReachOfEleven", Path::Avx512, Content::WideDifferences, 83, 70,
                         5 }),
    [](const testing::TestParamInfo<ForcedPathCase> &info) { return info.param.label; });
