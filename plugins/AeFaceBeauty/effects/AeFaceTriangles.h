// Triangle lists over the face meshes of AeFaceMesh: 16-bit indices drawn as separate
// triangles, all wound alike.  The arrays are written by gen_face_triangles.py.
#pragma once

#include <cstdint>

namespace AE_TL {

// 95 triangles over the 55-vertex contour mesh: every vertex but 37, 39, 40 and 42 (ends
// of the eyebrows the mesh leaves out).  It starts with (0, 1, 25), (25, 1, 30), (1, 2, 16).
constexpr int kAeFaceEdgeIndexCount = 285;
extern const uint16_t kAeFaceEdgeIndices[kAeFaceEdgeIndexCount];

// The 63 triangles of the edge list that touch none of the panel vertices 44..47 and
// 49..54: the face without the forehead arc and the frame around it.
constexpr int kAeFaceTeethIndexCount = 189;
extern const uint16_t kAeFaceTeethIndices[kAeFaceTeethIndexCount];

// 155 triangles over the 123-point dense mesh with rim, covering its convex hull.
constexpr int kAeFaceReshapeIndexCount = 465;
extern const uint16_t kAeFaceReshapeIndices[kAeFaceReshapeIndexCount];

} // namespace AE_TL
