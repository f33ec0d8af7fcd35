// Small GL routines shared by every drawing part of the engine.  They run on the thread
// that owns the host's GL context and keep no state.
#pragma once

#include <GL/glew.h>

namespace AE_TL {

struct AeFrameData;

// Texture names are 32-bit GL names; all bits set means "no texture".
constexpr GLuint kAeNoTexture = 0xFFFFFFFFu;

// Converts both GLSL ES texts for desktop GL, compiles and links; 0 on failure (the
// driver's info log goes to the engine log).
GLuint createProgram(const char *vertexText, const char *fragmentText);
GLuint loadShader(GLenum type, const char *sourceText);

// Takes the pending GL errors off the queue (someone else's error must not keep a
// release from deleting); true when there was one.
bool clearGLErrors();

// True when glClear would fill with transparent black (0, 0, 0, 0).
bool clearColourIsTransparentBlack();

// True for the name of a texture that exists on the current context: neither 0 nor
// kAeNoTexture, and known to GL.
bool isTextureName(GLuint texture);

void createTexture(GLuint *texture);
void deleteTexture(GLuint *texture);
// Deletes the program when GL knows it, and sets the name to 0.
void deleteProgram(GLuint *program);
void bindTextureToUnit(int unit, GLuint texture, GLint samplerLocation);
void unbindTextureUnit(int unit);
void updateTexture(GLuint texture, const void *pixels, int width, int height, GLenum format);
void uploadTexture(GLuint texture, const void *pixels, int width, int height, GLint internalFormat,
                   GLenum format);
// Uploads decoded picture data in its one channel order (see AeFrameData); false when
// the frame holds no usable picture.
bool uploadFrameData(GLuint texture, const AeFrameData &frame);
// The same into face 0..5 (+x, -x, +y, -y, +z, -z) of the bound cube-map texture.
bool uploadFrameDataToCubeFace(int face, const AeFrameData &frame);

// Nine floats of a GLSL mat3 (column-major) for (y - offset, u - 0.5, v - 0.5):
// 1 BT.601 video range, 2 full range, anything else BT.709 video range.
const float *getYUVMatrix(int colourSpace);

} // namespace AE_TL
