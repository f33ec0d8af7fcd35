// One media item that layers show: picture, image sequence, video or audio file, nested
// composition, camera image, host texture, text or empty placeholder.  Reads and writes
// its entry of a template's "assets" array and produces its GL texture for a frame.
#pragma once

#include "engine/AeMsgThread.h"
#include "engine/AeMutex.h"
#include "timeline/AeAssetKind.h"

#include <cJSON.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace AE_TL {

class AeEffectInterface;
class AeTimeline;
class AeTimelineInfo;
struct AeFrameBuffer;
class FrameBufferPool;
struct AssetReplacement;

struct AeAssetUse
{
    std::string assetId;
    int firstFrame = 0;
    int lastFrame = 0;
    void *reserved = nullptr;
};

// Layout of a text asset; filled once a rasteriser lays texts out.
struct AeTextLayout
{
    std::vector<float> lineRects;
    std::vector<float> charRects;
    std::vector<int> lineStarts;
    int lineCount = 0;
    int charCount = 0;
};

// Who owns the texture an asset holds, so that releasing it does not depend on the kind the
// asset has been switched to since.
enum class AeTextureOwner {
    None,
    Host, // handed in by the host: never deleted here
    Own, // created by the asset
    CountedPicture, // created by a picture slot and counted against the cap
    Pooled, // a target of the root timeline's pool
    SequenceMap, // one of sequenceTextures
};

// What GetTexture hands back beside the texture name.
struct AeAssetFrame
{
    int width = 0;
    int height = 0;
    int keepsTexture = 0; // 1: the texture stays with the asset, never give it to the pool
    int upright = 0; // 1: draw with the flipped coordinate set
    AeTextLayout *layout = nullptr;
    // In: the caller's first effect reads the picture only at its texture coordinates and
    // draws it at targetWidth x targetHeight (0: at the picture's size), so it gives the
    // same pixels from a texture upside down.  A camera asset whose drawing would only copy
    // the camera's texture upside down then answers that texture with upright 0 and draws
    // nothing.
    bool readsThroughCoordinates = false;
    int targetWidth = 0;
    int targetHeight = 0;
};

class AeAsset
{
public:
    explicit AeAsset(AeTimelineInfo *info, AeMutexCreate lock = AeMutexCreate::Inert);
    virtual ~AeAsset();
    AeAsset(const AeAsset &) = delete;
    AeAsset &operator=(const AeAsset &) = delete;

    virtual void Release();
    virtual void ReleaseGL();

    // Reads an asset entry; true when a nested composition renamed a layer's asset.
    bool Load(const cJSON *entry, std::vector<AssetReplacement> &replacements,
              const std::string &lastNewId);
    // Writes the entry.  A file the host gave (a user picture, a replaced asset) is copied
    // into saveFolder, the folder of the template being written, and the entry names the
    // copy: a template never names a file outside its folder, so a reload finds it.  An
    // empty saveFolder writes the host's path as it is.
    void Save(cJSON *array, const std::string &saveFolder = std::string()) const;

    // Texture for the frame: -1 for none, 0 for an empty asset (see AeAssetFrame).
    int GetTexture(int localFrame, int timelineFrame, bool forceAllFrames, AeAssetFrame &out);
    int GetImageTexture(int timelineFrame, bool fallback, int &width, int &height);
    int GetSequenceTexture(int frame, int &width, int &height);
    int GetCameraTexture(AeAssetFrame &out);
    // The camera's texture would be drawn one texel to one pixel, only upside down.
    bool CameraDrawIsFlippedCopy() const;
    int GetTextTexture(int &width, int &height);
    // Fits width and height (in and out); true when a transform pass must draw the result.
    bool FitSize(int &width, int &height);
    int TransformPass(int width, int height);
    std::string ResolveFontPath(const std::string &fontFile) const;
    // The file the asset's media comes from; "" when a template path was refused.
    std::string MediaPath() const;
    // The frame file of a sequence frame, "" when refused.
    std::string SequenceFramePath(int index) const;
    // Sequence frame shown for a frame of the layer (or of the timeline with "allseq" 1).
    int SequenceIndex(int frame) const;

