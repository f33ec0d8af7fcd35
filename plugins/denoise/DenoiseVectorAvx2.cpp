// Built with AVX2 enabled; called only where the processor has it.  Each 256-bit register
// holds two 16-row strips, one per 128-bit half: every operation below works within a
// half, so each strip goes exactly as in the SSE4.1 path.
#include "DenoiseVector.h"

#include <immintrin.h>

namespace qv_denoise {

namespace {

constexpr size_t kLanes = 16;

inline void transpose16(__m256i *rows)
{
    for (int round = 0; round < 4; ++round) {
        __m256i next[16];
        for (int i = 0; i < 8; ++i) {
            next[2 * i] = _mm256_unpacklo_epi8(rows[i], rows[i + 8]);
            next[2 * i + 1] = _mm256_unpackhi_epi8(rows[i], rows[i + 8]);
        }
        for (int i = 0; i < 16; ++i)
            rows[i] = next[i];
    }
}

inline __m256i pull(__m256i cur, __m256i other, __m256i curve)
{
    const __m256i up = _mm256_subs_epu8(other, cur);
    const __m256i down = _mm256_subs_epu8(cur, other);
    const __m256i magnitude = _mm256_min_epu8(_mm256_or_si256(up, down), _mm256_set1_epi8(15));
    const __m256i step = _mm256_shuffle_epi8(curve, magnitude);
    const __m256i towardDown = _mm256_cmpeq_epi8(up, _mm256_setzero_si256());
    return _mm256_blendv_epi8(_mm256_adds_epu8(cur, step), _mm256_subs_epu8(cur, step), towardDown);
}

inline __m256i loadPair(const uint8_t *low, const uint8_t *high)
{
    return _mm256_set_m128i(_mm_loadu_si128(reinterpret_cast<const __m128i *>(high)),
                            _mm_loadu_si128(reinterpret_cast<const __m128i *>(low)));
}

inline void storePair(uint8_t *low, uint8_t *high, __m256i value)
{
    _mm_storeu_si128(reinterpret_cast<__m128i *>(low), _mm256_castsi256_si128(value));
    _mm_storeu_si128(reinterpret_cast<__m128i *>(high), _mm256_extracti128_si256(value, 1));
}

} // namespace

void filterLumaPlaneAvx2(const uint8_t *input, uint8_t *output, uint8_t *history, size_t rowLength,
                         size_t height, const DenoiseVectorCurves &curves,
                         const DenoiseTable &spatial, const DenoiseTable &temporal)
{
    const size_t wholeColumns = rowLength / kLanes * kLanes;
    const size_t pairedRows = wholeColumns ? height / (2 * kLanes) * (2 * kLanes) : 0;
    const __m256i spatialCurve = _mm256_broadcastsi128_si256(
        _mm_loadu_si128(reinterpret_cast<const __m128i *>(curves.spatial)));
    const __m256i temporalCurve = _mm256_broadcastsi128_si256(
        _mm_loadu_si128(reinterpret_cast<const __m128i *>(curves.temporal)));
    for (size_t y = 0; y < pairedRows; y += 2 * kLanes) {
        __m256i left = _mm256_setzero_si256();
        for (size_t x0 = 0; x0 < wholeColumns; x0 += kLanes) {
            __m256i cur[kLanes], past[kLanes];
            for (size_t r = 0; r < kLanes; ++r) {
                const size_t low = (y + r) * rowLength + x0;
                const size_t high = low + kLanes * rowLength;
                cur[r] = loadPair(input + low, input + high);
                past[r] = loadPair(history + low, history + high);
            }
            transpose16(cur);
            transpose16(past);
            for (size_t k = 0; k < kLanes; ++k) {
                const __m256i smoothed = x0 + k == 0 ? cur[k] : pull(cur[k], left, spatialCurve);
                left = pull(smoothed, past[k], temporalCurve);
                cur[k] = left;
            }
            transpose16(cur);
            for (size_t r = 0; r < kLanes; ++r) {
                const size_t low = (y + r) * rowLength + x0;
                const size_t high = low + kLanes * rowLength;
                storePair(output + low, output + high, cur[r]);
                storePair(history + low, history + high, cur[r]);
            }
        }
        if (wholeColumns < rowLength) {
            alignas(32) uint8_t lefts[2 * kLanes];
            _mm256_store_si256(reinterpret_cast<__m256i *>(lefts), left);
            for (size_t r = 0; r < 2 * kLanes; ++r) {
                const size_t offset = (y + r) * rowLength;
                unsigned l = lefts[r];
                for (size_t x = wholeColumns; x < rowLength; ++x) {
                    l = temporal[spatial[input[offset + x] + 256u * l]
                                 + 256u * history[offset + x]];
                    output[offset + x] = history[offset + x] = static_cast<uint8_t>(l);
                }
            }
        }
    }
    if (pairedRows < height) {
        const size_t offset = pairedRows * rowLength;
        filterLumaPlaneSse41(input + offset, output + offset, history + offset, rowLength,
                             height - pairedRows, curves, spatial, temporal);
    }
}

} // namespace qv_denoise
