/*
 * Turns the landmarks of a face into the per-element uniform values of the oval warp. ComputeSlot
 * mirrors the points, turns down unsuitable faces and fills the slot's radii and points. It also
 * leaves a radius and a debug value in members, which BindInputTexture uploads; the slots share
 * these two members, so the last slot computed decides them.
 */
#include "effects/AeDistortVertexEffectMul.h"

#include <algorithm>
#include <cmath>

namespace AE_TL {

namespace {

// Flips horizontally in normalised coordinates: x 0.3 becomes 0.7, y stays.
AeFacePoint mirrored(const AeFacePoint &p)
{
    return { 1.0f - p.x, p.y };
}

} // namespace

AeDistortVertexEffectMul::AeDistortVertexEffectMul(const std::string &effectId)
    : AeDistortVertexEffect(effectId, AeDistortVariant::VertexOval, "AeDistortVertexEffectMul")
{ }

bool AeDistortVertexEffectMul::InitializeGL(bool isOES, int width, int height)
{
    // Read before the base call, which can change m_initialised; uniform locations belong to one
    // linked program and are looked up after a fresh build.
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
    const float eyes = ScaledDistance(mirrored(n[74]), mirrored(n[77]), aspect);
    const float mouth = ScaledDistance(mirrored(n[84]), mirrored(n[90]), aspect);
    const AeFacePoint e74 = mirrored(n[74]);
    const AeFacePoint e77 = mirrored(n[77]);
    // Set before the face is tested, so a rejected face updates it too. It ignores the aspect:
    // corners 0.2 apart in x alone give 0.07.
    m_radius = 0.35f * std::hypot(e74.x - e77.x, e74.y - e77.y);
    // The position tests use the unmirrored points. Every comparison must hold, so a NaN
    // coordinate among them also rejects the face.
    if (!(n[74].x > 0.01f && n[77].x < 0.99f && n[43].y > 0.01f && n[46].y < 0.99f && eyes > 0.02f
          && mouth > 0.02f)) {
        return false;
    }
    const int count
        = std::min(static_cast<int>(m_config.elements.size()), distortArrayEntries(m_variant));
    for (int j = 0; j < count; ++j) {
        const AeDistortElement &e = m_config.elements[static_cast<size_t>(j)];
        // Assigned before the checks that skip an element, so the last counted element sets the
        // value even when it is skipped itself.
        m_debug = e.debug;
        float *pts = &out.pts[static_cast<size_t>(j) * 4];
        const int points = PointCount(e);
        if (e.from < 0 || e.from >= points || e.to < 0 || e.to >= points) {
            continue;
        }
        const AeFacePoint from = e.pointType == 1 ? extra[e.from] : mirrored(n[e.from]);
        const AeFacePoint to = e.pointType == 1 ? extra[e.to] : mirrored(n[e.to]);
        AeFacePoint centre = from;
        float z = e.dirScale;
        float w = e.dirScale;
        switch (e.method) {
        // The oval pair carries its second point in z and w, where the other methods carry scales;
        // this first half writes no radius.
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
            const ScaleRule rule = e.pointType == 1 ? ScaleRule::ExtraPoints : ScaleRule::Landmarks;
            if (!WarpElement(e, from, to, eyes, mouth, Scales(e, ramp, rule),
                             out.rad[static_cast<size_t>(j)], z, w)) {
                continue;
            }
            break;
        }
        default:
            continue;
        }
        // The offsets follow the face's own (unmirrored) eye and nose lines.
        if (e.offsetX != 0.0f) {
            // Moves the centre alone, as z and w are already settled. With the corners 0.2 apart
            // in x, an offsetX of 0.5 shifts it by 0.1.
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
    // Both uploads act on the program in use, and GL ignores a location of -1.
    glUniform1f(m_uRadius, m_radius);
    glUniform1f(m_uDebug, m_debug);
}

} // namespace AE_TL
