/*
 * Guesses the next face box from recent detections. update() records a frame only if it holds
 * exactly one face and otherwise forgets the history; predict() then needs two boxes in a row.
 */
#include "QvDetectTracking.h"

int QvDetectTracking::predict(KitBox &box) const
{
    if (m_history.size() < 2)
        return NoPrediction;
    const KitBox &last = m_history[m_history.size() - 1];
    const KitBox &prev = m_history[m_history.size() - 2];
    if (boxIoU(last, prev) < 0.5f)
        return NoPrediction;
    // Each edge advances by half its last movement: 100 then 110 gives 115.
    box.left = last.left + (last.left - prev.left) / 2;
    box.top = last.top + (last.top - prev.top) / 2;
    box.right = last.right + (last.right - prev.right) / 2;
    box.bottom = last.bottom + (last.bottom - prev.bottom) / 2;
    return 0;
}

void QvDetectTracking::update(const std::vector<DetectionBox> &detections)
{
    if (detections.size() != 1) {
        m_history.clear();
        return;
    }
    if (m_history.size() >= 4)
        m_history.pop_front();
    const DetectionBox &d = detections.front();
    m_history.push_back(KitBox { d.left, d.top, d.right, d.bottom });
}
