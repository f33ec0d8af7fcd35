// The names of the GL objects of one kind that exist on the current context, so that a
// test can see that what an effect made is gone again.
#pragma once

#include <GL/glew.h>

#include <set>

enum class AeGLObject { Program, Buffer, Texture, Framebuffer };

inline std::set<GLuint> liveGLNames(AeGLObject kind)
{
    std::set<GLuint> names;
    for (GLuint name = 1; name < 2048; ++name) {
        bool live = false;
        switch (kind) {
        case AeGLObject::Program:
            live = glIsProgram(name);
            break;
        case AeGLObject::Buffer:
            live = glIsBuffer(name);
            break;
        case AeGLObject::Texture:
            live = glIsTexture(name);
            break;
        case AeGLObject::Framebuffer:
            live = glIsFramebuffer(name);
            break;
        }
        if (live) {
            names.insert(name);
        }
    }
    return names;
}
