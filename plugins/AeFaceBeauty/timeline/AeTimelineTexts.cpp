// Texts the host gives a timeline: user, song and music information, the font folder, the
// user card (texts and pictures from a JSON text or file) and the lyrics language with the
// lyrics template it chooses.
#include "timeline/AeTimeline.h"

#include "engine/AeJson.h"
#include "engine/AeLog.h"
#include "engine/AeMutexLock.h"
#include "engine/AeUtils.h"
#include "timeline/AeAssetMgr.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace AE_TL {

namespace {

// Lets a unique_ptr release a parsed tree, children included, so the returns of SetTemplateInfo
// need no cleanup of their own.
struct JsonDeleter
{
    void operator()(cJSON *node) const { cJSON_Delete(node); }
};

// A std::string must not be built from a null pointer. A null host text therefore becomes an empty
// one, which replaces the earlier value instead of keeping it.
std::string textOrEmpty(const char *text)
{
    return text != nullptr ? std::string(text) : std::string();
}

// The pattern must hold exactly one int conversion: "txt_rq_%02d" with 3 gives "txt_rq_03". At
// most 31 characters fit; snprintf cuts the rest and still ends the text.
std::string numbered(const char *pattern, int n)
{
    char id[32] = { 0 };
    std::snprintf(id, sizeof id, pattern, n);
    return id;
}

// A member that yields no string is skipped, so its asset stays as it was. The writer holds a
// reference, so the asset manager must outlive it.
class CardWriter
{
public:
    explicit CardWriter(AeAssetMgr &assets)
        : m_assets(assets)
    { }
    // A string member of object becomes the text (or picture path) of the asset id.
    void Text(const cJSON *object, const char *name, const std::string &id)
    {
        if (const char *value = jsonGetString(object, name)) {
            m_assets.SetText(id, value, -1, -1);
        }
    }
    void Picture(const cJSON *object, const char *name, const std::string &id)
    {
        if (const char *value = jsonGetString(object, name)) {
            m_assets.ReplaceAsset(id, value);
        }
    }

private:
    AeAssetMgr &m_assets;
};

} // namespace

// Each id fills two assets, userId1 tex_05 and tex_07, userId2 tex_06 and tex_08, and is also kept
// in hostTexts. The time goes to its asset alone.
void AeTimeline::SetUserInfo(const char *timeText, const char *userId1, const char *userId2)
{
    if (!m_info) {
        return;
    }
    const std::string time = textOrEmpty(timeText);
    const std::string id1 = textOrEmpty(userId1);
    const std::string id2 = textOrEmpty(userId2);
    m_info->hostTexts[6] = id1;
    m_info->hostTexts[7] = id2;
    AeAssetMgr &assets = m_info->Assets();
    assets.SetText("tex_04", time, -1, -1);
    assets.SetText("tex_05", id1, -1, -1);
    assets.SetText("tex_06", id2, -1, -1);
    assets.SetText("tex_07", id1, -1, -1);
    assets.SetText("tex_08", id2, -1, -1);
    if (!m_timelineLock) {
        return;
    }
    AeMutexLock lock(m_timelineLock.get());
    // The host's own pointers are passed on, so each further timeline does its own null handling
    // and they must stay valid until this call returns. The lock is held throughout.
    for (AeTimeline *extra : HandedOnTo(HandOn::MusicLyrics)) {
        extra->SetUserInfo(timeText, userId1, userId2);
    }
}

// Works like SetUserInfo, with the song name going to two assets and the artist to one.
void AeTimeline::SetLyricsArtistInfo(const char *songName, const char *artist)
{
    if (!m_info) {
        return;
    }
    const std::string song = textOrEmpty(songName);
    const std::string singer = textOrEmpty(artist);
    m_info->hostTexts[4] = song;
    m_info->hostTexts[5] = singer;
    AeAssetMgr &assets = m_info->Assets();
    assets.SetText("tex_02", song, -1, -1);
    assets.SetText("tex_09", song, -1, -1);
    assets.SetText("tex_03", singer, -1, -1);
    if (!m_timelineLock) {
        return;
    }
    AeMutexLock lock(m_timelineLock.get());
    for (AeTimeline *extra : HandedOnTo(HandOn::MusicLyrics)) {
        extra->SetLyricsArtistInfo(songName, artist);
    }
}

// Stores the four texts without writing an asset, unlike the user and song setters, and hands them
// on to the HandOn::Music group rather than MusicLyrics.
void AeTimeline::SetMusicInfo(const char *mainSinger, const char *lyricsWriter,
                              const char *songWriter, const char *album)
{
    if (!m_info) {
        return;
    }
    m_info->hostTexts[0] = textOrEmpty(mainSinger);
    m_info->hostTexts[1] = textOrEmpty(lyricsWriter);
    m_info->hostTexts[2] = textOrEmpty(songWriter);
    m_info->hostTexts[3] = textOrEmpty(album);
    if (!m_timelineLock) {
        return;
    }
    AeMutexLock lock(m_timelineLock.get());
    for (AeTimeline *extra : HandedOnTo(HandOn::Music)) {
        extra->SetMusicInfo(mainSinger, lyricsWriter, songWriter, album);
    }
}

void AeTimeline::SetFontDir(const char *folder)
{
    // A null folder is ignored and the earlier one stays, whereas the text setters turn null into
    // an empty text.
    if (!m_info || folder == nullptr) {
        return;
    }
    m_info->fontFolder = folder;
    if (!m_timelineLock) {
        return;
    }
    AeMutexLock lock(m_timelineLock.get());
    for (AeTimeline *extra : HandedOnTo(HandOn::MusicLyrics)) {
        extra->SetFontDir(folder);
    }
}

