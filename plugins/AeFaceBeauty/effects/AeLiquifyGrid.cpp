/*
 * Keeps a grid of points that strokes push away from, or blend back to, their regular places.
 * SizeFor picks the dimensions, Resize accepts them and resets the points, and ApplyTouch then
 * directs events to the brushes or to the history. Points are stored in 0..1, while brush
 * distances are measured in pixels through m_width and m_height, so the brush stays round on any
 * aspect ratio. The history holds whole copies of the points, and m_historyIndex names the one
 * last stored or recalled.
 */
#include "effects/AeLiquifyGrid.h"

#include <algorithm>
#include <cmath>

namespace AE_TL {

namespace {

// The brush's smooth fall-off: 1 at the centre, 0 at the radius, times the strength.
float brushWeight(float distance, float radius, float strength)
{
    // Callers ensure a radius above 0 and a distance within it, so t stays in 0..1. Half way out,
    // t = 0.5 gives 2 * 0.25 = 0.5 times the strength.
    const float t = 1.0f - distance / radius;
    return (3.0f - 2.0f * t) * t * t * strength;
}

} // namespace

void AeLiquifyGrid::SizeFor(int width, int height, int &columns, int &rows)
{
    columns = 0;
    rows = 0;
    if (width <= 0 || height <= 0) {
        return;
    }
    // In float, as the sizes are meant: 1280 x 720 gives 128 x 72.
    const float spacing
        = std::min(std::max(10.0f / static_cast<float>(std::max(width, height)), 0.001f), 0.2f);
    const float n = 1.0f / spacing;
    const float aspect = static_cast<float>(width) / static_cast<float>(height);
    columns = static_cast<int>(aspect > 1.0f ? n : n * aspect);
    rows = static_cast<int>(aspect > 1.0f ? n / aspect : n);
}

bool AeLiquifyGrid::Resize(int columns, int rows, int width, int height)
{
    if (columns < kMinSide || columns > kMaxSide || rows < kMinSide || rows > kMaxSide) {
        return false;
    }
    m_columns = columns;
    m_rows = rows;
    m_width = static_cast<float>(width);
    m_height = static_cast<float>(height);
    Reset();
    return true;
}

float AeLiquifyGrid::RegularU(int column) const
{
    // The last column lands on 1. At least two columns are needed, or this would divide by zero;
    // kMinSide guarantees them.
    return static_cast<float>(column) / static_cast<float>(m_columns - 1);
}

float AeLiquifyGrid::RegularV(int row) const
{
    return static_cast<float>(row) / static_cast<float>(m_rows - 1);
}

std::vector<float> AeLiquifyGrid::RegularPoints() const
{
    std::vector<float> points;
    points.reserve(static_cast<size_t>(m_columns) * m_rows * 2);
    for (int i = 0; i < m_rows; ++i) {
        for (int j = 0; j < m_columns; ++j) {
            points.push_back(RegularU(j));
            points.push_back(RegularV(i));
        }
    }
    return points;
}

void AeLiquifyGrid::Reset()
{
    m_points = RegularPoints();
    m_history.clear();
    m_historyIndex = 0;
}

// For 3 columns and 2 rows the first cell has o = 0 and b = 3, giving 0, 1, 3 and 3, 1, 4. An
// empty grid gives no indices.
std::vector<uint32_t> AeLiquifyGrid::TriangleIndices() const
{
    std::vector<uint32_t> indices;
    if (m_columns < kMinSide || m_rows < kMinSide) {
        return indices;
    }
    indices.reserve(static_cast<size_t>(m_columns - 1) * (m_rows - 1) * 6);
    const uint32_t columns = static_cast<uint32_t>(m_columns);
    for (uint32_t i = 0; i + 1 < static_cast<uint32_t>(m_rows); ++i) {
        for (uint32_t j = 0; j + 1 < columns; ++j) {
            const uint32_t o = i * columns + j;
            const uint32_t b = o + columns;
            indices.insert(indices.end(), { o, o + 1, b, b, o + 1, b + 1 });
        }
    }
    return indices;
}

void AeLiquifyGrid::PushState()
{
    // A new state ends the chance to redo: with five states and index 2, states 3 and 4 go and the
    // new one becomes state 3.
    if (!m_history.empty() && m_historyIndex + 1 < m_history.size()) {
        m_history.erase(m_history.begin() + static_cast<std::ptrdiff_t>(m_historyIndex) + 1,
                        m_history.end());
    }
    m_history.push_back(m_points);
    // Beyond ten states the oldest is dropped, so the earliest point that undo can reach moves
    // forward.
    while (m_history.size() > kMaxStates) {
        m_history.erase(m_history.begin());
    }
    m_historyIndex = m_history.size() - 1;
}

bool AeLiquifyGrid::ApplyTouch(float x, float y, int action, int mode, float radius, float strength)
{
    if (m_points.empty()) {
        return false;
    }
    // The touch range -1..1 becomes 0..1, with y flipped because v grows upward: (0.5, -0.5)
    // becomes (0.75, 0.75).
    const float u = (x + 1.0f) / 2.0f;
    const float v = 1.0f - (y + 1.0f) / 2.0f;
    bool changed = false;
    switch (action) {
    case 0:
        m_lastU = u;
        m_lastV = v;
        // With no earlier state behind it, the press stores the points as they are before the
        // stroke, so that the state stored on release has something to undo to.
        if (m_history.empty() || m_historyIndex == 0) {
            PushState();
        }
        break;
    case 1:
        PushState();
        break;
    case 2:
        switch (mode) {
        case 1:
            // Moves the points along the segment from the previous event to this one, in pixels.
            Push(m_lastU * m_width, m_lastV * m_height, u * m_width, v * m_height, radius,
                 strength);
            changed = true;
            break;
        case 2:
            Restore(u * m_width, v * m_height, radius, strength);
            changed = true;
            break;
        case 3:
            // State 0 is the floor; undo there changes nothing.
            if (!m_history.empty() && m_historyIndex > 0) {
                --m_historyIndex;
                m_points = m_history[m_historyIndex];
                changed = true;
            }
            break;
        case 4:
            if (m_historyIndex + 1 < m_history.size()) {
                ++m_historyIndex;
                m_points = m_history[m_historyIndex];
                changed = true;
            }
            break;
        case 5:
            Reset();
            changed = true;
            break;
        default:
            break;
        }
        // Kept up to date in the other modes too, so a push that follows starts from the latest
        // position and not from an old one.
        m_lastU = u;
        m_lastV = v;
        break;
    default:
        break;
    }
    return changed;
}

void AeLiquifyGrid::Push(float ax, float ay, float bx, float by, float radius, float strength)
{
    // Written as a negation so that NaN is refused along with 0 and negative radii, which
    // brushWeight cannot divide by.
    if (!(radius > 0.0f)) {
        return;
    }
    // The box around the segment, widened by the radius, rejects distant points before the
    // costlier distance is computed.
    const float left = std::max(std::min(ax, bx) - radius, -radius);
    const float right = std::min(std::max(ax, bx) + radius, m_width + radius);
    const float bottom = std::max(std::min(ay, by) - radius, -radius);
    const float top = std::min(std::max(ay, by) + radius, m_height + radius);
    const float du = (bx - ax) / m_width;
    const float dv = (by - ay) / m_height;
    // The loops leave out the outermost rows and columns, which keeps the border in place and the
    // output covered.
    for (int i = 1; i + 1 < m_rows; ++i) {
        for (int j = 1; j + 1 < m_columns; ++j) {
            float *p = &m_points[(static_cast<size_t>(i) * m_columns + j) * 2];
            const float px = p[0] * m_width;
            const float py = p[1] * m_height;
            if (px < left || px > right || py < bottom || py > top) {
                continue;
            }
            // The distance is taken from the start of the segment, not from its nearest point.
            const float d = std::hypot(px - ax, py - ay);
            if (d > radius) {
                continue;
            }
            const float w = brushWeight(d, radius, strength);
            const float ru = RegularU(j);
            const float rv = RegularV(i);
            // Limits the point to kBand around its regular place and to 0..1: a regular u of 0.05
            // may range from 0 to 0.15.
            p[0] = std::min(std::max(p[0] + du * w, std::max(0.0f, ru - kBand)),
                            std::min(1.0f, ru + kBand));
            p[1] = std::min(std::max(p[1] + dv * w, std::max(0.0f, rv - kBand)),
                            std::min(1.0f, rv + kBand));
        }
    }
}

void AeLiquifyGrid::Restore(float px, float py, float radius, float strength)
{
    if (!(radius > 0.0f)) {
        return;
    }
    for (int i = 0; i < m_rows; ++i) {
        for (int j = 0; j < m_columns; ++j) {
            float *p = &m_points[(static_cast<size_t>(i) * m_columns + j) * 2];
            const float d = std::hypot(p[0] * m_width - px, p[1] * m_height - py);
            if (d > radius) {
                continue;
            }
            const float w = brushWeight(d, radius, strength);
            // A weight of 1 puts the point back fully and 0 leaves it. With weights in 0..1 the
            // result lies between the two places, so the band needs no new check.
            p[0] = RegularU(j) * w + p[0] * (1.0f - w);
            p[1] = RegularV(i) * w + p[1] * (1.0f - w);
        }
    }
}

} // namespace AE_TL
