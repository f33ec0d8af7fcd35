/*
 * Holds the engine's started state and the callback table, and implements the exported functions
 * that change or read them. Starting fills the effect catalogue and terminating clears it, both
 * under the catalogue's recursive lock, which also guards the state. The callback table has a lock
 * of its own, and camera values are passed on to other modules.
 */
#include "interface/AeEngineGlobals.h"

#include "engine/AeEffectCatalog.h"
#include "engine/AeImageDecode.h"
#include "engine/AeMutex.h"
#include "engine/AeMutexLock.h"
#include "timeline/AeCameraCropScale.h"
#include "timeline/AeEffectGroup.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unistd.h>

namespace AE_TL {

namespace {

constexpr const char *kGuidEffectGroup = "FD79A3C2-4996-4E76-A2EB-CB0989427D1E";

// -1 stopped, 0 started; read and written under the catalogue's lock.
int g_engineState = -1;

std::mutex g_callbackMutex;
AeCallbackTable g_callbacks;

} // namespace

bool isEngineStarted()
{
    std::lock_guard<std::recursive_mutex> guard(effectCatalogMutex());
    return g_engineState == 0;
}

void getCameraCropScale(float &x, float &y)
{
    const AeCameraCropScale scale = cameraCropScale();
    x = scale.x;
    y = scale.y;
}

AeCallbackTable callbackTable()
{
    std::lock_guard<std::mutex> guard(g_callbackMutex);
    // Answers a copy, so the caller can use the callbacks after the lock is gone.
    return g_callbacks;
}

const char *fileNameOf(const char *path)
{
    if (path == nullptr) {
        return nullptr;
    }
    const char *name = path;
    for (const char *p = path; *p != '\0'; ++p) {
        if (*p == '/' || *p == '\\') {
            // The last separator wins: "/usr/bin/app" gives "app", and a path ending in a
            // separator gives an empty name. The result points into the argument and lives only as
            // long as it does.
            name = p + 1;
        }
    }
    return name;
}

void defaultHostName(char **text, int *length)
{
    if (text == nullptr || length == nullptr) {
        return;
    }
    char path[PATH_MAX + 1] = { 0 };
    const ssize_t read = readlink("/proc/self/exe", path, PATH_MAX);
    if (read <= 0) {
        return;
    }
    // readlink writes no terminator; the array is one byte longer than the limit passed to it, so
    // this index is in range even for a full read.
    path[read] = '\0';
    const char *name = fileNameOf(path);
    // The terminator is counted, so "app" reports a length of 4.
    const size_t bytes = std::strlen(name) + 1;
    auto *copy = static_cast<char *>(std::malloc(bytes));
    if (copy == nullptr) {
        return;
    }
    std::memcpy(copy, name, bytes);
    *text = copy;
    *length = static_cast<int>(bytes);
}

} // namespace AE_TL

using namespace AE_TL;

int AE_StartEngine(const char *, const char *, bool)
{
    try {
        std::lock_guard<std::recursive_mutex> guard(effectCatalogMutex());
        // A second start without a terminate between them changes nothing.
        if (g_engineState != 0) {
            registerEffectCatalog();
            addEffectCatalogEntry(kGuidEffectGroup,
                                  AeEffectCatalogEntry { kGuidEffectGroup, "GUID_AEEFFECTGROUP",
                                                         createEffect<AeEffectGroup> });
            // Set last, so an exception while the catalogue is filled leaves the state at -1 and
            // the next start tries again. The function answers 0 either way; isEngineStarted tells
            // the difference.
            g_engineState = 0;
        }
    } catch (...) {
        // A start that could not allocate leaves the engine stopped.
    }
    return 0;
}

void AE_TerminateEngine()
{
    std::lock_guard<std::recursive_mutex> guard(effectCatalogMutex());
    // Terminating a stopped engine does nothing, so repeated calls are harmless.
    if (g_engineState == 0) {
        clearEffectCatalog();
        g_engineState = -1;
    }
}

int AE_GetVersion()
{
    return 9;
}

void AE_SetCameraId(int id)
{
    setCameraId(id);
}

void AE_SetCameraDir(int direction)
{
    setCameraDirection(direction);
}

void AE_RegsiterCallback(AeDecodeImageCallback decodeImage, AeCallback2 callback2,
                         AeCallback3 callback3, AeCallback4 callback4, AeCallback5 callback5,
                         AeCallback6 callback6, AeCallback7 callback7, AeHostNameCallback hostName,
                         AeCallback9 callback9)
{
    std::lock_guard<std::mutex> guard(g_callbackMutex);
    // The whole table is replaced, so a slot passed as null loses its earlier callback; only the
    // host name falls back to a default.
    g_callbacks = AeCallbackTable { decodeImage, callback2,
                                    callback3,   callback4,
                                    callback5,   callback6,
                                    callback7,   hostName != nullptr ? hostName : defaultHostName,
                                    callback9 };
    // Called under the lock, so two registrations at once cannot leave the table and the decoder
    // with callbacks from different calls.
    setImageDecodeCallback(decodeImage);
}

AeEffectInterface *AE_CreateEffectById(const char *guid)
{
    return createEffectById(guid != nullptr ? guid : "", AeEffectLookup::Perform);
}

// Neither argument is read, so the caller's description stays as it was.
bool AE_ParserMediaInfo(const char *, AeMediaInfo &)
{
    return false;
}