void AeTimeline::SetKtvTag(int tag)
{
    if (!m_info) {
        return;
    }
    m_info->ktvTag = tag;
    if (!m_timelineLock) {
        return;
    }
    AeMutexLock lock(m_timelineLock.get());
    for (AeTimeline *extra : HandedOnTo(HandOn::CompositeMusicLyrics)) {
        extra->SetKtvTag(tag);
    }
}

// True means that the card was read and parsed, not that an asset changed, since absent members
// are passed over. On false no asset has been touched.
bool AeTimeline::SetTemplateInfo(const char *text, bool isFile)
{
    if (!m_info || text == nullptr) {
        return false;
    }
    std::unique_ptr<cJSON, JsonDeleter> document;
    if (isFile) {
        char *buffer = readFileText(text);
        if (buffer == nullptr) {
            outputLog("user card not read: %.200s\n", text);
            return false;
        }
        document.reset(cJSON_Parse(buffer));
        // cJSON_Parse copies the strings it keeps, so the buffer can go at once, even when parsing
        // failed.
        std::free(buffer);
    } else {
        document.reset(cJSON_Parse(text));
    }
    if (!document) {
        outputLog("user card does not parse\n");
        return false;
    }
    const cJSON *card = document.get();
    CardWriter write(m_info->Assets());
    write.Text(card, "username", "txt_id_00");
    const cJSON *inputs = cJSON_GetObjectItem(card, "inputs");
    if (cJSON_IsArray(inputs)) {
        int i = 0;
        // The position in the array picks the assets: the second input has i = 1 and fills
        // txt_rq_01 to img_ys_01. An input that lacks a member still uses up its number.
        for (const cJSON *input = inputs->child; input != nullptr; input = input->next, ++i) {
            write.Text(input, "generateDate", numbered("txt_rq_%02d", i));
            write.Text(input, "note", numbered("txt_fby_%02d", i));
            write.Text(input, "textHolder1", numbered("txt_xq_%02d", i));
            write.Text(input, "mainSinger", numbered("txt_gs_%02d", i));
            write.Text(input, "songName", numbered("txt_gm_%02d", i));
            write.Picture(input, "pic", numbered("img_bq_%02d", i));
            write.Picture(input, "textHolder1Background", numbered("img_ys_%02d", i));
        }
    }
    switch (jsonGetInt(card, "reason", 1)) {
    case 0: {
        const cJSON *days = cJSON_GetObjectItem(card, "daysInWeek");
        // A missing or non-array "daysInWeek" starts the loop at null, so no day is written.
        for (const cJSON *day = cJSON_IsArray(days) ? days->child : nullptr; day != nullptr;
             day = day->next) {
            const cJSON *number = cJSON_GetObjectItem(day, "dayInWeek");
            if (cJSON_IsNumber(number) && jsonGetString(day, "moodPic") != nullptr) {
                // Days count from 1 in the card and from 0 in the assets: dayInWeek 7 fills
                // img_xq_06. The number comes from the entry itself, so days may be left out or
                // come in another order.
                write.Picture(day, "moodPic", numbered("img_xq_%02d", number->valueint - 1));
            }
        }
        break;
    }
    case 1:
        write.Picture(card, "moodPic", "img_fb_00");
        break;
    // Cases 2 and 3 fill the same two assets, one from the scene and the other from the singer.
    case 2:
        write.Picture(card, "scenesPic", "img_gst_00");
        write.Text(card, "scenesName", "txt_fmgs_00");
        break;
    case 3:
        write.Picture(card, "singerPic", "img_gst_00");
        write.Text(card, "singerName", "txt_fmgs_00");
        break;
    default:
        break;
    }
    return true;
}

void AeTimeline::SetLyricsLanguage(int language)
{
    if (!m_info) {
        return;
    }
    m_info->lyricsLanguage = language;
    // Without a lock object the language is stored, but no template is chosen and the lyrics
    // timeline is not told.
    if (!m_timelineLock) {
        return;
    }
    AeMutexLock lock(m_timelineLock.get());
    AeTimelineInfo *source = m_info.get();
    // The music timeline takes the language first. Its info then replaces this timeline's own as
    // the source of the template names and the root folder.
    if (AeTimeline *music = GetSubTimeline(SubTimeline::Music)) {
        music->SetLyricsLanguage(language);
        if (music->Info() != nullptr) {
            source = music->Info();
        }
    }
    // The plain template serves language 0 and is the fallback for the others: language 2 takes
    // lyricsTemplateNo, but stays with lyricsTemplate when that is empty.
    std::string choice = source->lyricsTemplate;
    if (language == 1 && !source->lyricsTemplateEx.empty()) {
        choice = source->lyricsTemplateEx;
    } else if (language != 0 && language != 1 && !source->lyricsTemplateNo.empty()) {
        choice = source->lyricsTemplateNo;
    }
    // Comparing with the template in use avoids replacing the lyrics when the choice has not
    // changed.
    if (!choice.empty() && choice != source->lyricsTemplateInUse) {
        // The language's lyrics are no longer the music template's own.
        m_lyricsFromMusic = false;
        ReplaceLyrics(source, source->root, choice.c_str(), true, nullptr);
    }
    // Comes after the possible replacement, so the lyrics timeline held by then is the one that
    // gets the language.
    if (m_lyricsTimeline) {
        m_lyricsTimeline->SetLyricsLanguage(language);
    }
}

} // namespace AE_TL
