/*
 * Warps faces by the elements of a configuration file. Setting the folder reads the file and
 * rebuilds the property list; initialising generates a program for the elements known by then;
 * each input bind copies the parameter values into the elements and uploads one block of uniforms
 * per face. Entry j of those arrays belongs to element j both here and in the generated shader, so
 * an unusable element leaves a neutral entry and the list is not compacted.
 */
#include "effects/AeDistortEffect.h"

#include "engine/AeFaceRamp.h"
#include "engine/AeLog.h"
#include "engine/AeUtils.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace AE_TL {

namespace {

constexpr const char *kConfigFile = "distort.json";

} // namespace

AeDistortEffect::AeDistortEffect(const std::string &effectId)
    : AeDistortEffect(effectId, AeDistortVariant::Fragment, 2, "AeDistortEffect")
{ }

// Only the pointer logName is kept, so the string must outlive the effect, as a literal does.
// faceSlots must not exceed kMaxSlots, the size of the per-slot arrays.
AeDistortEffect::AeDistortEffect(const std::string &effectId, AeDistortVariant variant,
                                 int faceSlots, const char *logName)
    : AeBaseEffectGL(effectId)
    , m_variant(variant)
    , m_faceSlots(faceSlots)
    , m_logName(logName)
{
    m_detectFlag = 0x101;
    m_paramValues.fill(1.0f);
    aeFaceInfoReset(m_face);
    AddProperty(AePropText, sizeof m_folder, &m_folder);
    // The parameters and the face block follow once distort.json has been read.
    m_fixedProperties = GetPropCount();
}

bool AeDistortEffect::SetProperty(int index, const AePropData *value)
{
    // The old folder is copied first because the base call writes the new one straight into
    // m_folder through the registered address. Setting the same folder again does not read the
    // file a second time.
    const std::string before = m_folder;
    if (!AeBaseEffectGL::SetProperty(index, value)) {
        return false;
    }
    if (index == 1 && m_folder != before) {
        ReadConfig();
    }
    return true;
}

int AeDistortEffect::PointCount(const AeDistortElement &element) const
{
    // Here the elements index the raw landmarks unless pointType is 1; in the other variants
    // pointType has no influence.
    if (m_variant == AeDistortVariant::VertexOval && element.pointType != 1) {
        return kAeRawLandmarks;
    }
    return kAeExtraPoints;
}

void AeDistortEffect::ReadConfig()
{
    // The folder is a prefix: it ends with its separator.
    const std::string path = std::string(m_folder.c_str()) + kConfigFile;
    char *text = readFileText(path.c_str());
    if (text == nullptr) {
        outputLog("%s: %.200s not read, the configuration stays\n", m_logName, path.c_str());
        return;
    }
    bool paramsRead = false;
    const bool read = m_config.Read(text, distortArrayEntries(m_variant), paramsRead);
    // The text is released before the result is looked at, so a failed read does not leak it.
    std::free(text);
    if (!read) {
        return;
    }
    if (paramsRead) {
        // Values set for the old parameters would otherwise carry over to new ones that merely
        // share their position.
        m_paramValues.fill(1.0f);
    }
    // The properties after the fixed ones are registered again from scratch. The face block comes
    // last, so its index moves with the number of parameters: three parameters put it three places
    // after the first one.
    TruncateProperties(m_fixedProperties);
    for (size_t k = 0; k < m_config.params.size(); ++k) {
        // The address stays valid because m_paramValues is a fixed array, and k stays in range
        // because Read keeps at most kMaxParams parameters.
        AddProperty(AePropFloat, sizeof(float), &m_paramValues[k]);
    }
    AddProperty(AePropFaceInfo, sizeof m_face, &m_face);

    for (size_t j = 0; j < m_config.elements.size(); ++j) {
        const AeDistortElement &e = m_config.elements[j];
        const int points = PointCount(e);
        if (e.from < 0 || e.from >= points || e.to < 0 || e.to >= points) {
            outputLog("%s: element %zu names point %d or %d, outside the %d points: it draws "
                      "nothing\n",
                      m_logName, j, e.from, e.to, points);
        }
    }
}

bool AeDistortEffect::BuildProgram(bool isOES, int width, int height)
{
    // The method of each element is written into the shader text, while its numbers arrive as
    // uniforms; a changed method therefore needs a new program.
    const AeDistortShaderTexts texts
        = buildDistortShaders(m_variant, m_config.elements, m_faceSlots);
    m_vertexShader = texts.vertex;
    m_fragmentShader = texts.fragment;
    return AeBaseEffectGL::InitializeGL(isOES, width, height);
}

