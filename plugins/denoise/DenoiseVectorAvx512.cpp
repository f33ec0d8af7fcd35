// Built with AVX-512 (F and BW) enabled; called only where the processor has them.  Each
// 512-bit register holds four 16-row strips, one per 128-bit quarter (a band of 64 rows):
// every operation below works within a quarter, so each strip goes exactly as in the SSE4.1
// and AVX2 paths, whose comments tell the why.
#include "DenoiseVector.h"

#include <immintrin.h>

#include <algorithm>

namespace qv_denoise {

namespace {

constexpr size_t kLanes = 16;
constexpr size_t kStrips = 4;
constexpr size_t kBand = kStrips * kLanes;
// How far ahead of the block in hand its rows are fetched into the cache.
constexpr size_t kPrefetchBytes = 128;

// A 16 x 16 byte block per quarter, rows to columns (and back).
inline void transpose16(__m512i *rows)
{
#pragma GCC unroll 4
    for (int round = 0; round < 4; ++round) {
        __m512i next[16];
#pragma GCC unroll 8
        for (int i = 0; i < 8; ++i) {
            next[2 * i] = _mm512_unpacklo_epi8(rows[i], rows[i + 8]);
            next[2 * i + 1] = _mm512_unpackhi_epi8(rows[i], rows[i + 8]);
        }
#pragma GCC unroll 16
        for (int i = 0; i < 16; ++i)
            rows[i] = next[i];
    }
}

// cur + curve(other - cur) in every lane, plus 128; curFlipped is cur + 128.
inline __m512i pullFlipped(__m512i cur, __m512i curFlipped, __m512i other, __m512i curve)
{
    const __m512i magnitude
        = _mm512_or_si512(_mm512_subs_epu8(other, cur), _mm512_subs_epu8(cur, other));
    const __m512i step
        = _mm512_shuffle_epi8(curve, _mm512_min_epu8(magnitude, _mm512_set1_epi8(15)));
    const __mmask64 down = _mm512_cmplt_epu8_mask(other, cur);
    return _mm512_mask_sub_epi8(_mm512_add_epi8(curFlipped, step), down, curFlipped, step);
}

// The filtered column from the filtered column on its left, both plus 128: the temporal pull
// of cur - 1, cur or cur + 1, whichever the spatial pull toward left gives.  reach is the
// spatial curve's.
inline __m512i filterColumn(__m512i left, __m512i cur, __m512i past, __m512i temporalCurve,
                            __m512i reach)
{
    const __m512i flip = _mm512_set1_epi8(char(0x80));
    const __m512i one = _mm512_set1_epi8(1);
    // At 0 and 255 these stay, so that their pulls are the pull of cur itself.
    const __m512i up = _mm512_adds_epu8(cur, one);
    const __m512i down = _mm512_subs_epu8(cur, one);
    const __m512i upFlipped = _mm512_xor_si512(up, flip);
    const __m512i downFlipped = _mm512_xor_si512(down, flip);
    const __m512i same = pullFlipped(cur, _mm512_xor_si512(cur, flip), past, temporalCurve);
    const __m512i raised = pullFlipped(up, upFlipped, past, temporalCurve);
    const __m512i lowered = pullFlipped(down, downFlipped, past, temporalCurve);
    // left - (cur + 1) in 0 .. reach - 1: left is 1 to reach levels above cur (at cur = 255
    // also left = cur, picking `raised`, which is `same` there).  Likewise below.
    const __mmask64 toRaised = _mm512_cmplt_epu8_mask(_mm512_subs_epi8(left, upFlipped), reach);
    const __mmask64 toLowered = _mm512_cmplt_epu8_mask(_mm512_subs_epi8(downFlipped, left), reach);
    return _mm512_mask_blend_epi8(toLowered, _mm512_mask_blend_epi8(toRaised, same, raised),
                                  lowered);
}

inline __m512i filterFirstColumn(__m512i cur, __m512i past, __m512i temporalCurve)
{
    return pullFlipped(cur, _mm512_xor_si512(cur, _mm512_set1_epi8(char(0x80))), past,
                       temporalCurve);
}

// Lane r of a band works on the row at offset rows[r]: rows r, r + 16, r + 32 and r + 48 in
// the four quarters of register r.
struct BandRows
{
    size_t offsets[kBand];
    size_t distinct; // the first this many lanes hold different rows
};

inline __m128i loadRow(const uint8_t *at)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i *>(at));
}

inline void storeRow(uint8_t *at, __m128i bytes)
{
    _mm_storeu_si128(reinterpret_cast<__m128i *>(at), bytes);
}

