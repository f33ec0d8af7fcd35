#pragma once

#include "FaceKitTypes.h"
#include "KitImage.h"

#include <cstdint>
#include <memory>

class FaceKitEngine;

// The face kit's entry points: holds at most one engine.  A failed create leaves the
// handle empty, ready for another try.  Every result is 0 on success.
class FaceKitHandle
{
public:
    enum Result : int {
        Ok = 0,
        BadArgument = 1,
        NoEngine = 5,
        GlInitFailed = 32,
    };

    // Each create builds the kit's own landmark stage (FaceAlignmentTracker).
    FaceKitHandle();
    ~FaceKitHandle();
    FaceKitHandle(const FaceKitHandle &) = delete;
    FaceKitHandle &operator=(const FaceKitHandle &) = delete;

    // Both need the GL context the later calls run with to be current (GL entry points
    // are loaded here).  0; 32 GL loading failed; 8 the file cannot be opened; 4 not a
    // bundle; 2 out of memory or a model refused; 1 a model without an input.
    int createFromFile(const char *path);
    // As createFromFile; 1 for a null pointer or a size that is not positive.
    int createFromMemory(const uint8_t *bundle, int32_t size);
    int destroy();
    // 5 without an engine, 1 without a frame, else the engine's answer.
    int detect(const KitImage *image, const KitTexture *texture, int orientation,
               FaceKitResult *result);
    // The values are ignored: 0 with an engine, 5 without.
    int setParams(int32_t first, int32_t second);

    bool hasEngine() const { return m_engine != nullptr; }

private:
    std::unique_ptr<FaceKitEngine> m_engine;
};
