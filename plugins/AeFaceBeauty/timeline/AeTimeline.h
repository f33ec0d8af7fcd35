// A timeline: its record and assets, its layers and the effects it exports.  Least form
// until the render loop and the template loader arrive: layers are read and written, nothing
// renders.
#pragma once

#include "timeline/AeTimelineInfo.h"

#include <cJSON.h>

#include <memory>
#include <string>
#include <vector>

namespace AE_TL {

class AeEffect;
class AeGlobalState;
class AeLayer;
class FrameBufferPool;
struct AeAssetUse;

class AeTimeline
{
public:
    // root: the handle's timeline for nested ones, null for a top-level timeline.
    explicit AeTimeline(AeTimeline *root = nullptr);
    ~AeTimeline();
    AeTimeline(const AeTimeline &) = delete;
    AeTimeline &operator=(const AeTimeline &) = delete;

    // Creates the record on first use; false when it cannot be had.
    bool EnsureInfo();
    AeTimelineInfo *Info() const { return m_info.get(); }
    AeTimeline *Root() { return m_root != nullptr ? m_root : this; }
    FrameBufferPool *GetFramePool();

    // Reads the layers, renaming their asset ids by the replacements; true when one was.
    bool LoadLayers(const cJSON *layers, const AssetReplacements &replacements,
                    AeTimelineInfo *info);
    void SaveLayers(cJSON *object) const;
    // Reads the beat file the description names (nothing with an override).
    void LoadBeats(const std::string &musicOverride);
    std::vector<AeAssetUse> GetAssetUses() const;
    void Seek(int64_t position, AeTimelineInfo *parentInfo);
    void AdjustDuration(int frames, int atFrame);
    void ReleaseGL();

    void AddExportedEffect(AeEffect *effect) { m_exported.push_back(effect); }
    const std::vector<AeEffect *> &ExportedEffects() const { return m_exported; }
    const std::vector<AeLayer *> &Layers() const { return m_layers; }

private:
    AeTimeline *m_root = nullptr;
    std::unique_ptr<AeGlobalState> m_globalState;
    std::unique_ptr<AeTimelineInfo> m_info;
    std::vector<AeLayer *> m_layers;
    std::vector<AeEffect *> m_exported;
};

} // namespace AE_TL
