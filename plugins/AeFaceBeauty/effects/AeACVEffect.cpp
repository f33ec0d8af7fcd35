/*
 * Sends each colour channel through a lookup texture made from four curves. SetProperty changes
 * the curves, from control points or from a file, and RebuildTable turns them into the texture.
 * Until InitializeGL has run, changes only wait in m_curves. Drawing binds the table to unit 1.
 */
#include "effects/AeACVEffect.h"

#include "engine/AeGLUtils.h"
#include "engine/AeToneCurve.h"

#include <cstring>

namespace AE_TL {

namespace {

// The numbers follow the order of the AddProperty calls in the constructor: path 1, master 2, red
// 3, green 4, blue 5. Reordering those calls would make SetProperty act on the wrong curve.
constexpr int kPathIndex = 1;
constexpr int kMasterIndex = 2;
constexpr int kBlueIndex = 5;

const char *const kAcvFragmentShader
    = "precision highp float;\n"
      "varying highp vec2 vTextureCoord;\n"
      "uniform sampler2D uTexture;\n"
      "uniform sampler2D uACVTexture;\n"
      "void main()\n"
      "{\n"
      "    vec4 c = texture2D(uTexture, vTextureCoord);\n"
      "    gl_FragColor = vec4(texture2D(uACVTexture, vec2(c.r, 0.0)).r,\n"
      "                        texture2D(uACVTexture, vec2(c.g, 0.0)).g,\n"
      "                        texture2D(uACVTexture, vec2(c.b, 0.0)).b, c.a);\n"
      "}\n";

// Three points, (0, 0), (0.5, 0.5) and (1, 1), as 24 raw bytes.
std::vector<uint8_t> identityCurveBytes()
{
    const float points[6] = { 0.0f, 0.0f, 0.5f, 0.5f, 1.0f, 1.0f };
    std::vector<uint8_t> bytes(sizeof points);
    std::memcpy(bytes.data(), points, sizeof points);
    return bytes;
}

// The division drops an incomplete last point: 20 bytes give two points and the last 4 bytes are
// ignored. An empty vector skips the copy, since its data() may be null.
std::vector<AeCurvePoint> pointsOf(const std::vector<uint8_t> &bytes)
{
    std::vector<AeCurvePoint> points(bytes.size() / sizeof(AeCurvePoint));
    if (!points.empty()) {
        std::memcpy(points.data(), bytes.data(), points.size() * sizeof(AeCurvePoint));
    }
    return points;
}

std::vector<uint8_t> bytesOf(const std::vector<AeCurvePoint> &points)
{
    std::vector<uint8_t> bytes(points.size() * sizeof(AeCurvePoint));
    if (!bytes.empty()) {
        std::memcpy(bytes.data(), points.data(), bytes.size());
    }
    return bytes;
}

// pointsOf and bytesOf copy raw memory, so padding or another member in AeCurvePoint would
// misplace the values.
static_assert(sizeof(AeCurvePoint) == 8, "a control point is two float32");

} // namespace

AeACVEffect::AeACVEffect(const std::string &effectId)
    : AeBaseEffectGL(effectId)
{
    m_fragmentShader = kAcvFragmentShader;
    AddProperty(AePropText, sizeof m_path, &m_path);
    for (std::vector<uint8_t> &curve : m_curves) {
        curve = identityCurveBytes();
        AddProperty(AePropBytes, sizeof curve, &curve);
    }
    AddUniform("uACVTexture", &m_uACVTexture);
}

AeACVEffect::~AeACVEffect()
{
    // Deleting a texture needs a usable GL context, which may be gone by the time the object is
    // destroyed.
    if (m_table != kAeNoTexture && GLUsable()) {
        deleteTexture(&m_table);
    }
}

bool AeACVEffect::SetProperty(int index, const AePropData *value)
{
    // The old path is kept because the base class overwrites m_path; setting the same name again
    // does not read the file again.
    const std::string before = index == kPathIndex ? m_path : std::string();
    const bool result = AeBaseEffectGL::SetProperty(index, value);
    if (result && index >= kMasterIndex && index <= kBlueIndex && value->size >= 0) {
        // A byte vector keeps its longer tail when set from fewer bytes; a curve is the
        // points given, so a two-point curve set over the three-point identity must not
        // keep the identity's last point.
        std::vector<uint8_t> &curve = m_curves[index - kMasterIndex];
        if (curve.size() > static_cast<size_t>(value->size)) {
            curve.resize(static_cast<size_t>(value->size));
        }
    }
    if (index == kPathIndex && m_path != before) {
        std::vector<AeCurvePoint> curves[4];
        // The curves are emptied even when the file then cannot be parsed; in that case the table
        // keeps its old contents until the next rebuild.
        for (std::vector<uint8_t> &curve : m_curves) {
            curve.clear();
        }
        if (parseAcvFile(m_path.c_str(), curves[0], curves[1], curves[2], curves[3])) {
            for (int i = 0; i < 4; ++i) {
                m_curves[i] = bytesOf(curves[i]);
            }
            RebuildTable();
        }
    } else if (index == kMasterIndex && result) {
        // Only the master curve triggers a rebuild, so a caller that changes several curves sets
        // red, green and blue first and master last.
        RebuildTable();
    }
    return result;
}

void AeACVEffect::RebuildTable()
{
    if (!m_initialised) {
        return; // InitializeGL builds it from the curves of that time
    }
    const std::vector<unsigned char> table = buildCurveTable(
        pointsOf(m_curves[0]), pointsOf(m_curves[1]), pointsOf(m_curves[2]), pointsOf(m_curves[3]));
    glActiveTexture(GL_TEXTURE0);
    // The texture is created once and refilled on later rebuilds.
    if (m_table == kAeNoTexture) {
        createTexture(&m_table);
    } else {
        glBindTexture(GL_TEXTURE_2D, m_table);
    }
    uploadTexture(m_table, table.data(), kCurveLevels, 1, GL_RGBA, GL_RGBA);
    glBindTexture(GL_TEXTURE_2D, 0);
}

bool AeACVEffect::InitializeGL(bool isOES, int width, int height)
{
    if (!AeBaseEffectGL::InitializeGL(isOES, width, height)) {
        return false;
    }
    // Must follow the base class call, because RebuildTable does nothing until m_initialised is
    // set.
    RebuildTable();
    return true;
}

void AeACVEffect::ReleaseGL()
{
    AeBaseEffectGL::ReleaseGL();
    deleteTexture(&m_table);
}

void AeACVEffect::BindInputTexture(uint32_t texture, uint32_t secondTexture)
{
    AeBaseEffectGL::BindInputTexture(texture, secondTexture);
    // kAeNoTexture is this code's own marker and not a GL name, so it is turned into 0 before
    // binding.
    bindTextureToUnit(1, m_table == kAeNoTexture ? 0 : m_table, m_uACVTexture);
    glActiveTexture(GL_TEXTURE0);
}

void AeACVEffect::UnbindInputTexture()
{
    unbindTextureUnit(1);
    AeBaseEffectGL::UnbindInputTexture();
}

} // namespace AE_TL
