// A scripted landmark network for the face kit's tests: a model blob of our inference
// engine whose output "output" is always the 98 points of a frontal face, made by
// projecting the kit's 3D face model (eyes open, mouth closed).
#pragma once

#include "HeadPoseEstimator.h"
#include "LandmarkRemap.h"
#include "support/qvnn/QvnnModelBuilder.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

namespace facekittest {

// The frontal face in the kit's 106-point layout, normalised to a 112 x 112 crop.
inline std::vector<float> frontalFacePoints106()
{
    constexpr double Scale = 0.45, Centre = 56.0, Middle = 58.0;
    std::vector<float> p(2 * LandmarkRemap::PointCount, 0.5f);
    auto put = [&](int landmark, double x, double y) {
        p[size_t(2 * landmark)] = float((Centre + Scale * x) / 112.0);
        p[size_t(2 * landmark + 1)] = float((Middle - Scale * y) / 112.0); // image y grows down
    };
    std::array<std::array<double, 2>, 106> model {};
    for (int k = 0; k < HeadPoseEstimator::ModelPointCount; ++k) {
        const auto m = HeadPoseEstimator::modelPoint(k);
        const int landmark = HeadPoseEstimator::landmarkOfModelPoint(k);
        model[size_t(landmark)] = { m[0], m[1] };
        put(landmark, m[0], m[1]);
    }
    // Lids a third of the eye width apart: open.  Corners 52/55 and 58/61.
    auto eye = [&](int corner, int otherCorner, int upper1, int upper2, int lower2, int lower1) {
        const auto a = model[size_t(corner)], b = model[size_t(otherCorner)];
        const double width = b[0] - a[0];
        for (int i = 1; i <= 2; ++i) {
            const double x = a[0] + width * i / 3.0, y = a[1] + (b[1] - a[1]) * i / 3.0;
            put(i == 1 ? upper1 : upper2, x, y + std::abs(width) / 6.0);
            put(i == 1 ? lower1 : lower2, x, y - std::abs(width) / 6.0);
        }
    };
    eye(52, 55, 53, 54, 56, 57);
    eye(58, 61, 59, 60, 62, 63);
    // Inner lips on the line between the mouth corners: closed.
    const auto left = model[84], right = model[90];
    put(96, left[0], left[1]);
    put(100, right[0], right[1]);
    for (int i = 1; i <= 3; ++i) {
        const double x = left[0] + (right[0] - left[0]) * i / 4.0;
        const double y = left[1] + (right[1] - left[1]) * i / 4.0;
        put(96 + i, x, y);
        put(104 - i, x, y);
    }
    return p;
}

// The 98 network points that the kit remaps onto the given 106 points (each network point
// feeds one kit point directly).
inline std::vector<float> networkPointsOf(const std::vector<float> &p)
{
    struct Run
    {
        int first, count, source;
    };
    const Run runs[] = { { 0, 38, 0 },  { 38, 5, 42 }, { 43, 11, 51 }, { 54, 3, 63 }, { 57, 3, 67 },
                         { 60, 3, 71 }, { 63, 1, 75 }, { 84, 20, 76 }, { 64, 1, 41 }, { 65, 1, 40 },
                         { 66, 1, 39 }, { 67, 1, 38 }, { 68, 1, 50 },  { 69, 1, 49 }, { 70, 1, 48 },
                         { 71, 1, 47 }, { 72, 1, 62 }, { 73, 1, 66 },  { 74, 1, 96 }, { 75, 1, 70 },
                         { 76, 1, 74 }, { 77, 1, 97 } };
    std::vector<float> s(2 * LandmarkRemap::NetworkPointCount, 0.5f);
    for (const Run &run : runs)
        for (int i = 0; i < run.count; ++i)
            for (int c = 0; c < 2; ++c)
                s[size_t(2 * (run.source + i) + c)] = p[size_t(2 * (run.first + i) + c)];
    return s;
}

// A landmark network (112 x 112 RGB in) that answers the given 98 points on every run.
inline std::vector<uint8_t> scriptedAlignerModel(const std::vector<float> &networkPoints)
{
    qvnntest::QvnnModelBuilder b(qvnntest::Float32);
    b.tensor("input", qvnntest::Input, 1, 3, 112, 112);
    const uint16_t points = b.constant("points", 1, 1, 1, int(networkPoints.size()), networkPoints);
    const uint16_t out = b.tensor("output", qvnntest::Output, 1, 1, 1, 1);
    b.op(qvnntest::Fixture, { points }, out);
    return b.blob();
}

inline std::vector<uint8_t> frontalAlignerModel()
{
    return scriptedAlignerModel(networkPointsOf(frontalFacePoints106()));
}

} // namespace facekittest
