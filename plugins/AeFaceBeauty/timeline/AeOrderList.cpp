/*
 * Builds a random order by moving indices between two pools: each index drawn goes into the other
 * pool, and the pools swap once the current one is empty.
 */
#include "timeline/AeOrderList.h"

#include <cstdlib>

namespace AE_TL {

void buildOrderList(std::vector<int> &list, int count, int repeat)
{
    const int m = count - 2;
    if (m == 1) {
        list.assign(1, 0);
        return;
    }
    if (m <= 0) {
        return;
    }
    list.clear();
    std::vector<int> pools[2];
    for (int i = 0; i < m; ++i) {
        pools[0].push_back(i);
    }
    int current = 0;
    // A count of 5 with repeat 2 gives m = 3 and 6 entries; a negative repeat counts as 0.
    const size_t wanted = static_cast<size_t>(repeat > 0 ? repeat : 0) * static_cast<size_t>(m);
    while (list.size() < wanted) {
        std::vector<int> &pool = pools[current];
        const size_t at = static_cast<size_t>(std::rand()) % pool.size();
        const int index = pool[at];
        // Only the first draw after a swap can match the last entry; it is then drawn again.
        if (list.empty() || index != list.back()) {
            pools[1 - current].push_back(index);
            pool.erase(pool.begin() + static_cast<std::ptrdiff_t>(at));
            list.push_back(index);
            if (pool.empty()) {
                current = 1 - current;
            }
        }
    }
    // For an order played in a loop, one more entry may part equal ends, making 6 entries 7.
    if (!list.empty() && list.front() == list.back()) {
        std::vector<int> &pool = pools[current];
        const int index = pool[static_cast<size_t>(std::rand()) % pool.size()];
        if (index != list.back()) {
            list.push_back(index);
        }
    }
}

} // namespace AE_TL
