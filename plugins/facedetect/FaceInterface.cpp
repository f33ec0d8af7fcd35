/*
 * Exports flat functions that work on one shared FaceState, built on first use. A publishing
 * detection checks its input under faceMutex, describes the frame for the kit and hands over to
 * detectAndPublish, which runs the kit, merges its faces into the published block and copies that
 * block out. Creation has to come first, as detection returns 0 without an engine. The block lives
 * apart from the engine, so destroying the engine leaves it in place.
 */
#include "FaceInterface.h"

#include "AeFaceDetectInfo.h"
#include "FaceAttributes.h"
#include "FaceBlockPublisher.h"
#include "FaceFrameBuilder.h"
#include "FaceKitHandle.h"

#include <atomic>
#include <chrono>
#include <cstring>
#include <mutex>

namespace {

// The process-wide face state every export shares.
struct FaceState
{
    FaceKitHandle kit;
    // Gates creation, destruction and setParams; the detect functions ask kit.hasEngine() instead.
    bool created = false;
    AeFaceDetectInfo published {};
    // Atomic because the setter takes no lock; a detection reads it once, after the kit has run.
    std::atomic<int> maxFaces { kAeMaxFaces };
    std::atomic<bool> slotEnabled[kAeMaxFaces] = { { true }, { true }, { true }, { true } };
    // "FaceMutex": guards the engine and the published block.
    std::mutex faceMutex;

    FaceState() { aeFaceInfoReset(published); }
};

FaceState &state()
{
    static FaceState faces;
    return faces;
}

// Milliseconds since the first call in this process, on a monotonic clock.
int64_t tickMs()
{
    using Clock = std::chrono::steady_clock;
    static const Clock::time_point first = Clock::now();
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - first).count();
}

// Runs the kit on one frame and publishes its faces; with s.faceMutex held.
int detectAndPublish(FaceState &s, const KitImage *image, const KitTexture *texture, int width,
                     int height, int rotation, bool mirror, unsigned char *outBlock,
                     int orientationFlags)
{
    // rotation indexes the table directly, so callers must have passed it through validRotation.
    static const int RotationTable[4] = { 0, 1, 2, 3 };
    FaceKitResult result;
    // A nonzero code skips publishing and the earlier faces stay, while a successful run with no
    // face does publish and drops the count to 0.
    if (s.kit.detect(image, texture, RotationTable[rotation], &result) == 0) {
        AeFaceDetectInfo fresh;
        FaceBlockPublisher::fromKitResult(result, s.maxFaces.load(), width, height, mirror,
                                          orientationFlags, &fresh);
        FaceBlockPublisher::publish(&s.published, fresh, tickMs());
    }
    // Runs after a failed detection too; outBlock must have room for the whole struct, whatever
    // the face count.
    if (outBlock)
        std::memcpy(outBlock, &s.published, sizeof s.published);
    return s.published.faceCount;
}

bool validRotation(int rotation)
{
    return rotation >= 0 && rotation <= 3;
}

} // namespace

int AE_CreateFaceHandle(const char *bundlePath, int)
{
    FaceState &s = state();
    std::lock_guard<std::mutex> lock(s.faceMutex);
    if (s.created)
        return 0;
    // Called for its side effect: the first call fixes the zero point, so the times given to
    // publish count from the first creation attempt.
    tickMs();
    const int code = s.kit.createFromFile(bundlePath);
    // Only a loaded engine counts as created: a failed load may be tried again.
    s.created = code == 0;
    return code;
}

int AE_CreateFaceHandleFromMemory(char *bundle, int size, int)
{
    FaceState &s = state();
    std::lock_guard<std::mutex> lock(s.faceMutex);
    if (s.created)
        return 1;
    tickMs();
    const int code = s.kit.createFromMemory(reinterpret_cast<const uint8_t *>(bundle), size);
    s.created = code == 0;
    return code;
}

