// The video plug-ins render with GLEW on the host's context: GLEW must initialise on
// the hidden context the host creates, and that context must draw.
#include "offscreenglcontext.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

TEST(OffscreenGlContext, GlewInitialisesAndTheContextDraws)
{
    rtchost::OffscreenGlContext context(64, 32);
    ASSERT_TRUE(context.isValid()) << context.errorString();

    const GLenum status = glewInit();
    ASSERT_EQ(status, static_cast<GLenum>(GLEW_OK))
        << reinterpret_cast<const char *>(glewGetErrorString(status));
    EXPECT_TRUE(GLEW_VERSION_2_1) << "GL " << glGetString(GL_VERSION);
    EXPECT_NE(glCreateShader, nullptr);

    glViewport(0, 0, 64, 32);
    glClearColor(1.0f, 0.5f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    unsigned char pixel[4] = {};
    glReadPixels(10, 10, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_EQ(pixel[0], 255);
    EXPECT_NEAR(pixel[1], 128, 1);
    EXPECT_EQ(pixel[2], 0);
}
