// The pictures a face effect reads from its folder: four named slots, each decoded and
// uploaded on first use and kept until ReleaseGL, even when a later configuration names
// another picture.
#pragma once

#include <GL/glew.h>

#include <string>

namespace AE_TL {

class AeEffectPictures
{
public:
    static constexpr int Slots = 4;

    // The file name, relative to the effect folder, of a slot ("" leaves it empty).
    void SetName(int slot, const std::string &name);
    const std::string &Name(int slot) const;

    // The slot's texture, decoded from folder + name on first use; kAeNoTexture while
    // the slot has no name or its picture did not decode (the attempt is kept: the file is
    // not read again every frame).
    GLuint Texture(int slot, const std::string &folder);
    // Deletes every loaded texture.
    void ReleaseGL();

private:
    std::string m_names[Slots];
    GLuint m_textures[Slots] = { 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu };
    bool m_decoded[Slots] = { false, false, false, false };
};

} // namespace AE_TL
