// The fixture of the timeline-settings tests: a handle timeline set through a description
// (so that it has its lock), extra timelines from template texts, and readers of the static
// properties of exported effects.
#pragma once

#include "AeRecordingEffects.h"
#include "AeTemplateTestSupport.h"
#include "timeline/AeEffect.h"
#include "timeline/AeTimeline.h"

#include <sys/stat.h>

#include <cstring>
#include <string>
#include <vector>

namespace AeSettingsTest {

using namespace AE_TL;
using namespace AeTemplateTest;
using Sub = AeTimeline::SubTimeline;

constexpr const char *kGuidColors = "203C898C-4120-4463-9F9B-249715D41F02";
constexpr const char *kGuidAccent = "706E3F7A-C6B0-47D6-98ED-430E08D17309";
constexpr const char *kGuidTeeth = "9E6EE7DD-3B1B-4FEA-AD20-386E32B9E432";

// An exported effect object with n static float properties, all 0.
inline std::string exported(const char *guid, int n)
{
    std::string props;
    for (int i = 0; i < n; ++i) {
        // The comma precedes each entry but the first: n = 2 gives two objects with one comma
        // between them, n = 0 an empty array.
        props += std::string(i ? "," : "") + R"({"ty":3,"v":0})";
    }
    return std::string(R"({"id":")") + guid + R"(","export":1,"props":[)" + props + "]}";
}

// The same object with seven properties of type 6, each holding four zeros.
inline std::string exportedColors(const char *guid)
{
    std::string props;
    for (int i = 0; i < 7; ++i) {
        props += std::string(i ? "," : "") + R"({"ty":6,"v":[0,0,0,0]})";
    }
    return std::string(R"({"id":")") + guid + R"(","export":1,"props":[)" + props + "]}";
}

// The arguments are pasted between the array brackets as they stand, so several objects need their
// own separating commas; an empty text gives an empty array.
inline std::string templateWith(const std::string &effects, const std::string &layers = "",
                                const std::string &assets = "")
{
    return R"({"fr":25,"sf":0,"ef":48,"w":64,"h":64,"assets":[)" + assets + R"(],"effects":[)"
        + effects + R"(],"layers":[)" + layers + "]}";
}

// A template folder whose description names one segment with the given template text.
inline std::string folderWith(const std::string &name, const std::string &segment,
                              const std::string &descriptionExtra = "")
{
    // Reusing a name writes to the same folder again and replaces both files.
    return templateFolder("settings_" + name, descriptionExtra, segment);
}

// Answers -100 when the record comes back with another type or without a value, so a failed read
// is not mistaken for the exported 0.
inline float staticFloat(const AeEffect *effect, int n)
{
    AePropData record { false, 0, 0, nullptr };
    effect->GetStaticProp(n, record);
    float value = -100.0f;
    if (record.type == AePropFloat && record.value != nullptr) {
        std::memcpy(&value, record.value, 4);
    }
    return value;
}

// Four floats (16 bytes), or -1 in each when the property is not a colour or has no value.
inline std::vector<float> staticColor(const AeEffect *effect, int n)
{
    AePropData record { false, 0, 0, nullptr };
    effect->GetStaticProp(n, record);
    std::vector<float> value(4, -1.0f);
    if (record.type == AePropColor && record.value != nullptr) {
        std::memcpy(value.data(), record.value, 16);
    }
    return value;
}

// The record points at the caller's float, which must outlive its use; the non-const reference
// keeps temporaries out.
inline AePropData floatRecord(float &value)
{
    return AePropData { false, AePropFloat, 4, &value };
}

// Derives from the plain GoogleTest fixture, so it sets up no GL context.
class SettingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        clearEffectCatalog();
        registerRecordingEffects();
        for (const char *guid : { kGuidLookup, kGuidGaussianBlur, kGuidRandBlur, kGuidColors,
                                  kGuidAccent, kGuidTeeth }) {
            addEffectCatalogEntry(guid,
                                  AeEffectCatalogEntry { guid, "STANDIN", StandInEffect::Create });
        }
        registerEffectCatalog();
    }
    void TearDown() override
    {
        // The handle is a member and outlives TearDown, so it is emptied while the catalogue and
        // the shared effects still exist.
        m_handle.Clear();
        clearCatalog();
    }

    // Sets the handle's template through a description, which also gives it its lock.
    void SetHandle(const std::string &name, const std::string &segment)
    {
        // A failing ASSERT leaves only this helper; the calling test goes on unless it checks for
        // the failure.
        ASSERT_TRUE(
            m_handle.SetTemplate(folderWith(name, segment), "template.json", true, false, 0, 0));
        ASSERT_NE(m_handle.TimelineLock(), nullptr);
    }
    // The timeline is built against m_handle and returned as a raw pointer that nothing here
    // deletes. The load is checked with EXPECT because ASSERT needs a void function, so a timeline
    // whose load failed is returned too.
    AeTimeline *Extra(const std::string &json)
    {
        auto *timeline = new AeTimeline(true, true, &m_handle, 0);
        EXPECT_GT(
            timeline->LoadTemplate("", json.c_str(), nullptr, false, false, false, nullptr, 0, 0),
            0);
        return timeline;
    }

    AeTimeline m_handle { true, false, nullptr };
};

} // namespace AeSettingsTest
