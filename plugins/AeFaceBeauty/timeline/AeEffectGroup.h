// Effect group (row GUID_AEEFFECTGROUP): renders a list of layers of its own at a time
// chosen by its progress property (or by the beat), with its input picture bound to the
// asset "pre_00".  Template groups are built from such groups.
#pragma once

#include "engine/AeBaseEffectGL.h"
#include "timeline/AeLayerGroup.h"

#include <cJSON.h>

#include <vector>

namespace AE_TL {

class AeLayer;
class AeTimelineInfo;

class AeEffectGroup : public AeBaseEffectGL, public AeLayerGroup
{
public:
    explicit AeEffectGroup(const std::string &effectId);
    ~AeEffectGroup() override;

    bool InitializeGL(bool isOES, int width, int height) override;
    void ReleaseGL() override;
    void Render(uint32_t texture, uint32_t secondTexture, int texCoordSet, int reserved) override;
    bool IsMakeupEnable() override { return true; }

    // Builds the layers from the group's "layers" (nothing without them).
    void LoadLayers(const cJSON *group) override;
    void SetInfo(AeTimelineInfo *info) override { m_info = info; }
    void SetBeatDriven(bool beatDriven) override { m_beatDriven = beatDriven; }
    // The frame the layers are drawn at for the current progress.
    int RenderFrame() const;

    const std::vector<AeLayer *> &Layers() const { return m_layers; }
    int LowestIn() const { return m_lowestIn; }
    int HighestOut() const { return m_highestOut; }

private:
    std::vector<AeLayer *> m_layers;
    int m_lowestIn = 100000;
    int m_highestOut = -1;
    float m_progress = 0.0f;
    bool m_beatDriven = false;
    AeTimelineInfo *m_info = nullptr;
    int m_groupWidth = 0;
    int m_groupHeight = 0;
};

// Adds the effect-group row to the catalogue unless its GUID is present.
void registerEffectGroup();

} // namespace AE_TL
