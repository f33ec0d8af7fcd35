// The liquify effect's deformable grid: points laid about 10 pixels apart over the
// output, pushed and restored by touch strokes, with up to ten states to undo and redo.
// Points are (u, v) in 0..1, v growing upward, row-major (row i, column j at
// i x columns + j).  No point moves more than 0.1 from its regular place and the border
// never moves.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace AE_TL {

class AeLiquifyGrid
{
public:
    static constexpr size_t kMaxStates = 10;
    static constexpr float kBand = 0.1f;
    static constexpr int kMinSide = 2;
    static constexpr int kMaxSide = 5000;

    // The grid size for an output: about one point per 10 pixels along both axes.
    static void SizeFor(int width, int height, int &columns, int &rows);

    // A regular grid of columns x rows over an output of width x height pixels, with an
    // empty history; false (nothing changed) when a side lies outside 2..5000.
    bool Resize(int columns, int rows, int width, int height);
    // Every point back to its regular place; the history is emptied.
    void Reset();

    // One touch event: x, y in -1..1 (x rightward, y downward), action 0 press,
    // 1 release, 2 move; mode of a move 1 push, 2 restore, 3 undo, 4 redo, 5 reset.
    // radius in pixels, strength 0..1.  True when the points changed.
    bool ApplyTouch(float x, float y, int action, int mode, float radius, float strength);

    int Columns() const { return m_columns; }
    int Rows() const { return m_rows; }
    bool IsEmpty() const { return m_points.empty(); }
    // u, v pairs of the current points.
    const std::vector<float> &Points() const { return m_points; }
    // u, v pairs of the regular grid.
    std::vector<float> RegularPoints() const;
    // Two triangles per cell: (o, o + 1, o + columns), (o + columns, o + 1, o + columns + 1).
    std::vector<uint32_t> TriangleIndices() const;

private:
    float RegularU(int column) const;
    float RegularV(int row) const;
    void PushState();
    void Push(float ax, float ay, float bx, float by, float radius, float strength);
    void Restore(float px, float py, float radius, float strength);

    int m_columns = 0;
    int m_rows = 0;
    float m_width = 0.0f;
    float m_height = 0.0f;
    std::vector<float> m_points;
    std::vector<std::vector<float>> m_history;
    size_t m_historyIndex = 0;
    float m_lastU = 0.0f;
    float m_lastV = 0.0f;
};

} // namespace AE_TL
