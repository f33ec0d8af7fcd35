/*
 * Keeps a name and a texture for each slot and loads a picture only when Texture first asks for
 * it. While a slot holds a texture the file is not read again, even if its upload failed; such a
 * slot answers kAeNoTexture.
 */
#include "effects/AeEffectPictures.h"

#include "engine/AeFrameData.h"
#include "engine/AeGLUtils.h"

namespace AE_TL {

namespace {

bool validSlot(int slot)
{
    return slot >= 0 && slot < AeEffectPictures::Slots;
}

// Name returns a reference, so a bad slot needs a string that outlives the call.
const std::string kNoName;

} // namespace

void AeEffectPictures::SetName(int slot, const std::string &name)
{
    if (validSlot(slot)) {
        m_names[slot] = name;
    }
}

const std::string &AeEffectPictures::Name(int slot) const
{
    return validSlot(slot) ? m_names[slot] : kNoName;
}

GLuint AeEffectPictures::Texture(int slot, const std::string &folder)
{
    if (!validSlot(slot)) {
        return kAeNoTexture;
    }
    if (m_textures[slot] != kAeNoTexture || m_names[slot].empty()) {
        return m_decoded[slot] ? m_textures[slot] : kAeNoTexture;
    }
    // The caller's active unit is put back afterwards, but unit 0 is left with no 2D texture
    // bound.
    GLint active = GL_TEXTURE0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
    glActiveTexture(GL_TEXTURE0);
    createTexture(&m_textures[slot]);
    const AeFrameDataPtr frame = loadFrameData(folder + m_names[slot]);
    m_decoded[slot] = uploadFrameData(m_textures[slot], *frame);
    glBindTexture(GL_TEXTURE_2D, 0);
    glActiveTexture(static_cast<GLenum>(active));
    return m_decoded[slot] ? m_textures[slot] : kAeNoTexture;
}

// Needs the GL context current; the names are kept.
void AeEffectPictures::ReleaseGL()
{
    for (int slot = 0; slot < Slots; ++slot) {
        deleteTexture(&m_textures[slot]);
        m_decoded[slot] = false;
    }
}

} // namespace AE_TL
