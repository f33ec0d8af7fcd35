/*
 * Compiles a vertex and a fragment shader and links them into a program that the object owns until
 * release, the next build or destruction. All of this needs the owning GL context to be current,
 * the destructor included. A failed build shows as false and as id 0, and the driver's log is
 * discarded.
 */
#include "GlProgram.h"

#include <vector>

namespace qv_superresolution {

GlProgram::~GlProgram()
{
    release();
}

GLuint GlProgram::compile(GLenum type, const char *source)
{
    const GLuint shader = glCreateShader(type);
    if (!shader)
        return 0;
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        GLint length = 0;
        glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
        // At least one byte, so that data() points at real storage even when there is no log.
        std::vector<char> log(size_t(length > 0 ? length : 1));
        glGetShaderInfoLog(shader, GLsizei(log.size()), nullptr, log.data()); // read, dropped
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

bool GlProgram::build(const char *vertexSource, const char *fragmentSource)
{
    // Frees the results of an earlier build first, so build can be called again on the same
    // object.
    release();
    m_vertex = compile(GL_VERTEX_SHADER, vertexSource);
    m_fragment = compile(GL_FRAGMENT_SHADER, fragmentSource);
    // If just one shader compiled, it stays held until release or the next build.
    if (!m_vertex || !m_fragment)
        return false;
    m_program = glCreateProgram();
    glAttachShader(m_program, m_vertex);
    glAttachShader(m_program, m_fragment);
    // Locations take effect only at linking, so they are bound before it. 0 and 1 are the indices
    // at which drawQuad feeds its two arrays.
    glBindAttribLocation(m_program, 0, "position");
    glBindAttribLocation(m_program, 1, "texCoord");
    glLinkProgram(m_program);
    GLint ok = GL_FALSE;
    glGetProgramiv(m_program, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        GLint length = 0;
        glGetProgramiv(m_program, GL_INFO_LOG_LENGTH, &length);
        std::vector<char> log(size_t(length > 0 ? length : 1));
        glGetProgramInfoLog(m_program, GLsizei(log.size()), nullptr, log.data());
        glDeleteProgram(m_program);
        m_program = 0;
        return false;
    }
    return true;
}

void GlProgram::release()
{
    // The program goes first, since a shader still attached to one is only marked for deletion.
    if (m_program)
        glDeleteProgram(m_program);
    if (m_vertex)
        glDeleteShader(m_vertex);
    if (m_fragment)
        glDeleteShader(m_fragment);
    // Zeroed ids make a second release, such as the destructor's, do nothing.
    m_program = m_vertex = m_fragment = 0;
}

} // namespace qv_superresolution
