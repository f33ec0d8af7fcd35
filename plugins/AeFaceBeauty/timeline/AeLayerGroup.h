// What the timeline needs of an effect that renders a group of layers of its own: the
// template group builds one per switch of documents.
#pragma once

#include <cJSON.h>

namespace AE_TL {

class AeTimelineInfo;

class AeLayerGroup
{
public:
    virtual ~AeLayerGroup() = default;
    // Beat-driven groups take their progress from the beat value of the frame.
    virtual void SetBeatDriven(bool beatDriven) = 0;
    virtual void SetInfo(AeTimelineInfo *info) = 0;
    // Builds the group's layers from a template document's "layers".
    virtual void LoadLayers(const cJSON *document) = 0;
};

} // namespace AE_TL
