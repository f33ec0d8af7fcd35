// A timeline: its record and assets, its layers, the effects over the whole frame and the
// effects it exports; renders frame by frame on the caller's GL context into pooled targets.
#pragma once

#include "engine/AeMutex.h"
#include "timeline/AeAsset.h"
#include "timeline/AeObject.h"
#include "timeline/AeTimelineInfo.h"

#include <cJSON.h>

#include <memory>
#include <string>
#include <vector>

namespace AE_TL {

class AeCamera;
class AeEffect;
class AeEffectInterface;
class AeGlobalState;
class AeLayer;
class AeLayerTL;
class FrameBufferPool;
struct AeFrameBuffer;
struct AeMatrix4;

class AeTimeline : public AeObject
{
public:
    // root: the handle's timeline for nested ones, null for a top-level timeline.
    explicit AeTimeline(AeTimeline *root = nullptr);
    ~AeTimeline() override;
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

    void AddExportedEffect(AeEffect *effect) { m_exported.push_back(effect); }
    const std::vector<AeEffect *> &ExportedEffects() const { return m_exported; }
    const std::vector<AeLayer *> &Layers() const { return m_layers; }

    // ---- Rendering and teardown (AeTimelineRender.cpp, AeTimelineOutput.cpp,
    // AeTimelineTeardown.cpp) ----
    // isTopLevel: owns the clock text, the output target and the per-frame textures;
    // isExtra: an extra or lyrics timeline sharing root's global state.
    AeTimeline(bool isTopLevel, bool isExtra, AeTimeline *root);

    // Empties the timeline: layers, effects, record, camera and the lazily made effects.
    void Clear() override;
    // Deletes the GL objects; the next render makes them again.
    void ReleaseGL() override;

    // Renders one frame into a work target of width x height (no size: into the bound
    // target) and hands it on by outputMode: 0 BGRA into the output target, 1 a copy into
    // it, 2 BGRA into the caller's framebuffer, 3 a copy into it.  Answers the progress in
    // percent (negative before the start), 0 without a record.
    float RenderFrame(int frame, int width, int height, bool clearFirst, AeTimelineInfo *parentInfo,
                      int outputMode, int *outTexture);
    float RenderAtTime(int64_t timeMs, int width, int height, int outputMode, int *outTexture);
    float RenderAtPercent(int percent, int width, int height, int outputMode, int *outTexture);
    void RenderLayers(const std::vector<AeLayer *> &layers, int frame, int width, int height,
                      float frameDuration, bool seek, int startIndex, bool clearFirst,
                      AeTimelineInfo *info, AeTimeline *lyricsOwner);
    // Rebuilds the asset-use list: overlapping uses of one asset merged, by first frame.
    void CollectAssetUses();
    const std::vector<AeAssetUse> &AssetUses() const { return m_assetUses; }

    void SetRenderOrigin(bool renderOrigin) { m_renderOrigin = renderOrigin; }
    void SetYuvFlag(bool yuvFlag) { m_yuvFlag = yuvFlag; }
    // Takes ownership of an effect over the whole frame.
    void AppendEffect(AeEffect *effect);
    const std::vector<AeEffect *> &Effects() const { return m_effects; }
    // Takes ownership; null removes the camera.
    void SetCamera(AeCamera *camera);
    AeCamera *GetCamera() const { return m_camera.get(); }
    AeLayer *FindLayerById(int id) const;
    AeGlobalState *GetGlobalState();
    int WatermarkLayerIndex() const { return m_watermarkLayerIndex; }
    void SetWatermarkLayerIndex(int index) { m_watermarkLayerIndex = index; }
    int CurrentFrame() const { return m_currentFrame; }
    // The output target's texture; -1 before the first render in modes 0 and 1.
    int OutputTexture() const;
    bool IsTopLevel() const { return m_isTopLevel; }
    bool IsExtra() const { return m_isExtra; }
    AeMutex *TimelineLock() const { return m_timelineLock.get(); }
    void SetLyricsTimeline(AeTimeline *timeline);

private:
    void ComposeLayerRun(const std::vector<AeLayer *> &visible, int frame, int width, int height,
                         float frameDuration, bool seek, size_t first, size_t end, bool &clearFirst,
                         AeTimelineInfo *info);
    void RenderOrigin(AeTimelineInfo *info, int frame);
    void WriteClockText(AeTimelineInfo *info, int frame);
    void ApplyWholeFrameEffects(const std::vector<AeEffect *> &active, AeFrameBuffer *layerTarget,
                                int frame, int width, int height, AeTimelineInfo *info);
    void OutputPass(int width, int height, AeFrameBuffer *work, int outputMode);
    void KeepOutputTarget(int width, int height);
    AeEffectInterface *LazyEffect(std::unique_ptr<AeEffectInterface> &slot, const char *guid);
    void ClearOwned();

    bool m_isTopLevel = true;
    bool m_isExtra = false;
    int m_currentFrame = 0;
    int m_watermarkLayerIndex = -1;
    bool m_renderOrigin = false;
    bool m_yuvFlag = false;
    std::vector<AeEffect *> m_effects;
    std::unique_ptr<AeCamera> m_camera;
    std::unique_ptr<AeEffectInterface> m_matteBlendEffect;
    std::unique_ptr<AeEffectInterface> m_originEffect;
    std::unique_ptr<AeEffectInterface> m_outputEffect;
    int m_outputWidth = 0;
    int m_outputHeight = 0;
    AeFrameBuffer *m_outputTarget = nullptr;
    std::unique_ptr<AeTimeline> m_lyricsTimeline;
    std::unique_ptr<AeLayerTL> m_lyricsLayer;
    std::unique_ptr<AeMutex> m_timelineLock;
    std::vector<AeAssetUse> m_assetUses;
    // ---- end of rendering and teardown ----

    AeTimeline *m_root = nullptr;
    std::unique_ptr<AeGlobalState> m_globalState;
    std::unique_ptr<AeTimelineInfo> m_info;
    std::vector<AeLayer *> m_layers;
    std::vector<AeEffect *> m_exported;
};

// The uses of every layer in list order; a use overlapping an earlier one of the same asset
// widens it (logged), the others are appended; sorted by first frame.
std::vector<AeAssetUse> mergeAssetUses(const std::vector<AeLayer *> &layers);

} // namespace AE_TL
