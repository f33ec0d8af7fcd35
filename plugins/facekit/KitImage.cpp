/*
 * Allocates and frees frame memory as one block that all planes point into, and translates format
 * codes into pixel sizes and converter codes. Width, height and format must be set before
 * allocateImage, which fills in planes and strides.
 */
#include "KitImage.h"

#include "QvnnImageUtil.h"

#include <cstdlib>

int allocateImage(KitImage *image)
{
    if (!image)
        return KitImageNull;
    // Cleared before any check, so freeImage is harmless after a failed allocation. An image that
    // still owns a block must be freed before it comes here, or the pointer is lost.
    image->planes[0] = image->planes[1] = image->planes[2] = nullptr;
    const int32_t w = image->width;
    const int32_t h = image->height;
    if (w < 1 || h < 1)
        return KitImageNull;
    // Widened before multiplying: 50000 x 50000 does not fit in 32 bits.
    const size_t luma = size_t(w) * size_t(h);
    size_t bytes = 0;
    switch (image->format) {
    case 0:
        bytes = luma;
        image->strides[0] = w;
        image->strides[1] = image->strides[2] = 0;
        break;
    case KitFormatI420:
        // Each chroma plane is (w / 2) x h / 2 bytes, taken left to right.
        bytes = size_t(w / 2) * size_t(h) / 2 * 2 + luma;
        image->strides[0] = w;
        image->strides[1] = image->strides[2] = w / 2;
        break;
    case KitFormatNV12:
    case KitFormatNV21:
        // The interleaved chroma takes half the luma size: 6 x 4 pixels give 24 + 12 = 36 bytes.
        bytes = luma / 4 * 2 + luma;
        image->strides[0] = image->strides[1] = image->strides[2] = w;
        break;
    case KitFormatBGRA:
    case KitFormatRGBA:
        bytes = 4 * luma;
        image->strides[0] = 4 * w;
        image->strides[1] = image->strides[2] = 0;
        break;
    case KitFormatBGR:
    case KitFormatRGB:
        bytes = 3 * luma;
        image->strides[0] = 3 * w;
        image->strides[1] = image->strides[2] = 0;
        break;
    default:
        return KitImageBadFormat;
    }
    auto *base = static_cast<uint8_t *>(std::malloc(bytes));
    if (!base)
        return KitImageNoMemory;
    image->planes[0] = base;
    switch (image->format) {
    case KitFormatI420:
        image->planes[1] = base + luma;
        image->planes[2] = image->planes[1] + size_t(w / 2) * size_t(h) / 2;
        break;
    case KitFormatNV12:
        image->planes[1] = base + luma;
        // The two chroma components alternate byte by byte, so the second plane starts one byte
        // after the first. NV21 swaps which comes first.
        image->planes[2] = image->planes[1] + 1;
        break;
    case KitFormatNV21:
        image->planes[2] = base + luma;
        image->planes[1] = image->planes[2] + 1;
        break;
    default:
        break;
    }
    return KitImageOk;
}

void freeImage(KitImage *image)
{
    if (!image)
        return;
    // Plane 0 is the start of the block, and the chroma pointers lie inside it and must not be
    // freed themselves. Clearing all three makes a second call harmless.
    std::free(image->planes[0]);
    image->planes[0] = image->planes[1] = image->planes[2] = nullptr;
}

// For the planar formats this is the size of a plane 0 sample, not the average over all planes.
int kitBytesPerPixel(int32_t format)
{
    switch (format) {
    case KitFormatI420:
    case KitFormatNV12:
    case KitFormatNV21:
        return 1;
    case KitFormatBGRA:
    case KitFormatRGBA:
        return 4;
    case KitFormatBGR:
    case KitFormatRGB:
        return 3;
    default:
        return 0;
    }
}

// The three YUV layouts share one converter code, so their chroma order is not passed on. Format 0
// and unknown codes give -1.
int32_t kitConverterFormat(int32_t format)
{
    switch (format) {
    case KitFormatI420:
    case KitFormatNV12:
    case KitFormatNV21:
        return QVNN::QvnnImageUtil::IMAGE_FORMAT_PLANAR;
    case KitFormatBGRA:
        return QVNN::QvnnImageUtil::IMAGE_FORMAT_BGRA;
    case KitFormatBGR:
        return QVNN::QvnnImageUtil::IMAGE_FORMAT_BGR;
    case KitFormatRGBA:
        return QVNN::QvnnImageUtil::IMAGE_FORMAT_RGBA;
    case KitFormatRGB:
        return QVNN::QvnnImageUtil::IMAGE_FORMAT_RGB;
    default:
        return -1;
    }
}
