// What a triangle list over a face mesh covers, pixel by pixel, for the GL tests of the
// face effects: a pixel's centre well inside a triangle, well outside all, or too near an
// edge to judge.
#pragma once

#include "AeFaceDetectInfo.h"

#include <cstdint>
#include <vector>

enum class AeCover : uint8_t { Outside, Inside, Edge };

struct AeCoverage
{
    int width = 0;
    int height = 0;
    std::vector<AeCover> cells; // row 0 at clip y = -1 (the read-back's first row)

    AeCover At(int x, int y) const { return cells[static_cast<size_t>(y) * width + x]; }
    int Count(AeCover kind) const;
};

// Coverage of the triangles (indices into points, clip space) on a width x height target;
// a centre nearer than marginPx to a triangle's edge counts as Edge.
AeCoverage coverTriangles(const AeFacePoint *points, const uint16_t *indices, int indexCount,
                          int width, int height, float marginPx = 1.0f);

// A block with one face, the frontal face of the triangle generator.
AeFaceDetectInfo frontalFaceBlock();
// "uvpoints" of a picture laid out like that face: 68 landmarks and 7 forehead points.
std::vector<float> frontalUvPoints();
