#include "effects/AeOverStack.h"

#include "engine/AeGLUtils.h"
#include "engine/AeTexelSampler.h"

#include <algorithm>
#include <string>

namespace AE_TL {

namespace {

// Coordinate slot 0 reads at vTextureCoord, the name under which the desktop conversion of
// a fragment shader declares its output; slot k > 0 at vTextureCoord<k>.
std::string suffix(size_t i)
{
    return i == 0 ? std::string() : std::to_string(i);
}

// The set that AeBaseEffectGL::TexCoordSet answers for `set`.
int knownSet(int set)
{
    return set >= 1 && set <= 3 ? set : 0;
}

// The quad lies flat (w is 1 at every corner): interpolation without perspective gives the
// same coordinates without a division per pixel.
std::string vertexShader(size_t slots)
{
    std::string text = "attribute vec4 aPosition;\n";
    for (size_t k = 0; k < slots; ++k) {
        text += "attribute vec2 aTextureCoord" + suffix(k)
            + ";\nnoperspective varying highp vec2 vTextureCoord" + suffix(k) + ";\n";
    }
    text += "void main()\n{\n    gl_Position = aPosition;\n";
    for (size_t k = 0; k < slots; ++k) {
        text += "    vTextureCoord" + suffix(k) + " = aTextureCoord" + suffix(k) + ";\n";
    }
    return text + "}\n";
}

// Each picture over what lies below it, clamped as a pass into the target would be.  The
// target clamps what the draw writes (and, blending, what it blends on) to [0, 1]: the
// top picture needs no clamp of its own.  Picture i reads at the coordinates of slot
// slotOf[i].
std::string fragmentShader(const std::vector<size_t> &slotOf, size_t slots)
{
    std::string text = "precision highp float;\n";
    for (size_t k = 0; k < slots; ++k) {
        text += "noperspective varying highp vec2 vTextureCoord" + suffix(k) + ";\n";
    }
    for (size_t i = 0; i < slotOf.size(); ++i) {
        text += "uniform sampler2D uTexture" + suffix(i) + ";\n";
    }
    text += "void main()\n{\n    vec4 below = texture2D(uTexture, vTextureCoord" + suffix(slotOf[0])
        + ");\n";
    for (size_t i = 1; i < slotOf.size(); ++i) {
        const std::string n = suffix(i);
        const std::string over = "over" + n + " + below * (1.0 - over" + n + ".a)";
        text += "    vec4 over" + n + " = texture2D(uTexture" + n + ", vTextureCoord"
            + suffix(slotOf[i]) + ");\n    below = "
            + (i + 1 < slotOf.size() ? "clamp(" + over + ", 0.0, 1.0)" : over) + ";\n";
    }
    return text + "    gl_FragColor = below;\n}\n";
}

} // namespace

AeOverStack::~AeOverStack()
{
    // Without a current context (and loaded entry points) the programs are gone with it.
    if (!m_programs.empty() && glGetString(GL_VERSION) != nullptr && glIsProgram != nullptr
        && glDeleteProgram != nullptr) {
        ReleaseGL();
    }
}

const AeOverStack::Program *AeOverStack::ProgramFor(const std::vector<int> &sets)
{
    if (sets.empty() || sets.size() > kMaxPictures) {
        return nullptr;
    }
    for (const Program &built : m_programs) {
        if (built.sets == sets) {
            return &built;
        }
    }
    // Pictures read with the same coordinate set share one interpolated coordinate.
    Program slot;
    slot.sets = sets;
    std::vector<size_t> slotOf;
    for (int set : sets) {
        const auto found = std::find(slot.slotSets.begin(), slot.slotSets.end(), set);
        slotOf.push_back(static_cast<size_t>(found - slot.slotSets.begin()));
        if (found == slot.slotSets.end()) {
            slot.slotSets.push_back(set);
        }
    }
    const size_t slots = slot.slotSets.size();
    slot.program
        = createProgram(vertexShader(slots).c_str(), fragmentShader(slotOf, slots).c_str());
    if (slot.program == 0) {
        return nullptr;
    }
    slot.position = glGetAttribLocation(slot.program, "aPosition");
    for (size_t k = 0; k < slots; ++k) {
        slot.coords[k] = glGetAttribLocation(slot.program, ("aTextureCoord" + suffix(k)).c_str());
    }
    for (size_t i = 0; i < sets.size(); ++i) {
        slot.samplers[i] = glGetUniformLocation(slot.program, ("uTexture" + suffix(i)).c_str());
    }
    m_programs.push_back(std::move(slot));
    return &m_programs.back();
}

bool AeOverStack::Draw(const std::vector<AeStackedPicture> &pictures, AeDrawTarget target,
                       AeTexelSampler *sampler)
{
    std::vector<int> sets;
    sets.reserve(pictures.size());
    for (const AeStackedPicture &picture : pictures) {
        sets.push_back(knownSet(picture.texCoordSet));
    }
    const Program *program = ProgramFor(sets);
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
    const size_t slots = program->slotSets.size();
    for (size_t k = 0; k < slots; ++k) {
        enableVertexArray(program->coords[k], AeBaseEffectGL::TexCoordSet(program->slotSets[k]));
    }
    for (size_t i = 0; i < pictures.size(); ++i) {
        const int unit = static_cast<int>(i);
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
    }
    for (size_t k = 0; k < slots; ++k) {
        disableVertexArray(program->coords[k]);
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
    for (Program &built : m_programs) {
        deleteProgram(&built.program);
    }
    m_programs.clear();
}

} // namespace AE_TL
