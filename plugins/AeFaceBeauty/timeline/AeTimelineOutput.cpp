// The output pass of AeTimeline, its output target and the seek of its layers.
#include "timeline/AeTimeline.h"

#include "effects/AeEffectChain.h"
#include "effects/AeEffectGuids.h"
#include "engine/AeBaseEffectGL.h"
#include "engine/AeEffectInterface.h"
#include "engine/AeFrameBuffer.h"
#include "engine/AeGLUtils.h"
#include "engine/AeGlobalState.h"
#include "engine/FrameBufferPool.h"
#include "timeline/AeCamera.h"
#include "timeline/AeLayer.h"
#include "timeline/AeLayerTL.h"

namespace AE_TL {

namespace {

// Ends a frame by carrying the work target into the output target or the caller's framebuffer, and
// prepares layer assets on a seek. PrepareOutputFold decides before anything is drawn whether the
// last whole-frame effect may draw the output itself; FoldOutputInto then swaps that effect's draw
// for one into the output target. OutputPass comes last: it skips its own draw when the fold has
// drawn, and otherwise copies the work target. The three share m_outputFold, which is valid for
// one frame, so KeepOutputTarget and PrepareOutputFold have to run before the other two.
constexpr const char *kGuidBGRA = "81DC2E79-59CB-44E5-9F0F-D4C283F10976";

bool isCopyMode(int outputMode)
{
    // The two mode tests overlap: mode 1 copies into the output target, mode 2 swaps red and blue
    // into the caller's framebuffer, mode 3 copies into the caller's.
    return outputMode == 1 || outputMode == 3;
}

bool drawsIntoCaller(int outputMode)
{
    return outputMode == 2 || outputMode == 3;
}

// Sampling a texture with red and blue exchanged (or back to normal).
void swapRedAndBlue(uint32_t texture, bool swapped)
{
    // The binding found here is put back at the end, so a draw being set up around this call keeps
    // its texture.
    GLint previous = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, swapped ? GL_BLUE : GL_RED);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, swapped ? GL_RED : GL_BLUE);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
}

bool canSwizzleTextures()
{
    return GLEW_VERSION_3_3 || GLEW_ARB_texture_swizzle;
}

} // namespace

// The target is kept from frame to frame while the size stays the same; otherwise the old one goes
// back to the pool first. If none could be had, the null test above the early return makes the
// next call try again.
void AeTimeline::KeepOutputTarget(int width, int height)
{
    if (m_outputTarget != nullptr && m_outputWidth == width && m_outputHeight == height) {
        return;
    }
    FrameBufferPool *pool = GetFramePool();
    if (m_outputTarget != nullptr) {
        pool->ReleaseByTexture(m_outputTarget->texture);
    }
    m_outputTarget = pool->Acquire(width, height, AeDepth::None, AeStencil::None);
    m_outputWidth = width;
    m_outputHeight = height;
}

// Answers -1 until there is an initialised target, so a caller can tell that no output exists yet.
int AeTimeline::OutputTexture() const
{
    return m_outputTarget != nullptr && m_outputTarget->initialised
        ? static_cast<int>(m_outputTarget->texture)
        : -1;
}

void AeTimeline::PrepareOutputFold(int width, int height, int outputMode,
                                   bool workClearedTransparent)
{
    // Starting afresh drops the drawn flag and the uncleared target of the previous frame; a
    // leftover drawn flag would make OutputPass skip this frame's copy.
    m_outputFold = OutputFold {};
    // Modes 1, 2 and 3 are ruled out, and so is a target of another size, because the fold stands
    // in only for the red and blue swap into the output target.
    m_outputFold.allowed = workClearedTransparent && !m_renderOrigin && !isCopyMode(outputMode)
        && !drawsIntoCaller(outputMode) && m_outputTarget != nullptr && m_outputTarget->initialised
        && m_outputTarget->width == width && m_outputTarget->height == height
        && LazyEffect(m_outputEffect, kGuidBGRA) != nullptr && canSwizzleTextures();
    m_outputFold.width = width;
    m_outputFold.height = height;
    m_outputFold.texCoordSet = m_yuvFlag ? 1 : 0;
}

