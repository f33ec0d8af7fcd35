// The face kit's copy program: draws a texture (or part of it) into the bound target and
// reads the pixels back as RGBA bytes.  Needs the caller's current GL context.
#pragma once

#include "KitImage.h"

#include <string>

class KitCopyProgram
{
public:
    // GLSL ES texts of the two stages (converted for desktop GL when built).
    static const char *vertexText();
    static const char *fragmentText();

    // A compiled shader of the GL type, 0 on failure.
    static unsigned compileShader(unsigned type, const std::string &text);
    // A linked program of the two GLSL ES texts, 0 on failure (with a console message).
    static unsigned buildProgram(const std::string &vertexText, const std::string &fragmentText);

    // Builds the copy program and looks up its attributes and sampler; false without a
    // program.  A built program is kept.
    bool build();
    // Deletes the program.
    void release();

    // Draws the texture as a four-vertex triangle strip (two floats per vertex each) with
    // additive blending, then reads the destination's width x height RGBA pixels from the
    // bound framebuffer's lower-left corner into its plane 0.  0.
    int drawTexture(unsigned texture, const float positions[8], const float textureCoords[8],
                    KitImage *destination) const;

    unsigned program() const { return m_program; }
    int positionLocation() const { return m_position; }
    int textureCoordLocation() const { return m_textureCoord; }
    int samplerLocation() const { return m_sampler; }

private:
    unsigned m_program = 0;
    int m_position = -1;
    int m_textureCoord = -1;
    int m_sampler = -1;
};
