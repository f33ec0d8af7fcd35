/*
 * Turns queued touches into a deformed grid, the grid into a texture of offsets, and that texture
 * into a layered, displaced drawing of the input. Render runs these stages in order: TakeTouches
 * changes the grid and uploads its points, DrawDisplacementMap redraws the map if m_mapDirty is
 * set, and the main program then samples the map on texture unit 1. Without new strokes the map is
 * reused from frame to frame. InitializeGL builds the map target, the second program and the grid
 * buffers, and ReleaseGL drops them together with the strokes.
 */
#include "effects/AeLiquifyEffect.h"

#include "engine/AeClock.h"
#include "engine/AeGLUtils.h"
#include "engine/AeGlobalState.h"

#include <cmath>
#include <cstdlib>

namespace AE_TL {

namespace {

// m holds the offset back to the content that belongs at the pixel, in four positive
// channels times 5 (see the map's shader).
const char *const kLiquifyFragmentShader = "precision highp float;\n"
                                           "varying highp vec2 vTextureCoord;\n"
                                           "uniform sampler2D uTexture;\n"
                                           "uniform sampler2D uTexture2;\n"
                                           "uniform vec2 uRatio;\n"
                                           "void main()\n"
                                           "{\n"
                                           "    vec4 m = texture2D(uTexture2, vTextureCoord);\n"
                                           "    vec2 offset = m.xy - m.zw;\n"
                                           "    gl_FragColor = texture2D(uTexture, vTextureCoord + "
                                           "offset * 0.2 * uRatio.x) * uRatio.y;\n"
                                           "}\n";

// The moved grid drawn in 0..1 screen space, each point carrying its regular place.
const char *const kMapVertexShader = "attribute vec2 aPosition;\n"
                                     "attribute vec2 aTextureCoord;\n"
                                     "varying highp vec2 vTextureCoord;\n"
                                     "varying highp vec2 vScreen;\n"
                                     "void main()\n"
                                     "{\n"
                                     "    gl_Position = vec4(aPosition * 2.0 - 1.0, 0.0, 1.0);\n"
                                     "    vScreen = aPosition;\n"
                                     "    vTextureCoord = aTextureCoord;\n"
                                     "}\n";

// The sign is split over two channels, so a target that clamps colours to 0..1 still keeps both
// directions. The grid limits a shift to 0.1, which times 5 is 0.5 and fits. A point moved from
// 0.5 to 0.56 stores 0.3 in the third channel; the main shader takes -0.3 * 0.2 = -0.06 and so
// finds the content at 0.5.
const char *const kMapFragmentShader = "precision highp float;\n"
                                       "varying highp vec2 vTextureCoord;\n"
                                       "varying highp vec2 vScreen;\n"
                                       "void main()\n"
                                       "{\n"
                                       "    vec2 o = vTextureCoord - vScreen;\n"
                                       "    gl_FragColor = vec4(max(o.x, 0.0), max(o.y, 0.0), "
                                       "max(-o.x, 0.0), max(-o.y, 0.0)) * 5.0;\n"
                                       "}\n";

// Touch events taken in one render at most: the queue holds 50, and a host that keeps
// pushing must not hold the frame.
constexpr int kMaxTouchesPerRender = 200;

// Zeroing the name makes a repeated release harmless and lets UploadPositions see that there is no
// buffer.
void deleteBuffer(GLuint &buffer)
{
    if (buffer != 0) {
        glDeleteBuffers(1, &buffer);
        buffer = 0;
    }
}

} // namespace

AeLiquifyEffect::AeLiquifyEffect(const std::string &effectId)
    : AeBaseEffectGL(effectId)
{
    m_detectFlag = 0x81;
    m_fragmentShader = kLiquifyFragmentShader;
    AddProperty(AePropInt64, sizeof m_clock, &m_clock);
    AddProperty(AePropFloat, sizeof m_speed, &m_speed);
    AddProperty(AePropFloat, sizeof m_layerStrength, &m_layerStrength);
}

// A virtual call made in a destructor resolves to this class, so it is this ReleaseGL that runs,
// and only while GL can still be used.
AeLiquifyEffect::~AeLiquifyEffect()
{
    if (m_initialised && GLUsable()) {
        ReleaseGL();
    }
}

bool AeLiquifyEffect::InitializeGL(bool isOES, int width, int height)
{
    if (width <= 0 || height <= 0) {
        return false;
    }
    // Compared before the base call, while m_width and m_height still describe the earlier size.
    const bool resized = m_initialised
        && (static_cast<unsigned>(width) != m_width || static_cast<unsigned>(height) != m_height);
    m_map.InitializeGL(width, height, AeDepth::None, AeStencil::None);
    if (!AeBaseEffectGL::InitializeGL(isOES, width, height)) {
        // On an effect that is already initialised the programs stay as they are and only the grid
        // follows a new size, yet the result is still false. If the effect was never initialised,
        // the map target made above is given back.
        if (resized) {
            RebuildGrid(width, height);
        } else if (!m_initialised) {
            m_map.ReleaseGL();
        }
        return false;
    }
    m_uTexture2 = glGetUniformLocation(m_program, "uTexture2");
    m_uRatio = glGetUniformLocation(m_program, "uRatio");
    // If this program cannot be built, the map is merely cleared and the layers show the input
    // without displacement.
    m_mapProgram = createProgram(kMapVertexShader, kMapFragmentShader);
    if (m_mapProgram != 0) {
        m_mapPosition = glGetAttribLocation(m_mapProgram, "aPosition");
        m_mapTextureCoord = glGetAttribLocation(m_mapProgram, "aTextureCoord");
    }
    RebuildGrid(width, height);
    return true;
}

// Replaces the grid and its three buffers, which discards the strokes and their history. It needs
// a current GL context.
void AeLiquifyEffect::RebuildGrid(int width, int height)
{
    ReleaseBuffers();
    m_mapDirty = true;
    int columns = 0;
    int rows = 0;
    AeLiquifyGrid::SizeFor(width, height, columns, rows);
    // A very flat output can be refused: 2000 x 10 gives about 200 points by 1, below the minimum
    // of 2. The empty grid then ignores touches, and with an index count of 0 the map stays
    // without offsets.
    if (!m_grid.Resize(columns, rows, width, height)) {
        m_grid = AeLiquifyGrid();
        return;
    }
    // 32-bit indices: a 3840 x 2160 output has 384 x 216 points, past what 16 bits name.
    const std::vector<uint32_t> indices = m_grid.TriangleIndices();
    const std::vector<float> regular = m_grid.RegularPoints();
    glGenBuffers(1, &m_positionBuffer);
    glGenBuffers(1, &m_texCoordBuffer);
    glGenBuffers(1, &m_indexBuffer);
    GLint savedArray = 0;
    GLint savedElements = 0;
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &savedArray);
    glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &savedElements);
    // Both buffers start with the regular points, so the first map holds zero offsets. Strokes
    // later rewrite only the positions; the texture coordinates keep the regular places to measure
    // against.
    glBindBuffer(GL_ARRAY_BUFFER, m_positionBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(regular.size() * sizeof(float)),
                 regular.data(), GL_DYNAMIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, m_texCoordBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(regular.size() * sizeof(float)),
                 regular.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)), indices.data(),
                 GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(savedArray));
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLuint>(savedElements));
    m_indexCount = static_cast<GLsizei>(indices.size());
}

