// The assets of one timeline by id: builds them from a template's "assets" array with the
// user's pictures, writes them back, names new ones and serves their textures.
#pragma once

#include "timeline/AeAsset.h"
#include "timeline/AeTimelineInfo.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace AE_TL {

// One user picture or clip handed in by the host (16 bytes across the interface).
struct AeClipInfo
{
    int32_t start;
    int32_t end;
    int32_t kind; // 0: take the kind from the path
    uint8_t audio;
    uint8_t padding[3];
};
static_assert(sizeof(AeClipInfo) == 16, "clip record is 16 bytes");

class AeAssetMgr
{
public:
    explicit AeAssetMgr(AeTimelineInfo *info);
    virtual ~AeAssetMgr();
    AeAssetMgr(const AeAssetMgr &) = delete;
    AeAssetMgr &operator=(const AeAssetMgr &) = delete;

    virtual void Clear();
    virtual void ReleaseGL();

    // userPictures: paths separated by ";" or null; clips: one record per picture or null.
    AssetReplacements LoadAssets(const cJSON *templateFile, const char *userPictures,
                                 const AeClipInfo *clips);
    // saveFolder: the folder of the template file being written, where host-given files
    // are copied (see AeAsset::Save).
    void SaveAssets(cJSON *templateFile, const std::string &saveFolder = std::string()) const;
    std::string NewId(int kind, bool forEffect) const;
    // A second asset under an id already present is destroyed.
    void AddAsset(AeAsset *asset);
    AeAsset *FindAsset(const std::string &id) const;
    AeAsset *DetachAsset(const std::string &id);
    void RemoveAsset(const std::string &id);

    int GetTexture(const std::string &id, int localFrame, AeAssetFrame &out, int timelineFrame,
                   bool forceAllFrames);
    int GetAssetInfo(const std::string &id, int &width, int &height) const;
    std::string GetAssetPath(const std::string &id) const;
    const float *GetAssetBuffer(const std::string &id, int &byteCount) const;
    bool ReplaceAsset(const std::string &id, const std::string &path);
    void SetExternalTexture(const std::string &id, int texture, int width, int height,
                            uint8_t flag);
    void SetText(const std::string &id, const std::string &text, int value1, int value2);
    void SetRotation(const std::string &id, int quarterTurns);
    void NoteUse(const std::string &id, int firstFrame, int lastFrame);
    void Seek(const std::string &id, int64_t count, float factor);
    void SeekClip(const std::string &id, int64_t count, float factor);
    void AdjustDuration(const std::string &id, int frames, int atFrame);
    void Preload();
    void ClearPreloaded() { m_preloaded = false; }
    void ReleaseFrameTextures();
    void WakeAll();
    void SetSingleTexture(int mode) { m_singleTexture = mode; }

    const std::map<std::string, std::unique_ptr<AeAsset>> &Assets() const { return m_assets; }
    int PictureTextureCount() const { return m_pictureTextures; }
    void CountPictureTexture(int delta) { m_pictureTextures += delta; }
    void MarkFramesDirty() { m_framesDirty = true; }

private:
    int m_pictureTextures = 0;
    std::map<std::string, std::unique_ptr<AeAsset>> m_assets;
    AeTimelineInfo *m_info = nullptr;
    bool m_preloaded = false;
    bool m_framesDirty = false;
    int m_singleTexture = 0;
};

} // namespace AE_TL
