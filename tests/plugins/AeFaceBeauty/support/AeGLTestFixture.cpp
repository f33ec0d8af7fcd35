/*
 * Creates one GL context for the whole program and gives each test a known start: empty log, no
 * pending GL error, default framebuffer bound, clear colour zero. Engine log lines arrive through
 * a sink that appends to a list under a mutex, and LogContains searches that list. TearDown
 * deletes the textures listed in m_textures; the Make helpers do not add to it, so a test has to
 * push what it wants deleted.
 */
#include "AeGLTestFixture.h"

#include "AeGLPicture.h"
#include "engine/AeLog.h"

#include <memory>
#include <mutex>

namespace {

std::unique_ptr<AeTestGLContext> g_context;
bool g_contextTried = false;
std::string g_contextError;
std::mutex g_logMutex;
std::vector<std::string> g_logLines;

} // namespace

void AeGLTest::SetUpTestSuite()
{
    // GoogleTest calls this once per suite. The flag is set before the attempt, so a failed
    // creation is not retried and each later test fails in SetUp with the stored message.
    if (g_contextTried) {
        return;
    }
    g_contextTried = true;
    g_context.reset(new AeTestGLContext);
    if (!g_context->Create()) {
        // Copied before the reset, which destroys the context object that holds the text.
        g_contextError = g_context->Error();
        g_context.reset();
    }
}

void AeGLTest::SetUp()
{
    ASSERT_TRUE(g_context) << "GL context: " << g_contextError;
    {
        std::lock_guard<std::mutex> guard(g_logMutex);
        g_logLines.clear();
    }
    AE_TL::setLogSink([](const char *line) {
        std::lock_guard<std::mutex> guard(g_logMutex);
        g_logLines.emplace_back(line);
    });
    // glGetError hands back one flag per call, so the loop drains what an earlier test left
    // behind.
    while (glGetError() != GL_NO_ERROR) { }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
}

void AeGLTest::TearDown()
{
    if (!m_textures.empty()) {
        glDeleteTextures(static_cast<GLsizei>(m_textures.size()), m_textures.data());
    }
    m_textures.clear();
    AE_TL::setLogSink(nullptr);
}

GLuint AeGLTest::MakeTexture(const AeCpuPicture &picture)
{
    return uploadPicture(picture);
}

GLuint AeGLTest::MakePlaneTexture(const std::vector<uint8_t> &bytes, int width, int height,
                                  int channels)
{
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Rows are packed without padding: a one-channel picture 3 wide has 3 bytes a row, while the
    // default alignment of 4 would skip a byte after each.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Two channels sample as (first, first, first, second); any other count takes the one-byte red
    // path.
    if (channels == 2) {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_LUMINANCE_ALPHA, width, height, 0, GL_LUMINANCE_ALPHA,
                     GL_UNSIGNED_BYTE, bytes.data());
    } else {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, width, height, 0, GL_RED, GL_UNSIGNED_BYTE,
                     bytes.data());
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    return texture;
}

AeCpuPicture AeGLTest::ReadBack(int width, int height)
{
    return readBoundPicture(width, height);
}

std::vector<std::string> &AeGLTest::LogLines()
{
    return g_logLines;
}

bool AeGLTest::LogContains(const std::string &text)
{
    std::lock_guard<std::mutex> guard(g_logMutex);
    for (const std::string &line : g_logLines) {
        if (line.find(text) != std::string::npos) {
            return true;
        }
    }
    return false;
}
