// The face kit's second stage: per face box, cuts the face out of the frame (pixels, or a
// GL texture rendered off-screen and read back), runs the landmark network at 112 x 112
// and gives the 106 landmarks in frame pixels with the mouth and eye states.  No state is
// kept between faces or frames.  A bundle may name dlib's 68-point shape predictor
// (FaceModelReference) in place of the network: it then places the points on the same
// 112 x 112 crop, in grey, and they are laid out as the network's (Landmark68Layout).
#pragma once

#include "FaceCrop.h"
#include "FaceKitAligner.h"
#include "FaceKitTypes.h"
#include "KitCopyProgram.h"
#include "KitImage.h"
#include "KitRenderTarget.h"
#include "ShapeLandmarker.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace QVNN {
class QvnnImageUtil;
class QvnnManager;
class QvnnTensor;
} // namespace QVNN

class FaceAlignmentTracker : public FaceKitAligner
{
public:
    static constexpr int InputSize = 112;

    enum LoadResult : int {
        LoadOk = 0,
        LoadNoInput = 1, // the model has no input tensor
        LoadRejected = 2, // the inference engine refused the model or its container
    };
    enum AlignResult : int {
        AlignOk = 0,
        // Nothing to cut: no frame, an unknown format, or a box (after alignment, for a
        // texture) of zero size.  The face is skipped.
        AlignNoCrop = 1,
        AlignNetworkFailed = 2,
        AlignDrawFailed = 3, // the texture could not be drawn off-screen
        AlignNotLoaded = 5,
    };

    FaceAlignmentTracker();
    ~FaceAlignmentTracker() override;
    FaceAlignmentTracker(const FaceAlignmentTracker &) = delete;
    FaceAlignmentTracker &operator=(const FaceAlignmentTracker &) = delete;

    // Loads the landmark network from model bytes, or the predictor a model reference
    // names (LoadRejected when it cannot be read); a loaded stage keeps its model.
    int load(const void *model, unsigned size) override;
    bool isLoaded() const { return m_model != nullptr || m_landmarker.isLoaded(); }

    // Landmarks of the face in box: 106 (x, y) int32 pairs in frame pixels, the crop
    // width and height the points were scaled by, and three states (mouth, first eye,
    // second eye).  Nothing is written unless the result is AlignOk.
    int alignFace(const KitImage *frame, int orientation, const KitBox &box, int32_t *landmarks,
                  int *cropWidth, int *cropHeight, uint8_t *states);
    // The same for a texture: the box's corners are rounded down to multiples of 4 and the
    // box is drawn into the lower-left 112 x 112 pixels of an off-screen target.  Needs the
    // caller's current GL context.
    int alignFace(const KitTexture *frame, int orientation, const KitBox &box, int32_t *landmarks,
                  int *cropWidth, int *cropHeight, uint8_t *states);

    // The engine's entry: the image when given, else the texture.
    int alignFace(const KitImage *image, const KitTexture *texture, int orientation,
                  const KitBox &box, int32_t *landmarks, int *cropWidth, int *cropHeight,
                  uint8_t *states) override;

    // Frees the model, the converter, the buffers and the GL objects (those need the GL
    // context they were made in).
    void release() override;

    // The last remapped network points, normalised to the crop: 106 (x, y) pairs.
    const float *points() const { return m_points.data(); }

    // The texture path's box: every corner with its two lowest bits cleared.
    static KitBox alignedBox(const KitBox &box);
    // The quad that draws the aligned box of a width x height texture into the lower-left
    // 112 x 112 pixels of the target: four (x, y) positions and texture coordinates.
    static void cropQuad(const KitBox &aligned, int width, int height, float positions[8],
                         float textureCoords[8]);

private:
    int runNetwork(const uint8_t *pixels, int width, int height, int32_t converterFormat,
                   int orientation, const KitBox &box, int32_t *landmarks, int *cropWidth,
                   int *cropHeight, uint8_t *states);
    int runLandmarker(const uint8_t *pixels, int width, int height, int32_t converterFormat,
                      int orientation, const KitBox &box, int32_t *landmarks, int *cropWidth,
                      int *cropHeight, uint8_t *states);
    // From 98 points normalised to the crop: the 106 points, the states and the landmarks.
    void placeLandmarks(const float *network, const KitBox &box, int32_t *landmarks, int *cropWidth,
                        int *cropHeight, uint8_t *states);
    void releaseModel();

    std::unique_ptr<QVNN::QvnnManager> m_model;
    // Where the points come from when no network can: dlib's shape predictor.
    ShapeLandmarker m_landmarker;
    std::vector<uint8_t> m_grey; // the crop the predictor looks at
    std::vector<float> m_measured; // its 68 points, in pixels of the grey crop
    std::vector<float> m_network; // those laid out as the network's 98, normalised
    std::unique_ptr<QVNN::QvnnImageUtil> m_converter;
    int32_t m_converterFormat = -1;
    QVNN::QvnnTensor *m_inputTensor = nullptr;
    std::vector<float> m_points;
    FaceCrop m_crop;
    KitCopyProgram m_program;
    KitRenderTarget m_target;
    KitImage m_readBackImage;
};
