// How the extra templates of a handle timeline are drawn: each pass takes the picture so far
// as its input "pre_00"; the composite pass also takes the camera video.  Also the preview
// pass of the picture-preview layers and the output texture query.
#include "timeline/AeTimeline.h"

#include "engine/AeFrameBuffer.h"
#include "engine/AeGLUtils.h"
#include "engine/FrameBufferPool.h"
#include "timeline/AeAssetMgr.h"

#include <cstdio>

namespace AE_TL {

namespace {

// The frame of an extra timeline at a time of the handle's clock: it loops over its length.
int loopedFrame(const AeTimelineInfo &info, int frame)
{
    return frame % (info.length + 1 > 0 ? info.length + 1 : 1);
}

} // namespace

float AeTimeline::RenderExtra(int inputTexture, int64_t timeMs, int width, int height)
{
    if (!m_info) {
        return 0.0f;
    }
    m_info->outputWidth = width;
    m_info->outputHeight = height;
    const bool clearFirst = HasAsset("pre_00");
    m_info->assets->SetExternalTexture("pre_00", inputTexture, width, height, 1);
    const int frame = static_cast<int>(static_cast<float>(timeMs) / m_info->frameDuration);
    return RenderFrame(loopedFrame(*m_info, frame), 0, 0, clearFirst, nullptr, 0, nullptr);
}

float AeTimeline::RenderComposite(int inputTexture, int frame, int width, int height,
                                  const int *extraTextures, int extraCount, int overrideWidth,
                                  int overrideHeight, int flipMode)
{
    if (!m_info) {
        return 0.0f;
    }
    m_info->outputWidth = width;
    m_info->outputHeight = height;
    const bool override = overrideWidth > 0 && overrideHeight > 0;
    const int pw = override ? overrideWidth : width;
    const int ph = override ? overrideHeight : height;
    m_info->assets->SetExternalTexture("pre_00", inputTexture, pw, ph, flipMode != 1 ? 1 : 0);
    for (int k = 1; k <= extraCount && extraTextures != nullptr; ++k) {
        char id[16];
        std::snprintf(id, sizeof id, "pre_%02d", k);
        m_info->assets->SetExternalTexture(id, extraTextures[k - 1], pw, ph, flipMode == 1 ? 1 : 0);
    }
    // Drawn over what the caller's target holds: a camera effect sits in a layer's chain.
    return RenderFrame(loopedFrame(*m_info, frame), 0, 0, false, nullptr, 0, nullptr);
}

uint32_t AeTimeline::DrawExtraPasses(AeTimelineInfo *info, uint32_t latest, bool effectsFollow,
                                     int frame, int width, int height, int outputWidth,
                                     int outputHeight, int *outTexture)
{
    AeTimeline *sticker = GetSubTimeline(SubTimeline::Sticker);
    AeTimeline *filter = GetSubTimeline(SubTimeline::Filter);
    AeTimeline *composite = GetSubTimeline(SubTimeline::Composite);
    AeTimeline *music = GetSubTimeline(SubTimeline::Music);
    const bool musicFollows = music != nullptr && music->HasAsset("pre_00");
    if (sticker != nullptr && m_faceInfo.faceCount <= 0 && sticker->AnyLayerNeedsFace()) {
        sticker = nullptr;
    }
    AeTimeline *const passes[] = { sticker, filter, composite, music };
    const bool laterStage[] = { filter != nullptr || composite != nullptr || musicFollows,
                                composite != nullptr || musicFollows, musicFollows, false };
    FrameBufferPool *pool = GetFramePool();
    const auto time = static_cast<int64_t>(static_cast<float>(frame) * info->frameDuration);
    for (int k = 0; k < 4; ++k) {
        AeTimeline *pass = passes[k];
        if (pass == nullptr) {
            continue;
        }
        AeFrameBuffer *target = nullptr;
        if (effectsFollow || laterStage[k]) {
            target = pool->Acquire(width, height, AeDepth::None, AeStencil::None);
            if (target != nullptr) {
                target->Bind(AeClear::Clear);
            }
        }
        const int input = latest != kAeNoTexture ? static_cast<int>(latest) : -1;
        if (pass == composite) {
            AeAssetFrame picture;
            const int video = info->assets->GetTexture("vid_00", frame, picture, frame, false);
            pass->RenderComposite(input, frame, outputWidth, outputHeight, &video, 1, 0, 0, 0);
        } else {
            // A template without the input picture draws over it: the picture goes first.
            if (input >= 0 && !pass->HasAsset("pre_00")) {
                CopyTexture(latest, width, height);
            }
            pass->RenderExtra(input, time, width, height);
        }
        if (target != nullptr) {
            target->Unbind();
        }
        if (latest != kAeNoTexture) {
            if (pass == composite && outTexture != nullptr) {
                *outTexture = static_cast<int>(latest); // the caller frees it
            } else {
                pool->ReleaseByTexture(latest);
            }
        }
        latest = target != nullptr ? target->texture : kAeNoTexture;
    }
    return latest;
}

void AeTimeline::PreProcess()
{
    if (!m_info) {
        return;
    }
    glDisable(GL_DEPTH_TEST);
    RenderLayers(m_previewLayers, 0, m_viewWidth, m_viewHeight, m_info->frameDuration, false, 0,
                 true, m_info.get(), nullptr);
}

int AeTimeline::GetTimelineOutput(bool resolve)
{
    if (m_outputTarget == nullptr) {
        return -1;
    }
    if (resolve) {
        m_outputTarget->Unbind();
    }
    return static_cast<int>(m_outputTarget->texture);
}

} // namespace AE_TL
