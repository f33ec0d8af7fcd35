// Stand-ins that record what the timeline hands them: a makeup effect (items, strengths) and
// a face effect (face blocks), registered in the catalogue under the rows whose real effects
// are built elsewhere.
#pragma once

#include "engine/AeBaseEffect.h"
#include "engine/AeEffectCatalog.h"

#include <cstdio>
#include <string>

namespace AeTemplateTest {

constexpr const char *kGuidMakeup = "62830694-DE1B-4F3D-86A9-41E6EF12C4C6";
constexpr const char *kGuidFaceDistort = "CEC96A6F-86B2-428E-8F1B-4E9D1FA33A79";

// Calls as "item T text; ratio T value; ..." in the order they came.
class RecordingMakeup : public AE_TL::AeBaseEffect
{
public:
    explicit RecordingMakeup(const std::string &guid)
        : AeBaseEffect(guid)
    {
        AddProperty(AE_TL::AePropInt, 4, &m_blend);
    }
    static AE_TL::AeEffectInterface *Create(const std::string &guid)
    {
        return new RecordingMakeup(guid);
    }
    void SetMakeupItem(int makeupType, const char *config) override
    {
        calls += "item " + std::to_string(makeupType) + " " + config + "; ";
        m_loaded = config[0] != '\0';
    }
    void SetMakeupRatio(int makeupType, float ratio) override
    {
        char text[64] = { 0 };
        std::snprintf(text, sizeof text, "ratio %d %.2f; ", makeupType, ratio);
        calls += text;
    }
    bool IsMakeupEnable() override { return m_loaded; }

    std::string calls;

private:
    int32_t m_blend = 0;
    bool m_loaded = false;
};

// Counts the face blocks it is given and keeps the last face count.
class RecordingFaceEffect : public AE_TL::AeBaseEffect
{
public:
    explicit RecordingFaceEffect(const std::string &guid)
        : AeBaseEffect(guid)
    {
        AddProperty(AE_TL::AePropInt, 4, &m_blend);
    }
    static AE_TL::AeEffectInterface *Create(const std::string &guid)
    {
        return new RecordingFaceEffect(guid);
    }
    bool NeedFaceInfo() override { return true; }
    void SetFaceInfo(const AeFaceDetectInfo *info) override
    {
        ++blocks;
        lastFaceCount = info->faceCount;
    }

    int blocks = 0;
    int lastFaceCount = -1;

private:
    int32_t m_blend = 0;
};

inline void registerRecordingEffects()
{
    AE_TL::addEffectCatalogEntry(
        kGuidMakeup,
        AE_TL::AeEffectCatalogEntry { kGuidMakeup, "MAKEUP", RecordingMakeup::Create });
    AE_TL::addEffectCatalogEntry(kGuidFaceDistort,
                                 AE_TL::AeEffectCatalogEntry { kGuidFaceDistort, "FACEDISTORT",
                                                               RecordingFaceEffect::Create });
}

} // namespace AeTemplateTest