void AeLiquifyEffect::ReleaseBuffers()
{
    deleteBuffer(m_positionBuffer);
    deleteBuffer(m_texCoordBuffer);
    deleteBuffer(m_indexBuffer);
    m_indexCount = 0;
}

void AeLiquifyEffect::ReleaseGL()
{
    if (!m_initialised) {
        return;
    }
    // The base first: it logs and clears a GL error left pending before this release.
    AeBaseEffectGL::ReleaseGL();
    m_map.ReleaseGL();
    deleteProgram(&m_mapProgram);
    ReleaseBuffers();
    // A later InitializeGL starts from a regular grid, and the flag makes the next render draw the
    // map anew into the new target.
    m_grid = AeLiquifyGrid();
    m_mapDirty = true;
}

void AeLiquifyEffect::UploadPositions()
{
    if (m_positionBuffer == 0) {
        return;
    }
    const std::vector<float> &points = m_grid.Points();
    GLint saved = 0;
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &saved);
    glBindBuffer(GL_ARRAY_BUFFER, m_positionBuffer);
    // The point count changes only in RebuildGrid, which also creates the buffer, so the new data
    // fits the existing storage exactly.
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(points.size() * sizeof(float)),
                    points.data());
    glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(saved));
}

// Applies the waiting touches in queue order until the queue reports a count of 0. Radius and
// strength are read once and hold for the whole batch.
void AeLiquifyEffect::TakeTouches()
{
    if (m_globalState == nullptr) {
        return;
    }
    float radius = 0.0f;
    float strength = 0.0f;
    m_globalState->GetTouchStrength(radius, strength);
    bool changed = false;
    for (int taken = 0; taken < kMaxTouchesPerRender; ++taken) {
        AeTouchPoint point { 0.0f, 0.0f };
        int count = 0;
        int action = 0;
        int mode = 0;
        m_globalState->PopTouchEvent(point, count, action, mode);
        if (count == 0) {
            break;
        }
        // ApplyTouch stands left of the || so that it runs for later events too; the other way
        // round, the first change would make the rest be skipped.
        changed = m_grid.ApplyTouch(point.x, point.y, action, mode, radius, strength) || changed;
    }
    // One upload after the batch is enough, because the map needs only the final positions.
    if (changed) {
        UploadPositions();
        m_mapDirty = true;
    }
}

