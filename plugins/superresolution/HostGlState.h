// The part of the host's GL state that the super-resolution passes change, taken when
// made and put back when destroyed, so the host's next draw finds its context as it left it.
#pragma once

#include <GL/glew.h>

namespace qv_superresolution {

class HostGlState
{
public:
    HostGlState();
    ~HostGlState();

    HostGlState(const HostGlState &) = delete;
    HostGlState &operator=(const HostGlState &) = delete;

private:
    static constexpr int kUnits = 3; // texture units the passes bind
    static constexpr int kAttribs = 2; // vertex attributes the passes feed

    struct Attrib
    {
        GLint enabled = 0;
        GLint size = 4;
        GLint type = GL_FLOAT;
        GLint normalized = 0;
        GLint integer = 0;
        GLint stride = 0;
        GLint buffer = 0;
        void *pointer = nullptr;
    };

    GLboolean m_blend = GL_FALSE;
    GLboolean m_depthTest = GL_FALSE;
    GLint m_arrayBuffer = 0;
    GLint m_framebuffer = 0;
    GLint m_program = 0;
    GLint m_viewport[4] = {};
    GLfloat m_clearColor[4] = {};
    GLint m_activeTexture = GL_TEXTURE0;
    GLint m_textures[kUnits] = {};
    Attrib m_attribs[kAttribs];
};

} // namespace qv_superresolution
