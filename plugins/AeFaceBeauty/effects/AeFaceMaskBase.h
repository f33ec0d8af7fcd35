// What the face masks and the face cut-out share: the effect folder whose mask.json names
// the pictures (property 1, read again when it changes), the sequence clock (property 2),
// the pictures and the picker that deals them to faces, the effect's copy of the face
// block, and the three GL buffers of the mesh drawn per face (positions streamed, texture
// coordinates and triangles uploaded when a folder's layout is new).
#pragma once

#include "effects/AeFaceMaskPicker.h"
#include "effects/AeMaskConfig.h"
#include "effects/AeMaskPictures.h"
#include "engine/AeBaseEffectGL.h"

namespace AE_TL {

class AeFaceMaskBase : public AeBaseEffectGL
{
public:
    ~AeFaceMaskBase() override;

    bool NeedFaceInfo() override { return true; }
    // Property 1 set to another folder reads its mask.json.
    bool SetProperty(int index, const AePropData *value) override;
    // The base's initialisation and the three buffers; the layout goes up again.
    bool InitializeGL(bool isOES, int width, int height) override;
    // Deletes the program, buffers and pictures; a pending GL error is logged and cleared
    // first and keeps nothing alive.
    void ReleaseGL() override;

protected:
    // Registers properties 1 (folder) and 2 (clock); the effect adds its own, then the
    // face copy (m_face) last.
    AeFaceMaskBase(const std::string &effectId, AeMaskMesh mesh, AeMaskPictures::Frames frames);

    // After a folder's mask.json was read and taken.
    virtual void Configured() { }
    // The face block for this frame: copied, the pictures dealt to its faces, the clock
    // started; the number of faces (0..kAeMaxFaces).
    int TakeFaces();
    // The layout when it is new: texture coordinates (pairs) and the triangle list.
    void UploadLayout(const float *texCoords, int pairs, const uint16_t *indices, int count);
    // The cut-out mesh's layout and triangles from mask.json.
    void UploadCutoutLayout();
    // Binds buffer as the location's two-float attribute, filled with count pairs first
    // unless pairs is null.
    static void StreamPairs(GLint location, GLuint buffer, const void *pairs, int count);
    // A vertex shader that also hands the fragment its place on the target (vPos, 0..1),
    // for programs that read the input under the mesh.
    static const char *const kScreenPositionVertexShader;

    struct BufferBindings
    {
        GLint array = 0;
        GLint elements = 0;
    };
    static BufferBindings SaveBufferBindings();
    static void RestoreBufferBindings(const BufferBindings &bindings);

    std::string m_folder; // property 1
    int64_t m_clockMs = -1; // 2
    AeFaceDetectInfo m_face; // last
    AeMaskConfig m_config;
    bool m_configured = false;
    bool m_layoutDirty = true;
    AeMaskPictures m_pictures;
    AeFaceMaskPicker m_picker;
    GLuint m_positionBuffer = 0;
    GLuint m_texCoordBuffer = 0;
    GLuint m_indexBuffer = 0;

private:
    void Load();
    void DeleteBuffers();

    AeMaskMesh m_mesh;
    std::string m_loadedFolder;
};

} // namespace AE_TL
