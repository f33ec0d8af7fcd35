// Fit to screen (row FITSCREEN): the picture laid out on the target by content size and
// layout: layout 1 stretches it to the target along one direction with the middle band
// repeated, layouts 2 to 9 put it at its own size at a corner or an edge.  A layout
// outside 1 to 9 draws nothing.
#pragma once

#include "engine/AeBaseEffectGL.h"

namespace AE_TL {

// Positions and texture coordinates of the layout's strip; the answer is its vertex count
// (8 for layout 1, 4 for layouts 2 to 9, 0 otherwise).  Texture coordinates are written
// only for sets 0 and 2; other sets keep what the arrays held.
int fitScreenGeometry(int layout, int texCoordSet, float contentWidth, float contentHeight,
                      float width, float height, float positions[16], float texCoords[16]);

class AeFitScreenEffect : public AeBaseEffectGL
{
public:
    explicit AeFitScreenEffect(const std::string &effectId);

    bool InitializeGL(bool isOES, int width, int height) override;
    bool SetProperty(int index, const AePropData *value) override;
    void Render(uint32_t texture, uint32_t secondTexture, int texCoordSet, int reserved) override;

private:
    float m_content[2] = { 100.0f, 100.0f }; // width, height
    int32_t m_layout = 1;
    float m_positions[16] = {};
    float m_texCoords[16] = {};
    int m_vertexCount = 0;
    bool m_dirty = true;
};

} // namespace AE_TL
