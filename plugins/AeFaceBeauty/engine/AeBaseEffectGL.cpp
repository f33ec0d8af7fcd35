/*
 * Runs one shader program over a four-vertex strip held in client memory. Render stores the
 * coordinate set, then calls BeginDraw, BindInputTexture, the draw, UnbindInputTexture and
 * EndDraw; derived effects hook in by overriding these steps. The program must be current before
 * uniforms are set, which is why binding follows BeginDraw. InitializeGL has to succeed before
 * Render draws anything, and ReleaseGL makes a later build possible.
 */
#include "engine/AeBaseEffectGL.h"

#include "engine/AeGLUtils.h"
#include "engine/AeLog.h"
#include "engine/AeUtils.h"

namespace AE_TL {

const char *const kAeDefaultVertexShader = "attribute vec4 aPosition;\n"
                                           "attribute vec2 aTextureCoord;\n"
                                           "varying lowp vec2 vTextureCoord;\n"
                                           "void main()\n"
                                           "{\n"
                                           "    gl_Position = aPosition;\n"
                                           "    vTextureCoord = aTextureCoord;\n"
                                           "}\n";

const char *const kAeDefaultFragmentShader
    = "precision highp float;\n"
      "varying highp vec2 vTextureCoord;\n"
      "uniform sampler2D uTexture;\n"
      "void main()\n"
      "{\n"
      "    gl_FragColor = texture2D(uTexture, vTextureCoord);\n"
      "}\n";

namespace {

const float kQuadPositions[8] = { -1.0f, -1.0f, 1.0f, -1.0f, -1.0f, 1.0f, 1.0f, 1.0f };

// Each row pairs with the vertices of kQuadPositions in order: the first vertex (-1,-1) reads
// (0,1) in set 0, (1,1) in set 1, (0,0) in set 2 and (1,0) in set 3.
const float kTexCoordSets[4][8] = {
    { 0.0f, 1.0f, 1.0f, 1.0f, 0.0f, 0.0f, 1.0f, 0.0f },
    { 1.0f, 1.0f, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f },
    { 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f },
    { 1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 1.0f },
};

const char *const kOesExtensionLine = "#extension GL_OES_EGL_image_external : require\n";

} // namespace

bool AeBaseEffectGL::GLUsable()
{
    // glGetString answers null without a current context, and the GLEW entry points are null until
    // loaded.
    return glGetString(GL_VERSION) != nullptr && glIsProgram != nullptr
        && glDeleteProgram != nullptr;
}

void enableVertexArray(GLint location, const float *pairs)
{
    if (location < 0) {
        return;
    }
    glVertexAttribPointer(static_cast<GLuint>(location), 2, GL_FLOAT, GL_FALSE, 0, pairs);
    glEnableVertexAttribArray(static_cast<GLuint>(location));
}

void disableVertexArray(GLint location)
{
    if (location >= 0) {
        glDisableVertexAttribArray(static_cast<GLuint>(location));
    }
}

AeBaseEffectGL::AeBaseEffectGL(const std::string &effectId)
    : AeBaseEffect(effectId)
    , m_vertexShader(kAeDefaultVertexShader)
    , m_fragmentShader(kAeDefaultFragmentShader)
{
    // Registered first, so the blend mode is property 0 of each derived effect and their own
    // properties start at 1.
    AddProperty(AePropInt, sizeof m_blendMode, &m_blendMode);
}

AeBaseEffectGL::~AeBaseEffectGL()
{
    if (m_initialised && GLUsable()) {
        AeBaseEffectGL::ReleaseGL();
    }
}

bool AeBaseEffectGL::InitializeGL(bool isOES, int width, int height)
{
    if (width <= 0 || height <= 0) {
        return false;
    }
    // Stored before the m_initialised test, so a call on a built effect still updates the size
    // that later draws read.
    m_width = static_cast<unsigned>(width);
    m_height = static_cast<unsigned>(height);
    m_isOES = isOES;
    if (m_initialised) {
        return false;
    }
    // The prefix test keeps a retry after a failed build from adding the line twice. The directive
    // goes in front because GLSL wants extensions before other code.
    if (isOES
        && m_fragmentShader.compare(0, std::char_traits<char>::length(kOesExtensionLine),
                                    kOesExtensionLine)
            != 0) {
        replaceAll(m_fragmentShader, "uniform sampler2D uTexture;",
                   "uniform samplerExternalOES uTexture;");
        m_fragmentShader = kOesExtensionLine + m_fragmentShader;
    }
    m_program = createProgram(m_vertexShader.c_str(), m_fragmentShader.c_str());
    if (m_program == 0) {
        return false;
    }
    m_aPositionLocation = glGetAttribLocation(m_program, "aPosition");
    m_aTextureCoordLocation = glGetAttribLocation(m_program, "aTextureCoord");
    m_uTextureLocation = glGetUniformLocation(m_program, "uTexture");
    // Locations belong to one linked program, so each build looks them up again; a name the
    // program does not use yields -1, which glUniform calls ignore.
    for (const UniformSlot &uniform : m_uniforms) {
        *uniform.location = glGetUniformLocation(m_program, uniform.name);
    }
    m_initialised = true;
    return true;
}

void AeBaseEffectGL::AddUniform(const char *name, GLint *location)
{
    // Only the pointers are kept: the name must outlive the effect, as a string literal does.
    m_uniforms.push_back(UniformSlot { name, location });
}

void AeBaseEffectGL::ReleaseGL()
{
    if (!m_initialised) {
        return;
    }
    if (clearGLErrors()) {
        outputLog("Error in AeBaseEffectGL::ReleaseGL() glGetError != GL_NO_ERROR\n");
    }
    deleteProgram(&m_program);
    m_initialised = false;
}

void AeBaseEffectGL::ApplyBlendFunc()
{
    if (m_blendMode == kBlendAdditive) {
        glBlendFunc(GL_ONE, GL_ONE);
    } else {
        // The source is taken as premultiplied: 0.5 at alpha 0.5 over 0.8 gives 0.5 + 0.8 * 0.5 =
        // 0.9. The additive mode ignores alpha.
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    }
}

void AeBaseEffectGL::SetTexCoordAttrib(int set, GLint location)
{
    if (location < 0) {
        return;
    }
    // Changes only the pointer: the array must already be enabled and no array buffer bound, as
    // after BeginDraw.
    glVertexAttribPointer(static_cast<GLuint>(location), 2, GL_FLOAT, GL_FALSE, 0,
                          TexCoordSet(set));
}

void AeBaseEffectGL::BeginDraw()
{
    BeginDrawWithQuad(kQuadPositions, TexCoordSet(m_texCoordSet));
}

void AeBaseEffectGL::BeginDrawWithQuad(const float *positions, const float *texCoords)
{
    if (m_drawTarget == AeDrawTarget::ClearedTransparent) {
        glDisable(GL_BLEND);
    } else {
        glEnable(GL_BLEND);
        ApplyBlendFunc();
    }
    glUseProgram(m_program);
    // The quad lives in client memory: no host buffer may stand in for it.
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &m_savedArrayBuffer);
    // With a buffer bound, GL would read the client pointers as offsets into it. The previous
    // binding sits in a member until EndDraw, so the calls must pair up and not nest on one
    // effect.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    enableVertexArray(m_aPositionLocation, positions);
    enableVertexArray(m_aTextureCoordLocation, texCoords);
}

