/*
 * Draws the particles of an effect folder over the incoming picture. Setting the folder makes Load
 * parse particle.json and start an AeParticle for each accepted emitter without touching GL;
 * PrepareGL later gives sheets their textures and emitters their programs. Each Render passes the
 * touch state to touch-driven emitters, draws the live particles and then asks the workers for the
 * next step. Sheets own the textures and emitters only copy the handle, so sheets must be prepared
 * first.
 */
#include "effects/AeParticleEffect.h"

#include "engine/AeFacePose.h"
#include "engine/AeFrameData.h"
#include "engine/AeGLUtils.h"
#include "engine/AeGlobalState.h"
#include "engine/AeLog.h"
#include "engine/AeUtils.h"
#include "timeline/AeAssetKind.h"

#include <cmath>
#include <cstdlib>
#include <new>

namespace AE_TL {

namespace {

constexpr float kFieldOfView = 0.34906584f; // 20 degrees
constexpr float kTenDegrees = 0.17453292f;

const char *const kParticleVertexShader
    = "attribute vec4 aPosition;\n"
      "attribute vec2 aTextureCoord;\n"
      "uniform mat4 uPerspMatrix;\n"
      "uniform mat4 uModelMatrix;\n"
      "varying vec2 vTextureCoord;\n"
      "void main()\n"
      "{\n"
      "    gl_Position = uPerspMatrix * uModelMatrix * aPosition;\n"
      "    vTextureCoord = aTextureCoord;\n"
      "}\n";

// Colour and alpha are both scaled by uColor.a, so the output stays premultiplied when the sheet
// is, which is what the GL_ONE source factor in DrawEmitter expects.
const char *const kParticleFragmentShader
    = "precision mediump float;\n"
      "varying vec2 vTextureCoord;\n"
      "uniform sampler2D uTexture;\n"
      "uniform vec2 uSize;\n"
      "uniform vec2 uOffset;\n"
      "uniform vec4 uColor;\n"
      "void main()\n"
      "{\n"
      "    vec4 c = texture2D(uTexture, vTextureCoord * uSize + uOffset);\n"
      "    c.rgb *= uColor.rgb;\n"
      "    gl_FragColor = c * uColor.a;\n"
      "}\n";

// The particle quad: clip corners and the sheet coordinates of each (rows reversed, so the
// picture's first row is at the top).
const float kQuadPositions[8] = { -1.0f, -1.0f, 1.0f, -1.0f, -1.0f, 1.0f, 1.0f, 1.0f };
const float kQuadTexCoords[8] = { 0.0f, 1.0f, 1.0f, 1.0f, 0.0f, 0.0f, 1.0f, 0.0f };

} // namespace

AeParticleEffect::AeParticleEffect(const std::string &effectId)
    : AeBaseEffectGL(effectId)
{
    m_detectFlag = 0x81;
    AddProperty(AePropText, sizeof m_folder, &m_folder);
    AddProperty(AePropInt64, sizeof m_time, &m_time);
    matrixSetIdentity(m_perspective);
}

AeParticleEffect::~AeParticleEffect()
{
    if (m_initialised && GLUsable()) {
        ReleaseGL();
    }
    // Each emitter stops and joins its worker as it goes.
    m_emitters.clear();
}

bool AeParticleEffect::SetProperty(int index, const AePropData *value)
{
    if (!AeBaseEffectGL::SetProperty(index, value)) {
        return false;
    }
    // Runs after the base call, which handles the registered m_folder. Setting the same folder
    // again is ignored, because Load appends and would add a second copy of its emitters.
    if (index == 1 && m_folder != m_loadedFolder) {
        // Recorded before loading, so a folder that fails is not tried again until a different one
        // has been set.
        m_loadedFolder = m_folder;
        Load();
    }
    return true;
}

void AeParticleEffect::Load()
{
    // Nothing is put between the two parts, so the folder has to end with its separator: "fx/"
    // gives "fx/particle.json".
    const std::string file = m_folder.c_str() + std::string("particle.json");
    char *text = readFileText(file.c_str());
    if (text == nullptr) {
        return;
    }
    AeParticleConfig config;
    const bool parsed = parseParticleConfig(text, config);
    std::free(text);
    if (!parsed) {
        outputLog("particles: %.200s is not JSON\n", file.c_str());
        return;
    }
    for (AeParticleSheetConfig &sheet : config.sheets) {
        m_sheets.push_back({ std::move(sheet), kAeNoTexture });
    }
    for (const AeParticleEmitterConfig &emitterConfig : config.emitters) {
        // The limit counts emitters of earlier folders too, since m_emitters is not emptied on a
        // load.
        if (m_emitters.size() >= kMaxEmitters) {
            outputLog("particles: emitter refused, an effect runs at most %zu emitters\n",
                      kMaxEmitters);
            continue;
        }
        if (AeParticle::SlotCountFor(emitterConfig) < 0) {
            outputLog("particles: emitter refused, rate %g over %g ms needs more than %lld "
                      "particles\n",
                      static_cast<double>(emitterConfig.rate),
                      static_cast<double>(emitterConfig.lifetime),
                      static_cast<long long>(AeParticle::kMaxSlots));
            continue;
        }
        Emitter emitter;
        emitter.particle.reset(new (std::nothrow) AeParticle(emitterConfig));
        if (!emitter.particle) {
            continue;
        }
        // The worker keeps the raw address of the AeParticle. The object lives on the heap behind
        // emitter.particle, so moving the Emitter or growing the vector does not change that
        // address.
        emitter.particle->Start();
        m_emitters.push_back(std::move(emitter));
    }
}

bool AeParticleEffect::InitializeGL(bool isOES, int width, int height)
{
    // A zero or negative size keeps the previous projection, which also avoids dividing by a zero
    // height.
    if (width > 0 && height > 0
        && (static_cast<unsigned>(width) != m_viewWidth
            || static_cast<unsigned>(height) != m_viewHeight)) {
        m_viewWidth = static_cast<unsigned>(width);
        m_viewHeight = static_cast<unsigned>(height);
        const float aspect = static_cast<float>(width) / static_cast<float>(height);
        matrixPerspective(m_perspective, kFieldOfView, aspect, 1.0f, 10000.0f);
        // Turn angle for a touch x of 1, the counterpart of kTenDegrees for y: at 720 x 1280 the
        // aspect is 0.5625, giving atan(0.0982), about 0.098 radians or 5.6 degrees.
        m_touchFactor = std::atan(aspect * kTenDegrees);
    }
    if (!AeBaseEffectGL::InitializeGL(isOES, width, height)) {
        return false;
    }
    PrepareGL();
    return true;
}

// Runs from InitializeGL and again in each Render, so it handles only what is still pending:
// sheets without a texture, then emitters without a program. An emitter whose sheet is not found
// keeps program 0 and is looked up again next time.
void AeParticleEffect::PrepareGL()
{
    for (Sheet &sheet : m_sheets) {
        if (sheet.texture != kAeNoTexture) {
            continue;
        }
        createTexture(&sheet.texture);
        const std::string path = resolveTemplatePath(m_folder.c_str(), sheet.config.path);
        AeFrameDataPtr frame = path.empty() ? nullptr : loadFrameData(path);
        if (!frame || !uploadFrameData(sheet.texture, *frame)) {
            // An undecodable sheet draws nothing rather than black squares.
            const uint8_t clear[4] = { 0, 0, 0, 0 };
            // One transparent texel adds nothing under either blend mode.
            uploadTexture(sheet.texture, clear, 1, 1, GL_RGBA, GL_RGBA);
        }
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    for (Emitter &emitter : m_emitters) {
        if (emitter.program == 0) {
            BuildEmitter(emitter);
        }
    }
}

void AeParticleEffect::BuildEmitter(Emitter &emitter)
{
    const std::string &name = emitter.particle->Config().sheetName;
    const Sheet *match = nullptr;
    for (const Sheet &sheet : m_sheets) {
        if (sheet.config.name == name) {
            match = &sheet;
            break;
        }
    }
    if (match == nullptr) {
        return;
    }
    emitter.texture = match->texture;
    AeParticleSheetLayout layout;
    layout.columns = match->config.columns;
    layout.rows = match->config.rows;
    layout.pictures = match->config.pictures;
    layout.pictureDuration = match->config.pictureDuration;
    layout.sequenceMode = match->config.sequenceMode;
    // Render reaches this before it requests the first step, so a newborn's picture is drawn from
    // the sheet's real picture count.
    emitter.particle->SetSheetLayout(layout);
    emitter.program = createProgram(kParticleVertexShader, kParticleFragmentShader);
    if (emitter.program == 0) {
        return;
    }
    const GLuint p = emitter.program;
    emitter.aPosition = glGetAttribLocation(p, "aPosition");
    emitter.aTextureCoord = glGetAttribLocation(p, "aTextureCoord");
    emitter.uTexture = glGetUniformLocation(p, "uTexture");
    emitter.uSize = glGetUniformLocation(p, "uSize");
    emitter.uOffset = glGetUniformLocation(p, "uOffset");
    emitter.uColor = glGetUniformLocation(p, "uColor");
    emitter.uPerspMatrix = glGetUniformLocation(p, "uPerspMatrix");
    emitter.uModelMatrix = glGetUniformLocation(p, "uModelMatrix");
}

void AeParticleEffect::ReleaseGL()
{
    if (!m_initialised) {
        return;
    }
    AeBaseEffectGL::ReleaseGL();
    for (Sheet &sheet : m_sheets) {
        deleteTexture(&sheet.texture);
    }
    for (Emitter &emitter : m_emitters) {
        deleteProgram(&emitter.program);
        // This handle was a copy of the sheet's, already deleted above, so it is only cleared.
        emitter.texture = kAeNoTexture;
    }
}

void AeParticleEffect::Render(uint32_t texture, uint32_t secondTexture, int texCoordSet,
                              int reserved)
{
    if (!m_initialised) {
        return;
    }
    if (texture != 0 && texture != kAeNoTexture) {
        AeBaseEffectGL::Render(texture, secondTexture, texCoordSet, reserved);
    }
    // Emitters a later folder added get their sheet and program here.
    PrepareGL();

    AeMatrix4 poseModelView;
    AeMatrix4 poseProjection;
    getFacePoseMatrices(&poseModelView, &poseProjection);
    AeMatrix4 posed;
    matrixMultiply(m_perspective, posed, poseModelView);

    AeTouchPoint points[2] = { { 0.0f, 0.0f }, { 0.0f, 0.0f } };
    int count = 0;
    // Starts at 1, which counts as not touched below, so without a global state touch-driven
    // emitters stay off.
    int action = 1;
    if (m_globalState != nullptr) {
        m_globalState->GetTouchPoints(points, count, action);
    }
    const bool touched = action != 1;
    AeMatrix4 turn;
    AeMatrix4 posedTurn;
    matrixSetIdentity(turn);
    matrixSetIdentity(posedTurn);
    if (touched) {
        // A touch y of 1 turns by 10 degrees, half the field of view. Without a touch both
        // matrices stay identity.
        matrixRotateRadians(turn, -kTenDegrees * points[0].y, 1.0f, 0.0f, 0.0f);
        matrixRotateRadians(turn, -(m_touchFactor * points[0].x), 0.0f, 1.0f, 0.0f);
        matrixMultiply(poseProjection, posedTurn, turn);
    }

    for (Emitter &emitter : m_emitters) {
        AeParticle &particle = *emitter.particle;
        const bool billboard = particle.Config().billboard;
        if (particle.Config().touchDriven) {
            // Both values are set before DrawEmitter requests its step, so particles born in that
            // step use this frame's touch.
            particle.SetEmitting(touched);
            particle.SetModelMatrix(billboard ? posedTurn : turn);
        }
        DrawEmitter(emitter, billboard ? posed : m_perspective, poseProjection);
    }
}

void AeParticleEffect::DrawEmitter(Emitter &emitter, const AeMatrix4 &projection,
                                   const AeMatrix4 &view)
{
    AeParticle &particle = *emitter.particle;
    if (emitter.program != 0) {
        // One copy serves the whole draw; its columns and rows are at least 1, which the divisions
        // below need.
        const AeParticleSheetLayout layout = particle.SheetLayout();
        glEnable(GL_BLEND);
        if (particle.Config().blend == kBlendAdditive) {
            glBlendFunc(GL_ONE, GL_ONE);
        } else {
            glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        }
        glUseProgram(emitter.program);
        GLint savedArrayBuffer = 0;
        glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &savedArrayBuffer);
        // With a buffer bound, GL would read the array pointers as offsets into it, so the binding
        // is cleared for client-side arrays and restored afterwards.
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        enableVertexArray(emitter.aPosition, kQuadPositions);
        enableVertexArray(emitter.aTextureCoord, kQuadTexCoords);
        bindTextureToUnit(0, emitter.texture, emitter.uTexture);
        const float columns = static_cast<float>(layout.columns);
        const float rows = static_cast<float>(layout.rows);
        glUniform2f(emitter.uSize, 1.0f / columns, 1.0f / rows);
        glUniformMatrix4fv(emitter.uPerspMatrix, 1, GL_FALSE, projection.m);
        // VisitLive holds the emitter's lock through all these draw calls, so a step on the worker
        // waits until they are done.
        particle.VisitLive(view, [&](const AeParticleSlot &slot) {
            // Splits the index into a sheet cell: picture 5 with 4 columns and 2 rows is row 1,
            // column 1, at offset (0.25, 0.5). The -1 of an unset picture counts as 0.
            const int k = slot.picture < 0 ? 0 : slot.picture;
            const int row = k / layout.columns;
            const int column = k - layout.columns * row;
            glUniform4fv(emitter.uColor, 1, slot.colour);
            glUniform2f(emitter.uOffset, static_cast<float>(column) / columns,
                        static_cast<float>(row) / rows);
            glUniformMatrix4fv(emitter.uModelMatrix, 1, GL_FALSE, slot.model.m);
            glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        });
        disableVertexArray(emitter.aPosition);
        disableVertexArray(emitter.aTextureCoord);
        glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(savedArrayBuffer));
        unbindTextureUnit(0);
        glDisable(GL_BLEND);
        glUseProgram(0);
    }
    // Requested even without a program, so an emitter that cannot draw still advances. VisitLive
    // has released the lock by now, so the worker need not wait for this frame's drawing, and the
    // result shows in a later frame.
    particle.RequestStep();
}

} // namespace AE_TL