void AeLiquifyEffect::DrawDisplacementMap()
{
    GLfloat clear[4] = { 0, 0, 0, 0 };
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    glClearColor(0, 0, 0, 0); // no offset where the grid draws nothing
    m_map.Bind(AeClear::Clear);
    glClearColor(clear[0], clear[1], clear[2], clear[3]);
    if (m_mapProgram != 0 && m_indexCount > 0) {
        GLint savedArray = 0;
        GLint savedElements = 0;
        glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &savedArray);
        glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &savedElements);
        // The fourth channel carries an offset and not an opacity, so blending would corrupt the
        // map.
        glDisable(GL_BLEND);
        glUseProgram(m_mapProgram);
        glBindBuffer(GL_ARRAY_BUFFER, m_positionBuffer);
        glVertexAttribPointer(static_cast<GLuint>(m_mapPosition), 2, GL_FLOAT, GL_FALSE, 0,
                              nullptr);
        glEnableVertexAttribArray(static_cast<GLuint>(m_mapPosition));
        glBindBuffer(GL_ARRAY_BUFFER, m_texCoordBuffer);
        glVertexAttribPointer(static_cast<GLuint>(m_mapTextureCoord), 2, GL_FLOAT, GL_FALSE, 0,
                              nullptr);
        glEnableVertexAttribArray(static_cast<GLuint>(m_mapTextureCoord));
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_indexBuffer);
        // The index type must match the uint32_t data, and the null pointer means offset 0 in the
        // bound index buffer.
        glDrawElements(GL_TRIANGLES, m_indexCount, GL_UNSIGNED_INT, nullptr);
        glDisableVertexAttribArray(static_cast<GLuint>(m_mapPosition));
        glDisableVertexAttribArray(static_cast<GLuint>(m_mapTextureCoord));
        glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(savedArray));
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLuint>(savedElements));
        glUseProgram(0);
    }
    m_map.Unbind();
    m_mapDirty = false;
}

void AeLiquifyEffect::Render(uint32_t texture, uint32_t secondTexture, int texCoordSet,
                             int reserved)
{
    (void)reserved;
    if (!m_initialised) {
        return;
    }
    // The map has its own target and program, so it is finished before BeginDraw sets up the main
    // pass.
    TakeTouches();
    if (m_mapDirty) {
        DrawDisplacementMap();
    }
    // -1 stands for no clock given; the tick count is then taken once and kept in m_clock.
    if (m_clock == -1) {
        m_clock = getTickCountMs();
    }
    m_texCoordSet = texCoordSet;
    BeginDraw();
    BindInputTexture(texture, secondTexture);
    bindTextureToUnit(1, m_map.texture, m_uTexture2);
    glActiveTexture(GL_TEXTURE0);

    // The first pass has zero displacement and full weight, which lays the plain input under the
    // moving layers.
    glUniform2f(m_uRatio, 0.0f, 1.0f);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    // Gives a step of 0..49 that advances every 24 ms at speed 1, so a cycle lasts 1200 ms. A
    // clock of 600 gives step 25.
    double step = std::fmod(std::trunc(static_cast<double>(m_clock) * m_speed / 24.0), 50.0);
    // The negated test also catches NaN, which a plain step < 0.0 would let through to the integer
    // cast. A step of -3 becomes 47.
    if (!(step >= 0.0)) {
        step = step < 0.0 ? step + 50.0 : 0.0; // a clock before 0, or a speed that is no number
    }
    const int phase = static_cast<int>(step) - 100;
    // The layers lie 50 apart: step 25 gives p = -75, -25, 25 and 75, with weights 0.25, 0.75,
    // 0.75 and 0.25 times the layer strength. The weight is 0 at both ends of the range, so when
    // the step wraps from 49 to 0 each layer takes over its neighbour's place without a visible
    // jump.
    for (int layer = 0; layer < 4; ++layer) {
        int p = phase + 50 * layer;
        if (p > 100) {
            p -= 200;
        }
        const float x = static_cast<float>(p) / 100.0f;
        glUniform2f(m_uRatio, x, (1.0f - std::fabs(x)) * m_layerStrength);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    }

    unbindTextureUnit(1);
    UnbindInputTexture();
    EndDraw();
}

} // namespace AE_TL
