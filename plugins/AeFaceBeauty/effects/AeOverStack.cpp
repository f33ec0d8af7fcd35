#include "effects/AeOverStack.h"

#include "engine/AeGLUtils.h"
#include "engine/AeTexelSampler.h"

#include <algorithm>
#include <iterator>
#include <string>

namespace AE_TL {

namespace {

// Picture 0 reads at vTextureCoord, the name under which the desktop conversion of a
// fragment shader declares its output; picture i > 0 at vTextureCoord<i>.
std::string suffix(size_t i)
{
    return i == 0 ? std::string() : std::to_string(i);
}

std::string vertexShader(size_t count)
{
    std::string text = "attribute vec4 aPosition;\n";
    for (size_t i = 0; i < count; ++i) {
        text += "attribute vec2 aTextureCoord" + suffix(i) + ";\nvarying highp vec2 vTextureCoord"
            + suffix(i) + ";\n";
    }
    text += "void main()\n{\n    gl_Position = aPosition;\n";
    for (size_t i = 0; i < count; ++i) {
        text += "    vTextureCoord" + suffix(i) + " = aTextureCoord" + suffix(i) + ";\n";
    }
    return text + "}\n";
}

// Each picture over what lies below it, clamped as a pass into the target would be.
std::string fragmentShader(size_t count)
{
    std::string text = "precision highp float;\n";
    for (size_t i = 0; i < count; ++i) {
        text += "varying highp vec2 vTextureCoord" + suffix(i) + ";\nuniform sampler2D uTexture"
            + suffix(i) + ";\n";
    }
    text += "void main()\n{\n    vec4 below = texture2D(uTexture, vTextureCoord);\n";
    for (size_t i = 1; i < count; ++i) {
        const std::string n = suffix(i);
        text += "    vec4 over" + n + " = texture2D(uTexture" + n + ", vTextureCoord" + n
            + ");\n    below = clamp(over" + n + " + below * (1.0 - over" + n + ".a), 0.0, 1.0);\n";
    }
    return text + "    gl_FragColor = below;\n}\n";
}

} // namespace

AeOverStack::~AeOverStack()
{
    const bool built = std::any_of(std::begin(m_programs), std::end(m_programs),
                                   [](const Program &slot) { return slot.program != 0; });
    // Without a current context (and loaded entry points) the programs are gone with it.
    if (built && glGetString(GL_VERSION) != nullptr && glIsProgram != nullptr
        && glDeleteProgram != nullptr) {
        ReleaseGL();
    }
}

const AeOverStack::Program *AeOverStack::ProgramFor(size_t count)
{
    if (count == 0 || count > kMaxPictures) {
        return nullptr;
    }
    Program &slot = m_programs[count - 1];
    if (slot.program == 0) {
        slot.program = createProgram(vertexShader(count).c_str(), fragmentShader(count).c_str());
        if (slot.program == 0) {
            return nullptr;
        }
        slot.position = glGetAttribLocation(slot.program, "aPosition");
        for (size_t i = 0; i < count; ++i) {
            slot.coords[i]
                = glGetAttribLocation(slot.program, ("aTextureCoord" + suffix(i)).c_str());
            slot.samplers[i] = glGetUniformLocation(slot.program, ("uTexture" + suffix(i)).c_str());
        }
    }
    return &slot;
}

bool AeOverStack::Draw(const std::vector<AeStackedPicture> &pictures, AeDrawTarget target,
                       AeTexelSampler *sampler)
{
    const Program *program = ProgramFor(pictures.size());
    if (program == nullptr) {
        return false;
    }
    if (target == AeDrawTarget::ClearedTransparent) {
        glDisable(GL_BLEND);
    } else {
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    }
    glUseProgram(program->program);
    GLint savedArrayBuffer = 0;
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &savedArrayBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    enableVertexArray(program->position, AeBaseEffectGL::QuadPositions());
    for (size_t i = 0; i < pictures.size(); ++i) {
        const int unit = static_cast<int>(i);
        enableVertexArray(program->coords[i], AeBaseEffectGL::TexCoordSet(pictures[i].texCoordSet));
        bindTextureToUnit(unit, pictures[i].texture, program->samplers[i]);
        if (sampler != nullptr) {
            sampler->BindIfTexelSized(pictures[i].texture, static_cast<GLuint>(unit));
        }
    }
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    if (sampler != nullptr) {
        sampler->Unbind();
    }
    for (size_t i = pictures.size(); i-- > 0;) {
        unbindTextureUnit(static_cast<int>(i));
        disableVertexArray(program->coords[i]);
    }
    glActiveTexture(GL_TEXTURE0);
    disableVertexArray(program->position);
    glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(savedArrayBuffer));
    glDisable(GL_BLEND);
    glUseProgram(0);
    return true;
}

void AeOverStack::ReleaseGL()
{
    for (Program &slot : m_programs) {
        if (slot.program != 0 && glIsProgram(slot.program)) {
            glDeleteProgram(slot.program);
        }
        slot = Program {};
    }
}

} // namespace AE_TL
