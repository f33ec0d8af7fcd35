/*
 * Loads a folder's meshes and draws them on each face with a perspective matrix computed from the
 * face's pose. SetProperty triggers Load, which replaces the models and rebuilds the property list
 * without touching GL; replaced models that own GL objects wait in m_retired until Render or
 * ReleaseGL deletes them. Render creates objects for newly loaded models, then computes a pose per
 * face and hands it to DrawFace, which lays down the occluder's depth before the models. Mesh data
 * stays in memory, so GL objects can be rebuilt after a release.
 */
#include "effects/AeModelEffect.h"

#include "effects/AeObjMesh.h"
#include "engine/AeCameraState.h"
#include "engine/AeFrameData.h"
#include "engine/AeGLUtils.h"
#include "engine/AeLog.h"
#include "engine/AeUtils.h"

#include <algorithm>
#include <cstdlib>

namespace AE_TL {

namespace {

constexpr int32_t kModelDetectFlag = 0x1101; // face driven, with a depth attachment

const char *const kModelVertexShader = R"(attribute vec4 aPosition;
attribute vec2 aTextureCoord;
uniform mat4 uModelMatrix;
varying vec2 vTextureCoord;
void main()
{
    gl_Position = uModelMatrix * aPosition;
    vTextureCoord = aTextureCoord;
}
)";

// The occluder's pass writes nothing but depth: (0, 0, 0, 0) under (one, 1 - alpha).
const char *const kModelFragmentShader = R"(precision mediump float;
varying vec2 vTextureCoord;
uniform sampler2D uTexture;
uniform int uOnlyDepth;
void main()
{
    if (uOnlyDepth != 0) {
        gl_FragColor = vec4(0.0);
    } else {
        gl_FragColor = texture2D(uTexture, vTextureCoord);
    }
}
)";

// The whole file, or "" when it cannot be read.
std::string fileText(const std::string &path)
{
    if (path.empty()) {
        return std::string();
    }
    char *text = readFileText(path.c_str());
    if (text == nullptr) {
        outputLog("model: cannot read %.200s\n", path.c_str());
        return std::string();
    }
    std::string out(text);
    std::free(text);
    return out;
}

// Uploads the data on each call and leaves the buffer bound, so Render has to restore the caller's
// binding. A location of -1, which GL gives for an attribute the program does not use, skips the
// pointer setup.
void attribBuffer(GLint location, GLuint buffer, const std::vector<float> &data, int size)
{
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(),
                 GL_DYNAMIC_DRAW);
    if (location >= 0) {
        glVertexAttribPointer(static_cast<GLuint>(location), size, GL_FLOAT, GL_FALSE, 0, nullptr);
        glEnableVertexAttribArray(static_cast<GLuint>(location));
    }
}

void deleteBuffer(GLuint &buffer)
{
    if (buffer != 0) {
        glDeleteBuffers(1, &buffer);
        buffer = 0;
    }
}

} // namespace

AeModelEffect::AeModelEffect(const std::string &effectId)
    : AeBaseEffectGL(effectId)
{
    m_detectFlag = kModelDetectFlag;
    // -1 stands for a slot whose property has not named a texture yet.
    std::fill(std::begin(m_slots), std::end(m_slots), -1);
    aeFaceInfoReset(m_face);
    matrixSetIdentity(m_projection);
    // Properties are addressed by the order they are added, which is why the folder is registered
    // before the face copy.
    AddProperty(AePropText, sizeof m_folder, &m_folder);
    AddProperty(AePropFaceInfo, sizeof m_face, &m_face);
}

AeModelEffect::~AeModelEffect()
{
    if (m_initialised && GLUsable()) {
        ReleaseGL();
    }
}

bool AeModelEffect::SetProperty(int index, const AePropData *value)
{
    const std::string before = m_folder;
    if (!AeBaseEffectGL::SetProperty(index, value)) {
        return false;
    }
    // Setting the same folder again does not reread the file; the text has to change.
    if (index == 1 && m_folder != before) {
        Load();
    }
    return true;
}

