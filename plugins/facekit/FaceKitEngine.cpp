/*
 * Runs face frames through a detector and a landmark stage built together from one bundle, and
 * fills a fixed-layout result record. In detectFrame the detector writes the boxes first, then
 * alignAndSmooth handles one face at a time: landmarks, smoothing slot, head pose. The orientation
 * mapping of points and angles comes last. The smoothers carry state from frame to frame, while
 * the slot flags are cleared for each new frame. A load must succeed before detectFrame does any
 * work, and unload drops both stages.
 */
#include "FaceKitEngine.h"

#include "FaceKitBundle.h"
#include "KitOrientationMap.h"
#include "KitTargetTextureReader.h"
#include "QvFaceDetect.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// The offsets add up from the member sizes: 4 bytes of count plus 4 boxes of 16 give 68, then 4 x
// 106 x 2 x 4 = 3392 bytes of landmarks give 3460. Adding, removing or reordering a field stops
// the build here.
static_assert(sizeof(FaceKitResult) == 3568, "the kit result's layout is fixed");
static_assert(offsetof(FaceKitResult, landmarks) == 68, "landmarks follow the boxes");
static_assert(offsetof(FaceKitResult, angles) == 3460, "angles follow the landmarks");
static_assert(offsetof(FaceKitResult, callerPairs) == 3520, "caller pairs follow the states");
static_assert(offsetof(FaceKitResult, scores) == 3552, "scores close the record");

namespace {

constexpr float Pi = 3.1415927f;
constexpr int PoseGrid = 112;

} // namespace

FaceKitEngine::FaceKitEngine(FaceKitAlignerFactory makeAligner)
    : m_makeAligner(std::move(makeAligner))
{
    for (LandmarkSmoother &slot : m_smoothers)
        slot.reset();
}

FaceKitEngine::~FaceKitEngine()
{
    unload();
}

int FaceKitEngine::loadFromFile(const char *path)
{
    std::vector<uint8_t> bytes;
    const int read = FaceKitBundle::readFile(path, &bytes);
    if (read != FaceKitBundle::Ok)
        return read;
    // The buffer lives only until this call returns.
    return loadFromMemory(bytes.data(), bytes.size());
}

int FaceKitEngine::loadFromMemory(const void *bytes, size_t size)
{
    FaceKitBundle bundle;
    const int parsed = bundle.parse(bytes, size);
    if (parsed != FaceKitBundle::Ok)
        return parsed;

    // The detector is built before the aligner, and each failing step calls unload so that a
    // half-built pair does not remain.
    m_detector = std::make_unique<QvFaceDetect>();
    int code = m_detector->load(bundle.detectorModel(), bundle.detectorSize());
    if (code != Ok) {
        unload();
        return code;
    }
    m_detector->setTextureReader(std::make_unique<KitTargetTextureReader>());
    // Smoothing history belongs to earlier frames, so a fresh load starts with empty slots.
    for (LandmarkSmoother &slot : m_smoothers)
        slot.reset();
    m_aligner = m_makeAligner ? m_makeAligner() : nullptr;
    // An empty factory and a factory that returns null both end here with OutOfMemory.
    if (!m_aligner) {
        unload();
        return OutOfMemory;
    }
    code = m_aligner->load(bundle.alignmentModel(), bundle.alignmentSize());
    if (code != Ok) {
        unload();
        return code;
    }
    return Ok;
}

void FaceKitEngine::unload()
{
    if (m_detector)
        m_detector->release();
    m_detector.reset();
    if (m_aligner)
        m_aligner->release();
    m_aligner.reset();
}

