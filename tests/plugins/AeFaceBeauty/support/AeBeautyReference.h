// CPU evaluations of the beauty effects' formulas, written from their description and
// independent of the shader texts, for the GL tests to compare against.
#pragma once

#include "AeCpuPicture.h"

struct AeRgb
{
    float r;
    float g;
    float b;
};

enum class AeSmoothRow { Clean, Heavy };

// The smoothing of BEAUTYCLEAN / BEAUTYHEAVY at texture coordinates (u, v), with the tap
// step (stepU, stepV) in texture units.
AeRgb beautyCleanAt(const AeCpuPicture &picture, float u, float v, float stepU, float stepV,
                    float strength, AeSmoothRow row);

struct AeBeautySettings
{
    float whitening = 0.5f;
    float smoothing = 1.0f;
    float filter = 0.4f;
    float saturation = 0.5f;
    float contrast = 0.0f;
    float hue = 0.5f;
    const AeCpuPicture *whiteningTable = nullptr; // 16 levels; null: no whitening
    const AeCpuPicture *filterTable = nullptr; // 64 levels; null: no filter
};

// BEAUTY at (u, v): smoothing, whitening, filter, hue and saturation, contrast.
AeRgb beautyAt(const AeCpuPicture &picture, float u, float v, float stepU, float stepV,
               const AeBeautySettings &settings);

// A table picture of tiles x tiles tiles of levels x levels texels mapping each colour
// through map (0..1 channels); the identity when map is null.
AeCpuPicture lookupTablePicture(int levels, int tiles, AeRgb (*map)(AeRgb));
// The colour looked up in such a table: blue x (levels - 1) picks the tiles, red and green
// address base + scale x channel inside them.
AeRgb lookupTable(const AeCpuPicture &table, AeRgb colour, int levels, int tiles, float base,
                  float scale);
// The two layouts: 64 levels in 512 x 512, 16 levels in 64 x 64.
AeRgb lookup64(const AeCpuPicture &table, AeRgb colour);
AeRgb lookup16(const AeCpuPicture &table, AeRgb colour);

AeRgb rgbOf(const AeRgba &c);
AeRgb mixRgb(const AeRgb &a, const AeRgb &b, float t);

// BEAUTYTEETH over one pixel of its triangles: the input at (u, v) whitened through the
// 64-level table where the mask is red and sharpened against a 5 x 5 mean (taps step
// (stepU, stepV) apart) where it is green.  ratioX and ratioY are the uniforms (twice
// the strengths); table null: no whitening.
AeRgba teethAt(const AeCpuPicture &input, float u, float v, const AeRgba &mask,
               const AeCpuPicture *table, float ratioX, float ratioY, float stepU, float stepV);

struct AeEdgeSettings
{
    float whitening = 1.0f; // uAlpha
    float smoothing = 1.0f; // uStrength
    float sharpening = 0.1f; // uIncrease
    float reddening = 1.0f; // uRedAlpha
    float foreheadWrinkles = 0.0f;
    float darkCircles = 0.0f;
    float smileLines = 0.0f;
    const AeCpuPicture *redTable = nullptr; // 64 levels; null: no reddening
    const AeCpuPicture *whiteTable = nullptr; // null: no whitening
};

// BEAUTYEDGE over the whole picture: the quarter-size mean and variance passes (stored in
// 8 bits as the render targets store them), then the final pass with the face-region mask
// mask (full size; null: empty).  Coordinate set 2.
AeCpuPicture beautyEdge(const AeCpuPicture &input, const AeCpuPicture *mask,
                        const AeEdgeSettings &settings);
