// An RGBA8 picture on the CPU, row 0 first as uploaded (the texture's v = 0 row and the
// read-back's bottom row), with a clamp-to-edge bilinear sampler that mirrors GL_LINEAR.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

struct AeRgba
{
    float r;
    float g;
    float b;
    float a;
};

struct AeCpuPicture
{
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;

    AeCpuPicture() = default;
    AeCpuPicture(int w, int h);
    // Fills every pixel from fill(x, y) (0..255 channels).
    static AeCpuPicture Make(int w, int h, const std::function<void(int, int, uint8_t *)> &fill);

    const uint8_t *At(int x, int y) const
    {
        return &rgba[(static_cast<size_t>(y) * width + x) * 4];
    }
    AeRgba Texel(int x, int y) const;
    // GL_LINEAR with GL_CLAMP_TO_EDGE at texture coordinates (u, v).
    AeRgba Sample(float u, float v) const;
    // The same at a texel position (texel centres on whole numbers).
    AeRgba SampleAt(float x, float y) const;
};

// Smooth curved ramps, every channel different: the steps grow along x and y, so a
// neighbour taken in the wrong direction differs everywhere, not only at the edges.
AeCpuPicture curvedRamps(int w, int h);

// The emboss test template's chain (BASE, then EMBOSS at 45 degrees, one pixel, full
// strength) on a picture as drawn: |c - n| with n one pixel away diagonally.
AeRgba embossTemplateAt(const AeCpuPicture &picture, int x, int y);

// expected(x, y, out) answers false for pixels that are not checked (edges of a quad).
using AeExpectedPixel = std::function<bool(int x, int y, AeRgba &out)>;

// Every checked pixel within tolerance (in 1/255 steps) of the expectation.
::testing::AssertionResult pictureMatches(const AeCpuPicture &got, const AeExpectedPixel &expected,
                                          int tolerance = 2);
