// Built with AVX2 enabled; called only where the processor has it.  Each 256-bit register
// holds two 16-row strips, one per 128-bit half (a band of 32 rows): every operation below
// works within a half, so each strip goes exactly as in the SSE4.1 path.
//
// The time goes into moving 16 x 16 blocks between rows and columns, not into the chain of
// pulls along a row: the loops over a block's 16 registers are unrolled completely, so that
// with fixed indices the block stays in registers instead of being copied through the stack
// at every round.
#include "DenoiseVector.h"

#include <immintrin.h>

namespace qv_denoise {

namespace {

constexpr size_t kLanes = 16;
constexpr size_t kBand = 2 * kLanes;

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

// cur + curve(other - cur) in every lane.  The curve is looked up by min(|other - cur|, 15),
// where its entry 15 is 0, and the step is at most that difference: so where the step is not
// 0 the difference is below 15 and its wrapped byte carries the right sign, and cur plus the
// signed step stays within 0..255.
inline __m256i pull(__m256i cur, __m256i other, __m256i curve)
{
    const __m256i magnitude
        = _mm256_or_si256(_mm256_subs_epu8(other, cur), _mm256_subs_epu8(cur, other));
    const __m256i step
        = _mm256_shuffle_epi8(curve, _mm256_min_epu8(magnitude, _mm256_set1_epi8(15)));
    return _mm256_add_epi8(cur, _mm256_sign_epi8(step, _mm256_sub_epi8(other, cur)));
}

// 16 columns of a band from rows of rowLength bytes: row r in the low half, row r + 16 in
// the high one.
inline void loadColumns(const uint8_t *from, size_t rowLength, __m256i *columns)
{
#pragma GCC unroll 16
    for (size_t r = 0; r < kLanes; ++r) {
        const uint8_t *low = from + r * rowLength;
        columns[r]
            = _mm256_loadu2_m128i(reinterpret_cast<const __m128i *>(low + kLanes * rowLength),
                                  reinterpret_cast<const __m128i *>(low));
    }
    transpose16(columns);
}

inline void storeColumns(__m256i *columns, uint8_t *output, uint8_t *history, size_t rowLength)
{
    transpose16(columns);
#pragma GCC unroll 16
    for (size_t r = 0; r < kLanes; ++r) {
        const size_t low = r * rowLength;
        const size_t high = low + kLanes * rowLength;
        _mm256_storeu2_m128i(reinterpret_cast<__m128i *>(output + high),
                             reinterpret_cast<__m128i *>(output + low), columns[r]);
        _mm256_storeu2_m128i(reinterpret_cast<__m128i *>(history + high),
                             reinterpret_cast<__m128i *>(history + low), columns[r]);
    }
}

// One band of kBand rows over its whole 16-column blocks, then the rest of its rows through
// the tables, continuing from the band's filtered lefts.
void filterBand(const uint8_t *input, uint8_t *output, uint8_t *history, size_t rowLength,
                size_t wholeColumns, __m256i spatialCurve, __m256i temporalCurve,
                const DenoiseTable &spatial, const DenoiseTable &temporal)
{
    __m256i left = _mm256_setzero_si256(); // lane r: the filtered left pixel of row r
    for (size_t x0 = 0; x0 < wholeColumns; x0 += kLanes) {
        __m256i cur[kLanes], past[kLanes];
        loadColumns(input + x0, rowLength, cur);
        loadColumns(history + x0, rowLength, past);
        // The first column of a row has no left neighbour: the temporal pull alone.
        left = cur[0] = x0 == 0 ? pull(cur[0], past[0], temporalCurve)
                                : pull(pull(cur[0], left, spatialCurve), past[0], temporalCurve);
#pragma GCC unroll 16
        for (size_t k = 1; k < kLanes; ++k)
            left = cur[k] = pull(pull(cur[k], left, spatialCurve), past[k], temporalCurve);
        storeColumns(cur, output + x0, history + x0, rowLength);
    }
    if (wholeColumns == rowLength)
        return;
    alignas(32) uint8_t lefts[kBand];
    _mm256_store_si256(reinterpret_cast<__m256i *>(lefts), left);
    for (size_t r = 0; r < kBand; ++r) {
        const size_t offset = r * rowLength;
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
    const __m256i spatialCurve = _mm256_broadcastsi128_si256(
        _mm_loadu_si128(reinterpret_cast<const __m128i *>(curves.spatial)));
    const __m256i temporalCurve = _mm256_broadcastsi128_si256(
        _mm_loadu_si128(reinterpret_cast<const __m128i *>(curves.temporal)));
    size_t y = 0;
    if (wholeColumns) {
        for (; y + kBand <= height; y += kBand) {
            const size_t offset = y * rowLength;
            filterBand(input + offset, output + offset, history + offset, rowLength, wholeColumns,
                       spatialCurve, temporalCurve, spatial, temporal);
        }
    }
    if (y < height) {
        const size_t offset = y * rowLength;
        filterLumaPlaneSse41(input + offset, output + offset, history + offset, rowLength,
                             height - y, curves, spatial, temporal);
    }
}

} // namespace qv_denoise
