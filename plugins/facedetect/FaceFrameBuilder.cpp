/*
 * Maps interface format numbers to kit formats and lays a KitImage over the caller's pixels. build
 * describes the memory without copying it, so the pixels must stay valid while the image is used.
 * It fills a local frame first and assigns it at the end, so a refusal leaves the output as it
 * was.
 */
#include "FaceFrameBuilder.h"

#include <cstddef>

namespace FaceFrameBuilder {

int kitFormat(int format)
{
    switch (format) {
    case 0:
    case 1:
    case 3:
        return KitFormatBGRA;
    case 2:
        return KitFormatRGBA;
    case 4:
        return KitFormatNV21;
    case 5:
        return KitFormatNV12;
    case 6:
        return KitFormatI420;
    default:
        return -1;
    }
}

int defaultStride(int format, int width)
{
    const int kit = kitFormat(format);
    if (kit < 0)
        return 0;
    return kit == KitFormatBGRA || kit == KitFormatRGBA ? width * 4 : width;
}

bool build(unsigned char *pixels, int width, int height, int stride, int format, bool fillStride,
           KitImage *image)
{
    const int kit = kitFormat(format);
    if (kit < 0 || !image)
        return false;
    if (stride == 0 && fillStride)
        stride = defaultStride(format, width);
    KitImage frame;
    frame.planes[0] = pixels;
    frame.width = width;
    frame.height = height;
    frame.strides[0] = stride;
    frame.format = kit;
    const ptrdiff_t lumaBytes = ptrdiff_t(height) * stride;
    // For height 480 and stride 640, the first chroma plane starts at 307200 with stride 320, and
    // the second 76800 bytes later, at 384000.
    if (pixels && kit == KitFormatI420) {
        const int chromaStride = stride / 2;
        frame.planes[1] = pixels + lumaBytes;
        frame.planes[2] = frame.planes[1] + ptrdiff_t(height) * chromaStride / 2;
        frame.strides[1] = frame.strides[2] = chromaStride;
    } else if (pixels && (kit == KitFormatNV12 || kit == KitFormatNV21)) {
        uint8_t *chroma = pixels + lumaBytes;
        // Both formats interleave chroma, U first in NV12 and V first in NV21; the swap makes
        // planes[1] point at U either way.
        frame.planes[1] = kit == KitFormatNV12 ? chroma : chroma + 1;
        frame.planes[2] = kit == KitFormatNV12 ? chroma + 1 : chroma;
        frame.strides[1] = frame.strides[2] = stride;
    }
    *image = frame;
    return true;
}

} // namespace FaceFrameBuilder