inline void loadColumns(const uint8_t *from, const BandRows &rows, __m512i *columns)
{
#pragma GCC unroll 16
    for (size_t r = 0; r < kLanes; ++r) {
        __m512i strips = _mm512_castsi128_si512(loadRow(from + rows.offsets[r]));
        strips = _mm512_inserti32x4(strips, loadRow(from + rows.offsets[r + kLanes]), 1);
        strips = _mm512_inserti32x4(strips, loadRow(from + rows.offsets[r + 2 * kLanes]), 2);
        columns[r] = _mm512_inserti32x4(strips, loadRow(from + rows.offsets[r + 3 * kLanes]), 3);
    }
    transpose16(columns);
}

inline void storeColumns(__m512i *columns, uint8_t *output, uint8_t *history, const BandRows &rows)
{
    transpose16(columns);
#pragma GCC unroll 16
    for (size_t r = 0; r < kLanes; ++r) {
        // Zero-masked extraction: GCC 12 warns of the undefined fill in the plain one (and
        // in the cast, which uses it).
        // An unoptimised build takes only literal quarter numbers.
        const __m128i strips[kStrips] = { _mm512_maskz_extracti32x4_epi32(0xf, columns[r], 0),
                                          _mm512_maskz_extracti32x4_epi32(0xf, columns[r], 1),
                                          _mm512_maskz_extracti32x4_epi32(0xf, columns[r], 2),
                                          _mm512_maskz_extracti32x4_epi32(0xf, columns[r], 3) };
#pragma GCC unroll 4
        for (size_t s = 0; s < kStrips; ++s) {
            const size_t offset = rows.offsets[r + s * kLanes];
            storeRow(output + offset, strips[s]);
            storeRow(history + offset, strips[s]);
        }
    }
}

// One band over its whole 16-column blocks, then the rest of its rows through the tables,
// continuing from the band's filtered lefts.  Lanes that repeat a row compute the same bytes
// from the same block and store them together; the tables take each row once.
void filterBand(const uint8_t *input, uint8_t *output, uint8_t *history, size_t rowLength,
                size_t wholeColumns, const BandRows &rows, __m512i temporalCurve, __m512i reach,
                const DenoiseTable &spatial, const DenoiseTable &temporal)
{
    const __m512i flip = _mm512_set1_epi8(char(0x80));
    __m512i left = _mm512_setzero_si512(); // lane r: the filtered left pixel of its row, + 128
    for (size_t x0 = 0; x0 < wholeColumns; x0 += kLanes) {
        if (x0 % 64 == 0) {
            for (size_t r = 0; r < rows.distinct; ++r) {
                const size_t ahead = rows.offsets[r] + x0 + kPrefetchBytes;
                _mm_prefetch(reinterpret_cast<const char *>(input + ahead), _MM_HINT_T0);
                _mm_prefetch(reinterpret_cast<const char *>(history + ahead), _MM_HINT_T0);
            }
        }
        __m512i cur[kLanes], past[kLanes];
        loadColumns(input + x0, rows, cur);
        loadColumns(history + x0, rows, past);
        left = x0 == 0 ? filterFirstColumn(cur[0], past[0], temporalCurve)
                       : filterColumn(left, cur[0], past[0], temporalCurve, reach);
        cur[0] = _mm512_xor_si512(left, flip);
#pragma GCC unroll 16
        for (size_t k = 1; k < kLanes; ++k) {
            left = filterColumn(left, cur[k], past[k], temporalCurve, reach);
            cur[k] = _mm512_xor_si512(left, flip);
        }
        storeColumns(cur, output + x0, history + x0, rows);
    }
    if (wholeColumns == rowLength)
        return;
    alignas(64) uint8_t lefts[kBand];
    _mm512_store_si512(lefts, _mm512_xor_si512(left, flip));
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

void filterLumaPlaneAvx512(const uint8_t *input, uint8_t *output, uint8_t *history,
                           size_t rowLength, size_t height, const DenoiseVectorCurves &curves,
                           const DenoiseTable &spatial, const DenoiseTable &temporal)
{
    const size_t wholeColumns = rowLength / kLanes * kLanes;
    if (wholeColumns == 0) {
        filterLumaPlane(input, output, history, rowLength, height, spatial, temporal);
        return;
    }
    // The curve in every quarter (GCC 12 warns of _mm512_broadcast_i32x4's undefined fill).
    alignas(64) uint8_t repeated[kBand];
    for (size_t s = 0; s < kStrips; ++s)
        std::copy(curves.temporal, curves.temporal + kLanes, repeated + s * kLanes);
    const __m512i temporalCurve = _mm512_load_si512(repeated);
    const __m512i reach = _mm512_set1_epi8(char(curves.spatialReach));
    for (size_t y = 0; y < height; y += kBand) {
        // The last band repeats its last row in the lanes past the plane.
        BandRows rows {};
        rows.distinct = std::min(kBand, height - y);
        for (size_t r = 0; r < kBand; ++r)
            rows.offsets[r] = (y + std::min(r, rows.distinct - 1)) * rowLength;
        filterBand(input, output, history, rowLength, wholeColumns, rows, temporalCurve, reach,
                   spatial, temporal);
    }
}

} // namespace qv_denoise
