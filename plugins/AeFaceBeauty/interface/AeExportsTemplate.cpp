// Exports of the engine interface: handles, templates, serialisation and editing.
#include "interface/AeEngineInterface.h"

#include "engine/AeLog.h"
#include "engine/AeUtils.h"
#include "interface/AeEngineGlobals.h"
#include "interface/AeExportSupport.h"
#include "timeline/AeAssetMgr.h"

#include <fstream>
#include <iterator>
#include <new>
#include <vector>

using namespace AE_TL;

// Creates the timeline behind every handle; the caller owns it and gives it back through
// AE_ReleaseTLHandle. Null means failure, either because the allocation gave nothing or because
// the constructor threw and the barrier caught it. The pointer is a plain AeTimeline *, which is
// what lets timelineOf cast it back.
void *AE_CreateTLHandle(int creationArg)
{
    // Result is spelled out because a bare nullptr would be deduced as its own type, which cannot
    // carry a timeline pointer.
    return exportBarrier<void *>(nullptr, [&]() -> void * {
        return new (std::nothrow) AeTimeline(true, false, nullptr, creationArg);
    });
}

// Takes the address of the caller's handle so it can be set to null after the delete, which makes
// a second call with the same variable do nothing. Other copies of the handle are not reset and
// must not be used afterwards.
void AE_ReleaseTLHandle(void **handle)
{
    if (handle == nullptr || *handle == nullptr) {
        return;
    }
    exportBarrier([&] { delete timelineOf(*handle); });
    *handle = nullptr;
}

// Clears the timeline but does not delete it: the handle stays valid and still has to go through
// AE_ReleaseTLHandle.
void AE_Release(void *h)
{
    if (h == nullptr) {
        return;
    }
    outputLog("AE_Release\n");
    exportBarrier([&] { timelineOf(h)->Clear(); });
}

void AE_ReleaseGL(void *h)
{
    if (h == nullptr) {
        return;
    }
    outputLog("AE_ReleaseGL\n");
    exportBarrier([&] { timelineOf(h)->ReleaseGL(); });
}

// Refused until the engine has been started, whatever the handle. A false answer can therefore
// mean a null handle, an engine not yet started, an exception, or the timeline's own refusal.
bool AE_SetTemplate(void *h, const char *root, const char *text, bool isFile, bool addMusic,
                    int targetWidth, int targetHeight)
{
    if (h == nullptr || !isEngineStarted()) {
        return false;
    }
    outputLog("AE_SetTemplate root = %s, text = %s, isFile = %d, addMusic = %d\n", logText(root),
              logText(text), isFile, addMusic);
    return exportBarrier(false, [&] {
        // A null root becomes empty text, while a null text is handed on as null.
        return timelineOf(h)->SetTemplate(logText(root), text, isFile, addMusic, targetWidth,
                                          targetHeight);
    });
}

bool AE_SetExtraTemplate(void *h, int nType, const char *root, const char *text, bool isFile,
                         bool queue)
{
    if (h == nullptr) {
        return false;
    }
    outputLog("AE_SetExtraTemplate nType = %d, root = %s, text = %s, isFile = %d\n", nType,
              logText(root), logText(text), isFile);
    // Root is handed on as given here, null included, where AE_SetTemplate would replace it with
    // empty text.
    return exportBarrier(
        false, [&] { return timelineOf(h)->SetExtraTemplate(nType, root, text, isFile, queue); });
}

bool AE_SetTemplateInfo(void *h, const char *text, bool isFile)
{
    if (h == nullptr || !isEngineStarted()) {
        return false;
    }
    return exportBarrier(false, [&] { return timelineOf(h)->SetTemplateInfo(text, isFile); });
}

bool AE_CreateEmptyTemplate(void *h, int width, int height, int frameRate)
{
    if (h == nullptr) {
        return false;
    }
    outputLog("AE_CreateEmptyTemplate w = %d, h = %d, frameRate = %d\n", width, height, frameRate);
    return exportBarrier(
        false, [&] { return timelineOf(h)->CreateEmptyTemplate(width, height, frameRate); });
}

