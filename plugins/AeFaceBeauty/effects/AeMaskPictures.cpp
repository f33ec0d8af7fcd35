/*
 * Turns a picture index and a clock time into a GL texture, decoding files on demand. Configure
 * touches no GL: it queues the old textures in m_stale, and Texture or ReleaseGL deletes them
 * later. Texture picks the frame and its slot and calls Load when that slot does not yet hold the
 * frame.
 */
#include "effects/AeMaskPictures.h"

#include "engine/AeFrameData.h"
#include "engine/AeGLUtils.h"

namespace AE_TL {

AeMaskPictures::AeMaskPictures(Frames frames)
    : m_frames(frames)
{ }

void AeMaskPictures::Configure(const std::string &folder,
                               const std::vector<AeMaskSequenceConfig> &pictures)
{
    for (Picture &picture : m_pictures) {
        for (GLuint texture : picture.textures) {
            if (texture != kAeNoTexture) {
                m_stale.push_back(texture);
            }
        }
    }
    m_folder = folder;
    m_pictures.clear();
    for (const AeMaskSequenceConfig &config : pictures) {
        Picture picture;
        picture.config = config;
        // A 30-frame sequence gets 30 slots under KeepEvery and one under OnePerPicture; a still
        // gets one in both modes.
        const size_t slots
            = m_frames == Frames::KeepEvery && config.frames > 0 ? size_t(config.frames) : 1;
        picture.textures.assign(slots, kAeNoTexture);
        picture.loaded.assign(slots, false);
        m_pictures.push_back(std::move(picture));
    }
}

void AeMaskPictures::DeleteStale()
{
    for (GLuint &texture : m_stale) {
        deleteTexture(&texture);
    }
    m_stale.clear();
}

GLuint AeMaskPictures::Load(Picture &picture, int frame, size_t slot)
{
    GLuint &texture = picture.textures[slot];
    // Marked before decoding, so a file that fails is not read again on each draw. It is retried
    // after ReleaseGL or Configure, or, with a single slot, when the frame changes.
    picture.loaded[slot] = true;
    picture.currentFrame = frame;
    const std::string path = picture.config.name.empty()
        ? std::string()
        : maskPicturePath(m_folder, picture.config, frame);
    const AeFrameDataPtr data = path.empty() ? nullptr : loadFrameData(path);
    if (!data || !data->IsUsable()) {
        deleteTexture(&texture);
        return kAeNoTexture;
    }
    // The upload works on unit 0, so the caller's active unit is put back afterwards; unit 0
    // itself is left with no texture bound.
    GLint active = GL_TEXTURE0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
    glActiveTexture(GL_TEXTURE0);
    if (texture == kAeNoTexture) {
        createTexture(&texture);
    }
    if (!uploadFrameData(texture, *data)) {
        deleteTexture(&texture);
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    glActiveTexture(static_cast<GLenum>(active));
    return texture;
}

GLuint AeMaskPictures::Texture(int index, int64_t clockMs)
{
    DeleteStale();
    if (index < 0 || index >= Count()) {
        return kAeNoTexture;
    }
    Picture &picture = m_pictures[size_t(index)];
    const int frames = picture.config.frames;
    int frame = 0;
    if (frames > 0) {
        const double at = static_cast<double>(clockMs) / picture.config.frameMs;
        // A zero frameMs gives infinity or NaN, which fails this test and shows frame 0; it also
        // keeps the cast within the range of long long.
        if (at > -1e15 && at < 1e15) {
            const long long whole = static_cast<long long>(at);
            // The second modulo keeps negative clocks in range. With 5 frames of 41.67 ms, 520 ms
            // is step 12 and frame 2, while -100 ms is step -2 and frame 3.
            frame = static_cast<int>(((whole % frames) + frames) % frames);
        }
    }
    const size_t slot = picture.textures.size() > 1 ? size_t(frame) : 0;
    // One texture per frame, or one per picture holding the frame shown last.
    if (picture.loaded[slot] && (picture.textures.size() > 1 || picture.currentFrame == frame)) {
        return picture.textures[slot];
    }
    return Load(picture, frame, slot);
}

void AeMaskPictures::ReleaseGL()
{
    DeleteStale();
    for (Picture &picture : m_pictures) {
        for (size_t i = 0; i < picture.textures.size(); ++i) {
            deleteTexture(&picture.textures[i]);
            picture.loaded[i] = false;
        }
        // The configuration stays, so the next Texture call decodes again.
        picture.currentFrame = -1;
    }
}

} // namespace AE_TL
