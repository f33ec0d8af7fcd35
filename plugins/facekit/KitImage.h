// The frame records the face kit reads: pixels in memory (KitImage) or a GL texture
// (KitTexture), and the allocation of the kit's own image buffers.
#pragma once

#include <cstdint>

// Pixel format codes of the kit.
enum KitPixelFormat : int32_t {
    KitFormatI420 = 1,
    KitFormatNV12 = 2,
    KitFormatNV21 = 3,
    KitFormatBGRA = 4, // four bytes per pixel
    KitFormatBGR = 5, // three bytes per pixel
    KitFormatRGBA = 6, // four bytes per pixel, as glReadPixels gives them
    KitFormatRGB = 7, // three bytes per pixel
};

// One frame in memory, built by the caller.  plane 0 is the luma plane or the packed
// pixels; planes 1 and 2 the chroma of I420 (U, V), NV12 (UV, UV + 1) and NV21 (VU + 1,
// VU).  Strides are in bytes.
struct KitImage
{
    uint8_t *planes[3] = { nullptr, nullptr, nullptr };
    int32_t width = 0;
    int32_t height = 0;
    int32_t strides[3] = { 0, 0, 0 };
    int32_t unused = 0;
    int32_t format = 0;
};

// A GL_TEXTURE_2D of the caller's current context.
struct KitTexture
{
    int32_t width = 0;
    int32_t height = 0;
    uint32_t name = 0;
    int32_t flag = 1; // written by the caller, never read
};

// Orientation of a frame's content: 1 to 3 turned by 90, 180, 270 degrees; 4 mirrored
// left-right; 5 mirrored top-bottom.
enum KitOrientation : int32_t {
    KitUpright = 0,
    KitTurned90 = 1,
    KitTurned180 = 2,
    KitTurned270 = 3,
    KitMirroredX = 4,
    KitMirroredY = 5,
};

enum KitImageResult : int {
    KitImageOk = 0,
    KitImageNull = 1, // no image, or a width or height below 1
    KitImageNoMemory = 2,
    KitImageBadFormat = 4,
};

// Sets the strides and plane pointers of an image whose width, height and format are set,
// over one new block.  The image is left without planes on failure.
int allocateImage(KitImage *image);
// Frees the block of plane 0 and clears the three plane pointers.
void freeImage(KitImage *image);

// Bytes per pixel of plane 0 that the kit reads: 4 or 3 for the packed formats, 1 (the luma
// plane) for I420, NV12 and NV21; 0 for a code the kit does not know.
int kitBytesPerPixel(int32_t format);
// The inference engine's image-converter format for the kit's pixels of that format
// (the luma plane alone for the planar formats); -1 for a code the kit does not know.
int32_t kitConverterFormat(int32_t format);
