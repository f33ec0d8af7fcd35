// A timeline: its record and assets, its layers and the effects it exports.  Least form
// until the render loop and the template loader arrive: layers are read and written, nothing
// renders.
#pragma once

#include "engine/AeMutex.h"
#include "engine/AePropData.h"
#include "timeline/AeTimelineInfo.h"

#include <cJSON.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace AE_TL {

class AeCamera;
class AeEffect;
class AeGlobalState;
class AeLayer;
class FrameBufferPool;
struct AeAssetUse;
struct AeClipInfo;

// One placed segment or picture template: the id its single replacement was given, how many
// layers it added and how many frames (the end frame after the first one).
struct PlacedSegment
{
    std::string newId;
    int layersAdded = 0;
    int frames = 0;
};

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

    void SaveLayers(cJSON *object) const;
    // Reads the beat file the description names (nothing with an override).
    void LoadBeats(const std::string &musicOverride);
    std::vector<AeAssetUse> GetAssetUses() const;
    void Seek(int64_t position, AeTimelineInfo *parentInfo);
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

    // ---- Template files, editing and assembly from segments ----
public:
    // Loads a template file (or, with isFile false, the JSON text in file); the duration in
    // milliseconds, 0 on failure.  The file name must stay inside root.
    int64_t LoadTemplate(const std::string &root, const char *file, const char *userPictures,
                         bool isFile, bool scrambled, bool noCreate, const AeClipInfo *clipInfos,
                         int trimFrames, int splitFrame);
    // Reads the layers, renaming their asset ids by the replacements; true when one was.
    bool LoadLayers(const cJSON *layers, const AssetReplacements &replacements,
                    AeTimelineInfo *info, bool readLayer = true, bool keepTimes = true,
                    int segmentStart = 0, bool alignToEnd = true, bool append = true,
                    int extraFrames = 0, int splitFrame = 0, int overlap = 0);
    // Writes the timeline as a template file; nothing without a record.
    void Serialize(const std::string &path, bool scramble) const;

    std::string AddLayer(int index, const char *filePath, int type, int64_t start, int64_t end,
                         int64_t offset, int resizeType, bool decodeAudio, bool imageFilter,
                         bool hide, int hostValue);
    AeLayer *AddWaterMark(const uint8_t *pixels, int width, int height, float x, float y,
                          float scale, float alpha);
    void RemoveWaterMark();
    bool RemoveLayer(const char *id);
    // Inserts frames at a frame: layers across it stretch, later ones move.  last -1: to the
    // last layer.
    void AdjustDuration(int frames, int atFrame, AeTimelineInfo *fallback = nullptr, int first = -1,
                        int last = -1);
    bool CreateEmptyTemplate(int width, int height, int rate);
    bool LoadDummyTemplate(int width, int height, bool camera);
    AeLayer *PreAsset(const uint8_t *pixels, int pictureWidth, int pictureHeight, int viewWidth,
                      int viewHeight, int mode);
    void ReleasePreAsset();
    void FreeFboByTexId(int texture);
    int GetDetectFlag();
    int GetTriggerFlag();
    bool GetLayerEffectEnable(const char *id, int index, bool &enable) const;
    void GetLayerProperty(const char *id, int kind, AePropData &record) const;
    int GetOutputTexFromLayer(const char *id) const;
    int GetPropCount() const;
    void GetProperty(int index, AePropData &out) const;
    float GetFilterRatio() const;
    static AeEffect *FindEffectById(const std::vector<AeEffect *> &effects, const std::string &id);
    AeLayer *FindLayerByKey(int key) const;
    bool HasAsset(const std::string &id) const;
    bool AnyLayerNeedsFace() const;

    int64_t InsertIndex(const char *userPictures, const AeClipInfo *clips);
    int64_t AppendSegment(const char *file, const char *userPicture, bool isFile, bool keepTimes,
                          bool alignToEnd, bool decode, bool append, int index, int extraFrames,
                          int split, int offset, const AeClipInfo *clip);
    static int ClipExtraFrames(const AeClipInfo *clips, int index, int duration,
                               float frameDuration);
    static void RenameSlots(std::string &json, int index);
    void LoadTemplateGroup();

    // Sub-timelines that take the camera picture, and the queue of sticker templates.
    enum class SubTimeline { Filter, Sticker, Composite, Music };
    // Takes ownership; null removes it.
    void SetSubTimeline(SubTimeline which, AeTimeline *timeline);
    AeTimeline *GetSubTimeline(SubTimeline which) const;
    void QueueStickerFolder(const std::string &folder) { m_queuedStickerFolders.push_back(folder); }
    void SetQueueStickers(bool queue) { m_queueStickers = queue; }
    void SetLastFaceCount(int faces) { m_lastFaceCount = faces; }
    // Loads a sticker template folder's description into a new sticker timeline.
    bool SetStickerTemplate(const std::string &folder, bool queued);
    // Once per rendered frame: ends a sticker template that has run its course and starts the
    // next queued one; whether a sub-timeline is fed by the camera.
    bool StepExtraTemplates(AeTimelineInfo *callerInfo, float frameDuration, int64_t &elapsed);

    const std::vector<AeEffect *> &Effects() const { return m_effects; }
    AeCamera *GetCamera() const { return m_camera.get(); }
    const std::vector<PlacedSegment> &PlacedSegments() const { return m_placedSegments; }
    int WatermarkLayerIndex() const { return m_watermarkLayerIndex; }
    const std::vector<AeLayer *> &PreviewLayers() const { return m_previewLayers; }
    // Held by audio work while it reads assets.
    AeMutex &AudioLock() { return m_audioLock; }
    void SetTopLayerIndex(int index) { m_topLayerIndex = index; }
    int TopLayerIndex() const { return m_topLayerIndex; }

private:
    bool IsTopLevel() const { return m_root == nullptr; }
    // Deletes the record, layers, effects, camera and placed segments (what a new template
    // replaces).
    void ClearTemplateParts();
    bool PrepareBlankTemplate(int width, int height);
    void InsertLayerAt(size_t position, AeLayer *layer);

    std::vector<AeEffect *> m_effects;
    std::unique_ptr<AeCamera> m_camera;
    std::vector<PlacedSegment> m_placedSegments;
    int m_watermarkLayerIndex = -1;
    std::vector<AeLayer *> m_previewLayers;
    int m_viewWidth = 0, m_viewHeight = 0;
    int m_topLayerIndex = -1;
    std::unique_ptr<AeMutex> m_timelineLock;
    AeMutex m_audioLock { AeMutexKind::Recursive, "AeAudioMutex" };
    std::unique_ptr<AeTimeline> m_subTimelines[4];
    bool m_queueStickers = false;
    int64_t m_stickerStartTime = -1;
    std::deque<std::string> m_queuedStickerFolders;
    int m_lastFaceCount = 0;
    // ---- end of template files, editing and assembly ----
};

} // namespace AE_TL
