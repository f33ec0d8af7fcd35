/*
 * Builds a triangle strip that places the picture on the target and draws it with the base class's
 * program. The setters and InitializeGL only mark the geometry stale; Render rebuilds it when the
 * sizes are usable, then draws the stored arrays. The stored positions and texture coordinates
 * therefore carry over from frame to frame until a size or the texture coordinate set changes.
 */
#include "effects/AeFitScreenEffect.h"

#include <cstring>

namespace AE_TL {

namespace {

void put(float *pairs, int i, float a, float b)
{
    pairs[2 * i] = a;
    pairs[2 * i + 1] = b;
}

// Lays out four pairs of vertices as three bands. The two inner pairs share the texture coordinate
// 0.5, so the band between them shows only the picture's centre line.
int stretchGeometry(int set, float contentWidth, float contentHeight, float width, float height,
                    float *positions, float *texCoords)
{
    const float r = height / width;
    const float q = contentHeight / contentWidth;
    const bool setZero = set == 0;
    const bool known = set == 0 || set == 2;
    // Content at least as tall in proportion as the target: the inner pairs meet at x = 0 and the
    // sides stay uncovered. Content 100x200 on 100x100 gives r = 1, q = 2, e = 0.25 and columns at
    // 0.75, 0, 0 and -0.75.
    if (q >= r) {
        const float e = (1.0f - r / q) / 2.0f;
        const float xs[8] = { 1 - e, 1 - e, 0, 0, 0, 0, e - 1, e - 1 };
        const float us[8] = { 1, 1, 0.5f, 0.5f, 0.5f, 0.5f, 0, 0 };
        for (int i = 0; i < 8; ++i) {
            const bool bottom = i % 2 == 0;
            put(positions, i, xs[i], bottom ? -1.0f : 1.0f);
            if (known) {
                put(texCoords, i, us[i], (bottom == setZero) ? 1.0f : 0.0f);
            }
        }
    } else {
        // Content 200x100 on 100x100 gives q = 0.5, r = 1, m = 0.5 and rows at -1, -0.5, 0.5 and
        // 1. Each half of the picture keeps its proportions, and the middle is filled from its
        // centre row.
        const float m = 1.0f - q / r;
        const float ys[8] = { -1, -1, -m, -m, m, m, 1, 1 };
        const float vs[8] = { 1, 1, 0.5f, 0.5f, 0.5f, 0.5f, 0, 0 };
        for (int i = 0; i < 8; ++i) {
            const float u = i % 2 == 0 ? 0.0f : 1.0f;
            put(positions, i, u * 2.0f - 1.0f, ys[i]);
            if (known) {
                put(texCoords, i, u, setZero ? vs[i] : 1.0f - vs[i]);
            }
        }
    }
    return 8;
}

} // namespace

int fitScreenGeometry(int layout, int texCoordSet, float contentWidth, float contentHeight,
                      float width, float height, float positions[16], float texCoords[16])
{
    if (layout == 1) {
        return stretchGeometry(texCoordSet, contentWidth, contentHeight, width, height, positions,
                               texCoords);
    }
    if (layout < 2 || layout > 9) {
        return 0;
    }
    // Clip space is 2 units wide, so content of share a spans 2a. Content 100 wide on a target of
    // 400 gives left -1 to -0.5, right 0.5 to 1 and centre -0.25 to 0.25. A share above 1 reaches
    // past the target and is clipped.
    const float a = contentWidth / width;
    const float b = contentHeight / height;
    struct Span
    {
        float from;
        float to;
    };
    const Span left { -1.0f, 2.0f * a - 1.0f };
    const Span right { 1.0f - 2.0f * a, 1.0f };
    const Span centreX { -a, a };
    const Span top { 1.0f - 2.0f * b, 1.0f };
    const Span bottom { -1.0f, 2.0f * b - 1.0f };
    const Span centreY { -b, b };
    // Read both tables by column: layouts 2 to 5 are the corners, 6 and 7 the top and bottom
    // centre, 8 and 9 the left and right centre.
    const Span xs[8] = { left, right, left, right, centreX, centreX, left, right };
    const Span ys[8] = { top, top, bottom, bottom, top, bottom, centreY, centreY };
    const Span x = xs[layout - 2];
    const Span y = ys[layout - 2];
    put(positions, 0, x.from, y.from);
    put(positions, 1, x.to, y.from);
    put(positions, 2, x.from, y.to);
    put(positions, 3, x.to, y.to);
    if (texCoordSet == 0 || texCoordSet == 2) {
        std::memcpy(texCoords, AeBaseEffectGL::TexCoordSet(texCoordSet), 8 * sizeof(float));
    }
    return 4;
}

AeFitScreenEffect::AeFitScreenEffect(const std::string &effectId)
    : AeBaseEffectGL(effectId)
{
    AddProperty(AePropPoint2, sizeof m_content, m_content);
    AddProperty(AePropInt, sizeof m_layout, &m_layout);
}

bool AeFitScreenEffect::InitializeGL(bool isOES, int width, int height)
{
    // Compared before the base call, while m_width and m_height still hold the previous size. The
    // sign test comes first so that the casts to unsigned cannot wrap.
    if (width > 0 && height > 0
        && (static_cast<unsigned>(width) != m_width || static_cast<unsigned>(height) != m_height)) {
        m_dirty = true;
    }
    return AeBaseEffectGL::InitializeGL(isOES, width, height);
}

bool AeFitScreenEffect::SetProperty(int index, const AePropData *value)
{
    // Copied before the base call stores the new value, so setting the same size again causes no
    // rebuild.
    const float before[2] = { m_content[0], m_content[1] };
    if (!AeBaseEffectGL::SetProperty(index, value)) {
        return false;
    }
    if (index == 1 && (before[0] != m_content[0] || before[1] != m_content[1])) {
        m_dirty = true;
    }
    return true;
}

void AeFitScreenEffect::Render(uint32_t texture, uint32_t secondTexture, int texCoordSet,
                               int reserved)
{
    (void)reserved;
    if (!m_initialised) {
        return;
    }
    if (texCoordSet != m_texCoordSet) {
        m_texCoordSet = texCoordSet;
        m_dirty = true;
    }
    // With a size of zero or less the division is skipped and m_dirty stays set, so the rebuild
    // happens at the first draw with usable sizes.
    if (m_dirty && m_content[0] > 0.0f && m_content[1] > 0.0f && m_width > 0 && m_height > 0) {
        m_vertexCount = fitScreenGeometry(m_layout, texCoordSet, m_content[0], m_content[1],
                                          static_cast<float>(m_width), static_cast<float>(m_height),
                                          m_positions, m_texCoords);
        m_dirty = false;
    }
    // A layout that names none draws nothing, also over geometry built for an earlier one.
    if (m_layout < 1 || m_layout > 9 || m_vertexCount == 0) {
        return;
    }
    glDisable(GL_CULL_FACE);
    BeginDrawWithQuad(m_positions, m_texCoords);
    BindInputTexture(texture, secondTexture);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, m_vertexCount);
    UnbindInputTexture();
    EndDraw();
}

} // namespace AE_TL
