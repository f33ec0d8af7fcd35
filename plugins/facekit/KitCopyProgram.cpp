/*
 * Builds a small textured-quad program from GLSL ES sources and uses it to draw a texture into the
 * bound framebuffer, with an optional read-back into client memory. The sources pass through a
 * desktop conversion, then compile and link. build stores the program and its locations,
 * drawTexture uses them, and release clears them. All GL work except the early exits needs the
 * context that owns the program to be current.
 */
#include "KitCopyProgram.h"

#include "engine/AeShaderText.h"

#include <GL/glew.h>

#include <cstdio>
#include <vector>

namespace {

// Shaders and programs have separate query functions, so the caller has to say which kind of
// object it passes.
void readInfoLog(GLuint object, bool isProgram)
{
    GLint length = 0;
    if (isProgram)
        glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    else
        glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    if (length <= 0)
        return;
    // Read and dropped: the console messages of buildProgram say which stage failed.
    std::vector<char> log(size_t(length) + 1, '\0');
    if (isProgram)
        glGetProgramInfoLog(object, length, nullptr, log.data());
    else
        glGetShaderInfoLog(object, length, nullptr, log.data());
}

} // namespace

// The attribute names here must stay the same as those build looks up. A name that no longer
// matches gives location -1, and drawTexture then draws nothing.
const char *KitCopyProgram::vertexText()
{
    return "attribute vec4 aPosition;\n"
           "attribute vec2 aTextureCoord;\n"
           "varying lowp vec2 vTextureCoord;\n"
           "void main()\n"
           "{\n"
           "    gl_Position = aPosition;\n"
           "    vTextureCoord = aTextureCoord;\n"
           "}\n";
}

const char *KitCopyProgram::fragmentText()
{
    return "precision highp float;\n"
           "varying lowp vec2 vTextureCoord;\n"
           "uniform sampler2D uTexture;\n"
           "void main()\n"
           "{\n"
           "    gl_FragColor = texture2D(uTexture, vTextureCoord);\n"
           "}\n";
}

unsigned KitCopyProgram::compileShader(unsigned type, const std::string &text)
{
    if (!glCreateShader)
        return 0; // no GL entry points loaded
    const GLuint shader = glCreateShader(type);
    if (shader == 0) {
        // Empties the GL error queue, so these errors do not surface at a later, unrelated
        // glGetError.
        for (GLenum error = glGetError(); error != GL_NO_ERROR; error = glGetError())
            std::printf("after %s() glError (0x%x)\n", "glCreateShader", error);
        return 0;
    }
    const char *source = text.c_str();
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint compiled = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (compiled)
        return shader;
    readInfoLog(shader, false);
    glDeleteShader(shader);
    return 0;
}

