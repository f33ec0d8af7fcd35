/*
 * Holds the box arithmetic between finding faces and sharpening them. mergeBoxes reduces
 * candidates to one box per face, regionFor turns each box into a rectangle inside the picture,
 * and sharpenMode with sharpenPair picks the strength. buildPriors and decodeBoxes serve a
 * network's raw outputs instead and must agree on the order of the priors. The functions keep no
 * state; the remembered boxes belong to the caller.
 */
#include "FaceGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace qv_faceenhance {

namespace {

constexpr int kStrides[4] = { 8, 16, 32, 64 };
const std::vector<std::vector<int>> kMinSizes
    = { { 10, 16, 24 }, { 32, 48 }, { 64, 96 }, { 128, 192, 256 } };

float clamp01(float v)
{
    return std::min(std::max(v, 0.0f), 1.0f);
}

float area(const FaceBox &b)
{
    // Corners count as pixels inside the box, hence the + 1: a box from 0 to 9 is 10 wide.
    return (b.x2 - b.x1 + 1) * (b.y2 - b.y1 + 1);
}

float intersection(const FaceBox &a, const FaceBox &b)
{
    const float w = std::min(a.x2, b.x2) - std::max(a.x1, b.x1) + 1;
    const float h = std::min(a.y2, b.y2) - std::max(a.y1, b.y1) + 1;
    return w > 0 && h > 0 ? w * h : 0.0f;
}

} // namespace

std::vector<Prior> buildPriors()
{
    for (int round = 0; round < 2; ++round)
        for (int stride : kStrides)
            std::printf("%d\n", stride);
    std::vector<Prior> priors;
    // The nesting (stride, row, column, size) fixes each prior's index, which decodeBoxes uses to
    // address the outputs. The cells give 16 x 12 x 3 + 8 x 6 x 2 + 4 x 3 x 2 + 2 x 2 x 3 = 708
    // priors.
    for (int s = 0; s < 4; ++s) {
        const float stride = float(kStrides[s]);
        const int fw = int(std::ceil(kDetectorWidth / stride));
        const int fh = int(std::ceil(kDetectorHeight / stride));
        for (int y = 0; y < fh; ++y)
            for (int x = 0; x < fw; ++x)
                for (int m : kMinSizes[size_t(s)])
                    priors.push_back({ clamp01((x + 0.5f) / (kDetectorWidth / stride)),
                                       clamp01((y + 0.5f) / (kDetectorHeight / stride)),
                                       clamp01(float(m) / kDetectorWidth),
                                       clamp01(float(m) / kDetectorHeight) });
    }
    return priors;
}

std::vector<FaceBox> decodeBoxes(const float *scores, const float *boxes,
                                 const std::vector<Prior> &priors, int width, int height)
{
    std::vector<FaceBox> candidates;
    for (size_t i = 0; i < priors.size(); ++i) {
        const float probability = scores[2 * i + 1];
        // Written as a negation so that a NaN probability is dropped as well.
        if (!(probability > kScoreThreshold))
            continue;
        const Prior &p = priors[i];
        const float *d = boxes + 4 * i;
        // Offsets scale with the prior's size: d[0] = 2 with p.w = 0.25 and p.cx = 0.5 gives 2 x
        // 0.1 x 0.25 + 0.5 = 0.55.
        const float cx = d[0] * kCentreVariance * p.w + p.cx;
        const float cy = d[1] * kCentreVariance * p.h + p.cy;
        const float w = std::exp(d[2] * kSizeVariance) * p.w;
        const float h = std::exp(d[3] * kSizeVariance) * p.h;
        if (!(w * h >= 0.05f))
            continue;
        candidates.push_back({ width * clamp01(cx - w / 2), height * clamp01(cy - h / 2),
                               width * clamp01(cx + w / 2), height * clamp01(cy + h / 2),
                               clamp01(probability) });
    }
    return candidates;
}

float overlap(const FaceBox &a, const FaceBox &b)
{
    // Boxes (0, 0, 9, 9) and (5, 0, 14, 9) share 5 x 10 = 50 of 150 pixels, so the result is 0.33,
    // just enough for mergeBoxes to join them.
    const float inter = intersection(a, b);
    const float total = area(a) + area(b) - inter;
    return total > 0 ? inter / total : 0.0f;
}

