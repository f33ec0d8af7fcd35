// Tile (row TILE): the picture repeated over the target in tiles of a given size in
// percent, shifted by an offset, neighbours optionally mirroring each other.
#pragma once

#include "engine/AeBaseEffectGL.h"

namespace AE_TL {

// The tile indices along one axis that can touch the target, for an offset and a half
// tile size in clip units (both ends included).
void tileRange(float offset, float half, int &first, int &last);
// The coordinate set of the tile at (row, column): set itself without mirroring.
int tileTexCoordSet(int set, int row, int column, bool mirror);

class AeTileEffect : public AeBaseEffectGL
{
public:
    explicit AeTileEffect(const std::string &effectId);

    void Render(uint32_t texture, uint32_t secondTexture, int texCoordSet, int reserved) override;

private:
    float m_offset[2] = { 0.0f, 0.0f };
    float m_tileWidth = 100.0f; // percent
    float m_tileHeight = 100.0f; // percent
    int32_t m_mirror = 0;
    float m_unusedFloat = 0.0f; // registered for the property order, read by nothing
    int32_t m_unusedInt = 0; // the same
    GLint m_uModelMatrix = -1;
};

} // namespace AE_TL