int FaceKitEngine::detectFrame(const KitImage *image, const KitTexture *texture, int orientation,
                               FaceKitResult *result)
{
    if (!isLoaded())
        return NotLoaded;
    // An image wins over a texture. Clearing the texture means the later stages see exactly one
    // source.
    if (image)
        texture = nullptr;
    else if (!texture)
        return BadFrame;
    const int width = image ? image->width : texture->width;
    const int height = image ? image->height : texture->height;
    if (width < 1 || height < 1 || !result)
        return BadFrame;

    const int detected
        = m_detector->detectFaces(image, texture, width, height, orientation, result);
    if (detected != Ok)
        return detected;
    const int faces = result->faceCount;
    // Boxes are mapped before alignment because alignAndSmooth passes the mapped box to the
    // aligner and matches smoothing slots against it.
    for (int i = 0; i < faces; ++i)
        KitOrientationMap::mapBox(orientation, width, height, result->boxes[i]);

    for (bool &used : m_slotUsed)
        used = false;
    for (int i = 0; i < faces; ++i)
        alignAndSmooth(image, texture, orientation, i, result);
    // A slot that no face claimed in this frame loses its history, so a face that turns up later
    // does not get blended with old points.
    for (int s = 0; s < FaceKitResult::MaxFaces; ++s) {
        if (!m_slotUsed[s])
            m_smoothers[s].reset();
    }

    // Points and angles are mapped only after every face is done, since smoothing and the pose fit
    // both work on the unmapped points.
    for (int i = 0; i < faces; ++i) {
        int32_t *points = result->landmarks[i];
        for (int p = 0; p < FaceKitResult::PointCount; ++p)
            KitOrientationMap::mapPoint(orientation, width, height, points[2 * p],
                                        points[2 * p + 1]);
        KitOrientationMap::mapAngles(orientation, result->angles[i]);
    }
    return Ok;
}

// Places the landmarks of one face, smooths them in the slot that follows its box, and derives the
// angles from the result. A face the aligner missed still claims a slot and still gets a pose
// attempt from the points already in the record.
void FaceKitEngine::alignAndSmooth(const KitImage *image, const KitTexture *texture,
                                   int orientation, int face, FaceKitResult *result)
{
    const KitBox box = result->boxes[face];
    int32_t *landmarks = result->landmarks[face];
    float *angles = result->angles[face];
    int cropWidth = 0;
    int cropHeight = 0;
    const bool placed = m_aligner->alignFace(image, texture, orientation, box, landmarks,
                                             &cropWidth, &cropHeight, result->states[face])
            == Ok
        && cropWidth > 0 && cropHeight > 0;
    if (!placed) {
        // The face keeps its landmark and state slots as they were.  Its points are
        // relative to its box, which is what a crop of the frame keeps.
        const int64_t boxWidth = int64_t(box.right) - box.left;
        // The subtraction is done in 64 bits because the difference of two int32 edges may not fit
        // an int. A side that is empty or too large becomes 0, which leads to zero angles below.
        const int64_t boxHeight = int64_t(box.bottom) - box.top;
        cropWidth = boxWidth > 0 && boxWidth <= INT32_MAX ? int(boxWidth) : 0;
        cropHeight = boxHeight > 0 && boxHeight <= INT32_MAX ? int(boxHeight) : 0;
    }

    // The face holds on to its smoothing slot even when the landmark stage missed it, so a
    // single miss does not restart its smoothing; only points placed in this frame are
    // smoothed.
    int slot = -1;
    for (int s = 0; s < FaceKitResult::MaxFaces && slot < 0; ++s) {
        if (m_smoothers[s].matches(box))
            slot = s;
    }
    // No slot knew this box, so the first one not yet claimed in this frame is taken.
    for (int s = 0; s < FaceKitResult::MaxFaces && slot < 0; ++s) {
        if (!m_slotUsed[s])
            slot = s;
    }
    if (slot >= 0) {
        m_slotUsed[slot] = true;
        // The box is stored on a miss too, so the next frame can still match this face.
        m_smoothers[slot].setBox(box);
        if (placed)
            m_smoothers[slot].smooth(landmarks);
    }

    // This guards the divisions below.
    if (cropWidth <= 0 || cropHeight <= 0) {
        angles[0] = angles[1] = angles[2] = 0.0f;
        return;
    }
    // Points become fractions of the crop: with box.left 100, cropWidth 200 and x 150 the value is
    // 0.25, which the solver scales to 28 on its 112 grid.
    for (int p = 0; p < FaceKitResult::PointCount; ++p) {
        m_normalisedPoints[2 * p]
            = float((double(landmarks[2 * p]) - double(box.left)) / double(cropWidth));
        m_normalisedPoints[2 * p + 1]
            = float((double(landmarks[2 * p + 1]) - double(box.top)) / double(cropHeight));
    }
    if (m_pose.solve(m_normalisedPoints, PoseGrid, PoseGrid) == 0) {
        // Radians become degrees in the record's order of yaw, roll, pitch, with yaw negated: a
        // yaw of 0.5 is stored as about -28.6.
        angles[0] = -m_pose.yaw() * 180.0f / Pi;
        angles[1] = m_pose.roll() * 180.0f / Pi;
        angles[2] = m_pose.pitch() * 180.0f / Pi;
    } else {
        angles[0] = angles[1] = angles[2] = 0.0f;
    }
}
