/*
 * Does the arithmetic on a timeline's record: time and frame conversion, beat values, segment
 * choice, picture assignment and size scaling. The conversions share the frame duration set by
 * SetFrameRate, and percentages and duration count the extra frames as part of the length. Segment
 * lookups depend on an order list that has to be rebuilt when the segments change. Sizes flow from
 * the design and target values into the output size and scales, while the camera crop result is
 * handed to a setter outside the record.
 */
#include "timeline/AeTimelineInfo.h"

#include "timeline/AeAssetMgr.h"
#include "timeline/AeCameraCropScale.h"
#include "timeline/AeOrderList.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace AE_TL {

namespace {

// Pads to at least two digits: 3 gives "pic_03" and 120 gives "pic_120".
std::string pictureId(size_t number)
{
    char text[32];
    std::snprintf(text, sizeof text, "pic_%02zu", number);
    return text;
}

} // namespace

AeTimelineInfo::AeTimelineInfo()
    : mutex(AeMutexKind::Recursive, "Timeline Info", AeMutexCreate::Create,
            AeMutexCond::WithCondition)
    , assets(std::make_unique<AeAssetMgr>(this))
{ }

AeTimelineInfo::~AeTimelineInfo()
{
    // Destroyed by hand while every other member is still alive. The manager was given this
    // record, and members declared after it would otherwise be gone first.
    assets.reset();
}

int64_t AeTimelineInfo::DurationMs() const
{
    return static_cast<int64_t>(static_cast<float>(length + extraFrames) * frameDuration);
}

// Measured from the start frame; an empty timeline answers 0 instead of dividing by zero.
float AeTimelineInfo::FrameToPercent(int frame) const
{
    const int total = length + extraFrames;
    if (total == 0) {
        return 0.0f;
    }
    return static_cast<float>(frame - startFrame) * 100.0f / static_cast<float>(total);
}

// Truncates to a frame: with start 10 and 200 frames in total, 25 percent gives 60.
int AeTimelineInfo::PercentToFrame(float percent) const
{
    return static_cast<int>(percent * static_cast<float>(length + extraFrames) * 0.01f
                            + static_cast<float>(startFrame));
}

int AeTimelineInfo::MsToFrame(int64_t ms) const
{
    return static_cast<int>(static_cast<float>(ms) / frameDuration);
}

// Only the upper end is clamped. A frame before the start is left unchanged and reported as false.
bool AeTimelineInfo::ClampFrame(int &frame) const
{
    frame = std::min(frame, endFrame + extraFrames);
    return frame >= startFrame;
}

// Times must ascend. With beats at 1000 and 2000 ms valued 0 and 1, a time of 1250 gives 0.25.
// Outside the beats the first or last value holds, and the shorter of the two lists sets the
// count.
float AeTimelineInfo::BeatValueAt() const
{
    const size_t count = std::min(beatTimes.size(), beatValues.size());
    if (count == 0) {
        return 0.0f;
    }
    const float t = static_cast<float>(currentFrame) * frameDuration;
    if (t <= static_cast<float>(beatTimes[0])) {
        return beatValues[0];
    }
    for (size_t i = 1; i < count; ++i) {
        const float t1 = static_cast<float>(beatTimes[i]);
        if (t <= t1) {
            const float t0 = static_cast<float>(beatTimes[i - 1]);
            return beatValues[i - 1] + (t - t0) / (t1 - t0) * (beatValues[i] - beatValues[i - 1]);
        }
    }
    return beatValues[count - 1];
}

const AeSegment &AeTimelineInfo::FirstSegment() const
{
    static const AeSegment none;
    return segments.empty() ? none : segments.front();
}

// Picks from the segments between the first and the last, so at least three are needed. The index
// wraps around the order list: with three entries, index 4 uses entry 1. Entries count from the
// second segment, hence the added 1.
const AeSegment &AeTimelineInfo::SegmentAt(int index) const
{
    static const AeSegment none;
    if (segments.size() < 3 || segmentOrder.empty() || index < 0) {
        return none;
    }
    const size_t at = static_cast<size_t>(index) % segmentOrder.size();
    const size_t segment = static_cast<size_t>(segmentOrder[at]) + 1;
    return segment < segments.size() ? segments[segment] : none;
}

const AeSegment &AeTimelineInfo::LastSegment() const
{
    static const AeSegment none;
    return segments.empty() ? none : segments.back();
}

void AeTimelineInfo::RebuildSegmentOrder()
{
    buildOrderList(segmentOrder, static_cast<int>(segments.size()), 10);
}

