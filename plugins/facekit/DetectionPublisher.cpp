/*
 * Steadies detected boxes from frame to frame. matchAndPublish pulls new boxes towards the
 * previous ones they overlap, averages scores over matched frames, filters the list and keeps the
 * survivors for the next frame. widenPublished enlarges the boxes in the result only, so matching
 * goes on with unwidened boxes. Its size memory belongs to a position in the result, not to a
 * particular face.
 */
#include "DetectionPublisher.h"

#include <algorithm>
#include <cmath>

void DetectionPublisher::matchAndPublish(std::vector<DetectionBox> &detections,
                                         FaceKitResult *result)
{
    if (!m_previousBoxes.empty()) {
        const size_t n = std::min<size_t>(detections.size(), 4);
        for (size_t i = 0; i < n; ++i) {
            DetectionBox &det = detections[i];
            // Keeps the unblended box, since det changes inside the loop while every comparison
            // must use the detected position.
            const DetectionBox c = det;
            float bestScore = 0.0f;
            const DetectionBox *best = nullptr;
            for (const DetectionBox &prev : m_previousBoxes) {
                const float u = boxIoU(c, prev);
                if (u > 0.0f) {
                    // Overlap 0.8 gives g = 0.4096, so left edges of 100 before and 110 now blend
                    // to 105; above 0.9 the previous box is taken unchanged.
                    const float g = u > 0.9f ? 1.0f : u * u * u * u;
                    det.left = int32_t(float(prev.left) * g + float(c.left) * (1.0f - g));
                    det.top = int32_t(float(prev.top) * g + float(c.top) * (1.0f - g));
                    det.right = int32_t(float(prev.right) * g + float(c.right) * (1.0f - g));
                    det.bottom = int32_t(float(prev.bottom) * g + float(c.bottom) * (1.0f - g));
                }
                float pair = 0.0f;
                if (u >= 0.5f && prev.score * c.score >= 0.1f)
                    pair = prev.score * c.score * u;
                if (pair > bestScore) {
                    bestScore = pair;
                    best = &prev;
                }
            }
            if (best) {
                // Running mean: with m = 3, an old score of 0.8 and a new one of 0.6 give 0.75.
                // The modulo keeps the old weight below 500.
                const int m = best->hits % 500;
                det.score = float(m) * best->score / float(m + 1) + det.score / float(m + 1);
                det.hits += best->hits;
            }
        }
    }

    std::vector<DetectionBox> kept;
    for (const DetectionBox &d : detections) {
        // A face with fewer than two hits needs 0.7, a confirmed one stays down to 0.56, which
        // reduces flicker around a single threshold.
        if ((d.hits < 2 && d.score < 0.7f) || d.score < 0.56f)
            continue;
        if (d.right - d.left < m_minFaceSize || d.bottom - d.top < m_minFaceSize)
            continue;
        kept.push_back(d);
        if (kept.size() == 4)
            break;
    }
    m_previousBoxes = kept;
    if (!result)
        return;
    result->faceCount = int32_t(kept.size());
    for (size_t i = 0; i < kept.size(); ++i) {
        result->boxes[i] = KitBox { kept[i].left, kept[i].top, kept[i].right, kept[i].bottom };
        result->scores[i] = kept[i].score;
    }
}

void DetectionPublisher::widenBox(int frameWidth, int frameHeight, int32_t &left, int32_t &top,
                                  int32_t &right, int32_t &bottom, int orientation,
                                  int32_t &widthMemory, int32_t &heightMemory) const
{
    int a = frameWidth, b = frameHeight;
    if (orientation == 1 || orientation == 3)
        std::swap(a, b);
    const int32_t w = right - left;
    const int32_t h = bottom - top;
    // A 100 by 100 box grows to 120 by 108: 10 on each side and 8 at the bottom, with the top
    // unmoved.
    const int32_t gw = int32_t(std::round(double(w) * 0.20000004768371582));
    const int32_t gh = int32_t(std::round(double(h) * 0.08000004291534424));
    int32_t l = left - gw / 2;
    int32_t t = top;
    int32_t ww = w + gw;
    int32_t hh = h + gh;
    if (widthMemory != 0 && heightMemory != 0) {
        if (l >= 0 && t >= 0 && l + ww <= a - 1 && t + hh <= b - 1) {
            widthMemory = ww;
            heightMemory = hh;
        } else {
            if (l < 0) {
                // At the left border the missing width is added outwards: 90 against a remembered
                // 120 moves l by -30 and leaves the right edge where it was.
                const int32_t e = std::max(widthMemory - ww, 0);
                l -= e;
                ww += e;
            }
            if (t < 0) {
                const int32_t e = std::max(heightMemory - hh, 0);
                t -= e;
                hh += e;
            }
            // Past the right border the left edge stays and the width grows to the remembered one
            // if that is larger.
            if (l + ww > a - 1)
                ww = std::max(ww, widthMemory);
            if (t + hh > b - 1)
                hh = std::max(hh, heightMemory);
        }
    } else {
        widthMemory = ww;
        heightMemory = hh;
    }
    left = l;
    top = t;
    right = l + ww;
    bottom = t + hh;
}

void DetectionPublisher::widenPublished(int frameWidth, int frameHeight, int orientation,
                                        FaceKitResult *result)
{
    for (int i = 0; i < result->faceCount && i < 4; ++i) {
        KitBox &box = result->boxes[i];
        widenBox(frameWidth, frameHeight, box.left, box.top, box.right, box.bottom, orientation,
                 m_widthMemory[i], m_heightMemory[i]);
    }
}
