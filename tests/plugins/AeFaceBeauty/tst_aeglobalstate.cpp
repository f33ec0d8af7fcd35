// Timeline-wide input: play clock, touch queue, touch strength and the spectrum store.
#include "engine/AeGlobalState.h"
#include "engine/AeFrequencyBands.h"

#include <gtest/gtest.h>

#include <vector>

using namespace AE_TL;

TEST(AeGlobalStateTouch, QueueHoldsFiftyEventsAndDropsTheRest)
{
    AeGlobalState state;
    // The index goes in as both x and mode, so each popped event names the push it came from. The
    // 51st push, with i = 50, is the one that must be missing.
    for (int i = 0; i < 51; ++i) {
        const AeTouchPoint point { static_cast<float>(i), 0.5f };
        state.PushTouch(&point, 1, 1, i);
    }
    int popped = 0;
    for (;;) {
        AeTouchPoint point { -1, -1 };
        // Reset on each pass, because an empty queue writes nothing and a 1 left from the pop
        // before would keep the loop from ending.
        int count = 0;
        int action = 0;
        int mode = -1;
        state.PopTouchEvent(point, count, action, mode);
        if (count == 0) {
            // Nothing written for an empty queue.
            EXPECT_EQ(point.x, -1.0f);
            EXPECT_EQ(mode, -1);
            break;
        }
        EXPECT_EQ(mode, popped); // oldest first
        EXPECT_EQ(point.x, static_cast<float>(popped));
        ++popped;
    }
    EXPECT_EQ(popped, 50);
}

TEST(AeGlobalStateTouch, ThreePointsKeepTwoAndQueueTheFirst)
{
    AeGlobalState state;
    const AeTouchPoint points[3] = { { 0.1f, 0.2f }, { 0.3f, 0.4f }, { 0.5f, 0.6f } };
    state.PushTouch(points, 3, 2, 7);

    AeTouchPoint current[2] = { { -1, -1 }, { -1, -1 } };
    int count = 0;
    int action = 0;
    state.GetTouchPoints(current, count, action);
    // The count is the number of points pushed, not the number kept, so a caller must not use it
    // to index its array of two.
    EXPECT_EQ(count, 3);
    EXPECT_EQ(action, 2);
    EXPECT_FLOAT_EQ(current[0].x, 0.1f);
    EXPECT_FLOAT_EQ(current[1].y, 0.4f);

    AeTouchPoint event { 0, 0 };
    int eventCount = 0;
    int eventAction = 0;
    int eventMode = 0;
    state.PopTouchEvent(event, eventCount, eventAction, eventMode);
    EXPECT_EQ(eventCount, 1);
    EXPECT_FLOAT_EQ(event.x, 0.1f);
    EXPECT_FLOAT_EQ(event.y, 0.2f);
    EXPECT_EQ(eventAction, 2);
    EXPECT_EQ(eventMode, 7);
}

TEST(AeGlobalStateTouch, StrengthDefaultsAndUpdates)
{
    AeGlobalState state;
    float a = 0;
    float b = 0;
    state.GetTouchStrength(a, b);
    EXPECT_FLOAT_EQ(a, 150.0f);
    EXPECT_FLOAT_EQ(b, 0.4f);
    state.SetTouchStrength(80.0f, 0.9f);
    state.GetTouchStrength(a, b);
    EXPECT_FLOAT_EQ(a, 80.0f);
    EXPECT_FLOAT_EQ(b, 0.9f);
}

TEST(AeGlobalStatePlay, RestartRecordsStateAndClock)
{
    AeGlobalState state;
    EXPECT_EQ(state.GetPlayState(), 0);
    EXPECT_EQ(state.GetPlayStartTime(), 0);
    state.SetPlayState(1);
    EXPECT_EQ(state.GetPlayState(), 1);
    EXPECT_GE(state.GetPlayStartTime(), 0);
    EXPECT_NE(state.GetFramePool(), nullptr);
}

