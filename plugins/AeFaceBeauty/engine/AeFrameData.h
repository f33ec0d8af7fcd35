// A decoded picture shared between its users; the last owner frees the pixels.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace AE_TL {

// Pixels are 4 bytes each in the order red, green, blue, alpha, colour multiplied by
// alpha, rows top first and packed: whichever decoder filled them, upload with GL_RGBA
// (uploadFrameData does).
struct AeFrameData
{
    AeFrameData() = default;
    ~AeFrameData();
    AeFrameData(const AeFrameData &) = delete;
    AeFrameData &operator=(const AeFrameData &) = delete;

    bool IsUsable() const { return pixels != nullptr && width >= 1 && height >= 1; }

    int32_t width = 0;
    int32_t height = 0;
    int32_t reserved0 = 0;
    void *pixels = nullptr; // malloc'ed; released with free
    int32_t reserved1 = 0;
    int32_t reserved2 = 0;
    int32_t reserved3 = 0;
    int32_t flag = 1;
    std::string path;
};

using AeFrameDataPtr = std::shared_ptr<AeFrameData>;

// The most pictures a numbered picture sequence of an effect folder may have (over an hour
// at 25 pictures a second).  Where a file gives the count it is checked against this, so
// no list of per-picture records is sized from a count nobody checked.
constexpr int kAeMaxSequencePictures = 100000;

// Decodes the file through the host's decoder when one is registered, else the engine's
// own.  Never null: a frame that failed to decode has null pixels and zero size.
AeFrameDataPtr loadFrameData(const std::string &path);

} // namespace AE_TL
