/*
 * Draws makeup pictures over the detected faces. Loading, from the property text or from files the
 * host names, rebuilds the item list and registers one strength property per item; the textures
 * are created later, inside Render. Each Render draws the input, fetches the faces, rebuilds their
 * region points and draws the items in up to two passes: first the items of the multiply layer,
 * then the direct ones on top. Texture coordinates and triangle lists are uploaded once in
 * InitializeGL, so the points built each frame must keep the order of those tables.
 */
#include "effects/AeMakeupEffect.h"

#include "effects/AeBaseBlendEffect.h"
#include "effects/AeEffectGuids.h"
#include "effects/AeFaceMesh.h"
#include "effects/AeMakeupTables.h"
#include "engine/AeGLUtils.h"
#include "engine/AeLog.h"
#include "engine/AeUtils.h"
#include "timeline/AeAssetKind.h"

#include <algorithm>
#include <cstdlib>
#include <new>

namespace AE_TL {

namespace {

// Alpha is scaled together with the colour. DrawItems blends with a source factor of GL_ONE, so
// the colour is taken as already multiplied by its alpha, and both must shrink alike.
const char *const kMakeupFragmentShader = R"(precision mediump float;
varying vec2 vTextureCoord;
uniform sampler2D uTexture;
uniform float uAlpha;
void main()
{
    gl_FragColor = texture2D(uTexture, vTextureCoord) * uAlpha;
}
)";

// The values equal the item types of the config and index the tables below as well as
// m_texCoordBuffers, so their order cannot change on its own.
enum Region { Lips, Brows, EyeShadow, Face, Regions };

constexpr int kRegionPoints[Regions]
    = { kAeMakeupLipsPoints, kAeMakeupBrowsPoints, kAeMakeupEyeShadowPoints, kAeMakeupFacePoints };
// Where each region starts among the points of one face: 0, 40, 78 and 112. The closing entry,
// 225, is the number of points per face.
constexpr int kRegionOffset[Regions + 1]
    = { 0, kAeMakeupLipsPoints, kAeMakeupLipsPoints + kAeMakeupBrowsPoints,
        kAeMakeupLipsPoints + kAeMakeupBrowsPoints + kAeMakeupEyeShadowPoints,
        kAeMakeupLipsPoints + kAeMakeupBrowsPoints + kAeMakeupEyeShadowPoints
            + kAeMakeupFacePoints };
constexpr int kPointsPerFace = kRegionOffset[Regions];
// The makeup mesh: the 106 landmarks, then the face panel.
constexpr int kMeshPoints = AeFaceMesh::DensePoints + AeFaceMesh::PanelPoints;

const float *const kRegionTexCoords[Regions]
    = { kAeMakeupLipsTexCoords, kAeMakeupBrowsTexCoords, kAeMakeupEyeShadowTexCoords,
        kAeMakeupFaceTexCoords };

// Splits the items between the two passes: true for those blended straight onto the output, false
// for those collected in the multiply layer.
bool directBlend(int blend)
{
    return blend == 0 || blend == AeBaseEffectGL::kBlendAdditive;
}

// The result indexes m_configFiles without a check, so the caller must first limit the type to
// -1..3.
int configSlot(int makeupType)
{
    return makeupType == -1 ? 4 : makeupType;
}

// A makeup file's folder: its path up to and including the last separator.
std::string folderOf(const std::string &path)
{
    // A backslash counts only if the path has no slash at all. "/fx/lips/makeup.json" gives
    // "/fx/lips/"; a bare file name gives an empty folder.
    size_t cut = path.rfind('/');
    if (cut == std::string::npos) {
        cut = path.rfind('\\');
    }
    return cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
}

void attribBuffer(GLint location, GLuint buffer)
{
    // A location of -1 means the program has no such attribute; cast to unsigned it would be a
    // huge, invalid index.
    if (location < 0) {
        return;
    }
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glVertexAttribPointer(static_cast<GLuint>(location), 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glEnableVertexAttribArray(static_cast<GLuint>(location));
}

} // namespace

AeMakeupEffect::AeMakeupEffect(const std::string &effectId)
    : AeBaseEffectGL(effectId)
{
    m_detectFlag = 0x101;
    m_fragmentShader = kMakeupFragmentShader;
    std::fill(std::begin(m_itemStrength), std::end(m_itemStrength), 1.0f);
    std::fill(std::begin(m_measures), std::end(m_measures), 0.0f);
    aeFaceInfoReset(m_face);
    // Property numbers follow the order of these calls, and SetProperty relies on the makeup text
    // being number 1.
    AddProperty(AePropText, sizeof m_source, &m_source);
    AddProperty(AePropFloat, sizeof m_strength, &m_strength);
    AddProperty(AePropInt, sizeof m_sourceMode, &m_sourceMode);
    AddProperty(AePropFaceInfo, sizeof m_face, &m_face);
}

AeMakeupEffect::~AeMakeupEffect()
{
    // The GL objects are deleted only if the buffers still exist (ReleaseGL zeroes their names),
    // the GL functions are loaded and glGetString answers, which it does not do without a current
    // context.
    if (m_positionBuffer != 0 && glDeleteBuffers != nullptr && glGetString(GL_VERSION) != nullptr) {
        DeleteBuffers();
        m_layer.ReleaseGL();
        for (AeMakeupItem &item : m_items) {
            deleteTexture(&item.texture);
        }
    }
}

bool AeMakeupEffect::SetProperty(int index, const AePropData *value)
{
    if (!AeBaseEffectGL::SetProperty(index, value)) {
        return false;
    }
    // The base call has already written the new text into m_source. The text is noted before
    // loading, so setting the same text again does nothing, even after a failed load. The source
    // mode is read during the load and changing it alone reloads nothing, so it has to be set
    // before the text.
    if (index == 1 && m_source != m_loadedSource) {
        m_loadedSource = m_source;
        LoadFromProperty();
    }
    return true;
}

void AeMakeupEffect::SetMakeupItem(int makeupType, const char *config)
{
    if (makeupType < -1 || makeupType > 3) {
        return;
    }
    // Null and empty text both clear the slot, and the reload then drops the items that came from
    // it.
    const std::string text = config != nullptr ? config : "";
    std::string &stored = m_configFiles[configSlot(makeupType)];
    if (text != stored) {
        stored = text;
        LoadFromConfigFiles();
    }
}

void AeMakeupEffect::SetMakeupRatio(int makeupType, float ratio)
{
    // Replaces the strength taken from the item's "alpha" and lasts until the next load, which
    // sets every strength again.
    for (size_t i = 0; i < m_items.size(); ++i) {
        if (m_items[i].config.type == makeupType) {
            m_itemStrength[i] = ratio;
        }
    }
}

bool AeMakeupEffect::IsMakeupEnable()
{
    return m_loaded;
}

void AeMakeupEffect::ResetItems()
{
    std::fill(std::begin(m_itemStrength), std::end(m_itemStrength), 1.0f);
    for (AeMakeupItem &item : m_items) {
        deleteTexture(&item.texture);
    }
    m_items.clear();
    // The per-item strengths and the face property are registered again by AddItems and
    // FinishLoading, so a reload has to run through both.
    TruncateProperties(4);
}

void AeMakeupEffect::AddItems(const std::vector<AeMakeupItemConfig> &items,
                              const std::string &folder, Source source)
{
    for (const AeMakeupItemConfig &config : items) {
        // The limit counts over all files of one reload, because AddItems runs once per file and
        // appends. m_itemStrength has no slot for an eleventh item.
        if (m_items.size() >= MaxItems) {
            return;
        }
        std::string path;
        if (source == Source::HostFile) {
            // A makeup file the host named: its pictures lie beside it.
            path = folder + config.image;
        } else if (source == Source::MakeupText) {
            if (config.absolute) {
                path = config.image;
            } else {
                outputLog("makeup text: \"img\" %.200s refused, only a full path names a "
                          "picture\n",
                          config.image.c_str());
            }
        } else if (config.absolute) {
            // A full path from the effect folder's own file must still lie inside it.
            if (config.image.compare(0, folder.size(), folder) == 0
                && isTemplatePathSafe(folder, config.image.substr(folder.size()))) {
                path = config.image;
            } else {
                outputLog("makeup.json: \"img\" %.200s refused, it must name a file inside the "
                          "effect folder\n",
                          config.image.c_str());
            }
        } else {
            path = resolveTemplatePath(folder, config.image);
        }
        AeMakeupItem item;
        item.config = config;
        // An item whose picture name was refused still takes a slot, so the strength properties of
        // the items after it keep their numbers.
        item.picture = path.empty() ? std::make_shared<AeFrameData>() : loadFrameData(path);
        const size_t slot = m_items.size();
        m_itemStrength[slot] = config.alpha;
        m_items.push_back(std::move(item));
        // The property refers to the slot by address. That is why the strengths live in a fixed
        // array and not inside m_items, whose elements move as the vector grows.
        AddProperty(AePropFloat, sizeof(float), &m_itemStrength[slot]);
    }
}

void AeMakeupEffect::FinishLoading()
{
    // Loaded means that there are items, not that their pictures could be read.
    m_loaded = !m_items.empty();
    // Must come after the last AddItems call: the face property follows the item strengths, so its
    // number depends on how many items there are.
    AddProperty(AePropFaceInfo, sizeof m_face, &m_face);
}

void AeMakeupEffect::LoadFromProperty()
{
    std::string text;
    if (m_sourceMode == 1) {
        // The file name is appended as it is, so the folder in m_source has to end with a
        // separator.
        char *file = readFileText((m_source + "makeup.json").c_str());
        if (file == nullptr) {
            // Returning before ResetItems keeps the makeup loaded earlier when the file cannot be
            // read.
            return;
        }
        text = file;
        std::free(file);
    } else {
        text = m_source;
    }
    ResetItems();
    std::vector<AeMakeupItemConfig> items;
    // Text that is not an object leaves no makeup at all: the old items are already gone and the
    // parsed list is empty.
    if (!parseMakeupConfig(text.c_str(), items)) {
        outputLog("makeup: the makeup text is not a JSON object\n");
    }
    if (m_sourceMode == 1) {
        AddItems(items, m_source, Source::EffectFolder);
    } else {
        AddItems(items, std::string(), Source::MakeupText);
    }
    FinishLoading();
}

void AeMakeupEffect::LoadFromConfigFiles()
{
    ResetItems();
    std::vector<std::string> files;
    // The file for all regions, slot 4, wins over the four region files while it is set. Otherwise
    // the files are read in the order of types 0 to 3, which is also the drawing order within a
    // pass.
    if (m_configFiles[4].empty()) {
        files.assign(m_configFiles, m_configFiles + 4);
    } else {
        files.push_back(m_configFiles[4]);
    }
    for (const std::string &path : files) {
        if (path.empty()) {
            continue;
        }
        char *file = readFileText(path.c_str());
        if (file == nullptr) {
            continue;
        }
        std::vector<AeMakeupItemConfig> items;
        // The result needs no check: on failure the list is empty and AddItems adds nothing.
        parseMakeupConfig(file, items);
        std::free(file);
        AddItems(items, folderOf(path), Source::HostFile);
    }
    FinishLoading();
}

bool AeMakeupEffect::InitializeGL(bool isOES, int width, int height)
{
    // On a repeated call only the layer, and below it nothing else of this class, is set up again
    // for the new size.
    if (width > 0 && height > 0 && m_initialised) {
        m_layer.InitializeGL(width, height, AeDepth::None, AeStencil::None);
    }
    if (!AeBaseEffectGL::InitializeGL(isOES, width, height)) {
        // An effect that is already set up reports success here, and returning keeps the buffers
        // below from being generated twice, which would lose the old names.
        return m_initialised;
    }
    m_layer.InitializeGL(width, height, AeDepth::None, AeStencil::None);
    m_uAlpha = glGetUniformLocation(m_program, "uAlpha");
    // The caller's buffer bindings are kept and put back after the uploads, which have to bind
    // buffers of their own.
    GLint savedArray = 0;
    GLint savedElements = 0;
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &savedArray);
    glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &savedElements);
    glGenBuffers(1, &m_positionBuffer);
    glGenBuffers(4, m_texCoordBuffers);
    for (int r = 0; r < Regions; ++r) {
        glBindBuffer(GL_ARRAY_BUFFER, m_texCoordBuffers[r]);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(sizeof(float)) * 2 * kRegionPoints[r],
                     kRegionTexCoords[r], GL_STATIC_DRAW);
    }
    glGenBuffers(5, m_indexBuffers);
    // The order here fixes what each slot of m_indexBuffers holds; DrawItem picks the buffers by
    // these positions.
    const uint16_t *lists[5]
        = { kAeMakeupLipsOpenIndices, kAeMakeupLipsClosedIndices, kAeMakeupBrowsIndices,
            kAeMakeupEyeShadowIndices, kAeMakeupFaceIndices };
    const int counts[5]
        = { kAeMakeupLipsOpenIndexCount, kAeMakeupLipsClosedIndexCount, kAeMakeupBrowsIndexCount,
            kAeMakeupEyeShadowIndexCount, kAeMakeupFaceIndexCount };
    for (int i = 0; i < 5; ++i) {
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_indexBuffers[i]);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(sizeof(uint16_t)) * counts[i], lists[i],
                     GL_STATIC_DRAW);
    }
    glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(savedArray));
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLuint>(savedElements));
    if (!m_multiply) {
        // If the allocation fails the pointer stays null and Render leaves the multiply pass out.
        // The object outlives ReleaseGL and is only initialised again.
        m_multiply.reset(new (std::nothrow) AeBaseBlendEffect(kGuidMultiplyBlend));
    }
    if (m_multiply) {
        m_multiply->InitializeGL(isOES, width, height);
    }
    return true;
}

