/*
 * Classifies the pixels of a target against a triangle list and supplies a frontal face as test
 * input. coverTriangles maps clip-space points to pixels and takes each pixel centre's smallest
 * signed distance to the three edges, merging the triangles into one grid. The face block and the
 * uv points are filled from the same landmark table, so mesh and picture layout agree.
 */
#include "AeFaceCoverage.h"

#include "AeFrontalFace.h"

#include <algorithm>
#include <cmath>

int AeCoverage::Count(AeCover kind) const
{
    return static_cast<int>(std::count(cells.begin(), cells.end(), kind));
}

namespace {

// Signed distance of p from the edge a -> b, positive on the side of c.
float sideDistance(float ax, float ay, float bx, float by, float cx, float cy, float px, float py)
{
    const float ex = bx - ax;
    const float ey = by - ay;
    const float length = std::sqrt(ex * ex + ey * ey);
    // A collapsed edge has no direction; -1 keeps its triangle from ever counting as Inside with a
    // margin of 0 or more.
    if (length == 0.0f) {
        return -1.0f;
    }
    const float cross = ex * (py - ay) - ey * (px - ax);
    const float crossC = ex * (cy - ay) - ey * (cx - ax);
    // Flipping the sign by the side c lies on makes the result independent of the triangle's
    // winding.
    return (crossC >= 0 ? cross : -cross) / length;
}

} // namespace

AeCoverage coverTriangles(const AeFacePoint *points, const uint16_t *indices, int indexCount,
                          int width, int height, float marginPx)
{
    AeCoverage coverage;
    coverage.width = width;
    coverage.height = height;
    coverage.cells.assign(static_cast<size_t>(width) * height, AeCover::Outside);
    auto pixel = [&](int k, float &x, float &y) {
        // Maps clip -1..1 to 0..width: x = 0.5 on a target 200 wide gives 150.
        x = (points[k].x + 1.0f) * 0.5f * width;
        y = (points[k].y + 1.0f) * 0.5f * height;
    };
    for (int t = 0; t + 2 < indexCount; t += 3) {
        float ax, ay, bx, by, cx, cy;
        pixel(indices[t], ax, ay);
        pixel(indices[t + 1], bx, by);
        pixel(indices[t + 2], cx, cy);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const float px = x + 0.5f;
                const float py = y + 0.5f;
                const float d = std::min({ sideDistance(ax, ay, bx, by, cx, cy, px, py),
                                           sideDistance(bx, by, cx, cy, ax, ay, px, py),
                                           sideDistance(cx, cy, ax, ay, bx, by, px, py) });
                AeCover &cell = coverage.cells[static_cast<size_t>(y) * width + x];
                // Inside overrides an Edge left by another triangle, while Edge replaces only
                // Outside, so the order of the triangles does not matter.
                if (d >= marginPx) {
                    cell = AeCover::Inside;
                } else if (d > -marginPx && cell == AeCover::Outside) {
                    cell = AeCover::Edge;
                }
            }
        }
    }
    return coverage;
}

AeFaceDetectInfo frontalFaceBlock()
{
    AeFaceDetectInfo info;
    aeFaceInfoReset(info);
    info.faceCount = 1;
    info.faceId[0] = 1;
    for (int k = 0; k < kAeRawLandmarks; ++k) {
        info.landmarks106[0][k] = kAeFrontalFace106[k];
    }
    for (int i = 0; i < kAeLandmarks68; ++i) {
        // The 68-point set is picked out of the 106 points, so both sets describe the same face.
        info.landmarks68[0][i] = kAeFrontalFace106[aeLandmark68Index(i)];
    }
    return info;
}

std::vector<float> frontalUvPoints()
{
    // Interleaved x, y pairs with the landmarks first: 75 points, 150 floats.
    std::vector<float> uv;
    for (int i = 0; i < kAeLandmarks68; ++i) {
        const AeFacePoint p = kAeFrontalFace106[aeLandmark68Index(i)];
        uv.push_back(p.x);
        uv.push_back(p.y);
    }
    // The forehead arc over the brows, 74 at its top.
    const float arc[7][2]
        = { { 0.22f, 0.22f }, { 0.28f, 0.14f }, { 0.38f, 0.09f }, { 0.62f, 0.09f },
            { 0.72f, 0.14f }, { 0.78f, 0.22f }, { 0.5f, 0.07f } };
    for (const auto &p : arc) {
        uv.push_back(p[0]);
        uv.push_back(p[1]);
    }
    return uv;
}
