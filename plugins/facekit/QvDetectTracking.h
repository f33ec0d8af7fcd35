#pragma once

#include "FaceKitTypes.h"

#include <deque>
#include <vector>

// History of the single tracked face's boxes, letting the detector skip every second network
// run by extrapolating the last two boxes.
class QvDetectTracking
{
public:
    static constexpr int NoPrediction = 5;

    // 0 and the extrapolated box, or NoPrediction.
    int predict(KitBox &box) const;
    // After a network run: one detection extends the history, anything else empties it.
    void update(const std::vector<DetectionBox> &detections);

    const std::deque<KitBox> &history() const { return m_history; }

private:
    std::deque<KitBox> m_history; // oldest first, at most four
};