void AeMakeupEffect::DeleteBuffers()
{
    for (GLuint *buffer :
         { &m_positionBuffer, &m_texCoordBuffers[0], &m_texCoordBuffers[1], &m_texCoordBuffers[2],
           &m_texCoordBuffers[3], &m_indexBuffers[0], &m_indexBuffers[1], &m_indexBuffers[2],
           &m_indexBuffers[3], &m_indexBuffers[4] }) {
        // A name is zeroed once deleted, so a second call does nothing and the destructor can tell
        // that the buffers are gone.
        if (*buffer != 0) {
            glDeleteBuffers(1, buffer);
            *buffer = 0;
        }
    }
}

void AeMakeupEffect::ReleaseGL()
{
    if (!m_initialised) {
        return;
    }
    AeBaseEffectGL::ReleaseGL();
    m_layer.ReleaseGL();
    if (m_multiply) {
        m_multiply->ReleaseGL();
    }
    DeleteBuffers();
    // Only the textures go; the decoded pictures stay with the items, so UploadPictures can create
    // the textures again after the next InitializeGL.
    for (AeMakeupItem &item : m_items) {
        deleteTexture(&item.texture);
    }
}

void AeMakeupEffect::BindInputTexture(uint32_t texture, uint32_t secondTexture)
{
    AeBaseEffectGL::BindInputTexture(texture, secondTexture);
    // The input is drawn with the same program as the items, so without this it would be dimmed by
    // the strength of the last item drawn in the previous frame.
    glUniform1f(m_uAlpha, 1.0f);
}

