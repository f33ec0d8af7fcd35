// Sprite overlay (row DYTEXTURE): one picture of a sprite sheet of columns x rows, chosen
// by the time, drawn over what lies under it (added: the blend mode starts at 16).  The
// input is not read.  Nothing is drawn while the sheet is not a texture or the frame
// duration, the columns or the rows are not positive.
#pragma once

#include "engine/AeBaseEffectGL.h"

namespace AE_TL {

struct AeSpriteCell
{
    int column = 0;
    int row = 0;
};

// The sheet's cell shown at timeMs: frame (timeMs / msPerFrame) modulo the cell count,
// counted along the rows.  False when msPerFrame, columns or rows (whole parts) are not
// positive; a time before 0 counts back from the end.
bool spriteCellAt(int64_t timeMs, int32_t msPerFrame, float columns, float rows,
                  AeSpriteCell &cell);

class AeDytextureEffect : public AeBaseEffectGL
{
public:
    explicit AeDytextureEffect(const std::string &effectId);

    void BindInputTexture(uint32_t texture, uint32_t secondTexture) override;
    void Render(uint32_t texture, uint32_t secondTexture, int texCoordSet, int reserved) override;

private:
    int32_t m_sheet = -1; // texture name
    float m_grid[2] = { 0.0f, 0.0f }; // columns, rows
    int32_t m_msPerFrame = 0;
    float m_opacity = 1.0f;
    int64_t m_timeMs = 0;
    GLint m_uSize = -1;
    GLint m_uOffset = -1;
    GLint m_uAlpha = -1;
};

} // namespace AE_TL
