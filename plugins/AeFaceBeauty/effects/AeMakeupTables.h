// The makeup regions: for each of the four region types, the texture coordinates of its
// points in the makeup picture's space and its triangle lists (16-bit indices drawn as
// separate triangles, all wound alike).  The picture is a frontal face of its own: the
// coordinates are the region point sets of the frontal face in picture space.  The
// arrays are written by gen_face_triangles.py.
#pragma once

#include <cstdint>

namespace AE_TL {

// Type 0, the lips: the 32 lip points of AeFaceMesh::buildLipPoints, then the 8 points
// between the inner-lip points on the smoothed inner-lip contour (the odd slots of
// buildInnerLipContour).  Open, the list covers the mouth between the lips; closed, the
// mouth inside the inner lip is left out and the last 8 points are not used.
constexpr int kAeMakeupLipsPoints = 40;
constexpr int kAeMakeupLipsOpenIndexCount = 198;
constexpr int kAeMakeupLipsClosedIndexCount = 132;
extern const float kAeMakeupLipsTexCoords[kAeMakeupLipsPoints * 2];
extern const uint16_t kAeMakeupLipsOpenIndices[kAeMakeupLipsOpenIndexCount];
extern const uint16_t kAeMakeupLipsClosedIndices[kAeMakeupLipsClosedIndexCount];

// Type 1, the brows: the 38 points of buildBrowPoints, each brow inside the ring of its
// pushed-out points.
constexpr int kAeMakeupBrowsPoints = 38;
constexpr int kAeMakeupBrowsIndexCount = 156;
extern const float kAeMakeupBrowsTexCoords[kAeMakeupBrowsPoints * 2];
extern const uint16_t kAeMakeupBrowsIndices[kAeMakeupBrowsIndexCount];

// Type 2, eye shadow: the 34 points of buildEyeShadowRings, each eye with its ring.
constexpr int kAeMakeupEyeShadowPoints = 34;
constexpr int kAeMakeupEyeShadowIndexCount = 144;
extern const float kAeMakeupEyeShadowTexCoords[kAeMakeupEyeShadowPoints * 2];
extern const uint16_t kAeMakeupEyeShadowIndices[kAeMakeupEyeShadowIndexCount];

// Type 3, the whole face: the 106 landmarks and the forehead arc (the first seven points
// of the face panel).  The list runs over the outline (every second jaw point and the
// arc) and the features' key points; the other points are not used.
constexpr int kAeMakeupFacePoints = 113;
constexpr int kAeMakeupFaceIndexCount = 222;
extern const float kAeMakeupFaceTexCoords[kAeMakeupFacePoints * 2];
extern const uint16_t kAeMakeupFaceIndices[kAeMakeupFaceIndexCount];

} // namespace AE_TL
