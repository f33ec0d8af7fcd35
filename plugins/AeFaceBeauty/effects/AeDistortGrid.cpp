/*
 * Builds the vertex mesh for the warps that run per vertex. Rows and columns of vertices are laid
 * out first, then each cell refers to its four corners by index, so neighbouring cells share
 * vertices.
 */
#include "effects/AeDistortGrid.h"

#include <algorithm>

namespace AE_TL {

AeDistortGrid AeDistortGrid::Build(int width, int height)
{
    AeDistortGrid grid;
    if (width <= 0 || height <= 0) {
        return grid;
    }
    // Rounds up: a width of 40 gives 3 columns, with vertices at 0, 16, 32 and 40.
    grid.columns = (width + kCellPixels - 1) / kCellPixels;
    grid.rows = (height + kCellPixels - 1) / kCellPixels;
    const size_t vertices = static_cast<size_t>(grid.columns + 1) * (grid.rows + 1);
    grid.positions.reserve(vertices * 2);
    grid.texCoords.reserve(vertices * 2);
    for (int r = 0; r <= grid.rows; ++r) {
        // The clamp pulls the last row onto the edge, so v ends at exactly 1 and the final cells
        // may be smaller.
        const float v = static_cast<float>(std::min(r * kCellPixels, height)) / height;
        for (int c = 0; c <= grid.columns; ++c) {
            const float u = static_cast<float>(std::min(c * kCellPixels, width)) / width;
            grid.texCoords.push_back(u);
            grid.texCoords.push_back(v);
            grid.positions.push_back(u * 2.0f - 1.0f);
            grid.positions.push_back(v * 2.0f - 1.0f);
        }
    }
    grid.indices.reserve(static_cast<size_t>(grid.columns) * grid.rows * 6);
    const uint32_t stride = static_cast<uint32_t>(grid.columns) + 1;
    for (int r = 0; r < grid.rows; ++r) {
        for (int c = 0; c < grid.columns; ++c) {
            const uint32_t i = static_cast<uint32_t>(r) * stride + static_cast<uint32_t>(c);
            // With 3 columns the stride is 4, and the cell at row 1, column 2 yields 6, 10, 7 and
            // 7, 10, 11.
            grid.indices.insert(grid.indices.end(),
                                { i, i + stride, i + 1, i + 1, i + stride, i + stride + 1 });
        }
    }
    return grid;
}

} // namespace AE_TL
