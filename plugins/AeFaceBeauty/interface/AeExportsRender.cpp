// Exports of the engine interface: GL preparation, rendering, output, clock and camera.
#include "interface/AeEngineInterface.h"

#include "engine/AeLog.h"
#include "interface/AeEngineGlobals.h"
#include "interface/AeExportSupport.h"

#include <GL/glew.h>

#include <atomic>

using namespace AE_TL;

namespace {

// Shared by the whole process, not kept per handle: it turns true after the first successful
// glewInit and nothing here resets it. Being atomic, it can be read and set from several threads
// without a data race.
std::atomic<bool> g_glReady { false };

// Answered for a null handle or a timeline without info, so the caller still gets a positive
// duration.
constexpr float kDefaultFrameDuration = 41.666668f;
constexpr int kDefaultTemplateVersion = 9;

// The setters that write straight into the info record go through here, and they must check for
// null because EnsureInfo can report failure. Exports that read or render call Info() directly
// instead and answer a fixed value when there is none.
AeTimelineInfo *ensuredInfo(void *h)
{
    AeTimeline *timeline = timelineOf(h);
    return timeline->EnsureInfo() ? timeline->Info() : nullptr;
}

} // namespace

// Loads the GL entry points through GLEW, so a GL context must be current on the calling thread.
// It needs no handle, and once a call has succeeded the later ones return at once.
void AE_RenderPrepare()
{
    if (g_glReady.load()) {
        return;
    }
    exportBarrier([] {
        // Has to be set before glewInit, which reads it to decide whether to load entry points the
        // driver does not advertise.
        glewExperimental = GL_TRUE;
        const GLenum result = glewInit();
        // Asking for every entry point leaves a stale GL error behind.
        while (glGetError() != GL_NO_ERROR) { }
        if (result == GLEW_OK) {
            // Stored on success alone, so a failed call can be repeated, for example once a
            // context is current.
            g_glReady.store(true);
            outputLog("AE_RenderPrepare  glewInit Success\n");
        } else {
            outputLog("AE_RenderPrepare  glewInit Failed\n");
        }
    });
}

void AE_FreeFboByTexId(void *h, unsigned texture)
{
    if (h == nullptr) {
        return;
    }
    exportBarrier([&] { timelineOf(h)->FreeFboByTexId(static_cast<int>(texture)); });
}

unsigned AE_GetTimelineOutput(void *h, bool)
{
    if (h == nullptr) {
        // The same bits as an int of -1. It marks "no texture", because 0 to 2147483647 are the
        // values a non-negative int id can take after the cast.
        return 0xFFFFFFFFu;
    }
    // The output pass leaves the output target unbound, so there is nothing to finish.
    return exportBarrier(0xFFFFFFFFu,
                         [&] { return static_cast<unsigned>(timelineOf(h)->OutputTexture()); });
}

unsigned AE_GetOutputTexFromLayer(void *h, std::string layerId)
{
    if (h == nullptr) {
        return 0xFFFFFFFFu;
    }
    return exportBarrier(0xFFFFFFFFu, [&] {
        // The characters belong to the by-value layerId parameter, so the pointer holds for the
        // length of this call and no longer.
        return static_cast<unsigned>(timelineOf(h)->GetOutputTexFromLayer(layerId.c_str()));
    });
}

// Picks one of three render calls by renderType, and time changes its meaning with it: the full
// 64-bit value for 1, a 32-bit number for 2 and 3. A null handle or an unknown renderType answers
// 100, while a timeline without info or a thrown exception answers 0.
float AE_RenderTimeline(void *h, int renderType, int64_t time, int width, int height,
                        int outputMode, unsigned *outTexture)
{
    if (h == nullptr) {
        return 100.0f;
    }
    AeTimeline *timeline = timelineOf(h);
    if (timeline->Info() == nullptr) {
        return 0.0f;
    }
    // Signed and unsigned int may alias, so the timeline writes straight into the caller's
    // variable. A null outTexture stays null and is passed on.
    int *out = reinterpret_cast<int *>(outTexture);
    // Keeps the low 32 bits for the two modes that take an int: 4294967301 (2^32 + 5) becomes 5,
    // and -1 stays -1. Mode 1 uses the untouched time.
    const int low = static_cast<int>(static_cast<uint32_t>(time));
    return exportBarrier(0.0f, [&] {
        switch (renderType) {
        case 1:
            return timeline->RenderAtTime(time, width, height, outputMode, out);
        case 2:
            return timeline->RenderFrame(low, width, height, true, nullptr, outputMode, out);
        case 3:
            return timeline->RenderAtPercent(low, width, height, outputMode, out);
        default:
            return 100.0f;
        }
    });
}

