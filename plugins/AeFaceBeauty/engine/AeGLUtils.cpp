/*
 * Wraps the GL calls for building programs, managing textures and uploading pixels. createProgram
 * converts both shader texts, compiles them through loadShader and links them, releasing its
 * intermediate objects on the failure paths. Textures go from createTexture, which sets sampling
 * only, to uploadTexture, which allocates storage, and then to updateTexture for replacing
 * contents. Several helpers leave their texture bound or their unit active, so callers should not
 * count on earlier bindings.
 */
#include "engine/AeGLUtils.h"

#include "engine/AeFrameData.h"
#include "engine/AeLog.h"
#include "engine/AeShaderText.h"

#include <string>
#include <vector>

namespace AE_TL {

namespace {

const float kYuvBt601Video[9]
    = { 1.164f, 1.164f, 1.164f, 0.0f, -0.392f, 2.017f, 1.596f, -0.813f, 0.0f };
// Each group of three is one input's share of red, green and blue. For y 0.5, u - 0.5 = 0 and v -
// 0.5 = 0.2 this gives red 0.78, green about 0.358 and blue 0.5.
const float kYuvFullRange[9] = { 1.0f, 1.0f, 1.0f, 0.0f, -0.343f, 1.765f, 1.4f, -0.711f, 0.0f };
const float kYuvBt709Video[9]
    = { 1.164f, 1.164f, 1.164f, 0.0f, -0.213f, 2.112f, 1.793f, -0.533f, 0.0f };

std::string shaderInfoLog(GLuint shader)
{
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    if (length <= 0) {
        return std::string();
    }
    // The extra zeroed byte guarantees termination, and returning through a char pointer cuts the
    // string at the first null.
    std::vector<char> log(static_cast<size_t>(length) + 1, '\0');
    glGetShaderInfoLog(shader, length, nullptr, log.data());
    return log.data();
}

std::string programInfoLog(GLuint program)
{
    GLint length = 0;
    glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
    if (length <= 0) {
        return std::string();
    }
    std::vector<char> log(static_cast<size_t>(length) + 1, '\0');
    glGetProgramInfoLog(program, length, nullptr, log.data());
    return log.data();
}

} // namespace

bool clearGLErrors()
{
    if (glGetError() == GL_NO_ERROR) {
        return false;
    }
    // A lost context may report errors without end.
    for (int i = 0; i < 32 && glGetError() != GL_NO_ERROR; ++i) { }
    return true;
}

// Compiles the text as given, without conversion to desktop GLSL. The caller owns the returned
// shader; 0 means failure.
GLuint loadShader(GLenum type, const char *sourceText)
{
    if (sourceText == nullptr) {
        return 0;
    }
    const GLuint shader = glCreateShader(type);
    if (shader == 0) {
        for (GLenum error = glGetError(); error != GL_NO_ERROR; error = glGetError()) {
            outputLog("after %s() glError (0x%x)\n", "glCreateShader", error);
        }
        return 0;
    }
    glShaderSource(shader, 1, &sourceText, nullptr);
    glCompileShader(shader);
    GLint compiled = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (compiled == 0) {
        const std::string log = shaderInfoLog(shader);
        if (!log.empty()) {
            outputLog("loadShader error %s\n", log.c_str());
        }
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

GLuint createProgram(const char *vertexText, const char *fragmentText)
{
    if (vertexText == nullptr || fragmentText == nullptr) {
        return 0;
    }
    const std::string vertex = convertShaderToDesktop(vertexText, AeShaderStage::Vertex);
    const std::string fragment = convertShaderToDesktop(fragmentText, AeShaderStage::Fragment);
    const GLuint vs = loadShader(GL_VERTEX_SHADER, vertex.c_str());
    if (vs == 0) {
        return 0;
    }
    const GLuint fs = loadShader(GL_FRAGMENT_SHADER, fragment.c_str());
    if (fs == 0) {
        glDeleteShader(vs);
        return 0;
    }
    const GLuint program = glCreateProgram();
    if (program == 0) {
        glDeleteShader(vs);
        glDeleteShader(fs);
        return 0;
    }
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // Attached shaders are only flagged here: GL keeps them until the program goes, so deleting
    // the program later frees them as well.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint linked = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (linked != GL_TRUE) {
        const std::string log = programInfoLog(program);
        if (!log.empty()) {
            outputLog("createProgram error %s\n", log.c_str());
        }
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

bool isTextureName(GLuint texture)
{
    // GL recognises a generated name only once it has been bound, which createTexture does.
    return texture != 0 && texture != kAeNoTexture && glIsTexture(texture) == GL_TRUE;
}

bool clearColourIsTransparentBlack()
{
    // Starts at ones so that a query that writes nothing yields false.
    GLfloat colour[4] = { 1.0f, 1.0f, 1.0f, 1.0f };
    glGetFloatv(GL_COLOR_CLEAR_VALUE, colour);
    return colour[0] == 0.0f && colour[1] == 0.0f && colour[2] == 0.0f && colour[3] == 0.0f;
}

void createTexture(GLuint *texture)
{
    if (texture == nullptr) {
        return;
    }
    glGenTextures(1, texture);
    glBindTexture(GL_TEXTURE_2D, *texture);
    // The default minifying filter expects mipmaps; without this change a texture with a single
    // level would be incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

void deleteTexture(GLuint *texture)
{
    if (texture == nullptr || *texture == kAeNoTexture) {
        return;
    }
    glDeleteTextures(1, texture);
    *texture = kAeNoTexture;
}

void deleteProgram(GLuint *program)
{
    // Unlike deleteTexture, this needs a non-null pointer. The check keeps a stale name from
    // raising a GL error.
    if (*program != 0 && glIsProgram(*program)) {
        glDeleteProgram(*program);
    }
    *program = 0;
}

void bindTextureToUnit(int unit, GLuint texture, GLint samplerLocation)
{
    glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
    glBindTexture(GL_TEXTURE_2D, texture);
    // Sets the sampler on the program currently in use, so glUseProgram must come first. A
    // location of -1 is ignored by GL.
    glUniform1i(samplerLocation, unit);
}

void unbindTextureUnit(int unit)
{
    glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
    glBindTexture(GL_TEXTURE_2D, 0);
}

void updateTexture(GLuint texture, const void *pixels, int width, int height, GLenum format)
{
    glBindTexture(GL_TEXTURE_2D, texture);
    // Storage must already exist and be at least this large, since a sub-image update cannot
    // allocate or grow it.
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, format, GL_UNSIGNED_BYTE, pixels);
}

void uploadTexture(GLuint texture, const void *pixels, int width, int height, GLint internalFormat,
                   GLenum format)
{
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, internalFormat, width, height, 0, format, GL_UNSIGNED_BYTE,
                 pixels);
}

bool uploadFrameData(GLuint texture, const AeFrameData &frame)
{
    if (!frame.IsUsable()) {
        return false;
    }
    GLint alignment = 4;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    // Frame rows are packed. At width 3 a row is 12 bytes, but an alignment of 8 would make GL
    // step 16. The caller's setting is restored afterwards.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    uploadTexture(texture, frame.pixels, frame.width, frame.height, GL_RGBA, GL_RGBA);
    glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
    return true;
}

bool uploadFrameDataToCubeFace(int face, const AeFrameData &frame)
{
    if (!frame.IsUsable() || face < 0 || face > 5) {
        return false;
    }
    GLint alignment = 4;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // The six face targets have consecutive values, so the index is simply added. The cube map
    // must already be bound, and GL requires square faces.
    glTexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + static_cast<GLenum>(face), 0, GL_RGBA,
                 frame.width, frame.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, frame.pixels);
    glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
    return true;
}

// The result points to static constants, so it stays valid and must not be freed.
const float *getYUVMatrix(int colourSpace)
{
    switch (colourSpace) {
    case 1:
        return kYuvBt601Video;
    case 2:
        return kYuvFullRange;
    default:
        return kYuvBt709Video;
    }
}

} // namespace AE_TL
