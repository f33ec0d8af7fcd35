// Face enhancement of I420 frames: faces found on a thumbnail, a generous region around
// each sharpened in the luma plane; everything else of the frame is copied through.
#pragma once

#include "FaceDetector.h"
#include "FaceEnhance.h"
#include "FaceEnhanceNet.h"

#include <memory>
#include <vector>

namespace qv_faceenhance {

class DesktopSegment : public FaceEnhance
{
public:
    enum class Sharpening { Scalar, Avx2 };

    // The library's own networks and the AVX2 sharpening.
    DesktopSegment();
    // Model blobs are borrowed for the life of the object.
    DesktopSegment(const unsigned char *detectorModel, unsigned detectorSize,
                   const unsigned char *enhanceModel, unsigned enhanceSize, Sharpening sharpening);
    ~DesktopSegment() override;

    int process(const VideoFrameDesc *input, VideoFrameDesc *output) override;

private:
    void enhanceFace(const FaceBox &box, const VideoFrameDesc &input, VideoFrameDesc *output);

    const unsigned char *m_detectorModel;
    unsigned m_detectorSize;
    const unsigned char *m_enhanceModel;
    unsigned m_enhanceSize;
    Sharpening m_sharpening;
    std::unique_ptr<FaceDetector> m_detector;
    std::unique_ptr<FaceEnhanceNet> m_enhanceNet;
    bool m_initialised = false;
    bool m_setUpFailed = false;
    std::vector<uint8_t> m_regionIn; // the face region
    std::vector<uint8_t> m_regionOut; // its sharpened part
    std::vector<float> m_blur;
};

} // namespace qv_faceenhance