void AeMakeupEffect::UploadPictures()
{
    GLint active = GL_TEXTURE0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
    glActiveTexture(GL_TEXTURE0);
    for (AeMakeupItem &item : m_items) {
        // Runs every frame but works only on items that have no texture yet, such as those of a
        // fresh load.
        if (item.texture != kAeNoTexture || !item.picture || !item.picture->IsUsable()) {
            continue;
        }
        createTexture(&item.texture);
        // After a failed upload the texture is dropped, so DrawItems skips the item and the next
        // Render tries again.
        if (!uploadFrameData(item.texture, *item.picture)) {
            deleteTexture(&item.texture);
        }
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    glActiveTexture(static_cast<GLenum>(active));
}

void AeMakeupEffect::BuildFaceMeshes(int faces)
{
    // Each face takes seven floats in m_measures; DrawItem reads the mouth openness from the first
    // of them.
    AeFaceMesh::measureExpressions(m_face, m_measures, AeMeasureMouthOpen);
    m_regions.assign(size_t(kPointsPerFace) * size_t(faces), AeFacePoint { 0.0f, 0.0f });
    // Height over width, for example 0.5625 for 1280 x 720; the eye shadow rings get this and its
    // inverse.
    const float aspect = static_cast<float>(m_height) / static_cast<float>(m_width);
    const AeFaceMesh mesh;
    for (int f = 0; f < faces; ++f) {
        AeFacePoint points[kMeshPoints];
        AeFaceMesh::buildDenseMesh(points, m_face.landmarks106[f], AeDenseRim::Without);
        mesh.addFacePanel(points, AeFaceMesh::DensePoints, m_face.landmarks68[f]);
        AeFacePoint *out = m_regions.data() + kPointsPerFace * f;
        AeFacePoint *lips = out + kRegionOffset[Lips];
        AeFaceMesh::buildLipPoints(points, lips);
        AeFacePoint inner[AeFaceMesh::InnerLipPoints];
        AeFaceMesh::buildInnerLipContour(points, inner);
        // Lip slots 32 to 39 take inner[1], inner[3] and so on up to inner[15], the extra points
        // that the open-mouth triangles use.
        for (int i = 0; i < 8; ++i) {
            lips[AeFaceMesh::LipPoints + i] = inner[2 * i + 1];
        }
        AeFaceMesh::buildBrowPoints(points, out + kRegionOffset[Brows]);
        AeFaceMesh::buildEyeShadowRings(points, out + kRegionOffset[EyeShadow], aspect,
                                        1.0f / aspect);
        std::copy(points, points + kAeMakeupFacePoints, out + kRegionOffset[Face]);
    }
}

void AeMakeupEffect::DrawRegion(const float *positions, int points, int region, GLuint indexBuffer,
                                int indexCount)
{
    attribBuffer(m_aTextureCoordLocation, m_texCoordBuffers[region]);
    // Binding again is necessary: attribBuffer has left the texture coordinate buffer bound, and
    // glBufferData would overwrite that one.
    glBindBuffer(GL_ARRAY_BUFFER, m_positionBuffer);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(sizeof(float)) * 2 * points, positions,
                 GL_STREAM_DRAW);
    attribBuffer(m_aPositionLocation, m_positionBuffer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
    glDrawElements(GL_TRIANGLES, indexCount, GL_UNSIGNED_SHORT, nullptr);
}

void AeMakeupEffect::DrawItem(const AeMakeupItem &item, int faces)
{
    const int type = item.config.type;
    // The type comes unchecked from the JSON and indexes the region tables, so an unknown one is
    // not drawn.
    if (type < 0 || type >= Regions) {
        return;
    }
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, item.texture);
    glUniform1i(m_uTextureLocation, 0);
    for (int f = 0; f < faces; ++f) {
        // The points are handed on as packed x, y float pairs. The brows of the second face, for
        // example, start at point 225 + 40 = 265.
        const float *positions = &m_regions[size_t(kPointsPerFace * f + kRegionOffset[type])].x;
        if (type == Lips) {
            // Decided per face, so two faces in one picture can show different lips items. An
            // openness of exactly 0.05 counts as open.
            const bool open = m_measures[7 * f] >= MouthOpenFrom;
            if (item.config.status == 2 && open) {
                DrawRegion(positions, kAeMakeupLipsPoints, Lips, m_indexBuffers[0],
                           kAeMakeupLipsOpenIndexCount);
            } else if (item.config.status == 1 && !open) {
                DrawRegion(positions, kAeMakeupLipsPoints, Lips, m_indexBuffers[1],
                           kAeMakeupLipsClosedIndexCount);
            }
            continue;
        }
        // Positions in m_indexBuffers. The lips own buffers 0 and 1, so the other regions sit one
        // further than their type; the zeros for the lips are never read.
        static const int lists[Regions] = { 0, 2, 3, 4 };
        static const int counts[Regions]
            = { 0, kAeMakeupBrowsIndexCount, kAeMakeupEyeShadowIndexCount,
                kAeMakeupFaceIndexCount };
        DrawRegion(positions, kRegionPoints[type], type, m_indexBuffers[lists[type]], counts[type]);
    }
}

