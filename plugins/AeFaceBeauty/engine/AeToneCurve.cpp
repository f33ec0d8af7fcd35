/*
 * Turns the control points of tone curves into a lookup table for a shader. parseAcvFile reads
 * points scaled to 0..1; buildCurveTable passes each list to buildCurveOffsets, which scales it to
 * 0..255, has splineCurve sample it at whole levels and keeps the difference from the identity.
 * splineCurve takes its curvature from splineSecondDerivatives. The functions share no state, and
 * points must come in ascending x, as nothing sorts them.
 */
#include "engine/AeToneCurve.h"

#include "engine/AeLog.h"
#include "engine/AeUtils.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace AE_TL {

namespace {

// About 1/255; buildCurveOffsets multiplies by 255 again.
constexpr float kByteToUnit = 0.003921569f;
// Keeps the casts to int in splineCurve within range and bounds the number of samples a segment
// can produce.
constexpr float kLargestX = 65536.0f;

// A reader over the file's bytes that never steps past the end.
class BigEndianReader
{
public:
    BigEndianReader(const unsigned char *data, int64_t size)
        : m_data(data)
        , m_size(size)
    { }

    // The high byte comes first: 0x01 0x2C reads as 300. When fewer than two bytes are left,
    // neither the value nor the position changes.
    bool Read(uint16_t &value)
    {
        if (m_size - m_offset < 2) {
            return false;
        }
        value = static_cast<uint16_t>((m_data[m_offset] << 8) | m_data[m_offset + 1]);
        m_offset += 2;
        return true;
    }

private:
    const unsigned char *m_data;
    int64_t m_size;
    int64_t m_offset = 0;
};

// The buffer from readFileData comes from malloc, so it must go back through free and not delete.
struct FreeDeleter
{
    void operator()(char *buffer) const { std::free(buffer); }
};

float clampLevel(float y)
{
    if (!(y > 0.0f)) {
        return 0.0f; // NaN too
    }
    return std::min(y, 255.0f);
}

} // namespace

bool parseAcvFile(const char *path, std::vector<AeCurvePoint> &master,
                  std::vector<AeCurvePoint> &red, std::vector<AeCurvePoint> &green,
                  std::vector<AeCurvePoint> &blue)
{
    if (path == nullptr) {
        return false;
    }
    int64_t size = 0;
    std::unique_ptr<char, FreeDeleter> data(readFileData(path, size));
    if (!data || size <= 0) {
        return false;
    }
    BigEndianReader reader(reinterpret_cast<const unsigned char *>(data.get()), size);
    uint16_t version = 0;
    uint16_t storedCount = 0;
    if (!reader.Read(version) || !reader.Read(storedCount)) {
        outputLog("curve file %s refused: it ends inside its header\n", path);
        return false;
    }
    // The count is taken as signed: a stored 0xFFFF becomes -1, and the loop below reads no curve.
    const int curveCount = static_cast<int16_t>(storedCount);
    std::vector<AeCurvePoint> curves[4];
    for (int curve = 0; curve < curveCount; ++curve) {
        uint16_t pointCount = 0;
        if (!reader.Read(pointCount)) {
            outputLog("curve file %s refused: it ends before curve %d of %d\n", path, curve,
                      curveCount);
            return false;
        }
        for (int i = 0; i < pointCount; ++i) {
            uint16_t output = 0;
            uint16_t input = 0;
            if (!reader.Read(output) || !reader.Read(input)) {
                outputLog("curve file %s refused: curve %d ends after %d of %d points\n", path,
                          curve, i, pointCount);
                return false;
            }
            // Curves after the fourth are still read through, so a file that ends inside one is
            // refused, but their points are dropped.
            if (curve < 4) {
                // The file stores the output before the input, while a point holds the input as x.
                curves[curve].push_back({ input * kByteToUnit, output * kByteToUnit });
            }
        }
    }
    // The caller's lists are touched only here, after the whole file has been read, so a refused
    // file leaves no partial curve. Points are appended, so a list that is not empty keeps its old
    // ones in front.
    std::vector<AeCurvePoint> *lists[4] = { &master, &red, &green, &blue };
    for (int i = 0; i < 4; ++i) {
        lists[i]->insert(lists[i]->end(), curves[i].begin(), curves[i].end());
    }
    return true;
}

// Solves one linear equation per inner point, tying its curvature to that of its neighbours. For
// (0,0), (1,1), (2,0) the middle row has diagonal 2/3 and right side -1 - 1 = -2, which gives -3
// there and 0 at both ends.
std::vector<float> splineSecondDerivatives(const std::vector<AeCurvePoint> &points)
{
    const size_t n = points.size();
    std::vector<float> y2(n, 0.0f);
    // Without an inner point there is nothing to solve, and all zeros make splineCurve draw a
    // straight line.
    if (n < 3) {
        return y2;
    }
    // Tridiagonal rows: sub, diagonal, super and right side; the end rows are 1 and 0.
    std::vector<double> sub(n, 0.0);
    std::vector<double> diagonal(n, 1.0);
    std::vector<double> super(n, 0.0);
    std::vector<double> right(n, 0.0);
    const auto slope = [&](size_t i) {
        const double h = static_cast<double>(points[i + 1].x) - points[i].x;
        return h != 0.0 ? (static_cast<double>(points[i + 1].y) - points[i].y) / h : 0.0;
    };
    for (size_t i = 1; i + 1 < n; ++i) {
        sub[i] = (static_cast<double>(points[i].x) - points[i - 1].x) / 6.0;
        diagonal[i] = (static_cast<double>(points[i + 1].x) - points[i - 1].x) / 3.0;
        super[i] = (static_cast<double>(points[i + 1].x) - points[i].x) / 6.0;
        right[i] = slope(i) - slope(i - 1);
    }
    // Forward elimination, then back substitution.
    for (size_t i = 1; i < n; ++i) {
        // Three points in a row at the same x give a zero diagonal. The row is skipped here, and
        // the back substitution then answers 0 for it.
        if (diagonal[i - 1] == 0.0) {
            continue;
        }
        const double k = sub[i] / diagonal[i - 1];
        diagonal[i] -= k * super[i - 1];
        right[i] -= k * right[i - 1];
    }
    for (size_t i = n; i-- > 0;) {
        if (i + 1 < n) {
            right[i] -= super[i] * y2[i + 1];
        }
        const double value = diagonal[i] != 0.0 ? right[i] / diagonal[i] : 0.0;
        // A value too large for the division to hold would spread into every sample of the
        // segments beside it, so it becomes 0.
        y2[i] = std::isfinite(value) ? static_cast<float>(value) : 0.0f;
    }
    return y2;
}