bool AE_LoadDummyTemplate(void *h, int width, int height, bool bCam)
{
    if (h == nullptr) {
        return false;
    }
    outputLog("AE_LoadDummyTemplate width = %d, height = %d, bCam = %d\n", width, height, bCam);
    return exportBarrier(false,
                         [&] { return timelineOf(h)->LoadDummyTemplate(width, height, bCam); });
}

int64_t AE_Deserialize(void *h, const char *root, const char *file, const char *pics, bool isFile,
                       bool scrambled, bool noCreate)
{
    if (h == nullptr) {
        return 0;
    }
    // The explicit int64_t matters: a bare 0 would make the result type int and cut the answer to
    // 32 bits, so 4294967297 would come back as 1.
    return exportBarrier<int64_t>(0, [&] {
        return timelineOf(h)->LoadTemplate(logText(root), file, pics, isFile, scrambled, noCreate,
                                           nullptr, 0, 0);
    });
}

void AE_Serialization(void *h, const char *path, bool scramble)
{
    if (h == nullptr || path == nullptr) {
        return;
    }
    exportBarrier([&] { timelineOf(h)->Serialize(path, scramble); });
}

// Reads the whole source, scrambles it in memory and writes the result to the target. It works on
// files alone and needs no handle. Nothing is returned, so the caller cannot learn of a failure
// from this call.
void AE_EncodeTemplate(const char *sourcePath, const char *targetPath)
{
    if (sourcePath == nullptr || targetPath == nullptr) {
        return;
    }
    exportBarrier([&] {
        std::ifstream in(sourcePath, std::ios::binary);
        // Leaving here means the target has not been opened yet, so an existing file there keeps
        // its contents.
        if (!in) {
            return;
        }
        // The extra parentheses stop this from being parsed as a function declaration. Stream
        // buffer iterators copy each byte as it is, whitespace included.
        std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)),
                                         std::istreambuf_iterator<char>());
        // Works in place on the buffer, whose size does not change, so the target gets as many
        // bytes as the source had. An empty source passes length 0.
        scrambleTemplate(bytes.data(), static_cast<int64_t>(bytes.size()));
        // Opening with trunc empties the file at once, so it has to wait until the source is fully
        // in memory. Otherwise the input would be lost when both paths name the same file.
        std::ofstream out(targetPath, std::ios::binary | std::ios::trunc);
        if (!out) {
            return;
        }
        out.write(reinterpret_cast<const char *>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
    });
}

int64_t AE_InsertIndex(void *h, int index, const char *pics, AeClipInfo *clips)
{
    if (h == nullptr) {
        return 0;
    }
    outputLog("AE_InsertIndex index = %d, pics = %s\n", index, logText(pics));
    return exportBarrier<int64_t>(0, [&] { return timelineOf(h)->InsertIndex(pics, clips); });
}

// Answers the text that the timeline's AddLayer returns. A null handle, a null path or an
// exception gives an empty string, so test for that before using the answer as a layer id.
std::string AE_AddLayer(void *h, int index, const char *filePath, AEAssetType type, int64_t start,
                        int64_t end, int64_t offset, AEResizeType resizeType, bool bDecodeAudio,
                        bool bAddImageFilter, bool bHide, bool bExtAudio, int hostValue)
{
    if (h == nullptr || filePath == nullptr) {
        return std::string();
    }
    // filePath can be printed without logText because null was turned away above. The 64-bit times
    // are cast since int64_t is not long long on every platform, and %lld expects exactly that.
    outputLog("AE_AddLayer index = %d, filePath = %s, AEAssetType = %d, start = %lld, end = %lld, "
              "offset = %lld, resizeType = %d, bDecodeAudio = %d, bAddImageFilter = %d, bHide = "
              "%d, bExtAudio = %d\n",
              index, filePath, static_cast<int>(type), static_cast<long long>(start),
              static_cast<long long>(end), static_cast<long long>(offset),
              static_cast<int>(resizeType), bDecodeAudio, bAddImageFilter, bHide, bExtAudio);
    return exportBarrier(std::string(), [&] {
        return timelineOf(h)->AddLayer(index, filePath, type, start, end, offset, resizeType,
                                       bDecodeAudio, bAddImageFilter, bHide, hostValue);
    });
}

