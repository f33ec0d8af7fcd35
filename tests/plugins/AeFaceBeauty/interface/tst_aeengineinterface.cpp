// The engine interface without GL: neutral answers, the property-index table and the
// record checks, log lines, start and stop, the callback table and the camera values.
#include "AeTemplateTestSupport.h"

#include "engine/AeEffectCatalog.h"
#include "engine/AeImageDecode.h"
#include "engine/AeUtils.h"
#include "interface/AeEngineGlobals.h"
#include "interface/AeEngineInterface.h"
#include "interface/AePropertyIndex.h"
#include "timeline/AeTimeline.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <thread>

using namespace AE_TL;
using AeTemplateTest::LogCapture;

namespace {

// Each test gets a started engine and a fresh timeline handle. The handle is made after the start
// and given up before the stop. AE_ReleaseTLHandle takes the handle's address, not its value.
// TearDown runs even when the ASSERT in SetUp fails, and then it works on a null handle.
class EngineInterface : public testing::Test
{
protected:
    void SetUp() override
    {
        AE_StartEngine(nullptr, nullptr, true);
        m_handle = AE_CreateTLHandle(0);
        ASSERT_NE(m_handle, nullptr);
    }
    void TearDown() override
    {
        AE_Release(m_handle);
        AE_ReleaseTLHandle(&m_handle);
        AE_TerminateEngine();
    }
    // The exports pass the timeline as void *, so this cast is valid only while the handle holds
    // exactly an AeTimeline pointer. Tests use it to look at state that no export returns.
    AeTimeline *timeline() const { return static_cast<AeTimeline *>(m_handle); }

