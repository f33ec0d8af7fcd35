// Built with SSE4.1 enabled; called only where the processor has it.  The same loop as the
// AVX2 path, one 16-row strip per register.
#include "DenoiseVector.h"

#include <smmintrin.h>

#include <algorithm>

namespace qv_denoise {

namespace {

constexpr size_t kLanes = 16;
// How far ahead of the block in hand its rows are fetched into the cache.
constexpr size_t kPrefetchBytes = 128;

// Four rounds of interleaving row i with row i + 8 transpose a 16 x 16 byte block.
inline void transpose16(__m128i *rows)
{
#pragma GCC unroll 4
    for (int round = 0; round < 4; ++round) {
        __m128i next[16];
#pragma GCC unroll 8
        for (int i = 0; i < 8; ++i) {
            next[2 * i] = _mm_unpacklo_epi8(rows[i], rows[i + 8]);
            next[2 * i + 1] = _mm_unpackhi_epi8(rows[i], rows[i + 8]);
        }
#pragma GCC unroll 16
        for (int i = 0; i < 16; ++i)
            rows[i] = next[i];
    }
}

// cur + curve(other - cur) in every lane, plus 128, the curve looked up by
// min(|difference|, 15); curFlipped is cur + 128.
inline __m128i pullFlipped(__m128i cur, __m128i curFlipped, __m128i other, __m128i curve)
{
    const __m128i magnitude = _mm_or_si128(_mm_subs_epu8(other, cur), _mm_subs_epu8(cur, other));
    const __m128i step = _mm_shuffle_epi8(curve, _mm_min_epu8(magnitude, _mm_set1_epi8(15)));
    return _mm_add_epi8(curFlipped, _mm_sign_epi8(step, _mm_sub_epi8(other, cur)));
}

// The filtered column from the filtered column on its left, both plus 128: the temporal pull
// of cur - 1, cur or cur + 1, whichever the spatial pull toward left gives (see the AVX2 path).
inline __m128i filterColumn(__m128i left, __m128i cur, __m128i past, __m128i temporalCurve,
                            __m128i notAbove)
{
    const __m128i flip = _mm_set1_epi8(char(0x80));
    const __m128i one = _mm_set1_epi8(1);
    const __m128i up = _mm_adds_epu8(cur, one);
    const __m128i down = _mm_subs_epu8(cur, one);
    const __m128i upFlipped = _mm_xor_si128(up, flip);
    const __m128i downFlipped = _mm_xor_si128(down, flip);
    const __m128i same = pullFlipped(cur, _mm_xor_si128(cur, flip), past, temporalCurve);
    const __m128i raised = pullFlipped(up, upFlipped, past, temporalCurve);
    const __m128i lowered = pullFlipped(down, downFlipped, past, temporalCurve);
    const __m128i notRaised = _mm_adds_epu8(_mm_subs_epi8(left, upFlipped), notAbove);
    const __m128i notLowered = _mm_adds_epu8(_mm_subs_epi8(downFlipped, left), notAbove);
    return _mm_blendv_epi8(lowered, _mm_blendv_epi8(raised, same, notRaised), notLowered);
}

inline __m128i filterFirstColumn(__m128i cur, __m128i past, __m128i temporalCurve)
{
    return pullFlipped(cur, _mm_xor_si128(cur, _mm_set1_epi8(char(0x80))), past, temporalCurve);
}

// Lane r of a band works on the row at offset rows[r].
struct BandRows
{
    size_t offsets[kLanes];
    size_t distinct; // the first this many lanes hold different rows
};

inline void loadColumns(const uint8_t *from, const BandRows &rows, __m128i *columns)
{
#pragma GCC unroll 16
    for (size_t r = 0; r < kLanes; ++r)
        columns[r] = _mm_loadu_si128(reinterpret_cast<const __m128i *>(from + rows.offsets[r]));
    transpose16(columns);
}

inline void storeColumns(__m128i *columns, uint8_t *output, uint8_t *history, const BandRows &rows)
{
    transpose16(columns);
#pragma GCC unroll 16
    for (size_t r = 0; r < kLanes; ++r) {
        _mm_storeu_si128(reinterpret_cast<__m128i *>(output + rows.offsets[r]), columns[r]);
        _mm_storeu_si128(reinterpret_cast<__m128i *>(history + rows.offsets[r]), columns[r]);
    }
}

// One band over its whole 16-column blocks, then the rest of its rows through the tables,
// continuing from the band's filtered lefts.  Lanes that repeat a row compute the same bytes
// from the same block and store them together; the tables take each row once.
void filterBand(const uint8_t *input, uint8_t *output, uint8_t *history, size_t rowLength,
                size_t wholeColumns, const BandRows &rows, __m128i temporalCurve, __m128i notAbove,
                const DenoiseTable &spatial, const DenoiseTable &temporal)
{
    const __m128i flip = _mm_set1_epi8(char(0x80));
    __m128i left = _mm_setzero_si128(); // lane r: the filtered left pixel of its row, + 128
    for (size_t x0 = 0; x0 < wholeColumns; x0 += kLanes) {
        if (x0 % 64 == 0) {
            for (size_t r = 0; r < rows.distinct; ++r) {
                const size_t ahead = rows.offsets[r] + x0 + kPrefetchBytes;
                _mm_prefetch(reinterpret_cast<const char *>(input + ahead), _MM_HINT_T0);
                _mm_prefetch(reinterpret_cast<const char *>(history + ahead), _MM_HINT_T0);
            }
        }
        __m128i cur[kLanes], past[kLanes];
        loadColumns(input + x0, rows, cur);
        loadColumns(history + x0, rows, past);
        left = x0 == 0 ? filterFirstColumn(cur[0], past[0], temporalCurve)
                       : filterColumn(left, cur[0], past[0], temporalCurve, notAbove);
        cur[0] = _mm_xor_si128(left, flip);
#pragma GCC unroll 16
        for (size_t k = 1; k < kLanes; ++k) {
            left = filterColumn(left, cur[k], past[k], temporalCurve, notAbove);
            cur[k] = _mm_xor_si128(left, flip);
        }
        storeColumns(cur, output + x0, history + x0, rows);
    }
    if (wholeColumns == rowLength)
        return;
    alignas(16) uint8_t lefts[kLanes];
    _mm_store_si128(reinterpret_cast<__m128i *>(lefts), _mm_xor_si128(left, flip));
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

void filterLumaPlaneSse41(const uint8_t *input, uint8_t *output, uint8_t *history, size_t rowLength,
                          size_t height, const DenoiseVectorCurves &curves,
                          const DenoiseTable &spatial, const DenoiseTable &temporal)
{
    const size_t wholeColumns = rowLength / kLanes * kLanes;
    if (wholeColumns == 0) {
        filterLumaPlane(input, output, history, rowLength, height, spatial, temporal);
        return;
    }
    const __m128i temporalCurve
        = _mm_loadu_si128(reinterpret_cast<const __m128i *>(curves.temporal));
    const __m128i notAbove = _mm_set1_epi8(char(128 - curves.spatialReach));
    for (size_t y = 0; y < height; y += kLanes) {
        // The last band repeats its last row in the lanes past the plane.
        BandRows rows {};
        rows.distinct = std::min(kLanes, height - y);
        for (size_t r = 0; r < kLanes; ++r)
            rows.offsets[r] = (y + std::min(r, rows.distinct - 1)) * rowLength;
        filterBand(input, output, history, rowLength, wholeColumns, rows, temporalCurve, notAbove,
                   spatial, temporal);
    }
}

} // namespace qv_denoise
