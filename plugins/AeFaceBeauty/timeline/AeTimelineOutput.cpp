// The output pass of AeTimeline, its output target and the seek of its layers.
#include "timeline/AeTimeline.h"

#include "effects/AeEffectGuids.h"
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

constexpr const char *kGuidBGRA = "81DC2E79-59CB-44E5-9F0F-D4C283F10976";

} // namespace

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

int AeTimeline::OutputTexture() const
{
    return m_outputTarget != nullptr && m_outputTarget->initialised
        ? static_cast<int>(m_outputTarget->texture)
        : -1;
}

void AeTimeline::OutputPass(int width, int height, AeFrameBuffer *work, int outputMode)
{
    if (width <= 0 || height <= 0 || work == nullptr) {
        return;
    }
    const bool copy = outputMode == 1 || outputMode == 3;
    AeEffectInterface *effect
        = copy ? LazyEffect(m_originEffect, kGuidBase) : LazyEffect(m_outputEffect, kGuidBGRA);
    work->Unbind();
    const bool intoCaller = outputMode == 2 || outputMode == 3;
    AeFrameBuffer *output = intoCaller ? nullptr : m_outputTarget;
    if (output != nullptr) {
        output->Bind(AeClear::Clear);
    }
    if (intoCaller) {
        glClear(GL_COLOR_BUFFER_BIT);
    }
    if (effect != nullptr) {
        effect->InitializeGL(false, width, height);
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
