// Sub-timelines and the sticker queue: sticker templates played one after another.
#include "engine/AeClock.h"
#include "engine/AeJson.h"
#include "engine/AeLog.h"
#include "engine/AeMutexLock.h"
#include "timeline/AeJsonText.h"
#include "timeline/AeTimeline.h"

namespace AE_TL {

// Holds the sub-timelines by slot and moves the sticker queue on. StepExtraTemplates works out how
// long the current sticker has played, drops it once it has outlasted its duration, starts the
// next queued folder, and answers whether an extra template has something to show. Setting a slot
// takes ownership of the timeline and lets go of the one held before.
void AeTimeline::SetSubTimeline(SubTimeline which, AeTimeline *timeline)
{
    m_subTimelines[static_cast<int>(which)].reset(timeline);
}

AeTimeline *AeTimeline::GetSubTimeline(SubTimeline which) const
{
    return m_subTimelines[static_cast<int>(which)].get();
}

bool AeTimeline::StepExtraTemplates(AeTimelineInfo *callerInfo, float frameDuration,
                                    int64_t &elapsed)
{
    AeMutexLock lock(m_timelineLock.get());
    AeTimeline *sticker = GetSubTimeline(SubTimeline::Sticker);
    elapsed = 0;
    if (sticker != nullptr) {
        // With a fixed step the time comes from counted frames, not the clock: counter 30 at 40 ms
        // gives 1200.
        if (callerInfo != nullptr && callerInfo->fixedStep != 0) {
            elapsed = static_cast<int64_t>(static_cast<float>(callerInfo->frameCounter)
                                           * frameDuration);
            ++callerInfo->frameCounter;
        } else if (sticker->m_queueStickers) {
            const int64_t now = getTickCountMs();
            // A negative start time means not started yet, so the clock begins at the first step.
            if (sticker->m_stickerStartTime < 0) {
                sticker->m_stickerStartTime = now;
            }
            elapsed = now - sticker->m_stickerStartTime;
        }
        if (sticker->Info() != nullptr && elapsed > sticker->Info()->DurationMs()) {
            // GL resources are released while the timeline still exists; emptying the slot ends
            // it, hence the pointer is cleared too.
            sticker->ReleaseGL();
            SetSubTimeline(SubTimeline::Sticker, nullptr);
            sticker = nullptr;
            if (!m_queuedStickerFolders.empty()) {
                const std::string folder = m_queuedStickerFolders.front();
                m_queuedStickerFolders.pop_front();
                if (SetStickerTemplate(folder, "template.json", true, true)) {
                    sticker = GetSubTimeline(SubTimeline::Sticker);
                    sticker->m_stickerStartTime = getTickCountMs();
                    elapsed = 0;
                }
            }
        }
    }
    const AeTimeline *music = GetSubTimeline(SubTimeline::Music);
    // A sticker with a layer that needs a face counts only while a face is detected.
    return GetSubTimeline(SubTimeline::Filter) != nullptr
        || (sticker != nullptr && sticker->HasAsset("pre_00")
            && (m_faceInfo.faceCount > 0 || !sticker->AnyLayerNeedsFace()))
        || GetSubTimeline(SubTimeline::Composite) != nullptr
        || (music != nullptr && music->HasAsset("pre_00"));
}

} // namespace AE_TL
