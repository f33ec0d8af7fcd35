// What an effect folder's "sticker.json" says: the triggers and the elements (animated
// picture sequences pinned to a face anchor or covering the frame).  The one place where
// that file is read.
#pragma once

#include "timeline/AeKeyFrames.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace AE_TL {

// Anchor kind of an element that covers the whole frame.
constexpr int kAeStickerFullFrame = 50;

struct AeStickerElementConfig
{
    bool external = false; // "istex": draws the texture its int property names
    std::string path; // "path": sub-folder of the pictures inside the effect folder
    int frameCount = 0; // "size"
    std::string suffix = "png"; // "suffix"
    int width = 0; // "w", output pixels
    int height = 0; // "h"
    int anchorKind = 0; // "point": face anchor 0..25, or kAeStickerFullFrame
    float frameDuration = 40.0f; // "duration", ms per picture
    // Absent tracks are null; they are evaluated at the effect time in milliseconds.
    std::shared_ptr<PointKeyFrame> position; // "pos", -1..1 frame units
    std::shared_ptr<FloatKeyFrame> rotationX; // "rotx", degrees
    std::shared_ptr<FloatKeyFrame> rotationY; // "roty"
    std::shared_ptr<FloatKeyFrame> rotationZ; // "rotz"
    std::shared_ptr<IntKeyFrame> alpha; // "alpha", percent
    float anchor[2] = { 0.0f, 0.0f }; // "anchor", quad units
    float scale[2] = { 1.0f, 1.0f }; // "scale"
    float rotate[3] = { 0.0f, 0.0f, 0.0f }; // "rotate", degrees about x, y, z
    bool beat = false; // "beat": the picture follows the beat position
    int trigger = 0; // "trigger": one action value that switches it on; 0 none
    int triggerIndex = -1; // "triggerindex": shown only at that trigger index when >= 0
    int triggerLoops = 1; // "triggerloop": passes a triggered element plays
    int blendMode = 0; // "blendmode": kept, drawing does not use it
};

struct AeStickerConfig
{
    bool faceFree = false; // "noface" 1: a default face when none is detected
    bool hasTrigger = false; // the file has a top-level "trigger"
    int triggerBits = -1; // "trigger": actions that advance the trigger index
    int triggerCount = 1; // "triggernum"
    int64_t triggerSleepMs = 1000; // "triggersleep"
    bool hasElements = false; // the file has "elements" (else the old ones stay)
    std::vector<AeStickerElementConfig> elements;
};

// Parses the text of a "sticker.json"; false (config untouched) when it is not JSON.
// Missing members keep their defaults.
bool parseStickerConfig(const char *text, AeStickerConfig &config);

// The face-action flag (0..5 of faceActions) an action value reads; -1 for a value
// without one (16 among them).
int stickerActionFlag(int action);

} // namespace AE_TL