    void SetId(const std::string &newId) { id = newId; }
    // A path from the host: used as given when absolute.
    void SetPath(const std::string &newPath, bool isAbsolute, int newKind, bool startAudio);
    void SetAudio(bool enabled);
    void SetKind(int newKind);
    void SetClipRange(int startMs, int endMs);
    void SetSingleTexture(int mode) { singleTexture = mode; }
    void SetHostValue(int value) { hostValue = value; }
    // Uses of the nested composition's layers; empty (and logged) when reached again while
    // already being walked, as a composition naming itself would.
    std::vector<AeAssetUse> GetAssetUses() const;
    // Stretches the nested composition's layers; a composition reached again is left alone.
    void AdjustDuration(int frames, int atFrame);
    bool IsPictureSlot() const { return id.compare(0, 3, "pic") == 0; }

    // Sets texture and records who owns it.
    void HoldTexture(int name, AeTextureOwner owner);

    float timeScale = 1.0f;
    int texture = -1;
    AeTextureOwner textureOwner = AeTextureOwner::None;
    bool changed = false;
    std::string id;
    int rotation = 0;
    int width = 0, height = 0;
    int designWidth = 0, designHeight = 0;
    int sequenceCount = 0;
    int sequenceMode = 0;
    int lastFrame = -1;
    std::string extension;
    std::string prefix;
    std::string path;
    int lastSequenceIndex = -1;
    int kind = AeAssetNone;
    int hostValue = 0;
    bool audio = false;
    bool absolute = false;
    // Paths set by the host may be absolute; a template's own are kept inside its folder.
    bool pathFromHost = false;
    int allFrames = 0;
    bool randomPicture = false;
    int fitMode = 1;
    bool byMicrophone = false;
    int clipStart = 0, clipEnd = 0;
    int64_t position = 0;
    int64_t progress = 0;
    std::vector<float> buffer;
    std::unique_ptr<AeTimeline> nested;
    std::vector<int> pending;
    AeMsgThread thread;
    AeMutex mutex;
    AeFrameBuffer *frameBuffer = nullptr;
    AeEffectInterface *transformEffect = nullptr;
    AeEffectInterface *cameraEffect = nullptr;
    std::vector<AeAssetUse> uses;
    AeTimelineInfo *info = nullptr;
    float scaleX = 1.0f, scaleY = 1.0f;
    bool fullOutput = false;
    std::string text, prefixText, endText, autoSizes;
    std::string fontName = "simhei", fontPath, fontNameEx, fontPathEx;
    int fontColor = -1;
    int textValue1 = -1, textValue2 = -1;
    int fontSize = 24;
    int bold = 0;
    int align = 1, valign = 1;
    int vertical = 0, underline = 0, letterSpace = 0;
    float lineSpace = 1.0f;
    int outlineColor = static_cast<int>(0xFFFF0000u);
    float outlineSize = 0.0f;
    bool textChanged = false;
    uint8_t externalFlag = 1;
    std::vector<std::string> replacePairs;
    int quarterTurns = 0;
    int singleTexture = 0;
    std::map<std::string, int> sequenceTextures;
    std::vector<uint8_t> textPixels;

private:
    bool EnterNested(const char *what) const;

    mutable bool m_walking = false;
    void LoadNested(const cJSON *layers, std::vector<AssetReplacement> &replacements,
                    const std::string &lastNewId, bool &replaced);
    void ApplyTargetScale();
    int TakeOverPictureTexture(int timelineFrame);
    int FallbackPicture(int timelineFrame, int &width, int &height);
    int FinishTexture(int source, int &width, int &height);
    FrameBufferPool *RootPool() const;
};

} // namespace AE_TL
