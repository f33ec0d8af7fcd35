// Random orders in which every run of m entries is a permutation of 0 .. m-1 and no
// entry repeats its predecessor (middle segments, face-mask pictures).
#pragma once

#include <vector>

namespace AE_TL {

// Works on m = count - 2 indices: m = 1 gives [0], m <= 0 leaves the list, otherwise the
// list is rebuilt with repeat x m entries drawn with the C library's rand().
void buildOrderList(std::vector<int> &list, int count, int repeat);

} // namespace AE_TL