bool AeDistortEffect::InitializeGL(bool isOES, int width, int height)
{
    // Repeated calls and empty sizes go to the base class without generating shader text.
    if (m_initialised || width <= 0 || height <= 0) {
        return AeBaseEffectGL::InitializeGL(isOES, width, height);
    }
    if (!BuildProgram(isOES, width, height)) {
        outputLog("%s AeBaseEffectGL::InitializeGL failed\n", m_logName);
        // One slot needs fewer uniforms and less code. The lower count stays in force afterwards,
        // so lookups and uploads match the program that was built.
        m_faceSlots = 1;
        if (!BuildProgram(isOES, width, height)) {
            return false;
        }
    }
    m_uAspect = glGetUniformLocation(m_program, "uAspect");
    m_uFace = glGetUniformLocation(m_program, "uFace");
    for (int i = 0; i < kMaxSlots; ++i) {
        const std::string n = std::to_string(i);
        // Slots that the program does not declare get -1, a location that glUniform calls ignore.
        m_uRad[static_cast<size_t>(i)]
            = i < m_faceSlots ? glGetUniformLocation(m_program, ("uRad" + n).c_str()) : -1;
        m_uPts[static_cast<size_t>(i)]
            = i < m_faceSlots ? glGetUniformLocation(m_program, ("uPts" + n).c_str()) : -1;
    }
    return true;
}

float AeDistortEffect::ScaledDistance(const AeFacePoint &a, const AeFacePoint &b, float aspect)
{
    // With aspect as height over width, both terms are in units of the frame width: points 0.25
    // apart at the same height give 0.18.
    const float dx = (a.x - b.x) * 0.72f;
    const float dy = (a.y - b.y) * 0.72f * aspect;
    return std::sqrt(dx * dx + dy * dy);
}

AeDistortEffect::ElementScales AeDistortEffect::Scales(const AeDistortElement &e, float ramp,
                                                       ScaleRule rule) const
{
    ElementScales s;
    if (m_config.factor <= 0) {
        return s;
    }
    // For calcType 1 the distance from 0.5 is the strength: 0.25 and 0.75 both give 0.5, and
    // WarpElement tells them apart by sign.
    const float v = e.calcType == 1 ? std::fabs(e.factor - 0.5f) * 2.0f : e.factor;
    // The floor keeps g above zero even at a neutral value. With g = 0.5 the extra-point rule
    // gives k 0.72, direction 0.595 and radius 1.0; the landmark rule gives 0.5, 0.23 and 1.0.
    s.g = std::max(0.01f, v * ramp);
    const bool extra = rule == ScaleRule::ExtraPoints;
    s.k = extra ? 1.4f * s.g + 0.02f : s.g;
    s.direction = extra ? 1.15f * s.g + 0.02f : 0.42f * s.g + 0.02f;
    s.radius = 0.2f * s.g + 0.9f;
    return s;
}

bool AeDistortEffect::WarpElement(const AeDistortElement &e, const AeFacePoint &from,
                                  const AeFacePoint &to, float eyes, float mouth,
                                  const ElementScales &s, float &rad, float &z, float &w)
{
    const float base = e.radType == 1 ? eyes : (e.radType == 2 ? mouth : 1.0f);
    const float reach = base * s.radius * e.radScale;
    // The negated comparison also catches NaN, and the second test a reach so small that its
    // inverse overflows. Nothing has been written yet, so the caller's zeros remain.
    if (!(reach > 0.0f) || !std::isfinite(1.0f / reach)) {
        return false;
    }
    // The shader multiplies distances by rad, hence the inverse: a reach of 0.25 is sent as 4.
    rad = 1.0f / reach;
    z = e.dirScale;
    w = e.dirScale;
    if (e.method == AeDistortElement::Stretch) {
        const float lx = (to.x - from.x) * e.dirScale * s.direction;
        const float ly = (to.y - from.y) * e.dirScale * s.direction;
        const float len = std::sqrt(lx * lx + ly * ly);
        // A vector within the limit makes limit equal to len, so lx and ly pass through unchanged.
        // A zero or negative limit gives no direction instead of a division by zero.
        const float limit = std::min(len, e.radScale * eyes * s.g);
        // A vector longer than the limit grows by len / limit.
        z = limit > 0.0f ? lx * len / limit : 0.0f;
        w = limit > 0.0f ? ly * len / limit : 0.0f;
    }
    if (e.method == AeDistortElement::Dilation) {
        z *= s.k;
        w *= s.k;
    }
    // Above 0.5 a signed parameter reverses the direction of a stretch and turns an enlarging
    // dilation into a shrinking one. This applies without the factor switch too.
    if (e.calcType == 1 && e.factor > 0.5f) {
        z = -z;
        w = -w;
    }
    return true;
}

