// Template files: loading one into the timeline, its layer list, and writing it back.
#include "engine/AeJson.h"
#include "engine/AeLog.h"
#include "engine/AeUtils.h"
#include "timeline/AeAssetMgr.h"
#include "timeline/AeCamera.h"
#include "timeline/AeEffect.h"
#include "timeline/AeJsonText.h"
#include "timeline/AeLayer.h"
#include "timeline/AeTimeline.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace AE_TL {

namespace {

// Turns a template document into timeline objects and back. LoadTemplate reads header, assets and
// effects for a top-level timeline, then the camera, and hands the layers to LoadLayers, which
// swaps asset ids, shifts times and inserts each layer. Assets come before layers because loading
// them yields the id replacements, which apply only to ids that start with "pic" or contain "tl".
// Serialize gathers the same sections in one cJSON tree and writes its text through replaceFile.
bool isReplaceable(const std::string &aid)
{
    return aid.compare(0, 3, "pic") == 0 || aid.find("tl") != std::string::npos;
}

// Writes the bytes to a new file beside path and puts it in path's place only once all of
// them are on disk: a failed write leaves the file that was there as it was.  errno tells
// why on false.
bool replaceFile(const std::string &path, const char *data, size_t length)
{
    std::string temporary = path + ".XXXXXX";
    // mkstemp fills in the six X in place. The file lies in the same directory as path, so the
    // rename below stays within one file system.
    const int fd = mkstemp(&temporary[0]);
    if (fd < 0) {
        return false;
    }
    struct stat existing
    {
    };
    // mkstemp creates the file for its owner only, so the old file's permission bits are carried
    // over, or 0644 when there was none.
    const mode_t mode = stat(path.c_str(), &existing) == 0 ? (existing.st_mode & 07777) : 0644;
    bool written = fchmod(fd, mode) == 0;
    for (size_t done = 0; written && done < length;) {
        // A write may take only part of the bytes: done moves on by what was taken, an interrupted
        // call is repeated, and any other failure or a 0 ends the loop.
        const ssize_t n = write(fd, data + done, length - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        written = n > 0;
        done += written ? static_cast<size_t>(n) : 0;
    }
    // Flushed before the rename, so that path does not come to name a file whose data is not on
    // disk yet.
    written = written && fsync(fd) == 0;
    const int closed = close(fd);
    written = written && closed == 0 && std::rename(temporary.c_str(), path.c_str()) == 0;
    if (!written) {
        // unlink may change errno, which Serialize reports, so the first reason is kept across it.
        const int reason = errno;
        unlink(temporary.c_str());
        errno = reason;
    }
    return written;
}

} // namespace

int64_t AeTimeline::LoadTemplate(const std::string &root, const char *file,
                                 const char *userPictures, bool isFile, bool scrambled,
                                 bool noCreate, const AeClipInfo *clipInfos, int trimFrames,
                                 int splitFrame)
{
    if (!EnsureInfo() || file == nullptr) {
        return 0;
    }
    AeTimelineInfo *info = m_info.get();
    info->root = root;
    // With isFile unset, the file argument is the template text itself.
    AeJsonText text
        = isFile ? AeJsonText::FromTemplateFile(root, file, scrambled) : AeJsonText::FromText(file);
    if (!text.Parsed()) {
        return 0;
    }
    const cJSON *document = text.Document();

    AssetReplacements replacements;
    int extra = 0;
    if (IsTopLevel()) {
        info->ReadTemplateHeader(document);
        info->noCreate = noCreate ? 1 : 0;
        info->owner = this;
        info->rootTimeline = Root();
        if (splitFrame > 0 && clipInfos != nullptr) {
            // The frames by which the first clip outlasts the trim: a clip of 4000 at 40 per frame
            // is 100 frames, and a trim of 60 leaves extra = 40. A shorter clip gives a negative
            // number and shortens the timeline.
            extra = static_cast<int>(static_cast<float>(clipInfos[0].end - clipInfos[0].start)
                                     / info->frameDuration)
                - trimFrames;
            if (extra != 0) {
                info->endFrame += extra;
                info->length += extra;
            }
        }
        info->assets->SetSingleTexture(m_creationArg);
        replacements = info->assets->LoadAssets(document, userPictures, clipInfos);
        if (info->type == 1) {
            info->FillPictureSlots(replacements);
        }
        const cJSON *effects = cJSON_GetObjectItem(document, "effects");
        if (cJSON_IsArray(effects)) {
            for (const cJSON *item = effects->child; item != nullptr; item = item->next) {
                auto *effect = new AeEffect;
                // An effect that cannot be read is dropped and the rest still load.
                if (!effect->FromJson(item, info)) {
                    delete effect;
                    continue;
                }
                m_effects.push_back(effect);
            }
        }
    }
    const cJSON *cam = cJSON_GetObjectItem(document, "cam");
    if (cam != nullptr) {
        auto camera = std::make_unique<AeCamera>();
        camera->FromJson(cam);
        m_camera = std::move(camera);
    }
    const size_t layersBefore = m_layers.size();
    const cJSON *layers = cJSON_GetObjectItem(document, "layers");
    if (layers != nullptr) {
        LoadLayers(layers, replacements, info, true, true, 0, true, true, extra, splitFrame, 0);
    }
    // A load with exactly one replacement is noted as a segment; LoadLayers later uses its layer
    // count and end frame to place further layers.
    if (replacements.size() == 1) {
        m_placedSegments.push_back({ replacements.front().newId,
                                     static_cast<int>(m_layers.size() - layersBefore),
                                     info->endFrame });
    }
    if (IsTopLevel()) {
        info->ApplyAutoSize();
    }
    return info->DurationMs();
}

bool AeTimeline::LoadLayers(const cJSON *layers, const AssetReplacements &replacements,
                            AeTimelineInfo *info, bool readLayer, bool keepTimes, int segmentStart,
                            bool alignToEnd, bool append, int extraFrames, int splitFrame,
                            int overlap)
{
    bool replaced = false;
    if (!cJSON_IsArray(layers)) {
        return false;
    }
    // The timeline's own info comes first; the one passed in serves only when there is none.
    const int endFrame = m_info ? m_info->endFrame : (info != nullptr ? info->endFrame : 0);
    // The segments' layers follow the watermark when there is one.
    const size_t insertBase
        = (m_placedSegments.empty() ? 0 : static_cast<size_t>(m_placedSegments.back().layersAdded))
        + (m_watermarkLayerIndex >= 0 ? static_cast<size_t>(m_watermarkLayerIndex) + 1 : 0);
    // Used when not appending: a watermark at index 0 and a last segment of 3 layers give
    // insertBase 4, so new layers go in at 4, 5, 6 in document order.
    size_t inserted = 0;
    for (const cJSON *item = layers->child; item != nullptr; item = item->next) {
        // An entry of type 13 is no layer: it puts a new camera in place and adds nothing to the
        // list.
        if (jsonGetInt(item, "ty", 2) == 13) {
            m_camera = std::make_unique<AeCamera>();
            continue;
        }
        auto *layer = new AeLayer(info, this);
        if (readLayer) {
            layer->FromJson(item);
        }
        // Kept from before the swap, because the "pic" test further down must see the template's
        // id and not its replacement.
        const std::string readId = layer->AssetId();
        if (isReplaceable(readId)) {
            for (const AssetReplacement &replacement : replacements) {
                if (replacement.oldId == readId && !replacement.newId.empty()) {
                    layer->SetAssetId(replacement.newId);
                    replaced = true;
                }
            }
        }
        if (extraFrames != 0) {
            // With a split at 50 and 40 extra frames, a layer from 30 to 80 is adjusted by 40 from
            // its local frame 20, and one starting at 60 moves to 100. Layers that end before the
            // split stay as they are.
            if (layer->StartFrame() < splitFrame && layer->EndFrame() >= splitFrame) {
                layer->AdjustDuration(extraFrames, splitFrame - layer->StartFrame());
            } else if (layer->StartFrame() >= splitFrame) {
                layer->MoveBy(extraFrames);
            }
        }
        if (!keepTimes) {
            // At end frame 300 with segment start 0, an overlap of 10 moves the layer by 290;
            // without alignment, a last segment noted at 120 frames gives 180.
            if (alignToEnd) {
                layer->MoveBy(endFrame + segmentStart - overlap);
            } else if (!m_placedSegments.empty()) {
                layer->MoveBy(endFrame + segmentStart - m_placedSegments.back().frames);
            }
        }
        const size_t position = append ? m_layers.size() : insertBase + inserted;
        // The layer just before one with a matte is made offscreen, so that its Render answers a
        // texture instead of drawing into the bound target.
        if (layer->Matte() != 0 && position > 0 && position <= m_layers.size()) {
            m_layers[position - 1]->SetOffscreen(true);
        }
        // Noted only after the split and segment shifts, so the range is the final one.
        if (readId.compare(0, 3, "pic") == 0 && info != nullptr) {
            info->assets->NoteUse(layer->AssetId(), layer->StartFrame(), layer->EndFrame());
        }
        InsertLayerAt(position, layer);
        ++inserted;
    }
    return replaced;
}

// With the watermark at index 0, position 0 becomes 1, so m_watermarkLayerIndex stays valid. A
// position past the end appends.
void AeTimeline::InsertLayerAt(size_t position, AeLayer *layer)
{
    // The watermark stays in its place in front: the render loop draws the first layer last,
    // over everything, and removing the watermark takes that layer.
    if (m_watermarkLayerIndex >= 0 && position <= static_cast<size_t>(m_watermarkLayerIndex)) {
        position = static_cast<size_t>(m_watermarkLayerIndex) + 1;
    }
    if (position > m_layers.size()) {
        position = m_layers.size();
    }
    m_layers.insert(m_layers.begin() + static_cast<std::ptrdiff_t>(position), layer);
}

void AeTimeline::Serialize(const std::string &path, bool scramble) const
{
    if (!m_info) {
        return;
    }
    cJSON *object = cJSON_CreateObject();
    if (object == nullptr) {
        return;
    }
    if (IsTopLevel()) {
        m_info->WriteTemplateHeader(object);
        // Files the host gave are copied beside the template file.
        const size_t slash = path.find_last_of('/');
        // A path such as "out/a.json" gives "out/", a bare file name "./".
        m_info->assets->SaveAssets(object,
                                   slash == std::string::npos ? "./" : path.substr(0, slash + 1));
        cJSON *effects = cJSON_CreateArray();
        if (effects != nullptr) {
            for (const AeEffect *effect : m_effects) {
                effect->ToJson(effects);
            }
            // The array now belongs to the object, so the one cJSON_Delete below frees it too.
            cJSON_AddItemToObject(object, "effects", effects);
        }
    }
    if (m_camera) {
        cJSON *cam = cJSON_CreateObject();
        if (cam != nullptr) {
            m_camera->ToJson(cam);
            cJSON_AddItemToObject(object, "cam", cam);
        }
    }
    SaveLayers(object);
    char *printed = cJSON_Print(object);
    cJSON_Delete(object);
    if (printed == nullptr) {
        return;
    }
    // Measured before scrambling, while the buffer is still zero-terminated text; replaceFile goes
    // by this length.
    const size_t length = std::strlen(printed);
    if (scramble) {
        scrambleTemplate(reinterpret_cast<unsigned char *>(printed), static_cast<int64_t>(length));
    }
    if (!replaceFile(path, printed, length)) {
        outputLog("template not written to %.200s: %s\n", path.c_str(), std::strerror(errno));
    }
    // The printed text is a buffer of its own that outlives the deleted tree, so it is freed here
    // whether or not the write succeeded.
    std::free(printed);
}

} // namespace AE_TL