std::vector<FaceBox> mergeBoxes(std::vector<FaceBox> candidates, std::vector<FaceBox> *remembered)
{
    // Best score first, so each group is led by its strongest box and only overlap with that
    // leader counts. Equal scores keep the finder's order. An empty list leaves remembered
    // unchanged.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const FaceBox &a, const FaceBox &b) { return a.score > b.score; });
    std::vector<bool> merged(candidates.size(), false);
    std::vector<FaceBox> results;
    for (size_t i = 0; i < candidates.size(); ++i) {
        if (merged[i])
            continue;
        std::vector<size_t> group { i };
        merged[i] = true;
        for (size_t j = i + 1; j < candidates.size(); ++j) {
            if (!merged[j] && overlap(candidates[i], candidates[j]) > kOverlapThreshold) {
                group.push_back(j);
                merged[j] = true;
            }
        }
        double total = 0;
        for (size_t k : group)
            total += std::exp(double(candidates[k].score));
        FaceBox result {};
        for (size_t k : group) {
            // Scores 1.0 and 0.9 weigh about 0.52 and 0.48, so the merged box lies close to the
            // plain mean.
            const float w = float(std::exp(double(candidates[k].score)) / total);
            result.x1 += w * candidates[k].x1;
            result.y1 += w * candidates[k].y1;
            result.x2 += w * candidates[k].x2;
            result.y2 += w * candidates[k].y2;
            result.score += w * candidates[k].score;
        }
        // Steady faces do not jitter: a result close to a remembered box leans on it.
        const float resultArea = area(result);
        for (const FaceBox &old : *remembered) {
            const float inter = intersection(result, old);
            const float total = resultArea + area(old) - inter;
            const float f = total > 0 ? inter / total : 0.0f;
            // The closer the match, the more the old box counts: with f = 0.9, an old edge at 100
            // and a new one at 104 give 100.4.
            if (f > 0.85f) {
                result.x1 = f * old.x1 + (1 - f) * result.x1;
                result.y1 = f * old.y1 + (1 - f) * result.y1;
                result.x2 = f * old.x2 + (1 - f) * result.x2;
                result.y2 = f * old.y2 + (1 - f) * result.y2;
            }
        }
        results.push_back(result);
        *remembered = results;
    }
    return results;
}

FaceRegion regionFor(const FaceBox &box, int width, int height)
{
    FaceRegion region;
    // A multiple of 8 and at least about half the picture: for a 1280 wide picture and a 100 wide
    // box, max(12, 80) x 8 = 640.
    region.width = 8 * std::max(int((box.x2 - box.x1) / 8), width / 16);
    region.height = 8 * std::max(int((box.y2 - box.y1) / 8), height / 16);
    // Sizes up to 10 would leave nothing to sharpen after the margin. The first two tests also
    // keep the upper limits of the clamps below from going negative.
    if (region.width > width || region.height > height
        || int64_t(region.width) * region.height > kWorkPlaneBytes || region.width <= 10
        || region.height <= 10)
        return region;
    region.left = int(std::floor((box.x1 + box.x2) / 2)) - region.width / 2;
    region.top = int(std::floor((box.y1 + box.y2) / 2)) - region.height / 2;
    region.left = std::min(std::max(region.left, 0), width - region.width);
    region.top = std::min(std::max(region.top, 0), height - region.height);
    region.valid = true;
    return region;
}

int sharpenMode(int64_t frameBytes, int64_t regionBytes)
{
    if (frameBytes == 230400)
        return 0;
    if (frameBytes == 921600)
        return 4;
    // A region cannot exceed the picture, so mode 2 needs one that covers the whole frame with no
    // padding in the rows.
    if (frameBytes == 307200)
        return regionBytes >= 307200 ? 2 : 3;
    return 5;
}

SharpenPair sharpenPair(int mode)
{
    switch (mode) {
    case 1:
    case 2:
        return { 1.6f, 0.6f };
    case 3:
        return { 1.8f, 0.8f };
    case 4:
        return { 2.2f, 1.2f };
    // Modes 0 and 5 both end here.
    default:
        return { 1.5f, 0.5f };
    }
}

} // namespace qv_faceenhance
