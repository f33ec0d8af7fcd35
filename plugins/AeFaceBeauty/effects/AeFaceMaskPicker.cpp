#include "effects/AeFaceMaskPicker.h"

#include "timeline/AeOrderList.h"

#include <algorithm>
#include <climits>

namespace AE_TL {

namespace {

// The order's length in runs of the picture count.
constexpr int kOrderRuns = 20;
// The face centre: the raw landmark between the inner lips.
constexpr int kCentreLandmark = 99;

} // namespace

void AeFaceMaskPicker::SetCount(int count)
{
    m_count = count;
    buildOrderList(m_order, count + 2, kOrderRuns);
}

int AeFaceMaskPicker::ListAt(int i) const
{
    // The cursor rules keep cursor + face stays inside the order; an order shorter than
    // the faces (one picture) answers its first entry.
    if (m_order.empty()) {
        return -1;
    }
    return m_order[size_t(std::clamp(i, 0, int(m_order.size()) - 1))];
}

void AeFaceMaskPicker::Update(const AeFaceDetectInfo &info)
{
    const int faces = std::clamp(info.faceCount, 0, kAeMaxFaces);
    const int previous = m_previousFaces;
    const int length = int(m_order.size());
    if (m_count == 1) {
        for (int j = 0; j < faces; ++j) {
            m_slots[j] = 0;
        }
    } else if (m_count >= 2 && previous == 0 && faces > 0) {
        if (m_count == 2) {
            m_cursor = m_cursor + 3 >= length ? 0 : m_cursor + 1;
        } else {
            // Faces coming back do not start with the picture face 0 wore last.  Bounded:
            // an order whose every run starts with that picture must not hang the frame.
            const int last = m_slots[0];
            for (int step = 0; step <= length / m_count && ListAt(m_cursor) == last; ++step) {
                m_cursor += m_count;
                if (m_cursor + 2 * m_count >= length) {
                    m_cursor = 0;
                }
            }
        }
        for (int j = 0; j < faces; ++j) {
            m_slots[j] = ListAt(m_cursor + j);
        }
    } else if (m_count >= 2 && previous > 0 && previous < faces) {
        for (int i = previous; i < faces; ++i) {
            m_slots[i] = ListAt(m_cursor + i);
        }
    } else if (m_count >= 2 && faces > 0 && faces < previous) {
        int chosen[kAeMaxFaces];
        bool taken[kAeMaxFaces] = { false, false, false, false };
        for (int j = 0; j < faces; ++j) {
            const AeFacePoint c = info.rawLandmarks[j][kCentreLandmark];
            const int cx = static_cast<int>(c.x);
            const int cy = static_cast<int>(c.y);
            long long best = LLONG_MAX;
            chosen[j] = -1;
            for (int k = 0; k < previous; ++k) {
                const long long dx = cx - m_centres[k][0];
                const long long dy = cy - m_centres[k][1];
                const long long d = dx * dx + dy * dy;
                if (d < best) {
                    best = d;
                    if (!taken[k]) {
                        chosen[j] = k;
                    }
                }
            }
            if (chosen[j] >= 0) {
                taken[chosen[j]] = true;
            }
        }
        int kept[kAeMaxFaces] = { -1, -1, -1, -1 };
        int n = 0;
        for (int j = 0; j < faces; ++j) {
            if (chosen[j] >= 0) {
                kept[n++] = m_slots[chosen[j]];
            }
        }
        std::copy(kept, kept + kAeMaxFaces, m_slots);
    }
    m_previousFaces = faces;
    for (int j = 0; j < faces; ++j) {
        m_centres[j][0] = static_cast<int>(info.rawLandmarks[j][kCentreLandmark].x);
        m_centres[j][1] = static_cast<int>(info.rawLandmarks[j][kCentreLandmark].y);
    }
}

int AeFaceMaskPicker::GetIndex(int slot) const
{
    return slot >= 0 && slot < kAeMaxFaces ? m_slots[slot] : -1;
}

} // namespace AE_TL
