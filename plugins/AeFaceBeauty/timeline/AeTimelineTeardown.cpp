// Teardown of AeTimeline (Clear, ReleaseGL) and the members that the render loop reads.
#include "timeline/AeTimeline.h"

#include "engine/AeEffectCatalog.h"
#include "engine/AeEffectInterface.h"
#include "engine/AeFrameBuffer.h"
#include "engine/AeGlobalState.h"
#include "engine/FrameBufferPool.h"
#include "timeline/AeAssetMgr.h"
#include "timeline/AeCamera.h"
#include "timeline/AeEffect.h"
#include "timeline/AeLayer.h"
#include "timeline/AeLayerTL.h"

#include <algorithm>
#include <iterator>

namespace AE_TL {

void AeTimeline::AppendEffect(AeEffect *effect)
{
    if (effect != nullptr) {
        m_effects.push_back(effect);
    }
}

void AeTimeline::SetCamera(AeCamera *camera)
{
    m_camera.reset(camera);
}

AeLayer *AeTimeline::FindLayerById(int id) const
{
    for (AeLayer *layer : m_layers) {
        if (layer != nullptr && layer->Id() == id) {
            return layer;
        }
    }
    return nullptr;
}

AeGlobalState *AeTimeline::GetGlobalState()
{
    if (m_root != nullptr) {
        return m_root->GetGlobalState();
    }
    if (!m_globalState) {
        m_globalState = std::make_unique<AeGlobalState>();
    }
    return m_globalState.get();
}

void AeTimeline::SetLyricsTimeline(AeTimeline *timeline)
{
    if (m_lyricsTimeline) {
        m_lyricsTimeline->Clear();
    }
    m_lyricsTimeline.reset(timeline);
    if (timeline != nullptr && !m_lyricsLayer) {
        m_lyricsLayer = std::make_unique<AeLayerTL>(m_info.get(), this);
    } else if (timeline == nullptr) {
        m_lyricsLayer.reset();
    }
}

void AeTimeline::ClearOwned()
{
    m_currentFrame = 0;
    m_watermarkLayerIndex = -1;
    m_assetUses.clear();
    ClearExtraTemplates();
    for (AeLayer *layer : m_layers) {
        delete layer;
    }
    m_layers.clear();
    for (AeLayer *layer : m_previewLayers) {
        delete layer;
    }
    m_previewLayers.clear();
    for (AeEffect *effect : m_effects) {
        delete effect;
    }
    m_effects.clear();
    m_exported.clear();
    m_camera.reset();
    m_placedSegments.clear();
    m_lyricsLayer.reset();
    if (m_lyricsTimeline) {
        m_lyricsTimeline->Clear();
        m_lyricsTimeline.reset();
    }
    // The output target goes back to the pool rather than being forgotten in it: a
    // forgotten entry would stay in use for the life of the pool.
    if (m_outputTarget != nullptr) {
        GetFramePool()->ReleaseByTexture(m_outputTarget->texture);
        m_outputTarget = nullptr;
    }
    m_outputWidth = 0;
    m_outputHeight = 0;
    if (m_info) {
        m_info->assets->Clear();
        m_info.reset();
    }
    m_matteBlendEffect.reset();
    m_originEffect.reset();
    m_outputEffect.reset();
}

void AeTimeline::Clear()
{
    ClearOwned();
    m_readback = {};
    if (m_isTopLevel) {
        // A strength set for one template does not carry into the next.
        std::fill(std::begin(m_makeupRatios), std::end(m_makeupRatios), 1.0f);
    }
    if (m_isTopLevel && !m_isExtra) {
        // Nothing heard by this template is left for the next one's effects to read; the
        // handle's store is reached only when it exists, so clearing makes none.
        AeGlobalState *state
            = m_root != nullptr ? m_root->m_globalState.get() : m_globalState.get();
        if (state != nullptr) {
            state->ClearSpectrum();
        }
        releaseSharedEffects();
        m_timelineLock.reset();
    }
}

void AeTimeline::ReleaseGL()
{
    for (const std::vector<AeLayer *> *list : { &m_layers, &m_previewLayers }) {
        for (AeLayer *layer : *list) {
            if (layer != nullptr) {
                layer->ReleaseGL();
            }
        }
    }
    for (auto *slot : { &m_matteBlendEffect, &m_originEffect, &m_outputEffect }) {
        if (*slot) {
            (*slot)->ReleaseGL();
        }
    }
    m_texelSampler.ReleaseGL();
    m_overStack.ReleaseGL();
    if (m_isTopLevel) {
        for (AeEffect *effect : m_effects) {
            if (effect != nullptr) {
                effect->ReleaseGL();
            }
        }
        m_outputTarget = nullptr;
        m_outputWidth = 0;
        m_outputHeight = 0;
        if (m_lyricsTimeline) {
            m_lyricsTimeline->ReleaseGL();
        }
        ReleaseExtraTemplatesGL();
        if (m_info) {
            m_info->assets->ReleaseGL();
        }
    }
    ReleaseYuvGL();
    if (!m_isExtra && m_root == nullptr) {
        GetFramePool()->ReleaseGL();
    }
}

} // namespace AE_TL
