#pragma once

#include <cstdint>

// Pixel format codes of the kit's frames.
enum KitPixelFormat : int32_t {
    KitFormatGray = 0, // one byte per pixel (allocation only)
    KitFormatI420 = 1,
    KitFormatNV12 = 2,
    KitFormatNV21 = 3,
    KitFormatBGRA = 4,
    KitFormatBGR = 5,
    KitFormatRGBA = 6, // also what the texture read-back gives
    KitFormatRGB = 7,
};

// A frame in memory, built by the caller and read by the kit.  Plane 0 is the luma plane
// or the packed pixels; the chroma planes are only carried along.
struct KitImage
{
    const uint8_t *plane0 = nullptr;
    const uint8_t *plane1 = nullptr;
    const uint8_t *plane2 = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    int32_t stride0 = 0;
    int32_t stride1 = 0;
    int32_t stride2 = 0;
    int32_t unused = 0;
    int32_t format = KitFormatI420;
};

// A GL_TEXTURE_2D of the caller's current context.
struct KitTexture
{
    int32_t width = 0;
    int32_t height = 0;
    uint32_t name = 0;
    int32_t flag = 1; // written by callers, never read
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
