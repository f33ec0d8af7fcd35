// Shared pieces of the template, editing and segment tests: JSON handles, stand-in effects
// for catalogue rows whose effects live elsewhere, a group recorder and file helpers.
#pragma once

#include "engine/AeBaseEffect.h"
#include "engine/AeEffectCatalog.h"
#include "engine/AeLog.h"
#include "timeline/AeLayerGroup.h"

#include <cJSON.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace AeTemplateTest {

constexpr const char *kGuidLookup = "287FCB82-F678-4869-9568-8A6016F8EAF5";
constexpr const char *kGuidGaussianBlur = "CCB7E9BF-E992-4621-A124-1534D1131B42";
constexpr const char *kGuidRandBlur = "A71812E6-8BE5-4039-AD53-55CB0BCF9458";
constexpr const char *kGuidGroup = "FD79A3C2-4996-4E76-A2EB-CB0989427D1E";

struct JsonDeleter
{
    void operator()(cJSON *node) const { cJSON_Delete(node); }
};
using JsonPtr = std::unique_ptr<cJSON, JsonDeleter>;

inline JsonPtr parse(const std::string &text)
{
    JsonPtr node(cJSON_Parse(text.c_str()));
    EXPECT_NE(node, nullptr) << text;
    return node;
}

// Blend mode, a float (1.0) and an int (-1): the property shape of the look-up and blur rows.
class StandInEffect : public AE_TL::AeBaseEffect
{
public:
    explicit StandInEffect(const std::string &guid)
        : AeBaseEffect(guid)
    {
        AddProperty(AE_TL::AePropInt, 4, &m_blend);
        AddProperty(AE_TL::AePropFloat, 4, &m_amount);
        AddProperty(AE_TL::AePropInt, 4, &m_texture);
    }
    static AE_TL::AeEffectInterface *Create(const std::string &guid)
    {
        return new StandInEffect(guid);
    }

private:
    int32_t m_blend = 0;
    float m_amount = 1.0f;
    int32_t m_texture = -1;
};

// Records how the template group set it up.
class RecordingGroup : public AE_TL::AeBaseEffect, public AE_TL::AeLayerGroup
{
public:
    explicit RecordingGroup(const std::string &guid)
        : AeBaseEffect(guid)
    {
        AddProperty(AE_TL::AePropInt, 4, &m_blend);
        AddProperty(AE_TL::AePropFloat, 4, &m_progress);
    }
    static AE_TL::AeEffectInterface *Create(const std::string &guid)
    {
        return new RecordingGroup(guid);
    }
    void SetBeatDriven(bool beatDriven) override { this->beatDriven = beatDriven; }
    void SetInfo(AE_TL::AeTimelineInfo *info) override { this->info = info; }
    void LoadLayers(const cJSON *document) override
    {
        layerCount = cJSON_GetArraySize(cJSON_GetObjectItem(document, "layers"));
    }

    bool beatDriven = false;
    AE_TL::AeTimelineInfo *info = nullptr;
    int layerCount = -1;

private:
    int32_t m_blend = 0;
    float m_progress = 0.0f;
};

// The built-in catalogue plus stand-ins for the look-up, blur and group rows and for the
// further rows given.
inline void registerCatalogWithStandIns(std::initializer_list<const char *> more = {})
{
    AE_TL::clearEffectCatalog();
    std::vector<const char *> guids { kGuidLookup, kGuidGaussianBlur, kGuidRandBlur };
    guids.insert(guids.end(), more.begin(), more.end());
    for (const char *guid : guids) {
        AE_TL::addEffectCatalogEntry(
            guid, AE_TL::AeEffectCatalogEntry { guid, "STANDIN", StandInEffect::Create });
    }
    AE_TL::addEffectCatalogEntry(
        kGuidGroup, AE_TL::AeEffectCatalogEntry { kGuidGroup, "GROUP", RecordingGroup::Create });
    AE_TL::registerEffectCatalog();
}

inline void clearCatalog()
{
    AE_TL::releaseSharedEffects();
    AE_TL::clearEffectCatalog();
}

inline std::string envDir(const char *name)
{
    const char *value = std::getenv(name);
    return value != nullptr ? std::string(value) + "/" : std::string();
}

// Authored templates ("<data>/templates/<name>/") and those the build scrambles.
inline std::string sourceTemplates(const std::string &name)
{
    return envDir("TARVIN_TEST_DATA_DIR") + "templates/" + name + "/";
}
inline std::string builtTemplates(const std::string &name)
{
    return envDir("AE_BUILT_TEMPLATES") + name + "/";
}
inline std::string tempDir()
{
    const std::string dir = envDir("TMPDIR");
    return dir.empty() ? std::string("/tmp/") : dir;
}

inline std::string readAll(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

inline void writeAll(const std::string &path, const std::string &text)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

// A template folder (under the temporary folder) whose "template.json" names one segment
// "s.json" with the given text; descriptionExtra adds members to the description.
inline std::string templateFolder(const std::string &name, const std::string &descriptionExtra,
                                  const std::string &segment)
{
    const std::string folder = tempDir() + name + "/";
    mkdir(folder.c_str(), 0700);
    writeAll(folder + "template.json",
             R"({"ty":3,"decode":0,"segs":[{"p":"s.json"}])" + descriptionExtra + "}");
    writeAll(folder + "s.json", segment);
    return folder;
}

// A sticker folder whose description names one segment of the given length (24 fps); a
// camera-fed one holds the input picture "pre_00".
inline std::string stickerFolder(const std::string &name, int frames, bool cameraFed)
{
    return templateFolder(name, "",
                          "{\"ef\":" + std::to_string(frames) + ",\"assets\":[{\"id\":\""
                              + (cameraFed ? "pre_00" : "img_00") + "\"}],\"layers\":[]}");
}

// Collects the engine's log lines while it lives.
class LogCapture
{
public:
    LogCapture()
    {
        AE_TL::setLogSink([this](const char *line) { lines.emplace_back(line); });
    }
    ~LogCapture() { AE_TL::setLogSink({}); }
    bool Contains(const std::string &part) const
    {
        for (const std::string &line : lines) {
            if (line.find(part) != std::string::npos) {
                return true;
            }
        }
        return false;
    }
    std::vector<std::string> lines;
};

} // namespace AeTemplateTest
