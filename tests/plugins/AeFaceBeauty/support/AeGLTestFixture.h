// GoogleTest fixture that owns one hidden GL context for a whole test program, and the
// helpers that move pictures between the CPU and GL.
#pragma once

#include "AeCpuPicture.h"
#include "AeTestGLContext.h"

#include <GL/glew.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

class AeGLTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override;

    // A linear, clamped RGBA8 texture holding the picture (row 0 at v = 0).
    static GLuint MakeTexture(const AeCpuPicture &picture);
    // A one-channel texture of the bytes (GL_RED or GL_LUMINANCE_ALPHA by channels).
    static GLuint MakePlaneTexture(const std::vector<uint8_t> &bytes, int width, int height,
                                   int channels);
    // Reads the bound framebuffer's (0, 0, width, height) as RGBA8.
    static AeCpuPicture ReadBack(int width, int height);

    // Engine log lines written since SetUp.
    std::vector<std::string> &LogLines();
    bool LogContains(const std::string &text);

    std::vector<GLuint> m_textures;
};
