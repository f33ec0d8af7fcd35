// Timelines put together from several template files: segment chains (one segment per user
// picture), picture templates and template groups switched on strong beats.
#include "effects/AeEffectGuids.h"
#include "engine/AeEffectInterface.h"
#include "engine/AeJson.h"
#include "engine/AeLog.h"
#include "engine/AeUtils.h"
#include "timeline/AeAssetMgr.h"
#include "timeline/AeEffect.h"
#include "timeline/AeJsonText.h"
#include "timeline/AeLayer.h"
#include "timeline/AeLayerGroup.h"
#include "timeline/AeTimeline.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace AE_TL {

namespace {

// Milliseconds per frame at 24 frames a second (1000 / 24). LoadTemplateGroup converts beat times
// with it and also stores it as the timeline's frame duration, so it has to agree with the
// frameRate of 24 set there.
constexpr float kGroupFrameDuration = 41.666668f;

// RenameSlots looks for each of these names followed by "_00". A longer name added here must still
// fit its 32-byte buffer together with the underscore and the number.
const char *const kSlotBases[]
    = { "img_bq", "img_ys", "txt_xq", "txt_rq", "txt_mr", "txt_gm", "txt_gs", "txt_fby" };

// The pointer goes into the vector's own string, so it holds only while the vector is alive and
// unchanged. An index outside the list gives null, which is how an empty picture list reaches the
// loaders.
const char *pictureAt(const std::vector<std::string> &pictures, int index)
{
    return index >= 0 && static_cast<size_t>(index) < pictures.size()
        ? pictures[static_cast<size_t>(index)].c_str()
        : nullptr;
}

// The index is not checked, because the array comes without a length: a caller that passes clips
// must supply a record for each index it uses.
const AeClipInfo *clipAt(const AeClipInfo *clips, int index)
{
    return clips != nullptr ? &clips[index] : nullptr;
}

// A group effect over one document's layers from startFrame on; null when the catalogue
// has no group.
AeEffect *makeGroup(const cJSON *document, int startFrame, AeTimelineInfo *info)
{
    AeEffect *effect = AeEffect::CreateFromGuid(kGuidEffectGroup, 1);
    if (effect == nullptr) {
        outputLog("template group not built: no effect group in the catalogue\n");
        return nullptr;
    }
    // Only an instance that is a layer group can take the layers; for another kind the effect is
    // still returned, with its range but without layers.
    if (auto *group = dynamic_cast<AeLayerGroup *>(effect->Instance())) {
        group->SetBeatDriven(true);
        group->SetInfo(info);
        group->LoadLayers(document);
    }
    // The end of -1 is a placeholder. LoadTemplateGroup writes the real end at the next switch or
    // after its beat loop.
    effect->SetRange(startFrame, -1);
    return effect;
}

} // namespace

// Gives how many frames a segment must grow, or shrink when negative, to match its clip. With 40
// ms frames, a clip from 0 to 3000 is 75 frames, so a duration of 60 gives 15; a clip from 0 to
// 2000 gives -10. Without clips the segment keeps its own length.
int AeTimeline::ClipExtraFrames(const AeClipInfo *clips, int index, int duration,
                                float frameDuration)
{
    if (clips == nullptr) {
        return 0;
    }
    const AeClipInfo &clip = clips[index];
    return static_cast<int>(static_cast<float>(clip.end - clip.start) / frameDuration) - duration;
}

// Works on the raw text before it is parsed, so a slot name changes wherever it occurs. With index
// 3, "img_bq_00" becomes "img_bq_03"; index 0 keeps the names as they are.
void AeTimeline::RenameSlots(std::string &json, int index)
{
    if (index == 0) {
        return;
    }
    for (const char *base : kSlotBases) {
        char renamed[32];
        std::snprintf(renamed, sizeof renamed, "%s_%02d", base, index);
        replaceAll(json, std::string(base) + "_00", renamed);
    }
}