int AE_DestroyFaceHandle()
{
    FaceState &s = state();
    std::lock_guard<std::mutex> lock(s.faceMutex);
    if (s.created) {
        s.kit.destroy();
        s.created = false;
    }
    return 0;
}

int AE_DetectFace(unsigned char *pixels, int width, int height, int stride, int rotation,
                  int format, bool mirror, unsigned char *outBlock, bool, int, int orientationFlags)
{
    FaceState &s = state();
    std::lock_guard<std::mutex> lock(s.faceMutex);
    KitImage image;
    // The order matters: build is reached with non-null pixels and a valid rotation, and it fills
    // image as part of the test.
    if (!s.kit.hasEngine() || !pixels || !validRotation(rotation)
        || !FaceFrameBuilder::build(pixels, width, height, stride, format, true, &image))
        return 0;
    return detectAndPublish(s, &image, nullptr, width, height, rotation, mirror, outBlock,
                            orientationFlags);
}

int AE_DetectFaceWithTexture(unsigned int texture, int width, int height, int rotation, int,
                             bool mirror, unsigned char *outBlock, bool, int, int orientationFlags)
{
    FaceState &s = state();
    std::lock_guard<std::mutex> lock(s.faceMutex);
    if (!s.kit.hasEngine() || !validRotation(rotation) || width <= 0 || height <= 0)
        return 0;
    const KitTexture frame { width, height, texture, 1 };
    return detectAndPublish(s, nullptr, &frame, width, height, rotation, mirror, outBlock,
                            orientationFlags);
}

int AE_DetectFacePic(unsigned char *pixels, int width, int height, int stride, int format,
                     unsigned char *, int)
{
    FaceState &s = state();
    std::lock_guard<std::mutex> lock(s.faceMutex);
    if (!s.kit.hasEngine())
        return 0;
    KitImage image;
    if (!pixels || !FaceFrameBuilder::build(pixels, width, height, stride, format, false, &image))
        return 1;
    FaceKitResult result;
    return s.kit.detect(&image, nullptr, 0, &result);
}

void AE_SetFaceInfo(int width, int height, unsigned char *block, bool mirror)
{
    if (!block)
        return;
    AeFaceDetectInfo caller;
    std::memcpy(&caller, block, sizeof caller);
    FaceState &s = state();
    std::lock_guard<std::mutex> lock(s.faceMutex);
    FaceBlockPublisher::replace(&s.published, caller, width, height, mirror);
}

void AE_ResetFaceInfo()
{
    FaceState &s = state();
    std::lock_guard<std::mutex> lock(s.faceMutex);
    // The next publish with faces then copies the whole block and stamps firstSeenMs anew.
    s.published.faceCount = 0;
}

void AE_SetMaxDetectedFaceCounts(int n)
{
    state().maxFaces = n < 1 ? 1 : n > kAeMaxFaces ? kAeMaxFaces : n;
}

int AE_EnableFaceByIdx(bool enable, int slot)
{
    if (slot < 0 || slot >= kAeMaxFaces)
        return -1;
    state().slotEnabled[slot] = enable;
    return 0;
}

int AE_SetFaceParams(int first, int second)
{
    FaceState &s = state();
    std::lock_guard<std::mutex> lock(s.faceMutex);
    return s.created ? s.kit.setParams(first, second) : 0;
}

void AE_FaceAttrCheck(unsigned char *block, float *out)
{
    if (!block || !out)
        return;
    AeFaceDetectInfo copy;
    std::memcpy(&copy, block, sizeof copy);
    // Limits the count so that the loop stays within the slots; out needs 7 floats for each face,
    // the third face starting at out[14].
    const int n = copy.faceCount < 0   ? 0
        : copy.faceCount > kAeMaxFaces ? kAeMaxFaces
                                       : copy.faceCount;
    for (int i = 0; i < n; ++i)
        FaceAttributes::measure(copy, i, out + i * FaceAttributes::PerFace);
}
