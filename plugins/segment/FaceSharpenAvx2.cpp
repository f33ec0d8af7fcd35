// Built with AVX2 enabled; called only where the processor has it.  Every product and
// sum is taken in the order of the scalar path, so the results are the same bytes.
#include "FaceSharpen.h"

#include <algorithm>

#include <immintrin.h>

namespace qv_faceenhance {

namespace {

// Reads exactly 8 bytes and widens them without sign, so 255 becomes 255.0 and not -1.
inline __m256 loadBytes(const uint8_t *p)
{
    return _mm256_cvtepi32_ps(
        _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i *>(p))));
}

inline __m256 taps(__m256 a, __m256 b, __m256 c, __m256 d, __m256 e)
{
    const __m256 outer = _mm256_set1_ps(kGaussOuter);
    const __m256 inner = _mm256_set1_ps(kGaussInner);
    const __m256 centre = _mm256_set1_ps(kGaussCentre);
    // Products and sums stay separate and run from left to right. Regrouping them or using a fused
    // multiply-add would round differently and could change a byte after truncation.
    __m256 sum = _mm256_add_ps(_mm256_mul_ps(outer, a), _mm256_mul_ps(inner, b));
    sum = _mm256_add_ps(sum, _mm256_mul_ps(centre, c));
    sum = _mm256_add_ps(sum, _mm256_mul_ps(inner, d));
    return _mm256_add_ps(sum, _mm256_mul_ps(outer, e));
}

} // namespace

void sharpenRegionAvx2(const uint8_t *region, int width, int height, SharpenPair pair, float *blur,
                       uint8_t *out)
{
    const int outWidth = width - kSharpenMargin;
    const int outHeight = height - kSharpenMargin;
    if (outWidth <= 0 || outHeight <= 0)
        return;
    auto column = [&](int x) {
        return std::min(std::max(x, 0), width - 1);
    };
    auto scalarTaps = [&](const uint8_t *row, int x) {
        return kGaussOuter * float(row[column(x - 2)]) + kGaussInner * float(row[column(x - 1)])
            + kGaussCentre * float(row[x]) + kGaussInner * float(row[column(x + 1)])
            + kGaussOuter * float(row[column(x + 2)]);
    };
    for (int y = 0; y < height; ++y) {
        const uint8_t *row = region + size_t(y) * width;
        float *blurRow = blur + size_t(y) * width;
        int x = 0;
        // The taps reach two pixels to the left, so the first two columns need the clamped form.
        // The minimum covers a width of 11, where only one column is produced.
        for (; x < std::min(2, outWidth); ++x)
            blurRow[x] = scalarTaps(row, x);
        // Eight at a time where the five taps stay inside the row.
        for (; x + 8 <= outWidth && x + 8 + 2 <= width; x += 8) {
            // The last load covers bytes x + 2 to x + 9 of the row. With width 32, 22 columns are
            // produced: blocks start at 2 and 10, and columns 18 to 21 are left to the scalar
            // loop.
            _mm256_storeu_ps(blurRow + x,
                             taps(loadBytes(row + x - 2), loadBytes(row + x - 1),
                                  loadBytes(row + x), loadBytes(row + x + 1),
                                  loadBytes(row + x + 2)));
        }
        for (; x < outWidth; ++x)
            blurRow[x] = scalarTaps(row, x);
    }
    auto line = [&](int y) {
        // Rows above the region repeat row 0. The whole horizontal pass must be finished first,
        // because each output row also reads the two blurred rows below it.
        return blur + size_t(std::min(std::max(y, 0), height - 1)) * width;
    };
    const __m256 a = _mm256_set1_ps(pair.a);
    const __m256 b = _mm256_set1_ps(pair.b);
    for (int y = 0; y < outHeight; ++y) {
        const float *r0 = line(y - 2), *r1 = line(y - 1), *r2 = line(y), *r3 = line(y + 1),
                    *r4 = line(y + 2);
        const uint8_t *source = region + size_t(y) * width;
        uint8_t *target = out + size_t(y) * outWidth;
        int x = 0;
        // Starts at column 0, unlike the first pass, because these taps run down the columns and
        // need no neighbours to the side.
        for (; x + 8 <= outWidth; x += 8) {
            const __m256 blurred
                = taps(_mm256_loadu_ps(r0 + x), _mm256_loadu_ps(r1 + x), _mm256_loadu_ps(r2 + x),
                       _mm256_loadu_ps(r3 + x), _mm256_loadu_ps(r4 + x));
            const __m256 value
                = _mm256_sub_ps(_mm256_mul_ps(a, loadBytes(source + x)), _mm256_mul_ps(b, blurred));
            // Truncates toward zero as int() does in the scalar path; a rounding conversion would
            // give other bytes. The clamp comes before the narrowing, since 275 cut to a byte
            // would be 19 instead of 255.
            __m256i whole = _mm256_cvttps_epi32(value);
            whole = _mm256_min_epi32(_mm256_max_epi32(whole, _mm256_setzero_si256()),
                                     _mm256_set1_epi32(255));
            // The aligned store below requires this 32-byte alignment.
            alignas(32) int32_t lanes[8];
            _mm256_store_si256(reinterpret_cast<__m256i *>(lanes), whole);
            for (int i = 0; i < 8; ++i)
                target[x + i] = uint8_t(lanes[i]);
        }
        // Finishes the columns that do not fill a block of eight. Output rows are packed, so a
        // full block here would run into the next row, or past the end of out on the last one.
        for (; x < outWidth; ++x) {
            const float blurred = kGaussOuter * r0[x] + kGaussInner * r1[x] + kGaussCentre * r2[x]
                + kGaussInner * r3[x] + kGaussOuter * r4[x];
            const float value = pair.a * float(source[x]) - pair.b * blurred;
            target[x] = uint8_t(std::min(std::max(int(value), 0), 255));
        }
    }
}

} // namespace qv_faceenhance
