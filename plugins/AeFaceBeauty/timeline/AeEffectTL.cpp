#include "timeline/AeEffectTL.h"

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

void AeEffectTL::Render(float time, uint32_t, uint32_t, int, int)
{
    // Least form until the composite pass of the extra timelines lands: the sub-timeline
    // draws its frame into the bound target without taking the input picture.
    if (m_timeline != nullptr) {
        m_timeline->RenderFrame(static_cast<int>(time), 0, 0, false, nullptr, 0, nullptr);
    }
}

} // namespace AE_TL
