/*
 * Doubles a texture in two passes. The first draws the input, with two lookup tables bound, into a
 * target of the input's size; the second draws that target into an output twice as wide and high.
 * Tables and programs are made on the first usable call of process, the targets whenever the input
 * size changes. All of it runs on the caller's current GL context.
 */
#include "SuperResolutionOpenGL.h"

#include "SuperResolutionShaders.h"
#include "SuperResolutionTables.h"

#include <cstdio>

namespace qv_superresolution {

namespace {

constexpr int kTableSize = 256;
// Corners in triangle strip order: bottom left, bottom right, top left, top right. kTexCoords
// follows the same order, so the two must change together.
constexpr GLfloat kPositions[] = { -1, -1, 1, -1, -1, 1, 1, 1 };
constexpr GLfloat kTexCoords[] = { 0, 0, 1, 0, 0, 1, 1, 1 };

} // namespace

SuperResolutionBase *createSuperResolution()
{
    // Has to be set before glewInit, which reads it while loading the entry points.
    glewExperimental = GL_TRUE;
    const GLenum status = glewInit();
    if (status != GLEW_OK) {
        std::printf("SuperResolution: GLEW not initialised: %s\n",
                    reinterpret_cast<const char *>(glewGetErrorString(status)));
        return nullptr;
    }
    while (glGetError() != GL_NO_ERROR) { } // glewInit may leave one behind
    return new SuperResolutionOpenGL();
}

SuperResolutionOpenGL::SuperResolutionOpenGL() = default;

SuperResolutionOpenGL::~SuperResolutionOpenGL() = default;

void SuperResolutionOpenGL::setUp()
{
    // Set before the work, so a failed set-up is not tried again on every frame.
    m_setUp = true;
    const unsigned tableBytes = kTableSize * kTableSize * 4;
    // Each table must hold 256 * 256 * 4 = 262144 bytes, or the upload would read past its end;
    // the size test therefore stands before the create calls.
    m_tablesLoaded = kLutTableASize == tableBytes && kLutTableBSize == tableBytes
        && m_tableA.create(kTableSize, kTableSize, GlTexture::Filter::Nearest, kLutTableA)
        && m_tableB.create(kTableSize, kTableSize, GlTexture::Filter::Nearest, kLutTableB);
    m_tablePass.build(kVertexShader, kTablePassShader);
    m_shufflePass.build(kVertexShader, kShufflePassShader);
}

// An input of 640x360 gets a 640x360 intermediate and a 1280x720 output. The old textures are
// released, so an output name handed out earlier stops being valid here.
void SuperResolutionOpenGL::makeTargets(int width, int height)
{
    m_preTarget.createTarget(width, height, GlTexture::Filter::Nearest);
    m_output.createTarget(2 * width, 2 * height, GlTexture::Filter::Linear);
    m_targetWidth = width;
    m_targetHeight = height;
}

// width and height are the size of the input image, told to the shader, and not that of the
// target: the second pass fills 1280x720 while srcSize stays 640x360.
void SuperResolutionOpenGL::drawQuad(const GlProgram &program, const GlTexture &target, int width,
                                     int height)
{
    glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer());
    glViewport(0, 0, target.width(), target.height());
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    glUseProgram(program.id());
    if (program.id()) {
        glUniform1f(glGetUniformLocation(program.id(), "srcSize_w"), GLfloat(width));
        glUniform1f(glGetUniformLocation(program.id(), "srcSize_h"), GLfloat(height));
    }
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    // These are client memory addresses, which GL accepts as such only while no array buffer is
    // bound; process unbinds it beforehand.
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, kPositions);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 0, kTexCoords);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glDisableVertexAttribArray(0);
    glDisableVertexAttribArray(1);
}

int SuperResolutionOpenGL::process(const TextureFrameDesc *input, TextureFrameDesc *output)
{
    if (!input || !output)
        return -3;
    // Texture names are unsigned, so this refuses those of 2^31 and above.
    if (static_cast<int32_t>(input->texture) < 0)
        return -2;
    // Set ahead of the checks below, so that on -1 the caller can go on with the unscaled texture.
    output->texture = input->texture;
    if (!m_setUp)
        setUp();
    if (!m_tablesLoaded || input->width <= 0 || input->height <= 0)
        return -1;
    m_width = input->width;
    m_height = input->height;
    if (m_width != m_targetWidth || m_height != m_targetHeight)
        makeTargets(m_width, m_height);

    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glBindBuffer(GL_ARRAY_BUFFER, 0);

    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, input->texture);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, m_tableA.texture());
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_2D, m_tableB.texture());
    // glUniform1i acts on the program in use, so this has to precede the sampler settings; their
    // values are the unit numbers bound above.
    glUseProgram(m_tablePass.id());
    if (m_tablePass.id()) {
        glUniform1i(glGetUniformLocation(m_tablePass.id(), "inputImageTexture"), 0);
        glUniform1i(glGetUniformLocation(m_tablePass.id(), "inputLUTTextureA"), 1);
        glUniform1i(glGetUniformLocation(m_tablePass.id(), "inputLUTTextureB"), 2);
    }
    drawQuad(m_tablePass, m_preTarget, m_width, m_height);

    // Releases the table units and ends on unit 0, where the second pass reads the intermediate
    // texture.
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_2D, 0);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, m_preTarget.texture());
    glUseProgram(m_shufflePass.id());
    if (m_shufflePass.id())
        glUniform1i(glGetUniformLocation(m_shufflePass.id(), "inputImageTexture1"), 0);
    drawQuad(m_shufflePass, m_output, m_width, m_height);

    // Leaves these bindings at 0, not at what they were before the call.
    glBindTexture(GL_TEXTURE_2D, 0);
    glUseProgram(0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // Submits the commands without waiting for them to finish.
    glFlush();
    // The engine keeps ownership: the same texture is drawn over by the next frame of this size.
    output->texture = m_output.texture();
    return 0;
}

} // namespace qv_superresolution
