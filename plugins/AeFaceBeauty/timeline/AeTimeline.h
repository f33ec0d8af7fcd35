// A timeline: its record and assets, its layers, the effects over the whole frame and the
// effects it exports; renders frame by frame on the caller's GL context into pooled targets.
#pragma once

#include "AeFaceDetectInfo.h"
#include "effects/AeOverStack.h"
#include "engine/AeMutex.h"
#include "engine/AePropData.h"
#include "engine/AeTexelSampler.h"
#include "timeline/AeAsset.h"
#include "timeline/AeObject.h"
#include "timeline/AeTimelineInfo.h"

#include <cJSON.h>

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace AE_TL {

class AeCamera;
class AeEffect;
class AeEffectInterface;
class AeEffectTL;
class AeGlobalState;
class AeLayer;
class AeLayerTL;
class FrameBufferPool;
struct AeAssetUse;
struct AeClipInfo;
struct AeFrameBuffer;
struct AeMatrix4;

// One placed segment or picture template: the id its single replacement was given, how many
// layers it added and how many frames (the end frame after the first one).
struct PlacedSegment
{
    std::string newId;
    int layersAdded = 0;
    int frames = 0;
};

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
    // Nearest sampling for the copies of this tree's layers that read texel by texel.
    AeTexelSampler &TexelSampler() { return m_texelSampler; }

    void SaveLayers(cJSON *object) const;
    // Reads the beat file the description names (nothing with an override).
    void LoadBeats(const std::string &musicOverride);
    std::vector<AeAssetUse> GetAssetUses() const;
    void Seek(int64_t position, AeTimelineInfo *parentInfo);

    void AddExportedEffect(AeEffect *effect) { m_exported.push_back(effect); }
    const std::vector<AeEffect *> &ExportedEffects() const { return m_exported; }
    const std::vector<AeLayer *> &Layers() const { return m_layers; }

    // ---- Rendering and teardown (AeTimelineRender.cpp, AeTimelineOutput.cpp,
    // AeTimelineTeardown.cpp) ----
    // isTopLevel: owns the clock text, the output target and the per-frame textures;
    // isExtra: an extra or lyrics timeline sharing root's global state; creationArg: the
    // handle's argument, the asset manager's single-texture mode in every timeline of the tree.
    AeTimeline(bool isTopLevel, bool isExtra, AeTimeline *root, int creationArg = 0);
    int CreationArg() const { return m_creationArg; }

    // Empties the timeline: layers, preview layers, effects, record, camera, placed segments
    // and the lazily made effects.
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
    int CurrentFrame() const { return m_currentFrame; }
    // The output target's texture; -1 before the first render in modes 0 and 1.
    int OutputTexture() const;
    bool IsTopLevel() const { return m_isTopLevel; }
    bool IsExtra() const { return m_isExtra; }
    AeMutex *TimelineLock() const { return m_timelineLock.get(); }
    void SetLyricsTimeline(AeTimeline *timeline);

private:
    // What the target that RenderLayers draws into holds before the layers.
    enum class LayersTarget {
        Any, // anything: clearFirst clears it to the template's colour
        Transparent, // transparent black: a transparent black colour needs no fill
        ClearOwed, // its clear to transparent black is still to be made
    };
    void ComposeLayerRun(const std::vector<AeLayer *> &visible, int frame, int width, int height,
                         float frameDuration, bool seek, size_t first, size_t end, bool &clearFirst,
                         AeTimelineInfo *info, LayersTarget target = LayersTarget::Any);
    // How many layers from visible[first] on (before end, at most
    // AeOverStack::kMaxPictures) draw as plain copies straight into the bound target: two
    // or more over transparent black are drawn in one pass by DrawLayerStack.
    static size_t StackedLayers(const std::vector<AeLayer *> &visible, size_t first, size_t end,
                                int frame);
    // Draws visible[first, end) over each other in one pass into a target that holds
    // transparent black or (clearOwed) is still to be cleared to it.
    void DrawLayerStack(const std::vector<AeLayer *> &visible, size_t first, size_t end, int frame,
                        int width, int height, float frameDuration, bool seek, bool clearOwed);
    void RenderOrigin(AeTimelineInfo *info, int frame);
    void WriteClockText(AeTimelineInfo *info, int frame);
    // foldOutput: nothing but the output pass follows the effects and the work target is
    // still as cleared; the last effect may then draw the output pass's picture itself.
    void ApplyWholeFrameEffects(const std::vector<AeEffect *> &active, uint32_t latest, int frame,
                                int width, int height, AeTimelineInfo *info, bool foldOutput);
    void OutputPass(int width, int height, AeFrameBuffer *work, int outputMode);
    // Notes whether this frame's output pass may be drawn by its last whole-frame effect:
    // the pass swaps red and blue into the kept output target, and the work target it reads
    // starts transparent black.
    void PrepareOutputFold(int width, int height, int outputMode, bool workClearedTransparent);
    // The last whole-frame effect drawing straight into the output target, flipped and with
    // red and blue swapped as the output pass would; false when that effect cannot.
    bool FoldOutputInto(AeEffectInterface *last, int width, int height,
                        std::function<void(uint32_t)> &draw);
    // Clears the work target when its clear was put off and is still owed.
    void ClearUnclearedWork();
    void KeepOutputTarget(int width, int height);
    AeEffectInterface *LazyEffect(std::unique_ptr<AeEffectInterface> &slot, const char *guid);
    void ClearOwned();

    bool m_isTopLevel = true;
    bool m_isExtra = false;
    int m_creationArg = 0;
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
    // The frame's output pass folded into its last whole-frame effect.
    struct OutputFold
    {
        bool allowed = false;
        int width = 0;
        int height = 0;
        int texCoordSet = 0;
        bool drawn = false;
        // The work target, bound but not yet cleared: whatever draws into it first clears it.
        AeFrameBuffer *uncleared = nullptr;
    };
    OutputFold m_outputFold;
    AeTexelSampler m_texelSampler;
    AeOverStack m_overStack;
    // Set just before RenderLayers draws into the layer target of RenderComposition;
    // RenderLayers takes it back.
    LayersTarget m_layersTarget = LayersTarget::Any;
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

    // ---- Template files, editing and assembly from segments ----
public:
    // Empties the timeline and sets the template a description (the file text inside root,
    // or with isFile false the text itself) names; false, empty, when it cannot be read.
    bool SetTemplate(const std::string &root, const char *text, bool isFile, bool addMusic,
                     int targetWidth, int targetHeight);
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
    // The sticker slot's loading: a new sticker timeline from the description (the file
    // text inside root, or the text itself); false, nothing kept, when it cannot be loaded.
    bool SetStickerTemplate(const std::string &root, const char *text, bool isFile, bool queue);
    // Once per rendered frame: ends a sticker template that has run its course and starts the
    // next queued one; whether a sub-timeline is fed by the camera.
    bool StepExtraTemplates(AeTimelineInfo *callerInfo, float frameDuration, int64_t &elapsed);

    const std::vector<PlacedSegment> &PlacedSegments() const { return m_placedSegments; }
    const std::vector<AeLayer *> &PreviewLayers() const { return m_previewLayers; }
    // Held by audio work while it reads assets.
    AeMutex &AudioLock() { return m_audioLock; }
    void SetTopLayerIndex(int index) { m_topLayerIndex = index; }
    int TopLayerIndex() const { return m_topLayerIndex; }

private:
    bool PrepareBlankTemplate(int width, int height);
    void InsertLayerAt(size_t position, AeLayer *layer);

    std::vector<PlacedSegment> m_placedSegments;
    std::vector<AeLayer *> m_previewLayers;
    int m_viewWidth = 0, m_viewHeight = 0;
    int m_topLayerIndex = -1;
    AeMutex m_audioLock { AeMutexKind::Recursive, "AeAudioMutex" };
    std::unique_ptr<AeTimeline> m_subTimelines[4];
    bool m_queueStickers = false;
    int64_t m_stickerStartTime = -1;
    std::deque<std::string> m_queuedStickerFolders;
    // ---- end of template files, editing and assembly ----

    // ---- Extra templates and their passes (AeExtraTemplates.cpp, AeExtraPasses.cpp) ----
public:
    // Loads or (null root or text) empties an extra-template slot: 1 sticker, 2 composite,
    // 3 camera effect, 4 lyrics, 5 music, 6 tail, any other value 0 filter.  Without a
    // template set (no timeline lock) it answers true and changes nothing; false only when a
    // load fails in slots 0, 2, 4, 5 and 6.
    bool SetExtraTemplate(int slot, const char *root, const char *text, bool isFile, bool queue);
    AeTimeline *TailTimeline() const { return m_tailTimeline.get(); }
    AeEffectTL *CameraEffect() const { return m_cameraEffect; }
    int CameraEffectIndex() const { return m_cameraEffectIndex; }
    bool LyricsFromMusic() const { return m_lyricsFromMusic; }
    bool MakeupInSticker() const { return m_makeupInSticker; }
    bool QueuesStickers() const { return m_queueStickers; }
    const std::deque<std::string> &QueuedStickerFolders() const { return m_queuedStickerFolders; }
    bool StickerEffectOverride() const { return m_stickerEffectOverride; }
    AeTimeline *LyricsTimeline() const { return m_lyricsTimeline.get(); }

    // One extra pass: the input picture as "pre_00" at width x height, the frame at timeMs
    // of the handle's clock looped over this timeline's length, drawn into the bound target.
    float RenderExtra(int inputTexture, int64_t timeMs, int width, int height);
    // The composite pass (and a camera effect's drawing): the input as "pre_00", the extra
    // textures as "pre_01" on, at the override size when given.  flipMode 1 turns the input
    // flags round.
    float RenderComposite(int inputTexture, int frame, int width, int height,
                          const int *extraTextures, int extraCount, int overrideWidth,
                          int overrideHeight, int flipMode);
    // Draws the picture-preview layers at frame 0 into their view size.
    void PreProcess();
    // The output target's texture (-1 without one), unbound first when resolve is set.
    int GetTimelineOutput(bool resolve);

private:
    // Empties every extra timeline, the sticker queue and the sticker's override.
    void ClearExtraTemplates();
    void ReleaseExtraTemplatesGL();
    // Step 6 of a frame: layers, extra passes, whole-frame effects, watermark and ending.
    void RenderComposition(AeTimelineInfo *info, int frame, bool clearFirst, int *outTexture);
    // Sticker, filter, composite and music passes in turn; answers the latest texture, or
    // none when the last pass drew into the bound target.
    uint32_t DrawExtraPasses(AeTimelineInfo *info, uint32_t latest, bool effectsFollow, int frame,
                             int width, int height, int outputWidth, int outputHeight,
                             int *outTexture);
    void CopyTexture(uint32_t texture, int width, int height);

    AeTimeline *NewExtraTimeline();
    bool SetTimelineSlot(int slot, const char *root, const char *text, bool isFile);
    bool SetStickerSlot(const char *root, const char *text, bool isFile, bool queue);
    bool SetCameraEffectSlot(const char *root, const char *text, bool isFile);
    bool SetLyricsSlot(const char *root, const char *text, bool isFile);
    // Releases the lyrics timeline and, with a name, loads a new one; recorder's info notes
    // the name, music (when given) passes its target size on.  Whether it has a duration.
    bool ReplaceLyrics(AeTimelineInfo *recorder, const std::string &root, const char *name,
                       bool isFile, const AeTimelineInfo *music);
    void DropCameraEffect();
    void DropStickerSideEffects();
    void RestoreStickerEffect();
    void SetFaceShapingEnabled(bool enable);
    void SeekTail(int64_t time, float frameDuration);

    std::unique_ptr<AeTimeline> m_tailTimeline;
    AeEffectTL *m_cameraEffect = nullptr; // owned; also in the camera layer's chain
    int m_cameraEffectIndex = -1;
    bool m_lyricsFromMusic = false;

    bool m_stickerEffectOverride = false;
    std::string m_savedEffectAssetPath;
    float m_savedLookupRatio = 1.0f;
    bool m_makeupInSticker = false;
    // ---- end of extra templates ----

    // ---- Settings made by the host between frames (AeTimelineSettings.cpp,
    // AeTimelineTexts.cpp, AeTimelineYuv.cpp) ----
public:
    // The static properties of the exported effects, concatenated in list order, are
    // addressed by one number; a number no effect owns sets nothing.
    void SetProperty(int number, const AePropData &value);
    // Makeup type 0 to 3, or -1 for all; a null config counts as empty.
    void SetMakeupItem(int makeupType, const char *config);
    void SetMakeupRatio(int makeupType, float ratio);
    // Strength of the last exported LOOKUP effect.
    void SetLookupRatio(float ratio);
    // Effect k of the filter timeline takes the ratio in its static property k - S(k).
    bool SetFilterRatio(float ratio);
    // Copies the block and hands it to the layers and the face-fed extra timelines.
    void SetFaceDetectInfo(const AeFaceDetectInfo *face);
    const AeFaceDetectInfo &FaceInfo() const { return m_faceInfo; }
    // Each colour RGBA float[4] or null.
    void SetTemplateColor(const float *first, const float *second, const float *third);
    // The user card: a JSON text, or the path of a JSON file when isFile.
    bool SetTemplateInfo(const char *text, bool isFile);
    void SetUserInfo(const char *timeText, const char *userId1, const char *userId2);
    void SetLyricsArtistInfo(const char *songName, const char *artist);
    void SetMusicInfo(const char *mainSinger, const char *lyricsWriter, const char *songWriter,
                      const char *album);
    void SetLyricsLanguage(int language);
    void SetFontDir(const char *folder);
    void SetKtvTag(int tag);
    bool SetLayerEffectEnable(const char *id, int position, bool enable);
    bool SetLayerEffectEnableById(const char *id, int kind, bool enable);
    // type 0 volume (int), 1 three 64-bit ms times a, b, c: in point c, out point b, offset
    // -a, 2 the transform record.  Type 1 is not the mirror of GetLayerProperty, which
    // answers (in point, out point, -offset): a record read and written back as it stands
    // moves the layer.
    void SetLayerProperty(const char *id, int type, const AePropData &value);
    // Own assets first, then the music and the tail timeline's.
    bool ReplaceAsset(const char *id, const char *path);
    void SetAssetCropInfo(const char *id, int quarterTurns, const float *values);
    void SetEditMode(int mode);
    // type 1: the end in milliseconds, 2: the end frame; other types change nothing.
    void SetTimelineLength(int type, int64_t value);
    void TouchEvent(const float *points, int count, int action, int mode);
    void TouchStrength(float a, float b);
    // Draws three planes as the camera picture and renders frame 0 of the template; the
    // progress, 0 without a record, -1 when the conversion effect cannot be made.
    float RenderYUV(const uint8_t *y, const uint8_t *u, const uint8_t *v, int strideY, int strideU,
                    int strideV, int width, int height, bool mirror);
    // The output read back by the last RenderYUV: width x height pixels in the output's
    // BGRA byte order, rows in the order of the input planes.
    const std::vector<uint8_t> &ReadbackPixels() const { return m_readback; }
    const float *MakeupRatios() const { return m_makeupRatios; }
    bool MakeupEnabled() const { return m_makeupEnabled; }

private:
    // The extra timelines a setting is handed on to; the caller holds the timeline lock.
    enum class HandOn { Face, Music, MusicLyrics, CompositeMusicLyrics, Lyrics, MusicTail, Tail };
    std::vector<AeTimeline *> HandedOnTo(HandOn which) const;
    AeEffect *FirstExportedMakeup() const;
    bool UploadYUV(const uint8_t *y, const uint8_t *u, const uint8_t *v, int strideY, int strideU,
                   int strideV, int width, int height);
    void ReleaseYuvGL();

    AeFaceDetectInfo m_faceInfo = emptyFaceInfo();
    float m_makeupRatios[4] = { 1.0f, 1.0f, 1.0f, 1.0f };
    bool m_makeupEnabled = false;
    std::unique_ptr<AeFrameBuffer> m_yuvTarget;
    unsigned m_yuvTextures[3] = { 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu };
    std::unique_ptr<AeEffectInterface> m_yuvEffect;
    std::vector<uint8_t> m_readback;
    static AeFaceDetectInfo emptyFaceInfo();
    // ---- end of settings ----
};

// The uses of every layer in list order; a use overlapping an earlier one of the same asset
// widens it (logged), the others are appended; sorted by first frame.
std::vector<AeAssetUse> mergeAssetUses(const std::vector<AeLayer *> &layers);

} // namespace AE_TL