// The unnamed second argument is ignored. Each plane comes with its own stride, and the guards
// answer as in AE_RenderTimeline: 100 for a null handle, 0 without info.
float AE_RenderYUV(void *h, char *, char *y, char *u, char *v, int strideY, int strideU,
                   int strideV, int width, int height, bool mirror)
{
    if (h == nullptr) {
        return 100.0f;
    }
    if (timelineOf(h)->Info() == nullptr) {
        return 0.0f;
    }
    return exportBarrier(0.0f, [&] {
        return timelineOf(h)->RenderYUV(
            reinterpret_cast<const uint8_t *>(y), reinterpret_cast<const uint8_t *>(u),
            reinterpret_cast<const uint8_t *>(v), strideY, strideU, strideV, width, height, mirror);
    });
}

void AE_RenderOrigin(void *h, bool renderOrigin)
{
    if (h != nullptr) {
        timelineOf(h)->SetRenderOrigin(renderOrigin);
    }
}

void AE_Seek(void *h, int64_t ms)
{
    if (h == nullptr) {
        return;
    }
    outputLog("AE_Seek ms = %lld\n", static_cast<long long>(ms));
    exportBarrier([&] { timelineOf(h)->Seek(ms, nullptr); });
}

void AE_SetTimelineSize(void *h, int width, int height)
{
    if (h == nullptr) {
        return;
    }
    exportBarrier([&] {
        if (AeTimelineInfo *info = ensuredInfo(h)) {
            info->SetOutputSize(width, height);
        }
    });
}

// Leaves both references as they were when the handle is null or there is no info. Callers should
// therefore initialise them, also because the log line reads them whether or not they were filled.
void AE_GetTimelineSize(void *h, int &width, int &height)
{
    if (h == nullptr) {
        return;
    }
    if (const AeTimelineInfo *info = timelineOf(h)->Info()) {
        width = info->outputWidth;
        height = info->outputHeight;
    }
    outputLog("AE_GetTimelineSize w = %d, h = %d\n", width, height);
}

void AE_SetTimelineLength(void *h, int type, int64_t value)
{
    if (h == nullptr) {
        return;
    }
    exportBarrier([&] { timelineOf(h)->SetTimelineLength(type, value); });
}

int64_t AE_GetDuration(void *h)
{
    if (h == nullptr || timelineOf(h)->Info() == nullptr) {
        return 0;
    }
    return timelineOf(h)->Info()->DurationMs();
}

float AE_GetFrameDuration(void *h)
{
    if (h == nullptr || timelineOf(h)->Info() == nullptr) {
        return kDefaultFrameDuration;
    }
    return timelineOf(h)->Info()->frameDuration;
}

int AE_GetTemplateVersion(void *h)
{
    if (h == nullptr || timelineOf(h)->Info() == nullptr) {
        return kDefaultTemplateVersion;
    }
    return timelineOf(h)->Info()->version;
}

int AE_GetDetectFlag(void *h)
{
    return h != nullptr ? exportBarrier(0, [&] { return timelineOf(h)->GetDetectFlag(); }) : 0;
}

int AE_GetTriggerFlag(void *h)
{
    return h != nullptr ? exportBarrier(0, [&] { return timelineOf(h)->GetTriggerFlag(); }) : 0;
}

void AE_SetCameraTex(void *h, unsigned texture, int width, int height, int mirrorMode,
                     float rotationDegrees, unsigned secondTexture, int textureType)
{
    if (h == nullptr) {
        return;
    }
    exportBarrier([&] {
        AeTimelineInfo *info = ensuredInfo(h);
        if (info == nullptr) {
            return;
        }
        AeCameraValues &camera = info->camera;
        camera.texture = static_cast<int>(texture);
        camera.secondTexture = static_cast<int>(secondTexture);
        camera.textureType = textureType;
        camera.width = width;
        camera.height = height;
        camera.mirror = mirrorMode;
        camera.rotationDegrees = rotationDegrees;
        // The frame now comes from a texture, so the mark for YUV input is taken back.
        camera.fromYuv = false;
        // Takes no arguments and can see only what is stored in the info, so it has to follow the
        // assignments above.
        info->UpdateCameraCrop();
    });
}

void AE_SetCameraCrop(void *h, int width, int height)
{
    if (h == nullptr) {
        return;
    }
    exportBarrier([&] {
        if (AeTimelineInfo *info = ensuredInfo(h)) {
            info->camera.cropWidth = width;
            info->camera.cropHeight = height;
            // Run here as well as in AE_SetCameraTex, so the crop is worked out again whichever of
            // the two exports is called last.
            info->UpdateCameraCrop();
        }
    });
}
