/*
 * Tests for AVX2 and sharpens a region in plain C++: one pass blurs along the rows into blur, a
 * second blurs that down the columns and combines it with the source pixels.
 */
#include "FaceSharpen.h"

#include <algorithm>

#include <libyuv/cpu_id.h>

namespace qv_faceenhance {

bool processorHasAvx2()
{
    return libyuv::TestCpuFlag(libyuv::kCpuHasAVX2) != 0;
}

void sharpenRegionScalar(const uint8_t *region, int width, int height, SharpenPair pair,
                         float *blur, uint8_t *out)
{
    const int outWidth = width - kSharpenMargin;
    const int outHeight = height - kSharpenMargin;
    if (outWidth <= 0 || outHeight <= 0)
        return;
    auto column = [&](int x) {
        return std::min(std::max(x, 0), width - 1);
    };
    for (int y = 0; y < height; ++y) {
        const uint8_t *row = region + size_t(y) * width;
        float *blurRow = blur + size_t(y) * width;
        // Only the columns that reach the output are blurred. For width 26 the last is x = 15,
        // which reads up to column 17, so in practice only the left edge is repeated.
        for (int x = 0; x < outWidth; ++x) {
            blurRow[x] = kGaussOuter * float(row[column(x - 2)])
                + kGaussInner * float(row[column(x - 1)]) + kGaussCentre * float(row[x])
                + kGaussInner * float(row[column(x + 1)]) + kGaussOuter * float(row[column(x + 2)]);
        }
    }
    auto line = [&](int y) {
        return blur + size_t(std::min(std::max(y, 0), height - 1)) * width;
    };
    for (int y = 0; y < outHeight; ++y) {
        const float *r0 = line(y - 2), *r1 = line(y - 1), *r2 = line(y), *r3 = line(y + 1),
                    *r4 = line(y + 2);
        const uint8_t *source = region + size_t(y) * width;
        uint8_t *target = out + size_t(y) * outWidth;
        for (int x = 0; x < outWidth; ++x) {
            const float blurred = kGaussOuter * r0[x] + kGaussInner * r1[x] + kGaussCentre * r2[x]
                + kGaussInner * r3[x] + kGaussOuter * r4[x];
            const float value = pair.a * float(source[x]) - pair.b * blurred;
            // Since a exceeds 1, edges overshoot: pixel 250 over a blur of 200 with the pair 1.5,
            // 0.5 gives 275, stored as 255.
            target[x] = uint8_t(std::min(std::max(int(value), 0), 255));
        }
    }
}

} // namespace qv_faceenhance
