// The pictures of a face mask's folder as GL textures: stills decoded once, sequences
// played by a millisecond clock.  Every decoded frame can be kept as a texture of its own
// (a sequence is decoded once, then only bound) or one texture per picture can be
// refilled whenever the shown frame changes (less memory, a decode per change).
#pragma once

#include "effects/AeMaskConfig.h"

#include <GL/glew.h>

#include <cstdint>
#include <string>
#include <vector>

namespace AE_TL {

class AeMaskPictures
{
public:
    enum class Frames { KeepEvery, OnePerPicture };

    explicit AeMaskPictures(Frames frames);

    // Takes the pictures of a newly read configuration; the textures of the old ones are
    // deleted at the next Texture or ReleaseGL call (on the GL thread).
    void Configure(const std::string &folder, const std::vector<AeMaskSequenceConfig> &pictures);
    int Count() const { return int(m_pictures.size()); }
    // The texture picture shows at the clock, decoded and uploaded as needed;
    // kAeNoTexture for no such picture or one that does not decode.
    GLuint Texture(int picture, int64_t clockMs);
    void ReleaseGL();

private:
    struct Picture
    {
        AeMaskSequenceConfig config;
        std::vector<GLuint> textures; // per frame (KeepEvery) or one
        std::vector<bool> loaded;
        int currentFrame = -1;
    };

    GLuint Load(Picture &picture, int frame, size_t slot);
    void DeleteStale();

    Frames m_frames;
    std::string m_folder;
    std::vector<Picture> m_pictures;
    std::vector<GLuint> m_stale;
};

} // namespace AE_TL
