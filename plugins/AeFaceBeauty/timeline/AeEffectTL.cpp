/*
 * Lets a whole timeline stand in a chain of effects. Render passes the incoming texture to the
 * timeline's composite drawing at the size stored by InitializeGL, which therefore has to run
 * first. The wrapper owns the timeline, and rendering does nothing once Clear has deleted it.
 */
#include "timeline/AeEffectTL.h"

#include "engine/AeGLUtils.h"
#include "timeline/AeTimeline.h"

namespace AE_TL {

AeEffectTL::AeEffectTL(AeTimeline *timeline)
    : m_timeline(timeline)
{ }

AeEffectTL::~AeEffectTL()
{
    AeEffectTL::Clear();
}

void AeEffectTL::Clear()
{
    if (m_timeline != nullptr) {
        m_timeline->Clear();
        delete m_timeline;
        // The destructor calls Clear again, so the pointer must be null by then to avoid a second
        // delete.
        m_timeline = nullptr;
    }
    AeEffect::Clear();
}

void AeEffectTL::ReleaseGL()
{
    if (m_timeline != nullptr) {
        m_timeline->ReleaseGL();
    }
}

bool AeEffectTL::HasInstance() const
{
    return m_timeline != nullptr;
}

std::string AeEffectTL::GetEffectId() const
{
    return "AeEffectTL";
}

int AeEffectTL::GetDetectFlag() const
{
    return 1;
}

bool AeEffectTL::InitializeGL(bool, int width, int height)
{
    m_width = width;
    m_height = height;
    return true;
}

void AeEffectTL::Render(float time, uint32_t texture, uint32_t, int, int)
{
    if (m_timeline != nullptr) {
        const int input = texture != kAeNoTexture ? static_cast<int>(texture) : -1;
        m_timeline->RenderComposite(input, static_cast<int>(time), m_width, m_height, nullptr, 0, 0,
                                    0, 0);
    }
}

} // namespace AE_TL