void AeModelEffect::Load()
{
    const std::string file = m_folder + "model.json";
    char *text = readFileText(file.c_str());
    // An unreadable file leaves the previous models and properties in place. A file that is read
    // but is not a JSON object goes on with an empty configuration, which clears them.
    if (text == nullptr) {
        return;
    }
    AeModelConfig config;
    const bool parsed = parseModelConfig(text, m_folder, config);
    std::free(text);
    if (!parsed) {
        outputLog("model: %.200s is not a JSON object\n", file.c_str());
    }

    // Keeps the blend mode and the folder. The rest is added again below, so indices shift with
    // the models: with models 0 and 2 external, their textures are properties 2 and 3 and the face
    // copy is 4.
    TruncateProperties(2);
    for (auto &model : m_models) {
        // Dropping a model here would lose its GL names, and this call need not be on the GL
        // thread, so such models are set aside. Those without GL objects are freed by the clear.
        if (model->hasGL) {
            m_retired.push_back(std::move(model));
        }
    }
    m_models.clear();
    m_occluder.clear();
    std::fill(std::begin(m_slots), std::end(m_slots), -1);
    m_oneFace = config.oneFace;
    m_showInput = config.showInput;

    for (AeModelEntry &entry : config.models) {
        std::unique_ptr<Model> model(new Model);
        const std::string obj = fileText(entry.mesh);
        AeObjMesh mesh = parseObjModel(obj.c_str(), entry.mesh.c_str());
        model->positions = std::move(mesh.positions);
        model->texCoords = std::move(mesh.texCoords);
        // Moved last, because the parsing above still reads the entry's mesh path.
        model->entry = std::move(entry);
        if (model->entry.slot >= 0) {
            // The property points into the member array rather than into the model, so its address
            // stays valid however m_models changes.
            int32_t &slot = m_slots[model->entry.slot];
            AddProperty(AePropInt, sizeof slot, &slot);
        }
        m_models.push_back(std::move(model));
    }
    if (config.hasOccluder) {
        const std::string obj = fileText(config.occluder);
        m_occluder = parseObjOccluder(obj.c_str(), config.occluder.c_str()).positions;
    }
    AddProperty(AePropFaceInfo, sizeof m_face, &m_face);
}

bool AeModelEffect::InitializeGL(bool isOES, int width, int height)
{
    const bool built = AeBaseEffectGL::InitializeGL(isOES, width, height);
    // Computed before built is looked at, so the projection follows the size whatever the base
    // returns. The test also keeps a zero height out of the division.
    if (width > 0 && height > 0) {
        matrixPerspective(m_projection, kAeModelFieldOfView,
                          static_cast<float>(width) / static_cast<float>(height), kAeModelNear,
                          kAeModelFar);
    }
    if (!built) {
        return true;
    }
    m_modelProgram = createProgram(kModelVertexShader, kModelFragmentShader);
    if (m_modelProgram == 0) {
        outputLog("model: the model program does not build\n");
        AeBaseEffectGL::ReleaseGL();
        return true;
    }
    m_uModelMatrix = glGetUniformLocation(m_modelProgram, "uModelMatrix");
    m_aModelPosition = glGetAttribLocation(m_modelProgram, "aPosition");
    m_aModelTexCoord = glGetAttribLocation(m_modelProgram, "aTextureCoord");
    m_uModelTexture = glGetUniformLocation(m_modelProgram, "uTexture");
    m_uOnlyDepth = glGetUniformLocation(m_modelProgram, "uOnlyDepth");
    for (auto &model : m_models) {
        CreateGL(*model);
    }
    glGenBuffers(1, &m_occluderBuffer);
    return true;
}

void AeModelEffect::CreateGL(Model &model)
{
    // Render calls this for each model on each frame; the flag makes the repeat calls free.
    if (model.hasGL) {
        return;
    }
    glGenBuffers(1, &model.positionBuffer);
    glGenBuffers(1, &model.texCoordBuffer);
    // External models draw a texture owned by someone else, so they get buffers and no texture
    // here.
    if (!model.entry.external && !model.entry.picture.empty()) {
        createTexture(&model.texture);
        // A picture that does not decode leaves the texture empty.
        uploadFrameData(model.texture, *loadFrameData(model.entry.picture));
        glBindTexture(GL_TEXTURE_2D, 0);
    }
    model.hasGL = true;
}

void AeModelEffect::DeleteGL(Model &model)
{
    deleteBuffer(model.positionBuffer);
    deleteBuffer(model.texCoordBuffer);
    deleteTexture(&model.texture);
    // Lets CreateGL build the objects anew from the mesh data that is still held.
    model.hasGL = false;
}

void AeModelEffect::DeleteRetired()
{
    for (auto &model : m_retired) {
        DeleteGL(*model);
    }
    m_retired.clear();
}

void AeModelEffect::ReleaseGL()
{
    if (!m_initialised) {
        return;
    }
    // Someone else's error must not keep our objects alive: clear it and go on.
    if (clearGLErrors()) {
        outputLog("Error in AeModelEffect::ReleaseGL() glGetError != GL_NO_ERROR\n");
    }
    // Current and retired models are both walked, since a model replaced since the last frame
    // still owns its objects.
    for (auto &model : m_models) {
        DeleteGL(*model);
    }
    DeleteRetired();
    deleteBuffer(m_occluderBuffer);
    if (m_modelProgram != 0) {
        glDeleteProgram(m_modelProgram);
        m_modelProgram = 0;
    }
    AeBaseEffectGL::ReleaseGL();
}

