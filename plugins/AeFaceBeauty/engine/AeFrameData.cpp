/*
 * Turns a picture file into a shared frame, using the registered host decoder if there is one and
 * the built-in decoder otherwise. Failure is reported through an empty frame, so callers test
 * IsUsable rather than the pointer.
 */
#include "engine/AeFrameData.h"

#include "engine/AeImageDecode.h"
#include "engine/AeLog.h"

#include <cstdlib>

namespace AE_TL {

AeFrameData::~AeFrameData()
{
    std::free(pixels);
}

AeFrameDataPtr loadFrameData(const std::string &path)
{
    AeFrameDataPtr frame = std::make_shared<AeFrameData>();
    int width = 0;
    int height = 0;
    void *pixels = nullptr;
    if (AeImageDecodeCallback decode = imageDecodeCallback()) {
        decode(path.c_str(), &width, &height, &pixels);
    } else {
        stbimgLoadBitmap(path.c_str(), &width, &height, &pixels, true);
    }
    // A buffer without a valid size is freed here, so that a failed frame has null pixels and zero
    // dimensions.
    if (pixels != nullptr && (width < 1 || height < 1)) {
        std::free(pixels);
        pixels = nullptr;
    }
    if (pixels == nullptr) {
        width = 0;
        height = 0;
        outputLog("loadFrameData: cannot decode %s\n", path.c_str());
    }
    frame->width = width;
    frame->height = height;
    frame->pixels = pixels;
    frame->path = path;
    return frame;
}

} // namespace AE_TL
