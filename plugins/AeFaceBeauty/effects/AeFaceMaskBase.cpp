/*
 * Turns an effect folder into pictures, a layout and a dealing order, and keeps the GL buffers
 * that a derived effect draws its meshes with. Setting the folder property runs Load, which hands
 * the configuration to the pictures and the picker. Each frame the derived effect calls TakeFaces,
 * uploads the layout while m_layoutDirty is set and streams the positions. Load and InitializeGL
 * set that flag and UploadLayout clears it, so folder and GL setup may come in either order.
 */
#include "effects/AeFaceMaskBase.h"

#include "effects/AeFaceMesh.h"
#include "engine/AeClock.h"

#include <algorithm>

namespace AE_TL {

// Clip coordinates -1, 0 and 1 become 0, 0.5 and 1.
const char *const AeFaceMaskBase::kScreenPositionVertexShader = R"(attribute vec4 aPosition;
attribute vec2 aTextureCoord;
varying vec2 vTextureCoord;
varying vec2 vPos;
void main()
{
    gl_Position = aPosition;
    vTextureCoord = aTextureCoord;
    vPos = (aPosition.xy + 1.0) * 0.5;
}
)";

AeFaceMaskBase::AeFaceMaskBase(const std::string &effectId, AeMaskMesh mesh,
                               AeMaskPictures::Frames frames)
    : AeBaseEffectGL(effectId)
    , m_pictures(frames)
    , m_mesh(mesh)
{
    m_detectFlag = 0x101;
    aeFaceInfoReset(m_face);
    AddProperty(AePropText, sizeof m_folder, &m_folder);
    AddProperty(AePropInt64, sizeof m_clockMs, &m_clockMs);
}

AeFaceMaskBase::~AeFaceMaskBase()
{
    if (m_indexBuffer != 0 && glDeleteBuffers != nullptr && glGetString(GL_VERSION) != nullptr) {
        DeleteBuffers();
    }
}

bool AeFaceMaskBase::SetProperty(int index, const AePropData *value)
{
    if (!AeBaseEffectGL::SetProperty(index, value)) {
        return false;
    }
    // The name is remembered before loading, so a folder whose file was refused is not read again
    // until a different one is set.
    if (index == 1 && m_folder != m_loadedFolder) {
        m_loadedFolder = m_folder;
        Load();
    }
    return true;
}

void AeFaceMaskBase::Load()
{
    AeMaskConfig config;
    if (!readMaskConfig(m_folder, m_mesh, config)) {
        // A refused file leaves nothing of an earlier one: nothing is drawn.
        m_configured = false;
        m_config = AeMaskConfig();
        m_pictures.Configure(m_folder, {});
        return;
    }
    // The configuration is taken over only after a successful read. It is moved, so the lines
    // below must use m_config and not the local.
    m_config = std::move(config);
    m_configured = true;
    // The layout is uploaded again on the next frame, so a folder set after InitializeGL
    // counts as well as one set before.
    m_layoutDirty = true;
    m_pictures.Configure(m_folder, m_config.pictures);
    m_picker.SetCount(int(m_config.pictures.size()));
    // Runs last, so an override finds the configuration, the pictures and the picker already up to
    // date.
    Configured();
}

bool AeFaceMaskBase::InitializeGL(bool isOES, int width, int height)
{
    if (!AeBaseEffectGL::InitializeGL(isOES, width, height)) {
        return false;
    }
    glGenBuffers(1, &m_positionBuffer);
    glGenBuffers(1, &m_texCoordBuffer);
    glGenBuffers(1, &m_indexBuffer);
    // The new buffers are empty, so the layout has to go up again even if the folder has not
    // changed.
    m_layoutDirty = true;
    return true;
}

void AeFaceMaskBase::DeleteBuffers()
{
    // Zeroing each name makes a second call harmless, for instance from the destructor after
    // ReleaseGL.
    for (GLuint *buffer : { &m_positionBuffer, &m_texCoordBuffer, &m_indexBuffer }) {
        if (*buffer != 0) {
            glDeleteBuffers(1, buffer);
            *buffer = 0;
        }
    }
    m_pictures.ReleaseGL();
}

void AeFaceMaskBase::ReleaseGL()
{
    if (!m_initialised) {
        return;
    }
    AeBaseEffectGL::ReleaseGL();
    DeleteBuffers();
}

int AeFaceMaskBase::TakeFaces()
{
    GetFaceInfo(&m_face);
    // Runs with no faces too: the picker tells returning faces from staying ones by the count of
    // the previous frame.
    m_picker.Update(m_face);
    // -1 means the clock has not started; the first frame sets it, and later frames keep that
    // start until the property is set again.
    if (m_clockMs == -1) {
        m_clockMs = getTickCountMs();
    }
    return std::clamp(m_face.faceCount, 0, kAeMaxFaces);
}

void AeFaceMaskBase::UploadLayout(const float *texCoords, int pairs, const uint16_t *indices,
                                  int count)
{
    // Does not test m_layoutDirty itself and leaves both buffers bound, so callers check the flag
    // and restore the bindings afterwards.
    glBindBuffer(GL_ARRAY_BUFFER, m_texCoordBuffer);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(sizeof(float)) * 2 * pairs, texCoords, GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(sizeof(uint16_t)) * count, indices,
                 GL_STATIC_DRAW);
    m_layoutDirty = false;
}

void AeFaceMaskBase::UploadCutoutLayout()
{
    UploadLayout(m_config.uvPoints.data(), AeFaceMesh::CutoutPoints, m_config.indices.data(),
                 int(m_config.indices.size()));
}

void AeFaceMaskBase::StreamPairs(GLint location, GLuint buffer, const void *pairs, int count)
{
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    // Null pairs reuse what the buffer already holds, as suits texture coordinates uploaded with
    // the layout. A location of -1, an attribute the program lacks, skips only the attribute
    // setup.
    if (pairs != nullptr) {
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(sizeof(float)) * 2 * count, pairs, GL_STREAM_DRAW);
    }
    if (location >= 0) {
        glVertexAttribPointer(static_cast<GLuint>(location), 2, GL_FLOAT, GL_FALSE, 0, nullptr);
        glEnableVertexAttribArray(static_cast<GLuint>(location));
    }
}

AeFaceMaskBase::BufferBindings AeFaceMaskBase::SaveBufferBindings()
{
    BufferBindings bindings;
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &bindings.array);
    glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &bindings.elements);
    return bindings;
}

void AeFaceMaskBase::RestoreBufferBindings(const BufferBindings &bindings)
{
    glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(bindings.array));
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLuint>(bindings.elements));
}

} // namespace AE_TL