TEST(AeSpectrumStore, HistoryAnswersOnlyWhatIsNew)
{
    AeGlobalState state;
    // Both buffers start with values other than zero, which shows whether a call copied the
    // store's silence over them or left them alone.
    std::vector<uint8_t> levels(512 * 512, 0xAB);
    std::vector<float> magnitudes(512 * 512, 3.0f);

    int version[2] = { -1, -1 }; // equal to the store's: nothing new, nothing copied
    EXPECT_FALSE(state.GetSpectrumHistory(version, levels.data(), magnitudes.data(), 0.0f));
    EXPECT_EQ(levels[0], 0xAB);

    // 0 is greater than the store's -1 and still counts as out of date: versions are compared for
    // being different, not for being older.
    version[0] = 0;
    version[1] = 0;
    EXPECT_TRUE(state.GetSpectrumHistory(version, levels.data(), magnitudes.data(), 1.0f));
    EXPECT_EQ(version[0], -1);
    EXPECT_EQ(version[1], -1);
    for (size_t i = 0; i < levels.size(); ++i) {
        ASSERT_EQ(levels[i], 0) << i; // silence: nothing feeds the store
        ASSERT_EQ(magnitudes[i], 0.0f) << i;
    }
    // The successful call brought version up to the store's -1, so nothing is due here and the
    // null buffers are not written.
    EXPECT_FALSE(state.GetSpectrumHistory(version, nullptr, nullptr, 0.0f));
    state.ClearSpectrum();
}

// With a lowest frequency of 0, edge k works out as 800 x ((top / 800)^(k / count) - 1). Here
// 16000 / 800 = 20 and 20^(1/4) = 2.1147, so edge 1 is 800 x 1.1147 = 891.8 Hz. Band k ends at
// edge k, which leaves band 0 with bin 0 alone.
TEST(AeSpectrumStore, BandsAreGeometricAboveEightHundredHertz)
{
    // Each bin's magnitude is its index, so a band's value is its highest bin.
    std::vector<float> magnitudes(512);
    for (int i = 0; i < 512; ++i) {
        magnitudes[i] = static_cast<float>(i);
    }
    float bands[4] = { -1, -1, -1, -1 };
    AeGlobalState state;
    state.GetSpectrumBands(bands, magnitudes.data(), 4, 0.0f, 16000.0f);
    // Edges 0, 891.8, 2777.7 and 6765.9 Hz with bins of 43.066406 Hz.
    EXPECT_EQ(bands[0], 0.0f); // bin 0 only
    EXPECT_EQ(bands[1], 20.0f); // 861.3 Hz
    EXPECT_EQ(bands[2], 64.0f); // 2756.3 Hz
    EXPECT_EQ(bands[3], 157.0f); // 6761.4 Hz; higher bins count for no band
}

TEST(AeSpectrumStore, BandWithoutBinsRepeatsThePreviousOne)
{
    std::vector<float> magnitudes(512, 0.0f);
    // The two values differ from each other, from the 0 of the other bins and from the -1 in
    // bands, so a repeated value cannot be mistaken for an empty or unset band.
    magnitudes[0] = 5.0f;
    magnitudes[1] = 9.0f;
    float bands[3] = { -1, -1, -1 };
    // Ratio 1.04: edges 0, 32 and 65.3 Hz.  Band 1 gets no bin of its own; bin 1
    // (43.1 Hz) falls in band 2.
    spectrumBands(bands, magnitudes.data(), 3, 0.0f, 899.8912f);
    EXPECT_EQ(bands[0], 5.0f);
    EXPECT_EQ(bands[1], 5.0f);
    EXPECT_EQ(bands[2], 9.0f);
}

// The A curve falls to 0 at 0 Hz and is only about 0.11 at 100 Hz, so both of those checks land on
// the floor of 0.85. Around 2500 Hz the curve rises above its 1 kHz value.
TEST(AeSpectrumStore, AWeightingIsUnityAtOneKilohertzAndFloored)
{
    EXPECT_NEAR(spectrumAWeight(1000.0f), 1.0f, 0.01f);
    EXPECT_FLOAT_EQ(spectrumAWeight(0.0f), 0.85f);
    EXPECT_FLOAT_EQ(spectrumAWeight(100.0f), 0.85f);
    EXPECT_GT(spectrumAWeight(2500.0f), 1.0f);
}
