/*
 * Draws a list of layers of its own as if it were a single effect. LoadLayers builds the layers
 * and records the span of frames they cover, RenderFrame maps progress onto that span, and Render
 * hands the layers to the owning timeline. SetInfo must come before LoadLayers, because the layers
 * are constructed with the info held at that moment; without it Render draws nothing.
 */
#include "timeline/AeEffectGroup.h"

#include "effects/AeEffectGuids.h"
#include "engine/AeEffectCatalog.h"
#include "timeline/AeAssetMgr.h"
#include "timeline/AeLayer.h"
#include "timeline/AeTimeline.h"
#include "timeline/AeTimelineInfo.h"

#include <algorithm>

namespace AE_TL {

AeEffectGroup::AeEffectGroup(const std::string &effectId)
    : AeBaseEffectGL(effectId)
{
    AddProperty(AePropFloat, sizeof m_progress, &m_progress);
}

AeEffectGroup::~AeEffectGroup()
{
    for (AeLayer *layer : m_layers) {
        delete layer;
    }
    m_layers.clear();
}

bool AeEffectGroup::InitializeGL(bool, int width, int height)
{
    m_groupWidth = width;
    m_groupHeight = height;
    m_initialised = true;
    return true;
}

void AeEffectGroup::ReleaseGL()
{
    for (AeLayer *layer : m_layers) {
        layer->ReleaseGL();
    }
}

void AeEffectGroup::LoadLayers(const cJSON *group)
{
    const cJSON *layers = group != nullptr ? cJSON_GetObjectItem(group, "layers") : nullptr;
    if (!cJSON_IsArray(layers)) {
        return;
    }
    m_lowestIn = 100000;
    m_highestOut = -1;
    for (const cJSON *item = layers->child; item != nullptr; item = item->next) {
        auto *layer = new AeLayer(m_info, nullptr);
        layer->FromJson(item);
        m_lowestIn = std::min(m_lowestIn, layer->StartFrame());
        m_highestOut = std::max(m_highestOut, layer->EndFrame());
        // A matte value on a layer sends the layer listed just before it offscreen, so the order
        // of the array matters. The first layer has no predecessor to mark.
        if (layer->Matte() != 0 && !m_layers.empty()) {
            m_layers.back()->SetOffscreen(true);
        }
        m_layers.push_back(layer);
    }
}

int AeEffectGroup::RenderFrame() const
{
    const float p = (m_beatDriven && m_info != nullptr) ? m_info->BeatValueAt() : m_progress;
    // Layers covering frames 10 to 70 at p = 0.25 give 10 + 0.25 * 60 = 25; the cast drops any
    // fraction.
    return static_cast<int>(static_cast<float>(m_lowestIn)
                            + p * static_cast<float>(m_highestOut - m_lowestIn));
}

void AeEffectGroup::Render(uint32_t texture, uint32_t, int, int)
{
    if (m_info == nullptr || m_info->owner == nullptr) {
        return;
    }
    m_info->assets->SetExternalTexture("pre_00", static_cast<int>(texture), m_groupWidth,
                                       m_groupHeight, 1);
    m_info->owner->RenderLayers(m_layers, RenderFrame(), m_info->outputWidth, m_info->outputHeight,
                                m_info->frameDuration, false, 0, true, m_info, nullptr);
}

void registerEffectGroup()
{
    addEffectCatalogEntry(kGuidEffectGroup,
                          AeEffectCatalogEntry { kGuidEffectGroup, "GUID_AEEFFECTGROUP",
                                                 createEffect<AeEffectGroup> });
}

} // namespace AE_TL