void AeMakeupEffect::DrawItems(Pass pass, int faces)
{
    glEnable(GL_BLEND);
    // The blend effect may have drawn since the last pass, and both uAlpha and the sampler are set
    // on the program in use.
    glUseProgram(m_program);
    for (size_t i = 0; i < m_items.size(); ++i) {
        const AeMakeupItem &item = m_items[i];
        const bool direct = directBlend(item.config.blend);
        if (item.texture == kAeNoTexture || direct != (pass == Pass::Direct)) {
            continue;
        }
        // Additive items leave what is below at full strength; the others cover it by their alpha,
        // also inside the multiply layer.
        if (item.config.blend == kBlendAdditive) {
            glBlendFunc(GL_ONE, GL_ONE);
        } else {
            glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        }
        // Both strengths multiply. With 0.5 for the effect and 0.8 for a normal item, an opaque
        // texel adds 0.4 of its colour and leaves 0.6 of what is below.
        glUniform1f(m_uAlpha, m_strength * m_itemStrength[i]);
        DrawItem(item, faces);
    }
}

void AeMakeupEffect::Render(uint32_t texture, uint32_t secondTexture, int texCoordSet, int reserved)
{
    if (!m_initialised) {
        return;
    }
    // The input is drawn first, so the early returns below still leave a complete picture without
    // makeup.
    AeBaseEffectGL::Render(texture, secondTexture, texCoordSet, reserved);
    if (m_items.empty()) {
        return;
    }
    GetFaceInfo(&m_face);
    // The count is limited to the kAeMaxFaces entries that m_measures has room for.
    const int faces = std::clamp(m_face.faceCount, 0, kAeMaxFaces);
    BuildFaceMeshes(faces);
    // Comes before the test for faces, so the pictures are already uploaded when the first face
    // appears.
    UploadPictures();
    if (faces == 0) {
        return;
    }
    const bool anyMultiply
        = std::any_of(m_items.begin(), m_items.end(),
                      [](const AeMakeupItem &item) { return !directBlend(item.config.blend); });
    const bool anyDirect
        = std::any_of(m_items.begin(), m_items.end(),
                      [](const AeMakeupItem &item) { return directBlend(item.config.blend); });
    GLint savedArray = 0;
    GLint savedElements = 0;
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &savedArray);
    glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &savedElements);
    // Without the blend effect or the layer these items are left out, and the input drawn above
    // stays.
    if (anyMultiply && m_multiply && m_layer.initialised) {
        // The layer must be emptied each time, or the makeup of the previous frame would remain in
        // it.
        m_layer.Bind(AeClear::Clear);
        DrawItems(Pass::Multiply, faces);
        m_layer.Unbind();
        // The vertex arrays and buffer bindings go back before the blend effect draws, so that the
        // region buffers do not reach into its own vertex setup.
        disableVertexArray(m_aPositionLocation);
        disableVertexArray(m_aTextureCoordLocation);
        glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(savedArray));
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLuint>(savedElements));
        // The input multiplied by the layer replaces the input drawn above; the direct
        // items then go over that, so the two kinds of item show together.
        m_multiply->Render(texture, m_layer.texture, 2, 0);
    }
    if (anyDirect) {
        DrawItems(Pass::Direct, faces);
    }
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, 0);
    disableVertexArray(m_aPositionLocation);
    disableVertexArray(m_aTextureCoordLocation);
    glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(savedArray));
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLuint>(savedElements));
    // The buffer bindings return to what they were on entry, but the program and blending are
    // simply switched off; a caller that needs them has to set them again.
    glUseProgram(0);
    glDisable(GL_BLEND);
}

} // namespace AE_TL