// For type 0 the first call opens with LoadTemplate and chains the other pictures through
// AppendSegment, while a call that finds placed segments only appends. Types 1 and 5 load one
// template with the whole list. The result is the timeline's duration, or 0 without info.
int64_t AeTimeline::InsertIndex(const char *userPictures, const AeClipInfo *clips)
{
    if (!m_info) {
        return 0;
    }
    AeTimelineInfo *info = m_info.get();
    const std::vector<std::string> pictures
        = userPictures != nullptr ? splitString(userPictures, ";") : std::vector<std::string>();
    const int n = static_cast<int>(pictures.size());
    const float frame = info->frameDuration;
    const bool decode = info->decode;
    // The three numbers are separate because they can differ: picture picks the image, index
    // numbers the slots and record picks the clip. With extra false the segment keeps its own
    // length and gets no split, offset or clip.
    auto append = [&](const AeSegment &segment, int picture, int index, int record, bool extra) {
        AppendSegment(segment.name.c_str(), pictureAt(pictures, picture), true, false, true, decode,
                      segment.endFlag == 1, index,
                      extra ? ClipExtraFrames(clips, record, segment.duration, frame) : 0,
                      extra ? segment.split : 0, extra ? segment.offset : 0,
                      extra ? clipAt(clips, record) : nullptr);
    };
    if (info->type == 0) {
        info->pictureCount = n;
        if (m_placedSegments.empty()) {
            const AeSegment first = info->FirstSegment();
            LoadTemplate(info->root, first.name.c_str(), pictureAt(pictures, 0), true, decode,
                         false, clips, first.duration, first.split);
            // With n = 4, the opening template has P[0], this loop puts P[1] and P[2] into
            // SegmentAt(0) and SegmentAt(1), and the last segment takes P[3]. With one or two
            // pictures the loop does not run.
            for (int k = 1; k <= n - 2; ++k) {
                append(info->SegmentAt(k - 1), k, k, k, true);
            }
            if (n > 1) {
                append(info->LastSegment(), n - 1, n - 1, n - 1, true);
            }
        } else if (n == 1) {
            append(info->LastSegment(), 0, 0, 0, false);
        } else if (n >= 2) {
            // A continuation places P[0] to P[n-3] in middle segments and P[n-1] last;
            // P[n-2] is not placed.
            for (int k = 1; k <= n - 2; ++k) {
                append(info->SegmentAt(k), k - 1, k, k - 1, true);
            }
            append(info->LastSegment(), n - 1, n - 1, n - 1, true);
        }
    } else if (info->type == 1 || info->type == 5) {
        const AeSegment first = info->FirstSegment();
        LoadTemplate(info->root, first.name.c_str(), userPictures, true, decode, false, clips, 0,
                     0);
        info->assets->ClearPreloaded();
    }
    info->pictureCount = 0;
    return info->DurationMs();
}

// Nothing on the timeline changes until the text has parsed, so a return of 0 from the early exits
// leaves it as it was. After that assets load first, then layers, and finally the placement record
// and the length are brought up to date.
int64_t AeTimeline::AppendSegment(const char *file, const char *userPicture, bool isFile,
                                  bool keepTimes, bool alignToEnd, bool decode, bool append,
                                  int index, int extraFrames, int split, int offset,
                                  const AeClipInfo *clip)
{
    if (!m_info || file == nullptr) {
        return 0;
    }
    AeTimelineInfo *info = m_info.get();
    AeJsonText text;
    if (isFile) {
        text = AeJsonText::FromTemplateFile(
            info->root, file, decode, [](std::string &json, int k) { RenameSlots(json, k); },
            index);
    } else {
        std::string json(file);
        RenameSlots(json, index);
        text = AeJsonText::FromText(json.c_str());
    }
    if (!text.Parsed()) {
        return 0;
    }
    const cJSON *document = text.Document();
    const int sf = jsonGetInt(document, "sf", 0);
    // The frames this segment adds: an "ef" of 100 with 15 extra frames and an offset of 10 gives
    // 105.
    const int m = jsonGetInt(document, "ef", 0) + extraFrames - offset;
    // Assets come before layers because LoadLayers needs the replacements made here.
    AssetReplacements replacements = info->assets->LoadAssets(document, userPicture, clip);
    const size_t before = m_layers.size();
    const cJSON *layers = cJSON_GetObjectItem(document, "layers");
    if (layers != nullptr) {
        LoadLayers(layers, replacements, info, true, keepTimes, sf, alignToEnd, append, extraFrames,
                   split, offset);
    }
    const int added = static_cast<int>(m_layers.size() - before);
    if (m_topLayerIndex != -1) {
        m_topLayerIndex = static_cast<int>(m_layers.size()) - 1;
    }
    // Must run before the new record is pushed, since back() has to be the previous segment: its
    // layer count says how many layers at the front of the list move by m frames. InsertIndex
    // passes alignToEnd as true and so skips this.
    if (!alignToEnd && !m_placedSegments.empty()) {
        const int count = m_placedSegments.back().layersAdded;
        for (int i = 0; i < count && static_cast<size_t>(i) < m_layers.size(); ++i) {
            m_layers[static_cast<size_t>(i)]->MoveBy(m);
        }
    }
    // Only a segment that replaced exactly one asset is recorded. InsertIndex reads an empty list
    // as a timeline not yet started.
    if (replacements.size() == 1) {
        m_placedSegments.push_back({ replacements.front().newId, added, m });
    }
    // End and length grow by the same amount, so their difference, the start frame, stays put.
    if (!keepTimes) {
        info->endFrame += m;
        info->length += m;
    }
    return info->DurationMs();
}