bool AeDistortEffect::ComputeSlot(int face, float aspect, float ramp, SlotUniforms &out)
{
    const AeFacePoint *d = m_face.extraPoints[face];
    const float eyes = ScaledDistance(d[3], d[2], aspect);
    const float mouth = ScaledDistance(d[7], d[6], aspect);
    const int count
        = std::min(static_cast<int>(m_config.elements.size()), distortArrayEntries(m_variant));
    for (int j = 0; j < count; ++j) {
        const AeDistortElement &e = m_config.elements[static_cast<size_t>(j)];
        float *pts = &out.pts[static_cast<size_t>(j) * 4];
        // Anything that cannot be worked out stays a no-op: radius 0 and no direction.
        if (e.from < 0 || e.from >= kAeExtraPoints || e.to < 0 || e.to >= kAeExtraPoints
            || e.method < AeDistortElement::Stretch || e.method > AeDistortElement::Erosion) {
            continue;
        }
        float z = 0.0f;
        float w = 0.0f;
        if (!WarpElement(e, d[e.from], d[e.to], eyes, mouth,
                         Scales(e, ramp, ScaleRule::ExtraPoints), out.rad[static_cast<size_t>(j)],
                         z, w)) {
            continue;
        }
        // The offsets move only the centre: the stretch direction was already taken from the
        // unshifted anchor. They are fractions of the face's own lines, so an offsetX of 0.5 with
        // points 0.2 apart shifts by 0.1.
        AeFacePoint centre = d[e.from];
        if (e.offsetX != 0.0f) {
            centre.x += (d[3].x - d[2].x) * e.offsetX;
            centre.y += (d[3].y - d[2].y) * e.offsetX;
        }
        if (e.offsetY != 0.0f) {
            centre.x += (d[4].x - d[5].x) * e.offsetY;
            centre.y += (d[4].y - d[5].y) * e.offsetY;
        }
        pts[0] = centre.x;
        pts[1] = centre.y;
        pts[2] = z;
        pts[3] = w;
    }
    return true;
}

void AeDistortEffect::UploadFaceUniforms()
{
    // An element listed by several parameters ends up with the value of the last one; an element
    // listed by none keeps the factor it has, 0 after a read.
    for (size_t k = 0; k < m_config.params.size(); ++k) {
        for (int e : m_config.params[k].idxs) {
            if (e >= 0 && e < static_cast<int>(m_config.elements.size())) {
                m_config.elements[static_cast<size_t>(e)].factor = m_paramValues[k];
            }
        }
    }
    const float aspect = m_width > 0 ? static_cast<float>(m_height) / m_width : 1.0f;
    glUniform1f(m_uAspect, aspect);

    const int entries = distortArrayEntries(m_variant);
    // Starts as all zeros, so slots without a face are switched off in the shader and whatever
    // their arrays still hold is not used.
    std::array<GLint, kMaxSlots> present {};
    const int faces = std::max(0, std::min(m_face.faceCount, kAeMaxFaces));
    for (int f = 0, slot = 0; f < faces && slot < m_faceSlots; ++f, ++slot) {
        SlotUniforms u;
        // With pts at zero this entry moves nothing even at radius 1; ComputeSlot overwrites it
        // when element 0 is usable.
        u.rad[0] = 1.0f;
        present[static_cast<size_t>(slot)]
            = ComputeSlot(f, aspect, faceRamp(m_face.firstSeenMs[f]), u) ? 1 : 0;
        // The arrays go up whole, so entries of skipped elements replace last frame's values with
        // zeros.
        glUniform1fv(m_uRad[static_cast<size_t>(slot)], entries, u.rad.data());
        glUniform4fv(m_uPts[static_cast<size_t>(slot)], entries, u.pts.data());
    }
    glUniform1iv(m_uFace, m_faceSlots, present.data());
}

void AeDistortEffect::BindInputTexture(uint32_t texture, uint32_t secondTexture)
{
    // The face data is fetched first because the upload reads its count, points and first-seen
    // times. The uniforms come after the base bind, since glUniform calls act on the program in
    // use.
    GetFaceInfo(&m_face);
    AeBaseEffectGL::BindInputTexture(texture, secondTexture);
    UploadFaceUniforms();
}

} // namespace AE_TL
