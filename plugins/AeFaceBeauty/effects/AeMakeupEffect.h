// Makeup (row MAKEUP): pictures laid onto each face through four region meshes (lips,
// brows, eye shadow, the whole face) built from its landmarks every frame.  Items come
// from makeup.json in the effect folder, from makeup text, or per region from makeup files
// the host names (SetMakeupItem).  An item blends normally (0), additively (16), or with
// any other value through a multiply layer: such items are drawn into an off-screen
// picture that a MULTIPLYBLEND of the effect's own multiplies over the input.
#pragma once

#include "effects/AeMakeupConfig.h"
#include "engine/AeBaseEffectGL.h"
#include "engine/AeFrameBuffer.h"
#include "engine/AeFrameData.h"

#include <memory>
#include <vector>

namespace AE_TL {

class AeBaseBlendEffect;

class AeMakeupEffect : public AeBaseEffectGL
{
public:
    static constexpr int MaxItems = 10;
    // Openness of the mouth from which lips items with status 2 show instead of status 1.
    static constexpr float MouthOpenFrom = 0.05f;

    explicit AeMakeupEffect(const std::string &effectId);
    ~AeMakeupEffect() override;

    bool NeedFaceInfo() override { return true; }
    // Property 1 set to another text loads the makeup again from it.
    bool SetProperty(int index, const AePropData *value) override;
    // Type 0..3 or -1 stores the path of a makeup file for that region (-1: one file for
    // all); a changed path reloads every item from the stored files.  Other types do
    // nothing.
    void SetMakeupItem(int makeupType, const char *config) override;
    // Every loaded item of the type gets the strength.
    void SetMakeupRatio(int makeupType, float ratio) override;
    bool IsMakeupEnable() override;
    bool InitializeGL(bool isOES, int width, int height) override;
    // Releases the program, the multiply layer and its blend, the buffers and every item
    // texture; a pending GL error is logged and cleared and keeps nothing alive.
    void ReleaseGL() override;
    void BindInputTexture(uint32_t texture, uint32_t secondTexture) override;
    void Render(uint32_t texture, uint32_t secondTexture, int texCoordSet, int reserved) override;

private:
    struct AeMakeupItem
    {
        AeMakeupItemConfig config;
        AeFrameDataPtr picture;
        GLuint texture = 0xFFFFFFFFu;
    };
    enum class Pass { Multiply, Direct };

    void LoadFromProperty();
    void LoadFromConfigFiles();
    // Drops the items (and their textures) and the per-item properties.
    void ResetItems();
    // Where the items were read, which decides how their picture names are found.
    enum class Source {
        HostFile, // beside the file, as given
        EffectFolder, // inside the folder only
        MakeupText, // full paths only: the text has no folder
    };
    void AddItems(const std::vector<AeMakeupItemConfig> &items, const std::string &folder,
                  Source source);
    void FinishLoading();
    void UploadPictures();
    void BuildFaceMeshes(int faces);
    void DrawItems(Pass pass, int faces);
    void DrawItem(const AeMakeupItem &item, int faces);
    void DrawRegion(const float *positions, int points, int region, GLuint indexBuffer,
                    int indexCount);
    void DeleteBuffers();

    std::string m_source; // property 1
    std::string m_loadedSource;
    float m_strength = 1.0f; // 2
    int32_t m_sourceMode = 1; // 3: 1 property 1 is a folder, otherwise makeup text
    float m_itemStrength[MaxItems];
    std::string m_configFiles[5]; // types 0..3, then -1
    std::vector<AeMakeupItem> m_items;
    bool m_loaded = false;
    AeFaceDetectInfo m_face;
    float m_measures[kAeMaxFaces * 7];
    std::vector<AeFacePoint> m_regions; // per face: lips, brows, eye shadow, face
    AeFrameBuffer m_layer;
    std::unique_ptr<AeBaseBlendEffect> m_multiply;
    GLint m_uAlpha = -1;
    GLuint m_positionBuffer = 0;
    GLuint m_texCoordBuffers[4] = {};
    GLuint m_indexBuffers[5] = {}; // lips open, lips closed, brows, eye shadow, face
};

} // namespace AE_TL
