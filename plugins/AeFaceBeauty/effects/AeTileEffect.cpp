/*
 * Fills the target with copies of the input, one draw call per tile. Render turns the percent
 * sizes into half sizes in clip units, asks tileRange for the rows and columns that can touch the
 * target, and gives each tile its own model matrix. With mirroring on, tileTexCoordSet picks
 * another coordinate set for odd rows and columns, so that neighbours reflect each other.
 */
#include "effects/AeTileEffect.h"

#include "engine/AeMatrix.h"

#include <cmath>

namespace AE_TL {

namespace {

const char *const kTileVertexShader = "attribute vec4 aPosition;\n"
                                      "attribute vec2 aTextureCoord;\n"
                                      "uniform mat4 uModelMatrix;\n"
                                      "varying lowp vec2 vTextureCoord;\n"
                                      "void main()\n"
                                      "{\n"
                                      "    gl_Position = uModelMatrix * aPosition;\n"
                                      "    vTextureCoord = aTextureCoord;\n"
                                      "}\n";

// Beyond this many tiles per axis the tiles are smaller than any pixel: nothing is drawn.
constexpr int kMostTilesPerAxis = 4096;

// The % operator keeps the sign of its left side, so -1 % 4 is -1; adding 4 and reducing again
// gives 3. The result stays within 0 to 3.
int wrapSet(int set)
{
    return ((set % 4) + 4) % 4;
}

} // namespace

// Solves for the tiles whose centre, -offset - 2 * half * index, lies within 1 + half of the
// target's middle. Rounding outwards may add a tile just off the target but drops none. For offset
// 0 and half 0.5 the bounds are -1.5 and 1.5, giving -2 to 2. half must not be 0.
void tileRange(float offset, float half, int &first, int &last)
{
    first = static_cast<int>(std::floor((-offset - 1.0f - half) / (2.0f * half)));
    last = static_cast<int>(std::ceil((-offset + 1.0f + half) / (2.0f * half)));
}

int tileTexCoordSet(int set, int row, int column, bool mirror)
{
    if (!mirror) {
        return set;
    }
    // Compared with 0 rather than 1, since an odd negative index leaves -1. From set 2, an odd
    // column alone gives 3, an odd row alone 0 and both together 1.
    const bool oddRow = row % 2 != 0;
    const bool oddColumn = column % 2 != 0;
    if (!oddRow) {
        return oddColumn ? wrapSet(set + 1) : set;
    }
    return oddColumn ? wrapSet(set - 1) : wrapSet(set - 2);
}

AeTileEffect::AeTileEffect(const std::string &effectId)
    : AeBaseEffectGL(effectId)
{
    m_vertexShader = kTileVertexShader;
    AddProperty(AePropPoint2, sizeof m_offset, m_offset);
    AddProperty(AePropFloat, sizeof m_tileWidth, &m_tileWidth);
    AddProperty(AePropFloat, sizeof m_tileHeight, &m_tileHeight);
    AddProperty(AePropInt, sizeof m_mirror, &m_mirror);
    AddProperty(AePropFloat, sizeof m_unusedFloat, &m_unusedFloat);
    AddProperty(AePropInt, sizeof m_unusedInt, &m_unusedInt);
    AddUniform("uModelMatrix", &m_uModelMatrix);
}

void AeTileEffect::Render(uint32_t texture, uint32_t secondTexture, int texCoordSet, int reserved)
{
    (void)reserved;
    if (!m_initialised) {
        return;
    }
    const float hx = m_tileWidth * 0.01f;
    const float hy = m_tileHeight * 0.01f;
    const float ox = m_offset[0];
    const float oy = m_offset[1];
    int firstColumn = 0;
    // A last index below the first leaves the loops empty, which is the result unless the sizes
    // and offsets pass the test below.
    int lastColumn = -1;
    int firstRow = 0;
    int lastRow = -1;
    // A tile of no size, or so small the loop would not end, draws nothing.
    if (std::isfinite(hx) && std::isfinite(hy) && hx > 0.0f && hy > 0.0f && std::isfinite(ox)
        && std::isfinite(oy)) {
        tileRange(ox, hx, firstColumn, lastColumn);
        tileRange(oy, hy, firstRow, lastRow);
        if (lastColumn - firstColumn > kMostTilesPerAxis
            || lastRow - firstRow > kMostTilesPerAxis) {
            // Emptying the columns is enough, as the draw call sits in the inner loop.
            lastColumn = firstColumn - 1;
        }
    }
    m_texCoordSet = texCoordSet;
    BeginDraw();
    BindInputTexture(texture, secondTexture);
    for (int i = firstRow; i <= lastRow; ++i) {
        for (int j = firstColumn; j <= lastColumn; ++j) {
            AeMatrix4 m;
            matrixSetIdentity(m);
            // Must agree with the centres that tileRange assumes; a change to one needs the same
            // change in the other. Higher columns lie further left and higher rows further down.
            matrixTranslateXY(m, -ox - 2.0f * hx * j, -oy - 2.0f * hy * i);
            matrixScaleDiagonal(m, hx, hy, 1.0f);
            SetTexCoordAttrib(tileTexCoordSet(texCoordSet, i, j, m_mirror == 1),
                              m_aTextureCoordLocation);
            glUniformMatrix4fv(m_uModelMatrix, 1, GL_FALSE, m.m);
            glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        }
    }
    UnbindInputTexture();
    EndDraw();
}

} // namespace AE_TL
