/*
 * Supplies the built-in picture decoder and keeps the host's optional replacement in an atomic
 * slot, so it can be set and read from different threads. A null callback makes loadFrameData fall
 * back to the built-in decoder.
 */
#include "engine/AeImageDecode.h"

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_FAILURE_USERMSG
#include <stb/stb_image.h>

#include <atomic>
#include <cstdint>
#include <utility>

namespace AE_TL {

namespace {

std::atomic<AeImageDecodeCallback> g_decodeCallback { nullptr };

} // namespace

void setImageDecodeCallback(AeImageDecodeCallback callback)
{
    g_decodeCallback.store(callback);
}

AeImageDecodeCallback imageDecodeCallback()
{
    return g_decodeCallback.load();
}

} // namespace AE_TL

void stbimgLoadBitmap(const char *path, int *width, int *height, void **pixels, bool keepOrder)
{
    if (path == nullptr || width == nullptr || height == nullptr || pixels == nullptr) {
        return;
    }
    int w = 0;
    int h = 0;
    int channels = 0;
    // Asking for 4 channels gives RGBA whatever the file holds. Failure leaves the outputs
    // untouched, so callers preset them.
    unsigned char *data = stbi_load(path, &w, &h, &channels, 4);
    if (data == nullptr) {
        return;
    }
    if (w <= 0 || h <= 0) {
        stbi_image_free(data);
        return;
    }
    *pixels = data;
    *width = w;
    *height = h;
    const size_t count = static_cast<size_t>(w) * static_cast<size_t>(h);
    for (size_t i = 0; i < count; ++i) {
        unsigned char *p = data + i * 4;
        const unsigned alpha = p[3];
        if (alpha == 0) {
            p[0] = p[1] = p[2] = 0;
        } else if (alpha != 255) {
            // Shifting divides by 256: colour 200 at alpha 128 becomes 100. Opaque pixels skip
            // this, as 255 would otherwise drop to 254.
            p[0] = static_cast<unsigned char>((p[0] * alpha) >> 8);
            p[1] = static_cast<unsigned char>((p[1] * alpha) >> 8);
            p[2] = static_cast<unsigned char>((p[2] * alpha) >> 8);
        }
        if (!keepOrder) {
            std::swap(p[0], p[2]);
        }
    }
}