std::vector<AeCurvePoint> splineCurve(const std::vector<AeCurvePoint> &points)
{
    std::vector<AeCurvePoint> out;
    for (const AeCurvePoint &p : points) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || std::fabs(p.x) > kLargestX) {
            return out;
        }
    }
    if (points.empty()) {
        return out;
    }
    const std::vector<float> y2 = splineSecondDerivatives(points);
    for (size_t i = 0; i + 1 < points.size(); ++i) {
        const AeCurvePoint &p0 = points[i];
        const AeCurvePoint &p1 = points[i + 1];
        const int first = static_cast<int>(p0.x);
        const int end = static_cast<int>(p1.x);
        const float h = p1.x - p0.x;
        // The end is left out, so a shared point is sampled once, by the segment that starts
        // there. A segment whose x stays equal or falls runs no round, which also keeps the
        // division by h away from zero.
        for (int x = first; x < end; ++x) {
            const float t = (static_cast<float>(x) - p0.x) / h;
            const float a = 1.0f - t;
            // The line between the two points plus a cubic term that vanishes at t = 0 and t = 1,
            // so the curve meets its points. For (0,0), (2,2), (4,0) the middle second derivative
            // is -1.5; at x = 1 the line gives 1, the cubic adds 0.375 and y is 1.375.
            const float y = a * p0.y + t * p1.y
                + ((a * a * a - a) * y2[i] + (t * t * t - t) * y2[i + 1]) * h * h / 6.0f;
            out.push_back({ static_cast<float>(x), clampLevel(y) });
        }
    }
    out.push_back(points.back());
    return out;
}

bool buildCurveOffsets(const std::vector<AeCurvePoint> &points, float *out)
{
    if (points.empty() || out == nullptr) {
        return false;
    }
    std::vector<AeCurvePoint> scaled(points);
    for (AeCurvePoint &p : scaled) {
        p.x *= 255.0f;
        p.y *= 255.0f;
    }
    const std::vector<AeCurvePoint> expanded = splineCurve(scaled);
    if (expanded.empty()) {
        return false;
    }
    std::vector<AeCurvePoint> levels;
    // Levels before the first point get 0 and levels after the last get 255. With points at 51 and
    // 204 that makes 51 zeros, 153 spline samples, the last point and 51 entries of 255: 256 in
    // all.
    const int firstX = static_cast<int>(expanded.front().x);
    if (expanded.front().x > 0.0f) {
        for (int k = 0; k < firstX; ++k) {
            levels.push_back({ static_cast<float>(k), 0.0f });
        }
    }
    levels.insert(levels.end(), expanded.begin(), expanded.end());
    const float lastX = expanded.back().x;
    if (lastX < 255.0f) {
        for (int k = static_cast<int>(lastX) + 1; k <= 255; ++k) {
            levels.push_back({ static_cast<float>(k), 255.0f });
        }
    }
    // The loop below uses the position in the list as the level, so another count cannot be used.
    // Points at 0 and 300, for example, give 301 entries.
    if (levels.size() != static_cast<size_t>(kCurveLevels)) {
        return false;
    }
    for (int i = 0; i < kCurveLevels; ++i) {
        out[i] = levels[static_cast<size_t>(i)].y - levels[static_cast<size_t>(i)].x;
    }
    return true;
}

std::vector<unsigned char> buildCurveTable(const std::vector<AeCurvePoint> &master,
                                           const std::vector<AeCurvePoint> &red,
                                           const std::vector<AeCurvePoint> &green,
                                           const std::vector<AeCurvePoint> &blue)
{
    float offsets[4][kCurveLevels] = {};
    const std::vector<AeCurvePoint> *curves[4] = { &master, &red, &green, &blue };
    for (int c = 0; c < 4; ++c) {
        // The result can be ignored: a refused curve leaves its row of offsets at zero, which is
        // the identity.
        buildCurveOffsets(*curves[c], offsets[c]);
    }
    const auto level = [](float value) {
        return static_cast<int>(clampLevel(value));
    };
    // Filling with 255 sets alpha, since the loop writes only the first three bytes of each entry.
    std::vector<unsigned char> table(static_cast<size_t>(kCurveLevels) * 4, 255);
    for (int i = 0; i < kCurveLevels; ++i) {
        for (int k = 0; k < 3; ++k) {
            // The clamped channel result is also the index into the master offsets, so it must lie
            // in 0..255. Level 100 with a channel offset of 20 gives 120; a master offset of -5 at
            // 120 then stores 115. Fractions are cut off at both steps.
            const int v = level(static_cast<float>(i) + offsets[k + 1][i]);
            table[static_cast<size_t>(i) * 4 + k]
                = static_cast<unsigned char>(level(static_cast<float>(v) + offsets[0][v]));
        }
    }
    return table;
}

} // namespace AE_TL
