// A vertex and fragment shader linked into a program; id 0 when either failed.
#pragma once

#include <GL/glew.h>

namespace qv_superresolution {

class GlProgram
{
public:
    GlProgram() = default;
    ~GlProgram();

    GlProgram(const GlProgram &) = delete;
    GlProgram &operator=(const GlProgram &) = delete;

    bool build(const char *vertexSource, const char *fragmentSource);
    void release();
    GLuint id() const { return m_program; }

private:
    static GLuint compile(GLenum type, const char *source);

    GLuint m_vertex = 0;
    GLuint m_fragment = 0;
    GLuint m_program = 0;
};

} // namespace qv_superresolution
