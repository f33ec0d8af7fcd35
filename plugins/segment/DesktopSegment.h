// Face enhancement of I420 frames: faces found in the luma plane (FaceDetector), a generous
// region around each sharpened there; everything else of the frame is copied through.  A
// detector whose models cannot be read fails the set-up: frames are then copied through.
#pragma once

#include "FaceDetector.h"
#include "FaceEnhance.h"
#include "FaceEnhanceNet.h"
#include "FaceFinder.h"

#include <memory>
#include <vector>

namespace qv_faceenhance {

class DesktopSegment : public FaceEnhance
{
public:
    enum class Sharpening { Scalar, Avx2 };

    // The face cascades Debian installs, the library's own enhancement network and the
    // AVX2 sharpening.
    DesktopSegment();
    // The enhancement model is borrowed for the life of the object.
    DesktopSegment(std::unique_ptr<FaceFinder> finder, const unsigned char *enhanceModel,
                   unsigned enhanceSize, Sharpening sharpening);
    ~DesktopSegment() override;

    int process(const VideoFrameDesc *input, VideoFrameDesc *output) override;

private:
    void enhanceFace(const FaceBox &box, const VideoFrameDesc &input, VideoFrameDesc *output);

    std::unique_ptr<FaceFinder> m_finder; // until the first frame builds the detector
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
