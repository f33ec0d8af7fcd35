/*
 * Draws one cell of a sprite sheet, picked by the time, with additive blending. Render works out
 * the cell first and returns early when there is none or the sheet is no texture. BindInputTexture
 * repeats the sum and divides by the grid without a check, so it relies on Render's test.
 */
#include "effects/AeDytextureEffect.h"

#include "effects/AeStyliseShaders.h"
#include "engine/AeGLUtils.h"

namespace AE_TL {

// With 4 columns, 2 rows and 100 ms per frame, 1250 ms is frame 12, modulo 8 gives 4: row 1,
// column 0. On false the cell is left untouched.
bool spriteCellAt(int64_t timeMs, int32_t msPerFrame, float columns, float rows, AeSpriteCell &cell)
{
    // Whole parts, compared before converting so that no huge float overflows an int.
    if (msPerFrame <= 0 || !(columns >= 1.0f) || !(rows >= 1.0f) || columns > 65536.0f
        || rows > 65536.0f) {
        return false;
    }
    const int64_t c = static_cast<int64_t>(columns);
    const int64_t r = static_cast<int64_t>(rows);
    // At most 65536 * 65536 = 2^32, which needs 64 bits.
    const int64_t count = c * r;
    int64_t frame = (timeMs / msPerFrame) % count;
    // The remainder keeps the sign of the time: -250 ms gives -2, and adding 8 gives frame 6.
    if (frame < 0) {
        frame += count;
    }
    cell.row = static_cast<int>(frame / c);
    cell.column = static_cast<int>(frame - c * cell.row);
    return true;
}

AeDytextureEffect::AeDytextureEffect(const std::string &effectId)
    : AeBaseEffectGL(effectId)
{
    m_fragmentShader = kAeDytextureFragmentShader;
    m_blendMode = kBlendAdditive;
    AddProperty(AePropInt, sizeof m_sheet, &m_sheet);
    AddProperty(AePropPoint2, sizeof m_grid, m_grid);
    AddProperty(AePropInt, sizeof m_msPerFrame, &m_msPerFrame);
    AddProperty(AePropFloat, sizeof m_opacity, &m_opacity);
    AddProperty(AePropInt64, sizeof m_timeMs, &m_timeMs);
    AddUniform("uSize", &m_uSize);
    AddUniform("uOffset", &m_uOffset);
    AddUniform("uAlpha", &m_uAlpha);
}

void AeDytextureEffect::BindInputTexture(uint32_t texture, uint32_t secondTexture)
{
    (void)texture;
    (void)secondTexture;
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(m_sheet));
    glUniform1i(m_uTextureLocation, 0);
    glUniform1f(m_uAlpha, m_opacity);
    AeSpriteCell cell;
    spriteCellAt(m_timeMs, m_msPerFrame, m_grid[0], m_grid[1], cell);
    // Drops the fraction as spriteCellAt does, so 4.7 columns still give cells a quarter wide.
    const float columns = static_cast<float>(static_cast<int>(m_grid[0]));
    const float rows = static_cast<float>(static_cast<int>(m_grid[1]));
    glUniform2f(m_uSize, 1.0f / columns, 1.0f / rows);
    glUniform2f(m_uOffset, static_cast<float>(cell.column) / columns,
                static_cast<float>(cell.row) / rows);
}

void AeDytextureEffect::Render(uint32_t texture, uint32_t secondTexture, int texCoordSet,
                               int reserved)
{
    AeSpriteCell cell;
    if (!spriteCellAt(m_timeMs, m_msPerFrame, m_grid[0], m_grid[1], cell)
        || !isTextureName(static_cast<GLuint>(m_sheet))) {
        return;
    }
    AeBaseEffectGL::Render(texture, secondTexture, texCoordSet, reserved);
}

} // namespace AE_TL
