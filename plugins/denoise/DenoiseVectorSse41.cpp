// Built with SSE4.1 enabled; called only where the processor has it.
#include "DenoiseVector.h"

#include <smmintrin.h>

namespace qv_denoise {

namespace {

constexpr size_t kLanes = 16;

// Four rounds of interleaving row i with row i + 8 transpose a 16 x 16 byte block.
inline void transpose16(__m128i *rows)
{
    for (int round = 0; round < 4; ++round) {
        __m128i next[16];
        for (int i = 0; i < 8; ++i) {
            next[2 * i] = _mm_unpacklo_epi8(rows[i], rows[i + 8]);
            next[2 * i + 1] = _mm_unpackhi_epi8(rows[i], rows[i + 8]);
        }
        for (int i = 0; i < 16; ++i)
            rows[i] = next[i];
    }
}

// cur + curve(other - cur) in every lane, the curve looked up by min(|difference|, 15).
inline __m128i pull(__m128i cur, __m128i other, __m128i curve)
{
    const __m128i up = _mm_subs_epu8(other, cur);
    const __m128i down = _mm_subs_epu8(cur, other);
    const __m128i magnitude = _mm_min_epu8(_mm_or_si128(up, down), _mm_set1_epi8(15));
    const __m128i step = _mm_shuffle_epi8(curve, magnitude);
    const __m128i towardDown = _mm_cmpeq_epi8(up, _mm_setzero_si128());
    return _mm_blendv_epi8(_mm_adds_epu8(cur, step), _mm_subs_epu8(cur, step), towardDown);
}

// The table loop for one row from column x on, continuing from its filtered left.
void finishRow(const uint8_t *input, uint8_t *output, uint8_t *history, size_t from,
               size_t rowLength, unsigned left, const uint8_t *s, const uint8_t *t)
{
    for (size_t x = from; x < rowLength; ++x) {
        left = t[s[input[x] + 256u * left] + 256u * history[x]];
        output[x] = history[x] = static_cast<uint8_t>(left);
    }
}

} // namespace

void filterLumaPlaneSse41(const uint8_t *input, uint8_t *output, uint8_t *history, size_t rowLength,
                          size_t height, const DenoiseVectorCurves &curves,
                          const DenoiseTable &spatial, const DenoiseTable &temporal)
{
    const size_t wholeColumns = rowLength / kLanes * kLanes;
    const size_t wholeRows = wholeColumns ? height / kLanes * kLanes : 0;
    const __m128i spatialCurve = _mm_loadu_si128(reinterpret_cast<const __m128i *>(curves.spatial));
    const __m128i temporalCurve
        = _mm_loadu_si128(reinterpret_cast<const __m128i *>(curves.temporal));
    for (size_t y = 0; y < wholeRows; y += kLanes) {
        __m128i left = _mm_setzero_si128(); // lane r: the filtered left pixel of row y + r
        for (size_t x0 = 0; x0 < wholeColumns; x0 += kLanes) {
            __m128i cur[kLanes], past[kLanes];
            for (size_t r = 0; r < kLanes; ++r) {
                const size_t offset = (y + r) * rowLength + x0;
                cur[r] = _mm_loadu_si128(reinterpret_cast<const __m128i *>(input + offset));
                past[r] = _mm_loadu_si128(reinterpret_cast<const __m128i *>(history + offset));
            }
            transpose16(cur);
            transpose16(past);
            for (size_t k = 0; k < kLanes; ++k) {
                const __m128i smoothed = x0 + k == 0 ? cur[k] : pull(cur[k], left, spatialCurve);
                left = pull(smoothed, past[k], temporalCurve);
                cur[k] = left;
            }
            transpose16(cur);
            for (size_t r = 0; r < kLanes; ++r) {
                const size_t offset = (y + r) * rowLength + x0;
                _mm_storeu_si128(reinterpret_cast<__m128i *>(output + offset), cur[r]);
                _mm_storeu_si128(reinterpret_cast<__m128i *>(history + offset), cur[r]);
            }
        }
        if (wholeColumns < rowLength) {
            alignas(16) uint8_t lefts[kLanes];
            _mm_store_si128(reinterpret_cast<__m128i *>(lefts), left);
            for (size_t r = 0; r < kLanes; ++r) {
                const size_t offset = (y + r) * rowLength;
                finishRow(input + offset, output + offset, history + offset, wholeColumns,
                          rowLength, lefts[r], spatial.data(), temporal.data());
            }
        }
    }
    if (wholeRows < height) {
        const size_t offset = wholeRows * rowLength;
        filterLumaPlane(input + offset, output + offset, history + offset, rowLength,
                        height - wholeRows, spatial, temporal);
    }
}

} // namespace qv_denoise
