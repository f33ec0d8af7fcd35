/*
 * Holds one shader program for textured draws. Build creates it and looks up its locations; the
 * caller then issues the draw between Begin and End, setting further uniforms after Begin, once
 * the program is current.
 */
#include "effects/AeFilterProgram.h"

#include "engine/AeBaseEffectGL.h"
#include "engine/AeGLUtils.h"

namespace AE_TL {

bool AeFilterProgram::Build(const char *vertexText, const char *fragmentText)
{
    // Also resets the locations to -1, which is how a failed build leaves them.
    Release();
    program = createProgram(vertexText, fragmentText);
    if (program == 0) {
        return false;
    }
    aPosition = glGetAttribLocation(program, "aPosition");
    aTextureCoord = glGetAttribLocation(program, "aTextureCoord");
    uTexture = glGetUniformLocation(program, "uTexture");
    return true;
}

GLint AeFilterProgram::Uniform(const char *name) const
{
    // GL ignores uniform writes to location -1.
    return program != 0 ? glGetUniformLocation(program, name) : -1;
}

void AeFilterProgram::Release()
{
    deleteProgram(&program);
    aPosition = aTextureCoord = uTexture = -1;
}

void AeFilterProgram::Begin(GLuint texture, const float *positions, const float *texCoords) const
{
    glUseProgram(program);
    // With a buffer bound, GL would read the client array pointers as offsets into it.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    enableVertexArray(aPosition, positions);
    enableVertexArray(aTextureCoord, texCoords);
    bindTextureToUnit(0, texture, uTexture);
}

void AeFilterProgram::End() const
{
    disableVertexArray(aPosition);
    disableVertexArray(aTextureCoord);
    unbindTextureUnit(0);
    glUseProgram(0);
}

} // namespace AE_TL
