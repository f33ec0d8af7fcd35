// The face cut-out (row SEGFACE): each face's region of the input, cut out through the
// 219-point cut-out mesh with the triangles of mask.json and the alpha of its first
// picture (a still or a sequence played by the clock property).  Nothing else is drawn.
#pragma once

#include "effects/AeFaceMaskPicker.h"
#include "effects/AeMaskConfig.h"
#include "effects/AeMaskPictures.h"
#include "engine/AeBaseEffectGL.h"

namespace AE_TL {

class AeSegFaceEffect : public AeBaseEffectGL
{
public:
    explicit AeSegFaceEffect(const std::string &effectId);
    ~AeSegFaceEffect() override;
    static AeEffectInterface *Create(const std::string &effectId);

    bool NeedFaceInfo() override { return true; }
    // Property 1 set to another folder reads its mask.json.
    bool SetProperty(int index, const AePropData *value) override;
    bool InitializeGL(bool isOES, int width, int height) override;
    // Deletes the program, buffers and pictures; a pending GL error is logged and cleared
    // and keeps nothing alive.
    void ReleaseGL() override;
    void Render(uint32_t texture, uint32_t secondTexture, int texCoordSet, int reserved) override;

private:
    void Load();
    void DeleteGL();

    std::string m_folder; // property 1
    std::string m_loadedFolder;
    int64_t m_clockMs = -1; // 2
    float m_unused = 1.0f; // 3
    int32_t m_singleFace = 0; // 4: 1 cuts out the first face only
    AeFaceDetectInfo m_face; // 5
    AeMaskConfig m_config;
    bool m_configured = false;
    bool m_layoutDirty = true;
    AeMaskPictures m_pictures;
    AeFaceMaskPicker m_picker;
    GLint m_uTexture2 = -1;
    GLuint m_positionBuffer = 0;
    GLuint m_texCoordBuffer = 0;
    GLuint m_indexBuffer = 0;
};

} // namespace AE_TL
