// Tone curves: reading curve files (.acv) and expanding a curve's control points into 256
// per-level offsets through a natural cubic spline.
#pragma once

#include <string>
#include <vector>

namespace AE_TL {

struct AeCurvePoint
{
    float x = 0.0f;
    float y = 0.0f;
};

constexpr int kCurveLevels = 256;

// Appends the points of the file's curves 0 to 3 to master, red, green and blue, each point
// (input / 255, output / 255).  False, with no list touched, when the file cannot be read,
// is empty, or announces more curves or points than it holds; a curve count of 0 or less
// reads no curve and is true.
bool parseAcvFile(const char *path, std::vector<AeCurvePoint> &master,
                  std::vector<AeCurvePoint> &red, std::vector<AeCurvePoint> &green,
                  std::vector<AeCurvePoint> &blue);

// Second derivatives of the natural cubic spline through the points (zero at both ends).
// Points that share an x contribute no slope instead of dividing by zero.
std::vector<float> splineSecondDerivatives(const std::vector<AeCurvePoint> &points);

// The spline sampled at every whole x from each point up to the next one (in the order
// given; nothing is sorted), y clamped to 0..255, then the last point unchanged.  Empty
// when a coordinate is not finite or an x lies beyond +-65536 (nothing useful lies there).
std::vector<AeCurvePoint> splineCurve(const std::vector<AeCurvePoint> &points);

// Control points in 0..1 to out[i] = curve(i) - i for the 256 levels.  False, out
// untouched, for an empty list, a null out, or a curve that does not give exactly one
// value per level (points out of order, for instance).
bool buildCurveOffsets(const std::vector<AeCurvePoint> &points, float *out);

// The 256 x 1 RGBA table of the tone-curve filter: each colour level through its channel's
// curve, then through the master curve; alpha 255.  A curve that cannot be expanded counts
// as the identity.
std::vector<unsigned char> buildCurveTable(const std::vector<AeCurvePoint> &master,
                                           const std::vector<AeCurvePoint> &red,
                                           const std::vector<AeCurvePoint> &green,
                                           const std::vector<AeCurvePoint> &blue);

} // namespace AE_TL
