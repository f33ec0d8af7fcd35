// The 3D model effect (row MODEL): textured OBJ meshes of an effect folder's "model.json"
// drawn on every face in a perspective view, at a depth from the face's width and turned
// with the head, optionally behind an invisible occluder mesh that only writes depth.
//
// Properties: 0 blend mode, 1 the folder (a prefix ending in a separator), then one int per
// model with an external texture (the GL texture it draws), last the face copy.
#pragma once

#include "effects/AeModelConfig.h"
#include "effects/AeModelPose.h"
#include "engine/AeBaseEffectGL.h"
#include "engine/AeGLUtils.h"

#include <memory>
#include <vector>

namespace AE_TL {

class AeModelEffect : public AeBaseEffectGL
{
public:
    explicit AeModelEffect(const std::string &effectId);
    ~AeModelEffect() override;

    // A new folder text loads its model.json: every model and the occluder are replaced.
    bool SetProperty(int index, const AePropData *value) override;
    // Builds the model program and the models' GL objects; models loaded later get theirs
    // at their first draw.
    bool InitializeGL(bool isOES, int width, int height) override;
    // Deletes every GL object of the effect; a pending GL error is logged and cleared and
    // keeps nothing alive.
    void ReleaseGL() override;
    void Render(uint32_t texture, uint32_t secondTexture, int texCoordSet, int reserved) override;
    bool NeedFaceInfo() override { return true; }

private:
    struct Model
    {
        AeModelEntry entry;
        std::vector<float> positions; // 9 floats per triangle
        std::vector<float> texCoords; // 6 floats per triangle
        GLuint texture = kAeNoTexture;
        GLuint positionBuffer = 0;
        GLuint texCoordBuffer = 0;
        bool hasGL = false;
    };

    void Load();
    void CreateGL(Model &model);
    void DeleteGL(Model &model);
    void DeleteRetired();
    void DrawFace(const AeModelPose &pose);
    GLuint ModelTexture(const Model &model) const;

    std::string m_folder; // property 1
    std::vector<std::unique_ptr<Model>> m_models;
    // Models replaced by a load, whose GL objects go on the GL thread's next turn.
    std::vector<std::unique_ptr<Model>> m_retired;
    std::vector<float> m_occluder; // 9 floats per triangle
    GLuint m_occluderBuffer = 0;
    bool m_oneFace = false;
    int32_t m_showInput = 1;
    int32_t m_slots[kAeModelSlots];
    AeFaceDetectInfo m_face;
    AeMatrix4 m_projection;

    GLuint m_modelProgram = 0;
    GLint m_uModelMatrix = -1;
    GLint m_aModelPosition = -1;
    GLint m_aModelTexCoord = -1;
    GLint m_uModelTexture = -1;
    GLint m_uOnlyDepth = -1;
};

} // namespace AE_TL
