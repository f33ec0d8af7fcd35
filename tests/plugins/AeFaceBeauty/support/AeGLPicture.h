// CPU pictures in and out of GL textures on the current context, for the GL tests.
#pragma once

#include "AeCpuPicture.h"

#include <GL/glew.h>

// A new RGBA texture holding the picture (linear filtering, edges clamped).
GLuint uploadPicture(const AeCpuPicture &picture);
// The bound framebuffer's pixels from (0, 0).
AeCpuPicture readBoundPicture(int width, int height);
// A texture's pixels, read through a framebuffer of its own; the default framebuffer is
// bound afterwards.
AeCpuPicture readTexturePicture(GLuint texture, int width, int height);
