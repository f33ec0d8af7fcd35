// The grid over which the vertex warps run: a vertex every 16 pixels from the left and
// bottom edges, plus one on the far edges when the size is not a multiple of 16, and two
// triangles per cell.
#pragma once

#include <cstdint>
#include <vector>

namespace AE_TL {

struct AeDistortGrid
{
    static constexpr int kCellPixels = 16;

    int columns = 0;
    int rows = 0;
    std::vector<float> positions; // clip space, 2 per vertex
    std::vector<float> texCoords; // 0..1, v = 0 at clip y = -1
    // Two triangles per cell: (c, c + columns + 1, c + 1), (c + 1, c + columns + 1,
    // c + columns + 2) with c = row (columns + 1) + column.  32-bit, so that any size the
    // render targets take stays addressable.
    std::vector<uint32_t> indices;

    // Empty for a size that is not positive.
    static AeDistortGrid Build(int width, int height);
};

} // namespace AE_TL
