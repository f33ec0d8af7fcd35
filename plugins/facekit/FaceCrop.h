// Cuts a face box out of a frame in memory for the landmark network.  The crop keeps the
// box size; rows are read at the plane's stride, one byte a pixel (the luma plane) for the
// planar formats; whatever of the box lies outside the frame is black.  Nothing outside
// the frame is read.
#pragma once

#include "FaceKitTypes.h"
#include "KitImage.h"

#include <cstddef>
#include <cstdint>

class FaceCrop
{
public:
    static constexpr size_t InitialBytes = size_t(1) << 20;
    // A box whose crop would need more than this is refused.
    static constexpr int64_t MaxBytes = int64_t(1) << 28;
    // So is a box with a side longer than this many times the frame's longer side.
    static constexpr int MaxSideToFrame = 2;

    FaceCrop();
    ~FaceCrop();
    FaceCrop(const FaceCrop &) = delete;
    FaceCrop &operator=(const FaceCrop &) = delete;

    // Cuts the box out of the frame.  False (no crop) for a frame without pixels, an unknown
    // format, a box of zero or negative size, or one too large for the frame.
    bool cut(const KitImage &frame, const KitBox &box);

    const uint8_t *pixels() const { return m_buffer; }
    int width() const { return m_width; }
    int height() const { return m_height; }
    int bytesPerPixel() const { return m_bytesPerPixel; }

private:
    friend struct FaceCropTestAccess;

    uint8_t *m_buffer = nullptr;
    size_t m_capacity = 0;
    int m_width = 0;
    int m_height = 0;
    int m_bytesPerPixel = 0;
};
