#include "KitTargetTextureReader.h"

namespace {

// The whole texture over the whole target.
constexpr float FullPositions[8] = { -1.0f, -1.0f, 1.0f, -1.0f, -1.0f, 1.0f, 1.0f, 1.0f };
constexpr float FullTextureCoords[8] = { 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f };

} // namespace

// The GL objects are left to release(): the context they belong to may be gone by now.
KitTargetTextureReader::~KitTargetTextureReader() = default;

int KitTargetTextureReader::read(const KitTexture &texture, int width, int height, uint8_t *rgba)
{
    if (width < 1 || height < 1 || !rgba)
        return BadSize;
    if (!m_program.build())
        return NoProgram;
    if (!m_target.prepare(width, height, KitRenderTarget::OwnTexture))
        return NoTarget;
    KitImage destination;
    destination.planes[0] = rgba;
    destination.width = width;
    destination.height = height;
    destination.strides[0] = width * 4;
    destination.format = KitFormatRGBA;
    m_target.bind();
    m_program.drawTexture(texture.name, FullPositions, FullTextureCoords, &destination);
    m_target.unbind();
    return Ok;
}

void KitTargetTextureReader::release()
{
    m_program.release();
    m_target.release();
}