bool AeTimeline::FoldOutputInto(AeEffectInterface *last, int width, int height,
                                std::function<void(uint32_t)> &draw)
{
    if (!m_outputFold.allowed || last == nullptr || width != m_outputFold.width
        || height != m_outputFold.height || !drawsAlikeFlippedAndSwapped(*last)) {
        return false;
    }
    // The output pass would copy the work target, where this effect drew over transparent
    // black, flipped and with red and blue swapped: the effect draws that itself.  Its quad
    // is the whole target: drawn without blending it replaces every pixel, and the
    // output target needs no clearing first.
    auto *quad = static_cast<AeBaseEffectGL *>(last);
    // The closure runs later, inside the effect chain, so this timeline and the effect must
    // outlive that run. A caller that gets true has to use this draw in place of the effect's own.
    draw = [this, quad](uint32_t texture) {
        const bool replacesAll = quad->IsInitialised();
        m_outputTarget->Bind(replacesAll ? AeClear::Keep : AeClear::Clear);
        // The swizzle is stored in the texture object itself. It is undone after the draw, or
        // whoever samples that texture next would see red and blue exchanged.
        swapRedAndBlue(texture, true);
        quad->SetDrawTarget(AeDrawTarget::ClearedTransparent);
        quad->Render(texture, kAeNoTexture, m_outputFold.texCoordSet, 0);
        quad->SetDrawTarget(AeDrawTarget::Any);
        swapRedAndBlue(texture, false);
        m_outputTarget->Unbind();
        m_outputFold.drawn = true;
    };
    return true;
}

// Pays the clear that RenderFrame put off, before something draws into the work target. The
// pointer is emptied first, so further calls in the same frame do nothing and cannot wipe what has
// been drawn since.
void AeTimeline::ClearUnclearedWork()
{
    AeFrameBuffer *work = m_outputFold.uncleared;
    m_outputFold.uncleared = nullptr;
    if (work != nullptr) {
        // Binding saves what is bound and unbinding puts it back.
        work->Bind(AeClear::Transparent);
        work->Unbind();
    }
}

void AeTimeline::OutputPass(int width, int height, AeFrameBuffer *work, int outputMode)
{
    if (width <= 0 || height <= 0 || work == nullptr) {
        return;
    }
    if (m_outputFold.drawn) {
        // Nothing was drawn into the work target: its clear is not needed.
        m_outputFold.uncleared = nullptr;
        work->Unbind();
        GetFramePool()->ReleaseByTexture(work->texture);
        glFlush();
        return;
    }
    // Reached with the clear still owed when, for example, the frame had no layers to draw:
    // without it the copy would show what the pooled target held before.
    ClearUnclearedWork();
    const bool copy = isCopyMode(outputMode);
    AeEffectInterface *effect
        = copy ? LazyEffect(m_originEffect, kGuidBase) : LazyEffect(m_outputEffect, kGuidBGRA);
    // Unbinding brings back the framebuffer bound before the work target, which is the one that
    // modes 2 and 3 clear and draw into below.
    work->Unbind();
    const bool intoCaller = drawsIntoCaller(outputMode);
    AeFrameBuffer *output = intoCaller ? nullptr : m_outputTarget;
    if (output != nullptr) {
        output->Bind(AeClear::Clear);
    }
    if (intoCaller) {
        glClear(GL_COLOR_BUFFER_BIT);
    }
    if (effect != nullptr) {
        effect->InitializeGL(false, width, height);
        // Mode 1 takes coordinate set 2 and modes 2 and 3 take set 0; mode 0 takes set 1 with
        // m_yuvFlag and set 0 without, the same choice as in PrepareOutputFold.
        const int set = outputMode == 1 ? 2 : (intoCaller ? 0 : (m_yuvFlag ? 1 : 0));
        effect->Render(work->texture, kAeNoTexture, set, 0);
    }
    if (output != nullptr) {
        output->Unbind();
    }
    GetFramePool()->ReleaseByTexture(work->texture);
    glFlush();
}

void AeTimeline::Seek(int64_t position, AeTimelineInfo *parentInfo)
{
    AeTimelineInfo *info = m_info ? m_info.get() : parentInfo;
    if (info == nullptr) {
        return;
    }
    // The division is cut, not rounded: position 100 with a frame duration of 40 gives 2.5 and so
    // frame 2.
    const int frame = static_cast<int>(static_cast<float>(position) / info->frameDuration);
    for (auto it = m_layers.rbegin(); it != m_layers.rend(); ++it) {
        AeLayer *layer = *it;
        if (layer != nullptr && (layer->IsActiveAt(frame) || layer->KeepsPrepared())) {
            layer->PrepareAsset(frame, info->frameDuration);
        }
    }
    if (m_isTopLevel && !m_isExtra) {
        SeekTail(position, info->frameDuration);
    }
    if (position == 0 && m_isTopLevel && !m_isExtra) {
        AeGlobalState *state = GetGlobalState();
        state->SetPlayState(1);
        state->ClearSpectrum();
    }
}

} // namespace AE_TL
