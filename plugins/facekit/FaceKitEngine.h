#pragma once

#include "FaceKitAligner.h"
#include "FaceKitTypes.h"
#include "HeadPoseEstimator.h"
#include "KitImage.h"
#include "LandmarkSmoother.h"

#include <cstdint>
#include <memory>

class QvFaceDetect;

// The face kit: the detector and the landmark stage built from one model bundle, four
// landmark smoothing slots and the head pose.  Every call runs on the caller's thread
// with the caller's GL context current.
class FaceKitEngine
{
public:
    enum Result : int {
        Ok = 0,
        BadFrame = 1,
        OutOfMemory = 2,
        BadBundle = 4,
        NotLoaded = 5,
        CannotOpen = 8,
    };

    explicit FaceKitEngine(FaceKitAlignerFactory makeAligner);
    ~FaceKitEngine();
    FaceKitEngine(const FaceKitEngine &) = delete;
    FaceKitEngine &operator=(const FaceKitEngine &) = delete;

    int loadFromFile(const char *path);
    // Parses the bundle and builds both stages; on failure nothing stays built.
    int loadFromMemory(const void *bytes, size_t size);
    // Releases both stages; safe on a partly built engine.
    void unload();
    bool isLoaded() const { return m_detector && m_aligner; }

    // One frame: the image when given, else the texture.
    int detectFrame(const KitImage *image, const KitTexture *texture, int orientation,
                    FaceKitResult *result);

private:
    friend struct FaceKitEngineTestAccess;

    void alignAndSmooth(const KitImage *image, const KitTexture *texture, int orientation, int face,
                        FaceKitResult *result);

    FaceKitAlignerFactory m_makeAligner;
    std::unique_ptr<QvFaceDetect> m_detector;
    std::unique_ptr<FaceKitAligner> m_aligner;
    LandmarkSmoother m_smoothers[FaceKitResult::MaxFaces];
    bool m_slotUsed[FaceKitResult::MaxFaces] = {};
    HeadPoseEstimator m_pose;
    float m_normalisedPoints[FaceKitResult::PointCount * 2] = {};
};
