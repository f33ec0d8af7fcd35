// Built with AVX2 enabled; called only where the processor has it.  Each 256-bit register
// holds two 16-row strips, one per 128-bit half (a band of 32 rows): every operation below
// works within a half, so each strip goes exactly as in the SSE4.1 path.
//
// The loops over a block's 16 registers are unrolled completely, so that with fixed indices
// the block stays in registers instead of being copied through the stack at every round.
// A column's three possible values (see DenoiseVector.h) take most of the work, and none of
// it waits for the column before: only the pick does, four short steps a column.
#include "DenoiseVector.h"

#include <immintrin.h>

#include <algorithm>

namespace qv_denoise {

namespace {

constexpr size_t kLanes = 16;
constexpr size_t kBand = 2 * kLanes;
// How far ahead of the block in hand its rows are fetched into the cache.
constexpr size_t kPrefetchBytes = 128;

// A 16 x 16 byte block per half, rows to columns (and back): four rounds of interleaving
// row i with row i + 8.
inline void transpose16(__m256i *rows)
{
#pragma GCC unroll 4
    for (int round = 0; round < 4; ++round) {
        __m256i next[16];
#pragma GCC unroll 8
        for (int i = 0; i < 8; ++i) {
            next[2 * i] = _mm256_unpacklo_epi8(rows[i], rows[i + 8]);
            next[2 * i + 1] = _mm256_unpackhi_epi8(rows[i], rows[i + 8]);
        }
#pragma GCC unroll 16
        for (int i = 0; i < 16; ++i)
            rows[i] = next[i];
    }
}

// cur + curve(other - cur) in every lane, plus 128 (see filterColumn).  The curve is looked up
// by min(|other - cur|, 15), where its entry 15 is 0, and the step is at most that difference:
// so where the step is not 0 the difference is below 15 and its wrapped byte carries the right
// sign, and cur plus the signed step stays within 0..255.  curFlipped is cur + 128.
inline __m256i pullFlipped(__m256i cur, __m256i curFlipped, __m256i other, __m256i curve)
{
    const __m256i magnitude
        = _mm256_or_si256(_mm256_subs_epu8(other, cur), _mm256_subs_epu8(cur, other));
    const __m256i step
        = _mm256_shuffle_epi8(curve, _mm256_min_epu8(magnitude, _mm256_set1_epi8(15)));
    return _mm256_add_epi8(curFlipped, _mm256_sign_epi8(step, _mm256_sub_epi8(other, cur)));
}

// The filtered column from the filtered column on its left, both plus 128 (as signed bytes
// they compare as the pixels do): the temporal pull of cur - 1, cur or cur + 1, whichever the
// spatial pull toward left gives.  notAbove is 128 - the spatial curve's reach.
inline __m256i filterColumn(__m256i left, __m256i cur, __m256i past, __m256i temporalCurve,
                            __m256i notAbove)
{
    const __m256i flip = _mm256_set1_epi8(char(0x80));
    const __m256i one = _mm256_set1_epi8(1);
    // At 0 and 255 these stay, so that their pulls are the pull of cur itself.
    const __m256i up = _mm256_adds_epu8(cur, one);
    const __m256i down = _mm256_subs_epu8(cur, one);
    const __m256i upFlipped = _mm256_xor_si256(up, flip);
    const __m256i downFlipped = _mm256_xor_si256(down, flip);
    const __m256i same = pullFlipped(cur, _mm256_xor_si256(cur, flip), past, temporalCurve);
    const __m256i raised = pullFlipped(up, upFlipped, past, temporalCurve);
    const __m256i lowered = pullFlipped(down, downFlipped, past, temporalCurve);
    // left - (cur + 1) saturated, plus notAbove: below 128 (sign clear) just where left is 1
    // to reach levels above cur; at cur = 255 where left is cur, picking `raised`, which is
    // `same` there.  Likewise below.
    const __m256i notRaised = _mm256_adds_epu8(_mm256_subs_epi8(left, upFlipped), notAbove);
    const __m256i notLowered = _mm256_adds_epu8(_mm256_subs_epi8(downFlipped, left), notAbove);
    return _mm256_blendv_epi8(lowered, _mm256_blendv_epi8(raised, same, notRaised), notLowered);
}

// The first column of a row has no left neighbour: the temporal pull alone.
inline __m256i filterFirstColumn(__m256i cur, __m256i past, __m256i temporalCurve)
{
    return pullFlipped(cur, _mm256_xor_si256(cur, _mm256_set1_epi8(char(0x80))), past,
                       temporalCurve);
}

// Lane r of a band works on the row at offset rows[r]: row r in the low half, row r + 16 in
// the high one.
struct BandRows
{
    size_t offsets[kBand];
    size_t distinct; // the first this many lanes hold different rows
};

inline void loadColumns(const uint8_t *from, const BandRows &rows, __m256i *columns)
{
#pragma GCC unroll 16
    for (size_t r = 0; r < kLanes; ++r) {
        columns[r] = _mm256_loadu2_m128i(
            reinterpret_cast<const __m128i *>(from + rows.offsets[r + kLanes]),
            reinterpret_cast<const __m128i *>(from + rows.offsets[r]));
    }
    transpose16(columns);
}

inline void storeColumns(__m256i *columns, uint8_t *output, uint8_t *history, const BandRows &rows)
{
    transpose16(columns);
#pragma GCC unroll 16
    for (size_t r = 0; r < kLanes; ++r) {
        const size_t low = rows.offsets[r];
        const size_t high = rows.offsets[r + kLanes];
        _mm256_storeu2_m128i(reinterpret_cast<__m128i *>(output + high),
                             reinterpret_cast<__m128i *>(output + low), columns[r]);
        _mm256_storeu2_m128i(reinterpret_cast<__m128i *>(history + high),
                             reinterpret_cast<__m128i *>(history + low), columns[r]);
    }
}

// One band over its whole 16-column blocks, then the rest of its rows through the tables,
// continuing from the band's filtered lefts.  Lanes that repeat a row compute the same bytes
// from the same block and store them together; the tables take each row once.
void filterBand(const uint8_t *input, uint8_t *output, uint8_t *history, size_t rowLength,
                size_t wholeColumns, const BandRows &rows, __m256i temporalCurve, __m256i notAbove,
                const DenoiseTable &spatial, const DenoiseTable &temporal)
{
    const __m256i flip = _mm256_set1_epi8(char(0x80));
    __m256i left = _mm256_setzero_si256(); // lane r: the filtered left pixel of its row, + 128
    for (size_t x0 = 0; x0 < wholeColumns; x0 += kLanes) {
        if (x0 % 64 == 0) {
            for (size_t r = 0; r < rows.distinct; ++r) {
                const size_t ahead = rows.offsets[r] + x0 + kPrefetchBytes;
                _mm_prefetch(reinterpret_cast<const char *>(input + ahead), _MM_HINT_T0);
                _mm_prefetch(reinterpret_cast<const char *>(history + ahead), _MM_HINT_T0);
            }
        }
        __m256i cur[kLanes], past[kLanes];
        loadColumns(input + x0, rows, cur);
        loadColumns(history + x0, rows, past);
        left = x0 == 0 ? filterFirstColumn(cur[0], past[0], temporalCurve)
                       : filterColumn(left, cur[0], past[0], temporalCurve, notAbove);
        cur[0] = _mm256_xor_si256(left, flip);
#pragma GCC unroll 16
        for (size_t k = 1; k < kLanes; ++k) {
            left = filterColumn(left, cur[k], past[k], temporalCurve, notAbove);
            cur[k] = _mm256_xor_si256(left, flip);
        }
        storeColumns(cur, output + x0, history + x0, rows);
    }
    if (wholeColumns == rowLength)
        return;
    alignas(32) uint8_t lefts[kBand];
    _mm256_store_si256(reinterpret_cast<__m256i *>(lefts), _mm256_xor_si256(left, flip));
    for (size_t r = 0; r < rows.distinct; ++r) {
        const size_t offset = rows.offsets[r];
        unsigned l = lefts[r];
        for (size_t x = wholeColumns; x < rowLength; ++x) {
            l = temporal[spatial[input[offset + x] + 256u * l] + 256u * history[offset + x]];
            output[offset + x] = history[offset + x] = static_cast<uint8_t>(l);
        }
    }
}

} // namespace

void filterLumaPlaneAvx2(const uint8_t *input, uint8_t *output, uint8_t *history, size_t rowLength,
                         size_t height, const DenoiseVectorCurves &curves,
                         const DenoiseTable &spatial, const DenoiseTable &temporal)
{
    const size_t wholeColumns = rowLength / kLanes * kLanes;
    if (wholeColumns == 0) {
        filterLumaPlane(input, output, history, rowLength, height, spatial, temporal);
        return;
    }
    const __m256i temporalCurve = _mm256_broadcastsi128_si256(
        _mm_loadu_si128(reinterpret_cast<const __m128i *>(curves.temporal)));
    const __m256i notAbove = _mm256_set1_epi8(char(128 - curves.spatialReach));
    for (size_t y = 0; y < height; y += kBand) {
        // The last band repeats its last row in the lanes past the plane.
        BandRows rows {};
        rows.distinct = std::min(kBand, height - y);
        for (size_t r = 0; r < kBand; ++r)
            rows.offsets[r] = (y + std::min(r, rows.distinct - 1)) * rowLength;
        filterBand(input, output, history, rowLength, wholeColumns, rows, temporalCurve, notAbove,
                   spatial, temporal);
    }
}

} // namespace qv_denoise