// Covers the beat track with one group effect after another, each showing a randomly chosen
// template. The beats must be loaded beforehand, because without beat times it returns at once.
void AeTimeline::LoadTemplateGroup()
{
    if (!m_info || m_info->beatTimes.empty()) {
        return;
    }
    AeTimelineInfo *info = m_info.get();
    std::vector<AeJsonText> documents;
    for (const std::string &name : info->groupFiles) {
        AeJsonText text = AeJsonText::FromTemplateFile(info->root, name, true);
        if (!text.Parsed()) {
            continue;
        }
        const cJSON *assets = cJSON_GetObjectItem(text.Document(), "assets");
        if (cJSON_IsArray(assets)) {
            for (const cJSON *entry = assets->child; entry != nullptr; entry = entry->next) {
                auto asset = std::make_unique<AeAsset>(info);
                AssetReplacements unused;
                asset->Load(entry, unused, std::string());
                // The asset with id "pic_00" is not handed over and is freed with its unique_ptr;
                // release() passes the others to the asset manager.
                if (asset->id != "pic_00") {
                    info->assets->AddAsset(asset.release());
                }
            }
        }
        // The parsed texts are kept until the end of the method, as each switch below builds a
        // group from one of them again.
        documents.push_back(std::move(text));
    }
    // The timing is rewritten even when no document parsed. A beatHeader of 10010 gives 240
    // frames, the fraction being cut off.
    info->startFrame = 0;
    info->endFrame = info->length
        = static_cast<int>(static_cast<float>(info->beatHeader) / kGroupFrameDuration);
    info->frameRate = 24;
    info->frameDuration = kGroupFrameDuration;
    if (documents.empty()) {
        return;
    }
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    const int count = static_cast<int>(documents.size());
    int current = std::rand() % count;
    AeEffect *group = makeGroup(documents[static_cast<size_t>(current)].Document(), 0, info);
    if (group == nullptr) {
        return;
    }
    m_effects.push_back(group);
    int sinceSwitch = 0;
    const size_t beats = info->beatTimes.size();
    for (size_t j = 0; j < beats; ++j) {
        // Adding 1.2 before the cut puts the switch just after the beat: 1000 ms is frame 24 and
        // gives 25, while 1040 ms is 24.96 and gives 26.
        const int beatFrame
            = static_cast<int>(static_cast<float>(info->beatTimes[j]) / kGroupFrameDuration + 1.2f);
        const bool strong = j < info->beatFlags.size() && info->beatFlags[j];
        // The counter holds the beats since the last switch, so the eleventh beat is the earliest
        // that can switch, and later switches are at least ten beats apart. A beat without a flag
        // counts as weak.
        if (sinceSwitch > 9 && strong) {
            // Ends one frame before the next group starts, so the two never overlap. If the loop
            // breaks below, the final SetRange extends this group to the end instead.
            group->SetRange(group->StartFrame(), beatFrame - 1);
            if (j + 1 == beats) {
                break;
            }
            int next = std::rand() % count;
            // Draws again until the template differs from the current one. The count check keeps a
            // single template from looping forever.
            while (count > 1 && next == current) {
                next = std::rand() % count;
            }
            current = next;
            AeEffect *following
                = makeGroup(documents[static_cast<size_t>(current)].Document(), beatFrame, info);
            if (following == nullptr) {
                break;
            }
            group = following;
            m_effects.push_back(group);
            sinceSwitch = 0;
        }
        ++sinceSwitch;
    }
    group->SetRange(group->StartFrame(), info->endFrame);
}

} // namespace AE_TL
