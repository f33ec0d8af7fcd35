#include "effects/AeDistortVertexEffectMul.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace AE_TL {

namespace {

AeFacePoint mirrored(const AeFacePoint &p)
{
    return { 1.0f - p.x, p.y };
}

float scaledDistance(const AeFacePoint &a, const AeFacePoint &b, float aspect)
{
    const float dx = (a.x - b.x) * 0.72f;
    const float dy = (a.y - b.y) * 0.72f * aspect;
    return std::sqrt(dx * dx + dy * dy);
}

} // namespace

AeDistortVertexEffectMul::AeDistortVertexEffectMul(const std::string &effectId)
    : AeDistortVertexEffect(effectId, AeDistortVariant::VertexOval, "AeDistortVertexEffectMul")
{ }

AeEffectInterface *AeDistortVertexEffectMul::Create(const std::string &effectId)
{
    return new (std::nothrow) AeDistortVertexEffectMul(effectId);
}

bool AeDistortVertexEffectMul::InitializeGL(bool isOES, int width, int height)
{
    const bool wasInitialised = m_initialised;
    const bool built = AeDistortVertexEffect::InitializeGL(isOES, width, height);
    if (built && !wasInitialised) {
        m_uRadius = glGetUniformLocation(m_program, "radius");
        m_uDebug = glGetUniformLocation(m_program, "debug");
    }
    return built;
}

bool AeDistortVertexEffectMul::ComputeSlot(int face, float aspect, float ramp, SlotUniforms &out)
{
    const AeFacePoint *n = m_face.landmarks106[face];
    const AeFacePoint *extra = m_face.extraPoints[face];
    const float eyes = scaledDistance(mirrored(n[74]), mirrored(n[77]), aspect);
    const float mouth = scaledDistance(mirrored(n[84]), mirrored(n[90]), aspect);
    const AeFacePoint e74 = mirrored(n[74]);
    const AeFacePoint e77 = mirrored(n[77]);
    m_radius = 0.35f * std::hypot(e74.x - e77.x, e74.y - e77.y);
    if (!(n[74].x > 0.01f && n[77].x < 0.99f && n[43].y > 0.01f && n[46].y < 0.99f && eyes > 0.02f
          && mouth > 0.02f)) {
        return false;
    }
    const int count
        = std::min(static_cast<int>(m_config.elements.size()), distortArrayEntries(m_variant));
    for (int j = 0; j < count; ++j) {
        const AeDistortElement &e = m_config.elements[static_cast<size_t>(j)];
        m_debug = e.debug;
        float *pts = &out.pts[static_cast<size_t>(j) * 4];
        const int points = PointCount(e);
        if (e.from < 0 || e.from >= points || e.to < 0 || e.to >= points) {
            continue;
        }
        const AeFacePoint from = e.pointType == 1 ? extra[e.from] : mirrored(n[e.from]);
        const AeFacePoint to = e.pointType == 1 ? extra[e.to] : mirrored(n[e.to]);
        float g = 1.0f;
        float k = 1.0f;
        float gDir = 1.0f;
        float h = 1.0f;
        if (m_config.factor > 0) {
            const float v = e.calcType == 1 ? std::fabs(e.factor - 0.5f) * 2.0f : e.factor;
            g = std::max(0.01f, v * ramp);
            k = e.pointType == 1 ? 1.4f * g + 0.02f : g;
            gDir = e.pointType == 1 ? 1.15f * g + 0.02f : 0.42f * g + 0.02f;
            h = 0.2f * g + 0.9f;
        }
        AeFacePoint centre = from;
        float z = e.dirScale;
        float w = e.dirScale;
        switch (e.method) {
        case AeDistortElement::OvalFirst:
            z = to.x;
            w = to.y;
            break;
        case AeDistortElement::OvalSecond:
            z = to.x;
            w = to.y;
            out.rad[static_cast<size_t>(j)] = e.factor * e.radScale;
            break;
        case AeDistortElement::Stretch:
        case AeDistortElement::Dilation:
        case AeDistortElement::Erosion: {
            const float base = e.radType == 1 ? eyes : (e.radType == 2 ? mouth : 1.0f);
            const float reach = base * h * e.radScale;
            if (!(reach > 0.0f) || !std::isfinite(1.0f / reach)) {
                continue;
            }
            out.rad[static_cast<size_t>(j)] = 1.0f / reach;
            if (e.method == AeDistortElement::Stretch) {
                const float lx = (to.x - from.x) * e.dirScale * gDir;
                const float ly = (to.y - from.y) * e.dirScale * gDir;
                const float len = std::sqrt(lx * lx + ly * ly);
                const float limit = std::min(len, e.radScale * eyes * g);
                z = limit > 0.0f ? lx * len / limit : 0.0f;
                w = limit > 0.0f ? ly * len / limit : 0.0f;
            }
            if (e.method == AeDistortElement::Dilation) {
                z *= k;
                w *= k;
            }
            if (e.calcType == 1 && e.factor > 0.5f) {
                z = -z;
                w = -w;
            }
            break;
        }
        default:
            continue;
        }
        // The offsets follow the face's own (unmirrored) eye and nose lines.
        if (e.offsetX != 0.0f) {
            centre.x += (n[77].x - n[74].x) * e.offsetX;
            centre.y += (n[77].y - n[74].y) * e.offsetX;
        }
        if (e.offsetY != 0.0f) {
            centre.x += (n[43].x - n[46].x) * e.offsetY;
            centre.y += (n[43].y - n[46].y) * e.offsetY;
        }
        pts[0] = centre.x;
        pts[1] = centre.y;
        pts[2] = z;
        pts[3] = w;
    }
    return true;
}

void AeDistortVertexEffectMul::BindInputTexture(uint32_t texture, uint32_t secondTexture)
{
    AeDistortVertexEffect::BindInputTexture(texture, secondTexture);
    glUniform1f(m_uRadius, m_radius);
    glUniform1f(m_uDebug, m_debug);
}

} // namespace AE_TL