    void *m_handle = nullptr;
};

// A plain TEST, not the fixture: nothing here starts the engine or makes a handle, so every answer
// has to come without either. Calls with no result to check pass simply by returning.
TEST(EngineInterfaceNullHandle, EveryExportAnswersItsNeutralValue)
{
    EXPECT_EQ(AE_GetVersion(), 9);
    EXPECT_FLOAT_EQ(AE_GetFrameDuration(nullptr), 41.666668f);
    EXPECT_EQ(AE_GetTemplateVersion(nullptr), 9);
    // 100 is the answer when nothing is drawn; a live handle with an unknown render type gives the
    // same value further down.
    EXPECT_FLOAT_EQ(AE_RenderTimeline(nullptr, 1, 0, 64, 64, 1, nullptr), 100.0f);
    EXPECT_FLOAT_EQ(AE_RenderYUV(nullptr, nullptr, nullptr, nullptr, nullptr, 0, 0, 0, 0, 0, false),
                    100.0f);
    EXPECT_EQ(AE_GetDuration(nullptr), 0);
    EXPECT_EQ(AE_GetTimelineOutput(nullptr, true), 0xFFFFFFFFu);
    EXPECT_EQ(AE_GetOutputTexFromLayer(nullptr, "cam_00"), 0xFFFFFFFFu);
    EXPECT_FALSE(AE_SetTemplate(nullptr, "/", "a.json", true, true, 0, 0));
    EXPECT_FALSE(AE_SetExtraTemplate(nullptr, 0, "/", "a.json", true, false));
    EXPECT_FALSE(AE_SetFilterRatio(nullptr, 0.5f));
    EXPECT_EQ(AE_AddLayer(nullptr, 0, "a.png", AeAssetPicture, 0, 1000, 0, AeResizeNone, false,
                          false, false, false, 0),
              "");
    EXPECT_EQ(AE_AddWaterMark(nullptr, nullptr, 4, 4, 0, 0, 1, 1), nullptr);
    EXPECT_EQ(AE_GetPropCount(nullptr), 0);
    EXPECT_FALSE(AE_IsMakeupEnable(nullptr));
    // Odd starting values show that the call leaves its reference outputs alone. With zeros, a
    // call that cleared them would pass unnoticed.
    int width = 7, height = 9;
    AE_GetTimelineSize(nullptr, width, height);
    EXPECT_EQ(width, 7);
    EXPECT_EQ(height, 9);
    AE_TouchEvent(nullptr, nullptr, 0, 0, 0);
    AE_TouchStrength(nullptr, 1.0f, 1.0f);
    // Two different nulls: the address of an empty handle, as a second release would pass, and no
    // address at all.
    void *none = nullptr;
    AE_ReleaseTLHandle(&none);
    AE_ReleaseTLHandle(nullptr);
}

struct DefaultRow
{
    int apiIndex;
    float value;
};

class DefaultFloatValue : public testing::TestWithParam<DefaultRow>
{
};

TEST_P(DefaultFloatValue, AnswersTheRowsDefault)
{
    // With a null handle the answer can depend on the index alone, not on a loaded template.
    EXPECT_FLOAT_EQ(AE_GetDefaultFloatValue(nullptr, GetParam().apiIndex), GetParam().value);
}

// Index 27 is the last one in the property table, so 28 and -1 lie just outside it. They answer 0,
// as the valid indices 0, 8, 22 and 27 do, so a 0 does not tell a caller that the index is
// unknown.
INSTANTIATE_TEST_SUITE_P(Table, DefaultFloatValue,
                         testing::Values(DefaultRow { 0, 0.0f }, DefaultRow { 5, 0.5f },
                                         DefaultRow { 7, 0.5f }, DefaultRow { 8, 0.0f },
                                         DefaultRow { 16, 0.5f }, DefaultRow { 22, 0.0f },
                                         DefaultRow { 23, 0.5f }, DefaultRow { 27, 0.0f },
                                         DefaultRow { 28, 0.0f }, DefaultRow { -1, 0.0f }));

TEST(PropertyIndexTable, MapsApiIndicesToPropertyNumbers)
{
    // Pairs of API index and property number. The two numberings differ, for example API index 8
    // is property 24 and 24 is property 6, so mixing them up picks another property without any
    // error.
    const std::pair<int, int> rows[] = { { 0, 0 },  { 4, 9 },   { 8, 24 }, { 12, 5 },
                                         { 22, 4 }, { 23, 22 }, { 24, 6 }, { 27, 23 } };
    for (const auto &row : rows) {
        // The record is made anew for each row with an impossible number, so neither a lookup that
        // writes nothing nor a result left from the row before can pass.
        AeApiProperty property { -1, -1.0f };
        ASSERT_TRUE(apiPropertyAt(row.first, property)) << row.first;
        EXPECT_EQ(property.number, row.second) << row.first;
    }
    // A failed lookup must leave the caller's number as it was, so the number keeps its -7 through
    // both calls.
    AeApiProperty untouched { -7, -7.0f };
    EXPECT_FALSE(apiPropertyAt(28, untouched));
    EXPECT_FALSE(apiPropertyAt(-1, untouched));
    EXPECT_EQ(untouched.number, -7);
}

struct RecordRow
{
    const char *name;
    int32_t type;
    int32_t size;
    bool withValue;
    bool accepted;
};

class RecordCheck : public testing::TestWithParam<RecordRow>
{
};

TEST_P(RecordCheck, AcceptsOnlyRecordsThatHoldTheirType)
{
    // As large as the biggest size in the table, the 10360 of the face block, so no row claims
    // more bytes than really stand behind its pointer.
    uint8_t buffer[10360] = {};
    const RecordRow &row = GetParam();
    const AePropData record { false, row.type, row.size, row.withValue ? buffer : nullptr };
    EXPECT_EQ(propDataHoldsItsType(record), row.accepted) << row.name;
}

// Fixed-size types are tried at their full size and below it: layer times pass with 24 bytes and
// fail with 23. Text may have any length, and only empty text may come without a buffer. A
// negative size or an unknown type is refused even with a buffer present.
INSTANTIATE_TEST_SUITE_P(
    Table, RecordCheck,
    testing::Values(RecordRow { "float", AePropFloat, 4, true, true },
                    RecordRow { "short float", AePropFloat, 2, true, false },
                    RecordRow { "float without buffer", AePropFloat, 4, false, false },
                    RecordRow { "colour", AePropColor, 16, true, true },
                    RecordRow { "short colour", AePropColor, 12, true, false },
                    RecordRow { "layer times", kAePropLayerTimes, 24, true, true },
                    RecordRow { "short layer times", kAePropLayerTimes, 23, true, false },
                    RecordRow { "layer transform", kAePropLayerTransform, 32, true, true },
                    RecordRow { "short layer transform", kAePropLayerTransform, 24, true, false },
                    RecordRow { "empty text", AePropText, 0, false, true },
                    RecordRow { "text", AePropText, 5, true, true },
                    RecordRow { "text without buffer", AePropText, 5, false, false },
                    RecordRow { "negative size", AePropBytes, -1, true, false },
                    RecordRow { "face block", AePropFaceInfo, 10360, true, true },
                    RecordRow { "short face block", AePropFaceInfo, 10000, true, false },
                    RecordRow { "unknown type", 99, 64, true, false }),
    [](const testing::TestParamInfo<RecordRow> &info) {
        // GoogleTest allows only letters, digits and underscores in parameter names, so "short
        // float" becomes "short_float". Names must also stay unique after this change, or the
        // suite fails to register.
        std::string name = info.param.name;
        for (char &c : name) {
            c = (c == ' ') ? '_' : c;
        }
        return name;
    });

TEST_F(EngineInterface, PropertyIndexOutsideTheTableReadsNothing)
{
    ASSERT_TRUE(AE_LoadDummyTemplate(m_handle, 640, 360, true));
    ASSERT_EQ(AE_GetPropCount(m_handle), 1); // the look-up strength, property number 0

    for (int apiIndex : { 28, -1, 1000 }) {
        // The -5 values and the null pointer are marks: an index outside the table must leave the
        // record exactly as the caller made it, not zero it.
        AePropData record { false, -5, -5, nullptr };
        AE_GetProperty(m_handle, apiIndex, &record);
        EXPECT_EQ(record.type, -5) << apiIndex;
        EXPECT_EQ(record.value, nullptr) << apiIndex;
    }
    // The record comes with no buffer and size 0, so AE_GetProperty itself has to point value at
    // the data. AE_GetLayerProperty, tested below, works the other way and fills a buffer the
    // caller supplies.
    AePropData strength { false, 0, 0, nullptr };
    AE_GetProperty(m_handle, 0, &strength);
    // An ASSERT, because the copy below would read through a null pointer if the call had not
    // filled the record.
    ASSERT_EQ(strength.type, AePropFloat);
    float value = 0.0f;
    std::memcpy(&value, strength.value, 4);
    EXPECT_FLOAT_EQ(value, 1.0f);
    // A null record must be tolerated too; returning is the whole check.
    AE_GetProperty(m_handle, 0, nullptr);
}

// A record that claims less room than its type needs is never written through.
TEST_F(EngineInterface, LayerPropertyIsReadOnlyIntoARecordThatHoldsIt)
{
    ASSERT_TRUE(AE_LoadDummyTemplate(m_handle, 640, 360, true)); // layer "cam_00"
    // The canary lies directly behind the 32 value bytes, so a write past the largest record
    // changes it instead of damaging unrelated stack memory unseen.
    struct Guarded
    {
        uint8_t value[32];
        uint8_t canary[16];
    };
    struct Row
    {
        int kind;
        int32_t type;
        int32_t size;
        bool written;
    };
    // Each kind is tried once with too little room and once with just enough: kind 1 needs 24
    // bytes and kind 2 needs 32. The 24 that is enough for the times is therefore too short for
    // the transform.
    const Row rows[] = { { 1, kAePropLayerTimes, 16, false },
                         { 1, kAePropLayerTimes, 24, true },
                         { 2, kAePropLayerTransform, 24, false },
                         { 2, kAePropLayerTransform, 32, true } };
    for (const Row &row : rows) {
        Guarded guarded;
        std::memset(&guarded, 0xAB, sizeof guarded);
        AePropData record { false, row.type, row.size, guarded.value };
        AE_GetLayerProperty(m_handle, "cam_00", row.kind, &record);
        // Two places are looked at, the first byte and the ninth, so one value byte that happens
        // to equal the fill pattern does not hide a write.
        const bool changed = guarded.value[0] != 0xAB || guarded.value[8] != 0xAB;
        EXPECT_EQ(changed, row.written) << row.type << " " << row.size;
        for (uint8_t byte : guarded.canary) {
            ASSERT_EQ(byte, 0xAB) << row.type << " " << row.size;
        }
        // The canary only guards from byte 32 on. For smaller records the unclaimed rest of value
        // is checked as well: bytes 16 to 31 for size 16, and bytes 24 to 31 for size 24.
        if (row.size == 16 || row.size == 24) {
            for (int i = row.size; i < 32; ++i) {
                ASSERT_EQ(guarded.value[i], 0xAB) << "written past the record's size";
            }
        }
    }
}

TEST_F(EngineInterface, SetTemplateAnswersFalseWhileTheEngineIsStopped)
{
    const std::string root = AeTemplateTest::sourceTemplates("emboss");
    // Stops the engine that SetUp started while the handle stays alive. The start further down
    // pairs with the stop in TearDown.
    AE_TerminateEngine();
    {
        // The inner scope ends this capture before the second one begins. An empty log shows that
        // a stopped engine refuses the template before the usual AE_SetTemplate line is written.
        LogCapture log;
        EXPECT_FALSE(AE_SetTemplate(m_handle, root.c_str(), "description.json", true, true, 0, 0));
        EXPECT_TRUE(log.lines.empty());
        EXPECT_FALSE(AE_SetTemplateInfo(m_handle, "{}", false));
    }
    // Neither refused call may leave a half-made info record on the timeline.
    EXPECT_EQ(timeline()->Info(), nullptr);
    AE_StartEngine(nullptr, nullptr, false);
    LogCapture log;
    EXPECT_TRUE(AE_SetTemplate(m_handle, root.c_str(), "description.json", true, true, 0, 0));
    EXPECT_TRUE(log.Contains("AE_SetTemplate root = " + root
                             + ", text = description.json, isFile = 1, addMusic = 1\n"));
    EXPECT_EQ(timeline()->Layers().size(), 2u);
}

TEST(EngineStartStop, StartingTwiceRegistersOnceAndStopEmptiesTheCatalogue)
{
    AE_StartEngine(nullptr, nullptr, true);
    const size_t rows = listEffectCatalog().size();
    EXPECT_GT(rows, 1u);
    EXPECT_EQ(getEffectNameById("FD79A3C2-4996-4E76-A2EB-CB0989427D1E", AeEffectLookup::Perform),
              "GUID_AEEFFECTGROUP");
    // Starts are not counted: the second one adds no rows, and the single stop after it empties
    // the catalogue. A caller that starts twice must not expect to need two stops.
    AE_StartEngine(nullptr, nullptr, true);
    EXPECT_EQ(listEffectCatalog().size(), rows);
    AE_TerminateEngine();
    EXPECT_TRUE(listEffectCatalog().empty());
    EXPECT_EQ(AE_CreateEffectById("3980BC84-8826-47FD-8D8C-2A3BAD7A8807"), nullptr);
    // Stopping a stopped engine has to be harmless, and the start after it must fill the catalogue
    // to the same number of rows.
    AE_TerminateEngine();
    AE_StartEngine(nullptr, nullptr, true);
    EXPECT_EQ(listEffectCatalog().size(), rows);
    AE_TerminateEngine();
}

// Start, stop and creation from several threads: the catalogue is never seen half filled
// or freed under a lookup (the thread sanitizer run checks the locking itself).
TEST(EngineStartStop, StartStopAndCreationMayOverlap)
{
    const char *guid = "3980BC84-8826-47FD-8D8C-2A3BAD7A8807";
    auto churn = [] {
        for (int i = 0; i < 200; ++i) {
            AE_StartEngine(nullptr, nullptr, true);
            AE_TerminateEngine();
        }
    };
    // Depending on the moment, creation gives an effect or null, and deleting null does nothing,
    // so both results are fine here. An effect may also be deleted after the engine that made it
    // has stopped.
    auto create = [guid] {
        for (int i = 0; i < 400; ++i) {
            delete AE_CreateEffectById(guid);
            (void)AE_CreateEffectById(nullptr);
        }
    };
    // Two threads start and stop against each other while the third creates, so starts overlap
    // stops as well as lookups.
    std::thread a(churn), b(churn), c(create);
    a.join();
    b.join();
    c.join();
    // Each churning thread ends with a stop, so the engine is stopped once all have joined. This
    // start gives a known state in which creation must succeed.
    AE_StartEngine(nullptr, nullptr, true);
    AeEffectInterface *effect = AE_CreateEffectById(guid);
    EXPECT_NE(effect, nullptr);
    // The caller owns the created effect and deletes it.
    delete effect;
    AE_TerminateEngine();
}

struct LogRow
{
    const char *name;
    std::function<void(void *)> call;
    const char *line;
};

// Built on the engine fixture, so each row runs on its own fresh handle and no call sees what an
// earlier row set.
class LogLines : public EngineInterface, public testing::WithParamInterface<LogRow>
{
};

TEST_P(LogLines, ExportWritesItsLine)
{
    // Opened after SetUp has run, so lines written while starting the engine or making the handle
    // are not in it.
    LogCapture log;
    GetParam().call(m_handle);
    EXPECT_TRUE(log.Contains(GetParam().line))
        << GetParam().name << ": " << (log.lines.empty() ? "" : log.lines.front());
}

// The expected texts fix the format: null strings print as nothing, flags as 0 or 1, floats with
// six decimals. The Seek value is larger than 32 bits can hold, so a narrowed argument would show.
// Some arguments are not logged, such as the last two of AE_SetLyricsOffset. The Release row is
// followed by a second AE_Release in TearDown, which must be tolerated.
INSTANTIATE_TEST_SUITE_P(
    Table, LogLines,
    testing::Values(
        LogRow { "Release", [](void *h) { AE_Release(h); }, "AE_Release\n" },
        LogRow { "ExtraTemplate",
                 [](void *h) { AE_SetExtraTemplate(h, 3, "/r/", nullptr, true, false); },
                 "AE_SetExtraTemplate nType = 3, root = /r/, text = , isFile = 1\n" },
        LogRow { "FilterRatio", [](void *h) { AE_SetFilterRatio(h, 0.25f); },
                 "AE_SetFilterRatio ratio = 0.250000\n" },
        LogRow { "MakeupItem", [](void *h) { AE_SetMakeupItem(h, 2, nullptr); },
                 "AE_SetMakeupItem type = 2, makeupConfig = \n" },
        LogRow { "MakeupRatio", [](void *h) { AE_SetMakeupRatio(h, 1, 0.5f); },
                 "AE_SetMakeupRatio type = 1, makeupConfig = 0.500000\n" },
        LogRow { "Seek", [](void *h) { AE_Seek(h, 1234567890123LL); },
                 "AE_Seek ms = 1234567890123\n" },
        LogRow { "UserInfo", [](void *h) { AE_SetUserInfo(h, "t", nullptr, "u2"); },
                 "AE_SetUserInfo timeInfo = t, userId1 = , userId2 = u2\n" },
        LogRow { "MusicInfo", [](void *h) { AE_SetMusicInfo(h, "a", "b", "c", "d"); },
                 "AE_SetMusicInfo mainSinger =a, lyricsWriter = b, songWriter = c, Album = d\n" },
        LogRow { "LyricsInfo", [](void *h) { AE_SetLyricsInfo(h, "l", false, 2, true); },
                 "AE_SetLyricsInfo lyrics = l, isFile = 0, nType = 2\n" },
        LogRow { "LyricsOffset", [](void *h) { AE_SetLyricsOffset(h, 1, 2, 3, 4, 5); },
                 "AE_SetLyricsOffset offset = 1, prelude = 2, closer = 3\n" },
        LogRow { "KtvTag", [](void *h) { AE_SetKtvTag(h, 4); }, "AE_SetKtvTag nTag = 4\n" },
        LogRow { "EditModeEx", [](void *h) { AE_SetEditModeEx(h, 1); },
                 "AE_SetEditModeEx mode = 1\n" },
        LogRow { "RemoveLayer", [](void *h) { AE_RemoveLayer(h, "img_00"); },
                 "AE_RemoveLayer layerId = img_00\n" },
        LogRow { "AddLayer",
                 [](void *h) {
                     // The flags true, false, true, false appear in the line in that order as 1,
                     // 0, 1, 0; the final argument is not logged.
                     AE_AddLayer(h, 1, "x.png", AeAssetPicture, 0, 5000, -20, AeResizeNone, true,
                                 false, true, false, 0);
                 },
                 "AE_AddLayer index = 1, filePath = x.png, AEAssetType = 1, start = 0, end = "
                 "5000, offset = -20, resizeType = 0, bDecodeAudio = 1, bAddImageFilter = 0, "
                 "bHide = 1, bExtAudio = 0\n" },
        LogRow { "WaterMark",
                 [](void *h) { AE_AddWaterMark(h, nullptr, 8, 4, 0.5f, 0.25f, 1.0f, 0.75f); },
                 "AE_AddWaterMark w = 8, h = 4, x = 0.500000, y = 0.250000, scale = 1.000000, "
                 "alpha = 0.750000\n" }),
    [](const testing::TestParamInfo<LogRow> &info) { return std::string(info.param.name); });

TEST_F(EngineInterface, InfoSettersCreateTheRecordAndStoreTheirValues)
{
    AE_SetSetting(m_handle, AeSetting2, 5);
    ASSERT_NE(timeline()->Info(), nullptr);
    // Type 3 lands in settings[2], one below its number. settings[0] belongs to neither call and
    // must stay 0.
    AE_SetSetting(m_handle, static_cast<AESettingType>(3), 1);
    EXPECT_EQ(timeline()->Info()->settings[2], 1);
    EXPECT_EQ(timeline()->Info()->settings[0], 0);

    // Any non-zero count would do. Changing to mode 1 resets the counter, while setting mode 1
    // again must not, or a caller repeating the call would keep restarting the count.
    timeline()->Info()->frameCounter = 17;
    AE_SetEditModeEx(m_handle, 1);
    EXPECT_EQ(timeline()->Info()->frameCounter, 0);
    timeline()->Info()->frameCounter = 17;
    AE_SetEditModeEx(m_handle, 1); // already in fixed steps: the counter runs on
    EXPECT_EQ(timeline()->Info()->frameCounter, 17);

    AE_SetLyricsOffset(m_handle, 10, 20, 30, 40, 50);
    EXPECT_EQ(timeline()->Info()->lyricsTiming[4], 50);
    AE_SetLyricsEnable(m_handle, false);
    EXPECT_FALSE(timeline()->Info()->lyricsEnabled);
    AE_SetKtvSwitch(m_handle, 3);
    EXPECT_EQ(timeline()->Info()->ktvSwitch, 3);

    AE_SetTimelineSize(m_handle, 320, 240);
    int width = 0, height = 0;
    AE_GetTimelineSize(m_handle, width, height);
    EXPECT_EQ(width, 320);
    EXPECT_EQ(height, 240);
    // Without rendering: an unknown render type answers 100 and draws nothing.
    EXPECT_FLOAT_EQ(AE_RenderTimeline(m_handle, 4, 0, 320, 240, 1, nullptr), 100.0f);
    EXPECT_EQ(AE_GetTimelineOutput(m_handle, true), 0xFFFFFFFFu);
}

TEST(EngineCallbacks, SlotEightAnswersTheProgramsFileNameWhenGivenNull)
{
    // The callback table is shared by the whole process, so the test first clears all nine slots
    // and does not rely on what ran before.
    AE_RegsiterCallback(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                        nullptr);
    const AeCallbackTable table = callbackTable();
    ASSERT_NE(table.hostName, nullptr);
    char *text = nullptr;
    int length = 0;
    table.hostName(&text, &length);
    ASSERT_NE(text, nullptr);
    // The expected name is that of the running test program, so renaming the executable breaks
    // this test. The length counts the closing zero: 21 characters give 22.
    EXPECT_STREQ(text, "tst_aeengineinterface");
    EXPECT_EQ(length, static_cast<int>(std::strlen("tst_aeengineinterface")) + 1);
    // The callback allocates the text and the caller must release it with free, not delete.
    std::free(text);
    // Only the host name has a default here; an empty first slot stays null, so users of the
    // decoder must check for it.
    EXPECT_EQ(imageDecodeCallback(), nullptr);
}

// These serve only as addresses to compare; the test below does not call them.
void fakeDecoder(const char *, int *, int *, void **) { }
void fakeHostName(char **, int *) { }

TEST(EngineCallbacks, ACallReplacesAllNineAndSlotOneDecodesPictures)
{
    AE_RegsiterCallback(fakeDecoder, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                        fakeHostName, nullptr);
    EXPECT_EQ(callbackTable().hostName, fakeHostName);
    EXPECT_EQ(imageDecodeCallback(), fakeDecoder);
    // Nulls replace the earlier entries instead of keeping them. This also clears the fakes out of
    // the shared table for the tests that follow.
    AE_RegsiterCallback(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                        nullptr);
    EXPECT_EQ(imageDecodeCallback(), nullptr);
    EXPECT_EQ(callbackTable().hostName, defaultHostName);
}

TEST(EngineCallbacks, FileNameIsTheTextAfterTheLastSeparator)
{
    // Both slash kinds separate on every platform and the last of either counts, so
    // "mixed/dir\name.exe" gives "name.exe". A path ending in a separator gives an empty text, not
    // null; null comes only from null.
    const std::pair<const char *, const char *> rows[] = {
        { "/usr/bin/app", "app" },
        { "C:\\Program Files\\Class\\TarvinClass.exe", "TarvinClass.exe" },
        { "mixed/dir\\name.exe", "name.exe" },
        { "plain", "plain" },
        { "folder/", "" },
    };
    for (const auto &row : rows) {
        EXPECT_STREQ(fileNameOf(row.first), row.second) << row.first;
    }
    EXPECT_EQ(fileNameOf(nullptr), nullptr);
}

TEST_F(EngineInterface, CameraValuesAndPoseMatrices)
{
    // Zeroed matrices are not identities, so the checks below prove that both were written.
    AeMatrix4 modelView {}, projection {};
    getFacePoseMatrices(&modelView, &projection);
    EXPECT_TRUE(matrixIsIdentity(modelView));
    EXPECT_TRUE(matrixIsIdentity(projection));
    getFacePoseMatrices(nullptr, nullptr);
    // The tangent of 22.5 degrees, which equals the square root of 2 less 1.
    EXPECT_NEAR(kAeTanPiOver8, 0.41421357f, 1e-7f);

    // Camera id and direction are set without a handle, so they outlive this test's timeline; it
    // leaves 1 and 0 behind.
    AE_SetCameraId(0);
    AE_SetCameraDir(1);
    EXPECT_EQ(getCameraId(), 0);
    EXPECT_EQ(getCameraDirection(), 1);
    AE_SetCameraId(1);
    AE_SetCameraDir(0);

    // A 1280x720 camera cropped to a square: the picture widens to cover the crop.
    AE_SetCameraTex(m_handle, 5, 1280, 720, 1, 0.0f, 0xFFFFFFFFu, 0);
    AE_SetCameraCrop(m_handle, 720, 720);
    const AeCameraValues &camera = timeline()->Info()->camera;
    EXPECT_EQ(camera.texture, 5);
    // The unsigned all-ones texture number reads as -1 in the signed field, so code that tests for
    // no second texture must compare with -1.
    EXPECT_EQ(camera.secondTexture, -1);
    EXPECT_EQ(camera.mirror, 1);
    float x = 0.0f, y = 0.0f;
    // The crop is as high as the camera picture, so y is 720 / 720 = 1, and x is 1280 / 720, about
    // 1.78. The call takes no handle, so the values set through the handle must also reach state
    // outside the timeline.
    getCameraCropScale(x, y);
    EXPECT_FLOAT_EQ(x, 1280.0f / 720.0f);
    EXPECT_FLOAT_EQ(y, 1.0f);
    EXPECT_FLOAT_EQ(getCameraVisibleSide(), 720.0f);
}

TEST(EngineInterfaceFiles, EncodeTemplateWritesTheScrambledBytes)
{
    const std::string source = AeTemplateTest::tempDir() + "encode_source.json";
    const std::string target = AeTemplateTest::tempDir() + "encode_target.json";
    const std::string text = R"({"v":"4.6.8","layers":[]})";
    AeTemplateTest::writeAll(source, text);
    // A target left by an earlier run could otherwise pass for this run's output.
    std::remove(target.c_str());
    AE_EncodeTemplate(source.c_str(), target.c_str());
    std::string scrambled = AeTemplateTest::readAll(target);
    // An ASSERT, since the code below works on the bytes in place. Scrambling keeps the length, so
    // unscrambling needs no extra room or stored size.
    ASSERT_EQ(scrambled.size(), text.size());
    EXPECT_NE(scrambled, text);
    unscrambleTemplate(reinterpret_cast<unsigned char *>(&scrambled[0]),
                       static_cast<int64_t>(scrambled.size()));
    EXPECT_EQ(scrambled, text);

    // With the good file gone, a missing or null source must not put any bytes in the target.
    // readAll gives an empty text for it.
    std::remove(target.c_str());
    AE_EncodeTemplate((source + ".missing").c_str(), target.c_str());
    AE_EncodeTemplate(nullptr, target.c_str());
    EXPECT_EQ(AeTemplateTest::readAll(target), "");
}

TEST_F(EngineInterface, LyricsInfoAndCachePathChangeNothing)
{
    AE_SetLyricsInfo(m_handle, "lyrics.lrc", true, 1, false);
    AE_SetCachePath(m_handle, "/tmp/");
    // Unlike the setters tested above, these two do not create the info record, so it is still
    // null on the fresh handle.
    EXPECT_EQ(timeline()->Info(), nullptr);
    // Zeroed, aligned bytes serve as the AeMediaInfo that the reference parameter demands. No such
    // object is constructed, and the test reads nothing back from them.
    alignas(16) unsigned char storage[64] = {};
    EXPECT_FALSE(AE_ParserMediaInfo("a.mp4", *reinterpret_cast<AeMediaInfo *>(storage)));
}

} // namespace
