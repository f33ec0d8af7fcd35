/*
 * Draws the face warp over an indexed triangle grid kept in three GL buffers. InitializeGL lets
 * the base class build the program and then fills the buffers for the current size; Render binds
 * them, sets up the input through BindInputTexture and draws the whole index list. The buffer
 * names, the recorded grid size and the index count are cleared together, so an index count of
 * zero means there is nothing to draw. Render saves the caller's buffer bindings and puts them
 * back.
 */
#include "effects/AeDistortVertexEffect.h"

namespace AE_TL {

AeDistortVertexEffect::AeDistortVertexEffect(const std::string &effectId)
    : AeDistortVertexEffect(effectId, AeDistortVariant::Vertex, "AeDistortVertexEffect")
{ }

AeDistortVertexEffect::AeDistortVertexEffect(const std::string &effectId, AeDistortVariant variant,
                                             const char *logName)
    : AeDistortEffect(effectId, variant, kMaxSlots, logName)
{ }

AeDistortVertexEffect::~AeDistortVertexEffect()
{
    // A null version string is taken as no current context, and a null glDeleteBuffers as GL entry
    // points that were not loaded, where the call would crash.
    if (m_positionBuffer != 0 && glDeleteBuffers != nullptr && glGetString(GL_VERSION) != nullptr) {
        DeleteBuffers();
    }
}

bool AeDistortVertexEffect::InitializeGL(bool isOES, int width, int height)
{
    const bool built = AeDistortEffect::InitializeGL(isOES, width, height);
    // The recorded grid size is zero at first and after a release, so the next initialisation with
    // a real size uploads again, even at the same dimensions.
    if (m_initialised && (width != m_gridWidth || height != m_gridHeight)) {
        UploadGrid();
    }
    return built;
}

void AeDistortVertexEffect::UploadGrid()
{
    const AeDistortGrid grid
        = AeDistortGrid::Build(static_cast<int>(m_width), static_cast<int>(m_height));
    m_gridWidth = static_cast<int>(m_width);
    m_gridHeight = static_cast<int>(m_height);
    m_indexCount = grid.indices.size();
    GLint savedArray = 0;
    GLint savedElements = 0;
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &savedArray);
    glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &savedElements);
    // The three names are created and deleted together, so the position buffer stands for all of
    // them. On a size change the names stay and glBufferData replaces their storage.
    if (m_positionBuffer == 0) {
        glGenBuffers(1, &m_positionBuffer);
        glGenBuffers(1, &m_texCoordBuffer);
        glGenBuffers(1, &m_indexBuffer);
    }
    glBindBuffer(GL_ARRAY_BUFFER, m_positionBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(grid.positions.size() * sizeof(float)),
                 grid.positions.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, m_texCoordBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(grid.texCoords.size() * sizeof(float)),
                 grid.texCoords.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_indexBuffer);
    // The indices are 32 bits wide, which has to match GL_UNSIGNED_INT in Render's draw call.
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(grid.indices.size() * sizeof(uint32_t)),
                 grid.indices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(savedArray));
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLuint>(savedElements));
}

void AeDistortVertexEffect::DeleteBuffers()
{
    for (GLuint *buffer : { &m_positionBuffer, &m_texCoordBuffer, &m_indexBuffer }) {
        if (*buffer != 0) {
            glDeleteBuffers(1, buffer);
            *buffer = 0;
        }
    }
    m_gridWidth = 0;
    m_gridHeight = 0;
    m_indexCount = 0;
}

void AeDistortVertexEffect::ReleaseGL()
{
    if (!m_initialised) {
        return;
    }
    DeleteBuffers();
    AeDistortEffect::ReleaseGL();
}

void AeDistortVertexEffect::Render(uint32_t texture, uint32_t secondTexture, int texCoordSet,
                                   int reserved)
{
    (void)reserved;
    if (!m_initialised || m_indexCount == 0) {
        return;
    }
    m_texCoordSet = texCoordSet;
    GLint savedArray = 0;
    GLint savedElements = 0;
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &savedArray);
    glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &savedElements);
    glEnable(GL_BLEND);
    // A source factor of GL_ONE takes the shader's colour as already multiplied by its alpha.
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(m_program);
    // A location of -1 means the linked program has no such attribute; cast to GLuint it would be
    // an invalid index.
    if (m_aTextureCoordLocation >= 0) {
        // glVertexAttribPointer records the buffer bound at that moment, so the bind must come
        // first; the null pointer is then an offset of zero into it.
        glBindBuffer(GL_ARRAY_BUFFER, m_texCoordBuffer);
        glVertexAttribPointer(static_cast<GLuint>(m_aTextureCoordLocation), 2, GL_FLOAT, GL_FALSE,
                              0, nullptr);
        glEnableVertexAttribArray(static_cast<GLuint>(m_aTextureCoordLocation));
    }
    if (m_aPositionLocation >= 0) {
        glBindBuffer(GL_ARRAY_BUFFER, m_positionBuffer);
        glVertexAttribPointer(static_cast<GLuint>(m_aPositionLocation), 2, GL_FLOAT, GL_FALSE, 0,
                              nullptr);
        glEnableVertexAttribArray(static_cast<GLuint>(m_aPositionLocation));
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_indexBuffer);
    // This call is virtual and derived classes set uniforms in it, so it has to follow
    // glUseProgram.
    BindInputTexture(texture, secondTexture);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(m_indexCount), GL_UNSIGNED_INT, nullptr);
    UnbindInputTexture();
    disableVertexArray(m_aPositionLocation);
    disableVertexArray(m_aTextureCoordLocation);
    glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(savedArray));
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLuint>(savedElements));
    // Blending and the program are switched off rather than restored, unlike the buffer bindings.
    glDisable(GL_BLEND);
    glUseProgram(0);
}

} // namespace AE_TL
