// Unsharp mask of a face region: a separable 5-tap Gaussian (sigma 1; pixels beyond the
// region repeat its edge), then a * pixel - b * blurred, truncated and clamped to 0..255.
// Only the first width - 10 columns of the first height - 10 rows are produced, as rows
// of width - 10 bytes.
#pragma once

#include "FaceGeometry.h"

#include <cstdint>

namespace qv_faceenhance {

constexpr float kGaussOuter = 0.054488685f;
constexpr float kGaussInner = 0.24420135f;
constexpr float kGaussCentre = 0.40261996f;
constexpr int kSharpenMargin = 10;

// region: width x height bytes; blur: width x height floats of work space; out:
// (width - 10) x (height - 10) bytes.  The scalar path is the reference.
void sharpenRegionScalar(const uint8_t *region, int width, int height, SharpenPair pair,
                         float *blur, uint8_t *out);
// The same results, 8 pixels at a time with AVX2; only where the processor has it.
void sharpenRegionAvx2(const uint8_t *region, int width, int height, SharpenPair pair, float *blur,
                       uint8_t *out);

bool processorHasAvx2();

} // namespace qv_faceenhance