void AeBaseEffectGL::EndDraw()
{
    disableVertexArray(m_aPositionLocation);
    disableVertexArray(m_aTextureCoordLocation);
    glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(m_savedArrayBuffer));
    // Blending and the program are reset to off and 0, not to what the host had; only the array
    // buffer binding is restored.
    glDisable(GL_BLEND);
    glUseProgram(0);
}

void AeBaseEffectGL::BindInputTexture(uint32_t texture, uint32_t secondTexture)
{
    (void)secondTexture;
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    glUniform1i(m_uTextureLocation, 0);
}

void AeBaseEffectGL::UnbindInputTexture()
{
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, 0);
}

void AeBaseEffectGL::Render(uint32_t texture, uint32_t secondTexture, int texCoordSet, int reserved)
{
    (void)reserved;
    if (!m_initialised) {
        return;
    }
    // Stored first because BeginDraw picks the coordinates from it and overrides of
    // BindInputTexture may read it.
    m_texCoordSet = texCoordSet;
    BeginDraw();
    BindInputTexture(texture, secondTexture);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    UnbindInputTexture();
    EndDraw();
}

const float *AeBaseEffectGL::QuadPositions()
{
    return kQuadPositions;
}

const float *AeBaseEffectGL::TexCoordSet(int set)
{
    return kTexCoordSets[(set >= 1 && set <= 3) ? set : 0];
}

} // namespace AE_TL
