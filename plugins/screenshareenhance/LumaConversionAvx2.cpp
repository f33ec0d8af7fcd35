// Built with AVX2 enabled; called only where the processor has it.
#include "LumaConversion.h"

#include <immintrin.h>

namespace qv_screenshareenhance {

void q14ToLumaAvx2(const int16_t *values, uint8_t *pixels, size_t count)
{
    const __m256i zero = _mm256_setzero_si256();
    const __m256i one = _mm256_set1_epi16(16384);
    // v * 255 / 16384 = (v * 1020) / 65536 for 0 <= v <= 16384: the high half of an
    // unsigned 16-bit product.
    const __m256i scale = _mm256_set1_epi16(1020);
    size_t i = 0;
    for (; i + 16 <= count; i += 16) {
        __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(values + i));
        v = _mm256_min_epi16(_mm256_max_epi16(v, zero), one);
        const __m256i bytes16 = _mm256_mulhi_epu16(v, scale);
        const __m128i packed = _mm_packus_epi16(_mm256_castsi256_si128(bytes16),
                                                _mm256_extracti128_si256(bytes16, 1));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(pixels + i), packed);
    }
    q14ToLumaScalar(values + i, pixels + i, count - i);
}

} // namespace qv_screenshareenhance