GLuint AeModelEffect::ModelTexture(const Model &model) const
{
    if (!model.entry.external) {
        // Two different answers: 0 means draw with no texture bound, while kAeNoTexture makes
        // DrawFace skip the model. A model without a picture is therefore still drawn.
        return model.texture == kAeNoTexture ? 0 : model.texture;
    }
    // An external model draws only a texture its property has named.
    const GLuint texture
        = model.entry.slot >= 0 ? static_cast<GLuint>(m_slots[model.entry.slot]) : kAeNoTexture;
    return isTextureName(texture) ? texture : kAeNoTexture;
}

void AeModelEffect::Render(uint32_t texture, uint32_t secondTexture, int texCoordSet, int reserved)
{
    if (!m_initialised) {
        return;
    }
    // Done before the early returns, so replaced models are freed even while no face is visible.
    DeleteRetired();
    if (m_showInput == 1) {
        AeBaseEffectGL::Render(texture, secondTexture, texCoordSet, reserved);
    }
    GetFaceInfo(&m_face);
    // The count bounds the loop over the face data, so it is forced into 0 to kAeMaxFaces.
    int faces = std::clamp(m_face.faceCount, 0, kAeMaxFaces);
    if (m_oneFace) {
        faces = std::min(faces, 1);
    }
    if (faces == 0 || (m_models.empty() && m_occluder.empty())) {
        return;
    }
    // Catches models loaded after InitializeGL, which have no GL objects yet.
    for (auto &model : m_models) {
        CreateGL(*model);
    }
    GLint savedArray = 0;
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &savedArray);
    const float visibleSide = getCameraVisibleSide();
    for (int f = 0; f < faces; ++f) {
        AeModelPose pose;
        // A face for which no pose can be computed is passed over; the others are still drawn.
        if (computeModelPose(m_face, f, static_cast<int>(m_width), static_cast<int>(m_height),
                             visibleSide, pose)) {
            DrawFace(pose);
        }
    }
    disableVertexArray(m_aModelPosition);
    disableVertexArray(m_aModelTexCoord);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(savedArray));
    glUseProgram(0);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
}

void AeModelEffect::DrawFace(const AeModelPose &pose)
{
    // glClear obeys the depth mask, so writing has to be on first. Clearing per face means faces
    // do not hide each other by depth: a later face paints over an earlier one.
    glDepthMask(GL_TRUE);
    glClearDepth(1.0);
    glClear(GL_DEPTH_BUFFER_BIT);
    glDisable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(m_modelProgram);
    AeMatrix4 matrix;
    modelMatrix(pose, m_projection, matrix);
    glUniformMatrix4fv(m_uModelMatrix, 1, GL_FALSE, matrix.m);

    if (!m_occluder.empty()) {
        glUniform1i(m_uOnlyDepth, 1);
        // The occluder has no texture coordinates. An array left enabled by the previous face's
        // models could be shorter than the occluder, and the draw would read past its end.
        disableVertexArray(m_aModelTexCoord);
        attribBuffer(m_aModelPosition, m_occluderBuffer, m_occluder, 3);
        // Three floats make a vertex: 12 triangles are 108 floats and 36 vertices.
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(m_occluder.size() / 3));
    }
    // The uniform would otherwise keep the 1 of the occluder pass, here or from the face before,
    // and the models would come out invisible.
    glUniform1i(m_uOnlyDepth, 0);
    glActiveTexture(GL_TEXTURE0);
    glUniform1i(m_uModelTexture, 0);
    for (const auto &model : m_models) {
        const GLuint texture = ModelTexture(*model);
        if (model->positions.empty() || texture == kAeNoTexture) {
            continue;
        }
        // Set per model, since the previous one may have switched it. With the test off GL writes
        // no depth either, so such a model ignores the occluder and does not hide the models drawn
        // after it.
        if (model->entry.depthTest) {
            glEnable(GL_DEPTH_TEST);
        } else {
            glDisable(GL_DEPTH_TEST);
        }
        glBindTexture(GL_TEXTURE_2D, texture);
        attribBuffer(m_aModelTexCoord, model->texCoordBuffer, model->texCoords, 2);
        attribBuffer(m_aModelPosition, model->positionBuffer, model->positions, 3);
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(model->positions.size() / 3));
    }
}

} // namespace AE_TL
