// Setting a template from its description: the first segment, the template group and the
// lyrics template it names.
#include "engine/AeLog.h"
#include "timeline/AeJsonText.h"
#include "timeline/AeTimeline.h"

namespace AE_TL {

namespace {

// Description types whose first segment is the template itself.
bool loadsFirstSegment(int type)
{
    // Types 0, 1 and 5 are absent because InsertIndex loads their first segment, once the pictures
    // are known.
    return type == 3 || type == 4 || type == 7 || type == 8;
}

} // namespace

// The unnamed flag is ignored. On failure the timeline is left cleared, without info or lock.
bool AeTimeline::SetTemplate(const std::string &root, const char *text, bool isFile, bool,
                             int targetWidth, int targetHeight)
{
    // Has to come first: Clear drops the info and, on a main timeline, the lock, both of which are
    // built anew below.
    Clear();
    if (!EnsureInfo()) {
        return false;
    }
    // Only a main timeline gets a lock. The setters that hand values on to extra timelines stop
    // early when there is none.
    if (m_isTopLevel && !m_isExtra) {
        m_timelineLock = std::make_unique<AeMutex>(AeMutexKind::Recursive, "AeTimeline");
    }
    AeTimelineInfo *info = m_info.get();
    info->owner = this;
    info->rootTimeline = Root();
    info->root = root;
    AeJsonText description;
    if (text != nullptr) {
        description
            = isFile ? AeJsonText::FromTemplateFile(root, text, false) : AeJsonText::FromText(text);
    }
    if (!description.Parsed()
        || !info->ReadDescription(description.Document(), targetWidth, targetHeight)) {
        outputLog("template not set: %.200s\n", text != nullptr ? text : "(none)");
        Clear();
        return false;
    }
    if (loadsFirstSegment(info->type)) {
        // Beats go first because LoadTemplateGroup, called further down, does nothing without beat
        // times.
        if (!info->beatFile.empty()) {
            LoadBeats(std::string());
        }
        const std::string first = info->FirstSegment().name;
        LoadTemplate(root, first.c_str(), nullptr, true, info->decode, false, nullptr, 0, 0);
        if (!info->groupFiles.empty()) {
            LoadTemplateGroup();
        }
    }
    // Limiting this to the main timeline also keeps the lyrics timeline, itself created as an
    // extra, from making another one.
    if (m_isTopLevel && !m_isExtra && !info->lyricsTemplate.empty()) {
        info->lyricsTemplateInUse = info->lyricsTemplate;
        auto lyrics = std::make_unique<AeTimeline>(true, true, Root(), m_creationArg);
        lyrics->LoadTemplate(root, info->lyricsTemplate.c_str(), nullptr, true, false, false,
                             nullptr, 0, 0);
        SetLyricsTimeline(lyrics.release());
    }
    return true;
}

} // namespace AE_TL
