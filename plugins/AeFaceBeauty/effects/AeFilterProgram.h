// A shader program of a multi-pass filter beside its effect's own program, with the
// attribute and sampler locations every full-screen pass uses.
#pragma once

#include <GL/glew.h>

namespace AE_TL {

struct AeFilterProgram
{
    GLuint program = 0;
    GLint aPosition = -1;
    GLint aTextureCoord = -1;
    GLint uTexture = -1;

    // Builds the pair and looks up "aPosition", "aTextureCoord" and "uTexture".
    bool Build(const char *vertexText, const char *fragmentText);
    GLint Uniform(const char *name) const;
    void Release();

    // Uses the program with texture on unit 0 and the quad's arrays in client memory.
    void Begin(GLuint texture, const float *positions, const float *texCoords) const;
    // Disables the arrays, unbinds unit 0 and the program.
    void End() const;
};

} // namespace AE_TL