// Compiles both stages, then links them. Each failure deletes what was made before it, so a return
// of 0 leaves no GL object behind.
unsigned KitCopyProgram::buildProgram(const std::string &vertexText,
                                      const std::string &fragmentText)
{
    using AE_TL::AeShaderStage;
    const GLuint vertex = compileShader(
        GL_VERTEX_SHADER, AE_TL::convertShaderToDesktop(vertexText, AeShaderStage::Vertex));
    if (!vertex) {
        std::printf("FaceDetect vertexShader loadShader Failed\n");
        return 0;
    }
    const GLuint fragment = compileShader(
        GL_FRAGMENT_SHADER, AE_TL::convertShaderToDesktop(fragmentText, AeShaderStage::Fragment));
    if (!fragment) {
        std::printf("FaceDetect pixelShader loadShader Failed\n");
        glDeleteShader(vertex);
        return 0;
    }
    const GLuint program = glCreateProgram();
    if (!program) {
        glDeleteShader(vertex);
        glDeleteShader(fragment);
        return 0;
    }
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glLinkProgram(program);
    // Deleting an attached shader only marks it: GL keeps it until the program goes, so no shader
    // names need to be stored.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint linked = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (linked != 1) {
        readInfoLog(program, true);
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

bool KitCopyProgram::build()
{
    // A nonzero program name marks the build as done, which makes repeated calls cheap.
    if (m_program)
        return true;
    m_program = buildProgram(vertexText(), fragmentText());
    if (!m_program)
        return false;
    m_position = glGetAttribLocation(m_program, "aPosition");
    m_textureCoord = glGetAttribLocation(m_program, "aTextureCoord");
    m_sampler = glGetUniformLocation(m_program, "uTexture");
    return true;
}

void KitCopyProgram::release()
{
    if (m_program)
        glDeleteProgram(m_program);
    m_program = 0;
    // Locations belong to the deleted program. Resetting them with the name makes drawTexture a
    // no-op until build runs again.
    m_position = m_textureCoord = m_sampler = -1;
}

// Returns 0 in every case, including when nothing was drawn, so the result cannot be used to
// detect a missing program.
int KitCopyProgram::drawTexture(unsigned texture, const float positions[8],
                                const float textureCoords[8], KitImage *destination) const
{
    if (!m_program || m_position < 0 || m_textureCoord < 0)
        return 0;
    // The vertices come from client memory: no buffer of the caller's may stand in.
    GLint arrayBuffer = 0;
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &arrayBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, 0);

    // Source and target are added, so the target's earlier content matters: a texel of 0.2 over
    // 0.3 gives 0.5. A plain copy needs a target cleared to zero beforehand.
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    glUseProgram(m_program);
    glVertexAttribPointer(GLuint(m_position), 2, GL_FLOAT, GL_FALSE, 0, positions);
    glVertexAttribPointer(GLuint(m_textureCoord), 2, GL_FLOAT, GL_FALSE, 0, textureCoords);
    glEnableVertexAttribArray(GLuint(m_position));
    glEnableVertexAttribArray(GLuint(m_textureCoord));
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    // The value is the texture unit, matching GL_TEXTURE0 above. It applies to the program in use,
    // so glUseProgram has to come first. GL ignores location -1, which is why the sampler is not
    // checked at the top.
    glUniform1i(m_sampler, 0);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);

    // Only a four-byte image has room for what glReadPixels writes.
    if (destination && destination->planes[0] && destination->width > 0 && destination->height > 0
        && kitBytesPerPixel(destination->format) == 4) {
        // Rows packed at four bytes a pixel into client memory, whatever the caller set.
        GLint rowLength = 0, alignment = 4, packBuffer = 0;
        // The caller's pack state is saved here and put back after the read.
        glGetIntegerv(GL_PACK_ROW_LENGTH, &rowLength);
        glGetIntegerv(GL_PACK_ALIGNMENT, &alignment);
        glGetIntegerv(GL_PIXEL_PACK_BUFFER_BINDING, &packBuffer);
        glPixelStorei(GL_PACK_ROW_LENGTH, 0);
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        // With a pack buffer bound, GL would take the plane pointer as an offset into that buffer.
        glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
        glReadPixels(0, 0, destination->width, destination->height, GL_RGBA, GL_UNSIGNED_BYTE,
                     destination->planes[0]);
        glBindBuffer(GL_PIXEL_PACK_BUFFER, GLuint(packBuffer));
        glPixelStorei(GL_PACK_ALIGNMENT, alignment);
        glPixelStorei(GL_PACK_ROW_LENGTH, rowLength);
    }

    // Only the array buffer and the pack state return to the caller's values. Blending, the
    // program and the 2D texture binding end up off or 0, and unit 0 stays active, so a caller
    // relying on other settings must set them again.
    glDisableVertexAttribArray(GLuint(m_position));
    glDisableVertexAttribArray(GLuint(m_textureCoord));
    glBindTexture(GL_TEXTURE_2D, 0);
    glDisable(GL_BLEND);
    glUseProgram(0);
    glBindBuffer(GL_ARRAY_BUFFER, GLuint(arrayBuffer));
    return 0;
}
