// The record of one timeline's template: header and description values, frame clock,
// camera values, segments and beats, and the asset manager it owns.
#pragma once

#include "engine/AeMutex.h"

#include <cJSON.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace AE_TL {

class AeAssetMgr;
class AeTimeline;

// An asset id of a template and the id it was renamed to ("" while still to be chosen).
struct AssetReplacement
{
    std::string oldId;
    std::string newId;
};
using AssetReplacements = std::vector<AssetReplacement>;

// The detect flag bit of an effect whose target needs a depth attachment (the 3D model).
constexpr int kAeDetectDepth = 0x1000;

struct AeSegment
{
    std::string name;
    int endFlag = 0;
    int duration = 0;
    int offset = 0;
    int split = 0;
};

struct AeCameraValues
{
    int texture = -1;
    int secondTexture = -1;
    int textureType = 0;
    int width = 0;
    int height = 0;
    int cropWidth = 0;
    int cropHeight = 0;
    int mirror = 0; // 0 none, 1 left-right, 2 top-bottom, 3 both
    float rotationDegrees = 0.0f;
    bool fromYuv = false; // the picture was drawn from YUV planes
};

class AeTimelineInfo
{
public:
    AeTimelineInfo();
    ~AeTimelineInfo();
    AeTimelineInfo(const AeTimelineInfo &) = delete;
    AeTimelineInfo &operator=(const AeTimelineInfo &) = delete;

    // Description document: false (nothing else read) for a version above 9.  A type-8
    // document with a target size takes its segments from the matching "autosize" entry.
    bool ReadDescription(const cJSON *document, int targetWidth, int targetHeight);
    void ReadSegments(const cJSON *object);
    // Top level of a template file.
    void ReadTemplateHeader(const cJSON *document);
    void WriteTemplateHeader(cJSON *object) const;

    int64_t DurationMs() const;
    float FrameToPercent(int frame) const;
    int PercentToFrame(float percent) const;
    int MsToFrame(int64_t ms) const;
    // Lowers the frame to the end (with extra frames); whether it is at least the start.
    bool ClampFrame(int &frame) const;
    // Beat value at the frame being rendered, mixed linearly between beats.
    float BeatValueAt() const;

    // An empty segment where the list has none to give (callers check the count first).
    const AeSegment &FirstSegment() const;
    const AeSegment &SegmentAt(int index) const;
    const AeSegment &LastSegment() const;
    // Rebuilds the order in which the middle segments are used.
    void RebuildSegmentOrder();

    // Type 1: maps slots without a user picture onto the user's pictures in turn.
    void FillPictureSlots(AssetReplacements &list) const;
    // Gives every entry still without a new id a random user picture, avoiding `avoid`.
    void AssignRandomPictures(AssetReplacements &list, const std::string &avoid) const;

    void SetOutputSize(int width, int height);
    void SetColor(float r, float g, float b, float a);
    void SetCameraFlag(uint8_t flag) { cameraFlag = flag; }
    void SetSetting2(uint8_t value) { settings[2] = value; }
    void SetLyricsSex(int first, int second);
    void SetFrameRate(int rate);
    // Derives the process-wide camera crop scale from the camera and crop sizes.
    void UpdateCameraCrop();
    // Type 8: scales the output size up to cover the target size.
    void ApplyAutoSize();

    AeAssetMgr &Assets() { return *assets; }

    // 24 until a template header sets its own.
    int frameRate = 24;
    float frameDuration = 1000.0f / 24.0f;
    int fadeIn = 0, fadeOut = 0, maxTime = 0, showTime = 0, singleWord = 0;
    int startFrame = 0, endFrame = 0, frameOffset = 0;
    int extraFrames = 0;
    int length = 0;
    int designWidth = 0, designHeight = 0;
    int outputWidth = 0, outputHeight = 0;
    int editMode = 1;
    int fixedStep = 0;
    int frameCounter = 0;
    int currentFrame = 0;
    int repeatStart = 0, repeatDuration = 0, repeatOffset = 0;
    float color[4] = { 0.0f, 0.0f, 0.0f, 0.0f };
    float scaleX = 1.0f, scaleY = 1.0f;
    AeMutex mutex;
    std::string name;
    int type = 1;
    int pictureSlots = 0;
    AeCameraValues camera;
    int targetWidth = 0, targetHeight = 0;
    std::vector<AeSegment> segments;
    std::vector<std::string> groupFiles;
    int64_t beatHeader = 0;
    std::vector<int64_t> beatTimes;
    std::vector<float> beatValues;
    std::vector<bool> beatFlags;
    std::string beatFile, musicFile, versionText = "4.6.8", lyricsFile, lyricsTemplate,
                                     lyricsTemplateEx, lyricsTemplateNo, lyricsHead, lyricsTail,
                                     lyricsTemplateInUse;
    int lyricsForce = 0, lyricsOneLine = 0, lyricsNoBlank = 0;
    bool lyricsEnabled = true;
    int lyricsTiming[5] = { 0, 0, 0, 0, 0 };
    bool decode = true;
    std::string hostTexts[8];
    uint8_t settings[3] = { 0, 0, 0 };
    int fadeOutFrames = 48;
    int pictureCount = 0;
    uint8_t noCreate = 0;
    int detectFlags = 0; // every effect's detect flag ORed together
    int micLevel = 0; // percent; nothing feeds it yet, so level-driven sequences show frame 0
    AeTimeline *owner = nullptr;
    AeTimeline *rootTimeline = nullptr;
    uint8_t cameraFlag = 0;
    uint8_t hasAudio = 0;
    int action = 0, trigger = 0;
    std::string makeupText, effectText;
    float effectRatio = 1.0f;
    std::string root;
    std::unique_ptr<AeAssetMgr> assets;
    int lyricsIndex = -1;
    bool lyricsTimingSet = false;
    std::vector<int> lyricsSplit;
    int lyricsSplitHead = 0;
    int ktvSwitch = 0;
    int ktvTag = 0; // kept for the host; nothing reads it
    int lyricsLanguage = -1;
    int lyricsSex1 = -1, lyricsSex2 = -1;
    std::string fontFolder;
    int version = 9;
    std::vector<int> segmentOrder;
};

// The engine's lyrics language table knows no names yet: every name answers -1.
int lyricsLanguageFromName(const char *name);

} // namespace AE_TL
