// A whole timeline acting as one timeline effect: it draws its sub-timeline's frame at
// the size it was initialised with.
#pragma once

#include "timeline/AeEffect.h"

#include <memory>

namespace AE_TL {

class AeTimeline;

class AeEffectTL : public AeEffect
{
public:
    // Takes ownership of the sub-timeline.
    explicit AeEffectTL(AeTimeline *timeline);
    ~AeEffectTL() override;

    void Clear() override;
    void ReleaseGL() override;
    bool HasInstance() const override;
    std::string GetEffectId() const override;
    int GetDetectFlag() const override;
    bool InitializeGL(bool isOES, int width, int height) override;
    void Render(float time, uint32_t texture, uint32_t secondTexture, int texCoordSet,
                int reserved) override;
    void UpdateProperties(float, float, AeTimelineInfo *, int, int, int) override { }
    void UpdateTransform(float, int, int, int, int, float, float, bool, bool) override { }
    void GetPointAt(float, int &, int &, float &, float &) const override { }

    AeTimeline *Timeline() const { return m_timeline; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }

private:
    AeTimeline *m_timeline = nullptr;
    int m_width = 0;
    int m_height = 0;
};

} // namespace AE_TL
