// The face kit's off-screen target: a framebuffer with a colour texture of its own, in the
// GL context current on the caller's thread.
#pragma once

#include <cstdint>

class KitRenderTarget
{
public:
    enum TextureOwnership { BorrowedTexture, OwnTexture };

    KitRenderTarget() = default;
    KitRenderTarget(const KitRenderTarget &) = delete;
    KitRenderTarget &operator=(const KitRenderTarget &) = delete;

    // Makes the target usable at width x height; a created target only resizes its own
    // texture.  False for a zero size or a framebuffer GL does not accept.
    bool prepare(int width, int height, TextureOwnership ownership);
    // Renders into the target from now on, over a cleared (transparent black) picture.
    void bind();
    // Back to the framebuffer and viewport that were bound before bind().
    void unbind();
    // Deletes the texture and the framebuffer.
    void release();

    bool created() const { return m_created; }
    int width() const { return m_width; }
    int height() const { return m_height; }
    int64_t texture() const { return m_texture; }

private:
    int64_t m_texture = -1;
    int64_t m_framebuffer = -1;
    int32_t m_savedFramebuffer = 0;
    bool m_created = false;
    int32_t m_savedViewport[4] = { 0, 0, 0, 0 };
    int32_t m_width = 0;
    int32_t m_height = 0;
    bool m_ownsTexture = false;
};
