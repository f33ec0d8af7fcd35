// Which picture each face wears under a face mask: pictures are dealt from a random order
// in which no picture follows itself, faces that appear take the next ones, and when
// faces leave, those that stay keep their pictures, matched by the nearest centre.
#pragma once

#include "AeFaceDetectInfo.h"

#include <vector>

namespace AE_TL {

class AeFaceMaskPicker
{
public:
    // Rebuilds the order for count pictures (0 keeps the order there is).
    void SetCount(int count);
    // Deals pictures to the faces of the block, before each frame.
    void Update(const AeFaceDetectInfo &info);
    // The picture of face slot 0..3, -1 when none.
    int GetIndex(int slot) const;

private:
    int ListAt(int i) const;

    int m_count = 0;
    int m_previousFaces = 0;
    int m_centres[kAeMaxFaces][2] = {};
    int m_slots[kAeMaxFaces] = { -1, -1, -1, -1 };
    std::vector<int> m_order;
    int m_cursor = 0;
};

} // namespace AE_TL
