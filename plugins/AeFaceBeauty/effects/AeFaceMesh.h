// The geometry that the face effects draw through: from the landmarks of one face it
// builds vertex sets in GL clip space (the 55-vertex contour mesh, the 106/123-point dense
// mesh, the 219-point cut-out mesh, the makeup point sets) and the expression measures;
// from an effect picture's "uvpoints" it builds the contour mesh's texture coordinates and
// measures the picture's face proportions, which shape the mesh's forehead panel.
//
// Normalised landmarks (0..1) go into clip space mirrored: ((1 - x) * 2 - 1, y * 2 - 1).
// The object keeps no per-face state: every call works on the arrays it is given.
#pragma once

#include "AeFaceDetectInfo.h"

namespace AE_TL {

enum class AeDenseRim { Without, With };

// Which expression measures measureExpressions computes (bits; unset ones keep their
// floats).  Either of the two mouth-shape bits computes [5] and [6].
enum AeExpressionMeasure : int {
    AeMeasureMouthOpen = 1, // [0]
    AeMeasureBrowsRaised = 2, // [1], [2]
    AeMeasureEyesClosed = 4, // [3], [4]
    AeMeasureMouthShape = 8, // [5], [6]
    AeMeasureMouthShapeToo = 16,
};

class AeFaceMesh
{
public:
    static constexpr int ContourTableSize = 43;
    static constexpr int ContourVertices = 55;
    static constexpr int PanelPoints = 12;
    static constexpr int PanelStart = 43; // contour vertices 43..54 are the face panel
    static constexpr int UvPairs = 75; // "uvpoints": 68 landmarks and 7 forehead points
    static constexpr int DensePoints = 106;
    static constexpr int RimPoints = 17;
    static constexpr int DenseRimPoints = DensePoints + RimPoints;
    static constexpr int CutoutPoints = 219;
    static constexpr int BrowPoints = 38;
    static constexpr int EyeShadowPoints = 34;
    static constexpr int LipPoints = 32;
    static constexpr int InnerLipPoints = 16;
    static constexpr int MeasuresPerFace = 7;

    AeFaceMesh();
    virtual ~AeFaceMesh();
    AeFaceMesh(const AeFaceMesh &) = default;
    AeFaceMesh &operator=(const AeFaceMesh &) = default;

    // Writes the 55 texture coordinates of the contour mesh from `uvPoints` (at least 75
    // (u, v) pairs, 150 floats) and measures the picture's proportions.  A proportion that
    // the picture cannot give (no face width, no nose length, no chin drop) keeps its
    // previous value.  Nothing happens for a null array.
    void setTextureLayout(AeFacePoint texture[ContourVertices], const float *uvPoints);

    // 43 landmark vertices and the 12-point face panel, from 68 normalised landmarks.
    void buildContourMesh(AeFacePoint out[ContourVertices],
                          const AeFacePoint landmarks68[kAeLandmarks68]) const;
    // The face panel alone, at out[start] .. out[start + 11].
    void addFacePanel(AeFacePoint *out, int start,
                      const AeFacePoint landmarks68[kAeLandmarks68]) const;
    // 106 points, plus the 17 rim points 106..122 (every second jaw point pushed out 1.3
    // times from the nose top) with AeDenseRim::With.
    static void buildDenseMesh(AeFacePoint *out, const AeFacePoint landmarks106[kAeRawLandmarks],
                               AeDenseRim rim);
    // The dense mesh with rim, smoothed eye and inner-lip contours, and points around the
    // forehead and under the eyes.
    static void buildCutoutMesh(AeFacePoint out[CutoutPoints],
                                const AeFacePoint landmarks106[kAeRawLandmarks]);
    // t = (v + 1) * 0.5 for each of the n floats.
    static void toTextureSpace(float *dst, const float *src, int n);

    // Makeup point sets over dense-mesh points `mesh` (at least 106).
    static void buildBrowPoints(const AeFacePoint *mesh, AeFacePoint out[BrowPoints]);
    // Rings around both eyes; `aspect` (frame height / width) and its inverse make them
    // circular on screen.
    static void buildEyeShadowRings(const AeFacePoint *mesh, AeFacePoint out[EyeShadowPoints],
                                    float aspect, float inverseAspect);
    static void buildLipPoints(const AeFacePoint *mesh, AeFacePoint out[LipPoints]);
    static void buildInnerLipContour(const AeFacePoint *mesh, AeFacePoint out[InnerLipPoints]);

    // Seven floats per face of the block (faceCount limited to 0..4) from its raw
    // landmarks and angles; `measures` is a mask of AeExpressionMeasure bits.
    static void measureExpressions(const AeFaceDetectInfo &info, float *out, int measures);

private:
    float m_foreheadRatio;
    float m_inverseNoseLength;
    float m_inverseChinDrop;
    float m_noseTopY;
    float m_inverseFaceWidth;
};

} // namespace AE_TL