// Appends entries until every slot has one, repeating the given pictures: two pictures and five
// slots add the first, second and first again. Does nothing when the list is empty or already long
// enough.
void AeTimelineInfo::FillPictureSlots(AssetReplacements &list) const
{
    const size_t r = list.size();
    const size_t num = pictureSlots > 0 ? static_cast<size_t>(pictureSlots) : 0;
    if (r >= num || r == 0) {
        return;
    }
    const bool oneMissing = num == r + 1;
    size_t b = 0;
    bool first = true;
    while (list.size() < num) {
        // When exactly one slot is missing, the second picture is repeated rather than the first;
        // the modulo falls back to the first if there is only one.
        const size_t source = (first && oneMissing) ? 1 % r : b;
        list.push_back({ pictureId(list.size()), list[source].newId });
        first = false;
        b = (b + 1) % r;
    }
}

void AeTimelineInfo::AssignRandomPictures(AssetReplacements &list, const std::string &avoid) const
{
    if (pictureCount <= 0) {
        return;
    }
    std::vector<std::string> used { avoid };
    for (AssetReplacement &entry : list) {
        if (!entry.newId.empty()) {
            continue;
        }
        std::string chosen;
        bool fresh = false;
        // Up to ten draws look for a picture not used yet; after that a repeat is accepted.
        for (int draw = 0; draw < 10 && !fresh; ++draw) {
            chosen = pictureId(static_cast<size_t>(std::rand() % pictureCount));
            fresh = std::find(used.begin(), used.end(), chosen) == used.end();
        }
        // A repeat may still not be the avoided picture, unless it is the only one. The count
        // check keeps this loop from running forever.
        while (!fresh && chosen == avoid && pictureCount > 1) {
            chosen = pictureId(static_cast<size_t>(std::rand() % pictureCount));
        }
        if (fresh) {
            used.push_back(chosen);
        }
        entry.newId = chosen;
    }
}

// Scales are relative to the design size, which must be set beforehand. A zero on either axis
// keeps that axis's earlier scale.
void AeTimelineInfo::SetOutputSize(int width, int height)
{
    if (width == outputWidth && height == outputHeight) {
        return;
    }
    if (width != 0 && designWidth != 0) {
        scaleX = static_cast<float>(width) / static_cast<float>(designWidth);
    }
    if (height != 0 && designHeight != 0) {
        scaleY = static_cast<float>(height) / static_cast<float>(designHeight);
    }
    outputWidth = width;
    outputHeight = height;
}

void AeTimelineInfo::SetColor(float r, float g, float b, float a)
{
    color[0] = r;
    color[1] = g;
    color[2] = b;
    color[3] = a;
}

void AeTimelineInfo::SetLyricsSex(int first, int second)
{
    lyricsSex1 = first;
    lyricsSex2 = second;
}

// Keeps rate and duration in step: 25 gives 40 ms. Zero or less changes nothing.
void AeTimelineInfo::SetFrameRate(int rate)
{
    if (rate <= 0) {
        return;
    }
    frameRate = rate;
    frameDuration = 1000.0f / static_cast<float>(rate);
}

// Until all sizes and a texture are known, the earlier crop scale stays in force. A 1280x720
// camera turned by 90 degrees counts as 720x1280; for a 720x720 crop the ratios are 1 and 1.78, so
// y is scaled by 1.78 and the length is 720.
void AeTimelineInfo::UpdateCameraCrop()
{
    if (camera.cropWidth == 0 || camera.cropHeight == 0 || camera.width == 0 || camera.height == 0
        || camera.texture == -1) {
        return;
    }
    const int q = static_cast<int>(camera.rotationDegrees / 90.0f) & 3;
    float w = static_cast<float>(camera.width);
    float h = static_cast<float>(camera.height);
    if (q % 2 == 1) {
        std::swap(w, h);
    }
    const float fx = w / static_cast<float>(camera.cropWidth);
    const float fy = h / static_cast<float>(camera.cropHeight);
    AeCameraCropScale scale;
    if (fx >= fy) {
        scale.x = fx / fy;
        scale.length = std::min(w / scale.x, h);
    } else {
        scale.y = fy / fx;
        scale.length = std::min(h / scale.y, w);
    }
    setCameraCropScale(scale);
}

void AeTimelineInfo::ApplyAutoSize()
{
    if (type != 8 || (targetWidth == designWidth && targetHeight == designHeight)
        || designWidth == 0 || designHeight == 0) {
        return;
    }
    // The larger ratio makes the result cover both sides: design 720x1280 with target 1080x1080
    // gives 1.5, so an output of 720x1280 becomes 1080x1920. It multiplies the current output, so
    // a second call would scale again.
    const float s = std::max(static_cast<float>(targetWidth) / static_cast<float>(designWidth),
                             static_cast<float>(targetHeight) / static_cast<float>(designHeight));
    outputWidth = static_cast<int>(static_cast<float>(outputWidth) * s);
    outputHeight = static_cast<int>(static_cast<float>(outputHeight) * s);
}

int lyricsLanguageFromName(const char *)
{
    return -1;
}

} // namespace AE_TL