bool AE_RemoveLayer(void *h, const char *layerId)
{
    if (h == nullptr || layerId == nullptr) {
        return false;
    }
    outputLog("AE_RemoveLayer layerId = %s\n", layerId);
    return exportBarrier(false, [&] { return timelineOf(h)->RemoveLayer(layerId); });
}

// No stride or length comes with the pixels, so the buffer has to fit the width and height passed.
// Null answers a null handle or an exception.
void *AE_AddWaterMark(void *h, void *pixels, int width, int height, float x, float y, float scale,
                      float alpha)
{
    if (h == nullptr) {
        return nullptr;
    }
    outputLog("AE_AddWaterMark w = %d, h = %d, x = %f, y = %f, scale = %f, alpha = %f\n", width,
              height, static_cast<double>(x), static_cast<double>(y), static_cast<double>(scale),
              static_cast<double>(alpha));
    return exportBarrier<void *>(nullptr, [&]() -> void * {
        return timelineOf(h)->AddWaterMark(static_cast<const uint8_t *>(pixels), width, height, x,
                                           y, scale, alpha);
    });
}

void AE_RemoveWaterMark(void *h)
{
    if (h == nullptr) {
        return;
    }
    outputLog("AE_RemoveWaterMark\n");
    exportBarrier([&] { timelineOf(h)->RemoveWaterMark(); });
}

void AE_AdjustDuration(void *h, int frames, int atFrame)
{
    if (h == nullptr) {
        return;
    }
    exportBarrier([&] { timelineOf(h)->AdjustDuration(frames, atFrame); });
}

void *AE_PreAsset(void *h, void *pixels, int pictureWidth, int pictureHeight, int viewWidth,
                  int viewHeight, int mode)
{
    if (h == nullptr) {
        return nullptr;
    }
    // As in AE_CreateTLHandle, the result type is named so that the null fallback and the returned
    // pointer share one type.
    return exportBarrier<void *>(nullptr, [&]() -> void * {
        return timelineOf(h)->PreAsset(static_cast<const uint8_t *>(pixels), pictureWidth,
                                       pictureHeight, viewWidth, viewHeight, mode);
    });
}

// The second argument is ignored; the timeline's PreProcess takes none.
void AE_PreProcess(void *h, int)
{
    if (h == nullptr) {
        return;
    }
    exportBarrier([&] { timelineOf(h)->PreProcess(); });
}

void AE_ReleasePreAsset(void *h)
{
    if (h == nullptr) {
        return;
    }
    exportBarrier([&] { timelineOf(h)->ReleasePreAsset(); });
}

bool AE_ReplaceAsset(void *h, const char *srcId, const char *path)
{
    if (h == nullptr) {
        return false;
    }
    outputLog("AE_ReplaceAsset srcId = %s, path = %s\n", logText(srcId), logText(path));
    return exportBarrier(false, [&] { return timelineOf(h)->ReplaceAsset(srcId, path); });
}

// The id and the values array go on unchecked, and no element count is passed with them.
void AE_SetAssetCropInfo(void *h, const char *id, int rotation, float *values)
{
    if (h == nullptr) {
        return;
    }
    exportBarrier([&] { timelineOf(h)->SetAssetCropInfo(id, rotation, values); });
}

// Looks the asset up through the info's asset manager. A null handle, null id or timeline without
// info answers 0 and leaves width and height as they were, so callers should set them beforehand.
int AE_GetAssetInfo(void *h, const char *id, int &width, int &height)
{
    if (h == nullptr || id == nullptr) {
        return 0;
    }
    return exportBarrier(0, [&] {
        // A query uses Info() as it stands and does not call EnsureInfo, so asking about an asset
        // does not set up an info record.
        AeTimelineInfo *info = timelineOf(h)->Info();
        return info != nullptr ? info->Assets().GetAssetInfo(id, width, height) : 0;
    });
}

void AE_SetCachePath(void *, const char *) { }
