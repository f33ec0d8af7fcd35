// The QVRtcAudio3D plug-in driven through the host.
#include "Audio3dRecords.h"
#include "plugincomponent.h"
#include "pluginlibrary.h"
#include "support/paths/envpath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

using QvAudio3DOMX::AudioSceneRecord;
using QvAudio3DOMX::AudioSourceRecord;
using rtchost::ExportLookup;
using rtchost::PluginComponent;
using rtchost::PluginLibrary;

namespace {

constexpr uint32_t kIndex = 0x4000034;
// At the 48000 Hz that voice() assumes for its tone, 240 frames are 5 ms.
constexpr int kFrames = 240;

// Loads the plug-in anew for each test, so no engine, scene or source carries over. The helpers
// wrap numbered commands in a PluginParamCommand and send them through setParameter and
// getParameter at kIndex; the same number can mean one thing when set and another when read.
class Audio3dComponent : public testing::Test
{
protected:
    void SetUp() override
    {
        m_library = std::make_unique<PluginLibrary>(requiredEnvPath("QV_AUDIO3D_PLUGIN"));
        ASSERT_TRUE(m_library->isLoaded()) << m_library->errorString();
        // The component is built from the library's functions, so the library must be loaded
        // first. A failed ASSERT in SetUp keeps the test body from running on a null component.
        m_component = std::make_unique<PluginComponent>(
            m_library->functions(ExportLookup::Registry), "OMX.quorvel.audio3deffect.process");
        ASSERT_TRUE(m_component->isValid());
        ASSERT_EQ(m_component->checkComponentName(), OMX_ErrorNone);
    }

    OMX_ERRORTYPE set(int32_t command, const void *value = nullptr)
    {
        // The command record has one mutable pointer for both directions, hence the cast on the
        // setting side.
        PluginParamCommand cmd { command, const_cast<void *>(value) };
        return m_component->setParameter(kIndex, &cmd);
    }
    // The address is that of the parameter, good only until the call returns.
    OMX_ERRORTYPE setInt(int32_t command, int32_t value) { return set(command, &value); }
    OMX_ERRORTYPE get(int32_t command, void *value)
    {
        PluginParamCommand cmd { command, value };
        return m_component->getParameter(kIndex, &cmd);
    }
    AudioSceneRecord scene()
    {
        AudioSceneRecord record;
        // The 0xCD fill makes a field that the read leaves unwritten stand out instead of passing
        // for zero.
        std::memset(static_cast<void *>(&record), 0xCD, sizeof record);
        EXPECT_EQ(get(22, &record), OMX_ErrorNone);
        return record;
    }
    // Takes two steps: command 21 is set with a scene record, then read to fetch the new id. It
    // needs an engine, because without one the read succeeds but leaves the id as it was, here -7.
    int32_t newSource()
    {
        AudioSceneRecord record = scene();
        EXPECT_EQ(set(21, &record), OMX_ErrorNone);
        int32_t id = -7;
        EXPECT_EQ(get(21, &id), OMX_ErrorNone);
        return id;
    }
    // The payload carries a kind and a pointer but no length, so the vector must already hold as
    // many stereo frames as the engine is set to write.
    OMX_ERRORTYPE fill(std::vector<int16_t> *out)
    {
        BufferPayload payload { BufferPayloadPcm16, out->data() };
        return m_component->fillThisBuffer(&payload);
    }
    void voice(int32_t id, float x, float y, float z)
    {
        // The samples are static so that the pointer given to command 20 stays good after voice()
        // returns, up to the later fill().
        static std::vector<int16_t> samples = [] {
            std::vector<int16_t> s(kFrames);
            for (int n = 0; n < kFrames; ++n)
                s[size_t(n)] = int16_t(8000 * std::sin(2 * M_PI * 440.0 * n / 48000.0));
            return s;
        }();
        AudioSourceRecord source;
        source.sourceId = id;
        source.position[0] = x;
        source.position[1] = y;
        source.position[2] = z;
        source.rolloffModel = 0;
        source.minDistance = 1;
        source.maxDistance = 100;
        EXPECT_EQ(set(17, &source), OMX_ErrorNone);
        EXPECT_EQ(set(18, &source), OMX_ErrorNone);
        source.samples = samples.data();
        source.channels = 1;
        source.frames = kFrames;
        EXPECT_EQ(set(20, &source), OMX_ErrorNone);
    }

    std::unique_ptr<PluginLibrary> m_library;
    std::unique_ptr<PluginComponent> m_component;
};

// Sums the squares of one channel of interleaved stereo, 0 for left and 1 for right. The samples {
// 3, 4, 3, 4 } give 18 for channel 0 and 32 for channel 1.
double energy(const std::vector<int16_t> &out, int channel)
{
    double sum = 0;
    for (size_t n = size_t(channel); n < out.size(); n += 2)
        sum += double(out[n]) * out[n];
    return sum;
}

} // namespace

TEST_F(Audio3dComponent, SceneRecordStartsZeroButForRotationAndTheThreeSettings)
{
    const AudioSceneRecord record = scene();
    std::vector<uint8_t> bytes(sizeof record);
    std::memcpy(bytes.data(), &record, sizeof record);
    // Walks the record as 4-byte words by offset, so padding or a field without a name here is
    // checked too. Each word is copied out both as an integer and as a float, which avoids reading
    // one type through a pointer to another.
    for (size_t offset = 0; offset < bytes.size(); offset += 4) {
        int32_t word = 0;
        std::memcpy(&word, bytes.data() + offset, 4);
        float asFloat = 0;
        std::memcpy(&asFloat, &word, 4);
        if (offset == 48)
            EXPECT_EQ(asFloat, 1.0f);
        else if (offset == 204)
            EXPECT_EQ(word, 15);
        else if (offset == 208)
            EXPECT_EQ(word, 24);
        else if (offset == 212)
            EXPECT_EQ(word, 13);
        else
            EXPECT_EQ(word, 0) << "offset " << offset;
    }
}

TEST_F(Audio3dComponent, NothingIsWrittenUntilTheOutputFramesMatchTheEngine)
{
    // The value 99 marks samples not yet written. A silent engine writes 0, so the two can be told
    // apart.
    std::vector<int16_t> out(2 * 48000, 99);
    EXPECT_EQ(fill(&out), OMX_ErrorInsufficientResources); // no engine yet
    ASSERT_EQ(set(0), OMX_ErrorNone);
    uint8_t exists = 0;
    EXPECT_EQ(get(0, &exists), OMX_ErrorNone);
    EXPECT_EQ(exists, 1);
    EXPECT_EQ(fill(&out), OMX_ErrorUndefined); // 48000 frames asked of a 240-frame engine
    EXPECT_EQ(out[0], 99);
    ASSERT_EQ(setInt(4, kFrames), OMX_ErrorNone);
    EXPECT_EQ(fill(&out), OMX_ErrorNone);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[2 * kFrames], 99); // exactly 240 stereo frames
}

TEST_F(Audio3dComponent, AVoiceToTheRightComesOutOnTheRight)
{
    ASSERT_EQ(set(0), OMX_ErrorNone);
    setInt(4, kFrames);
    const int32_t right = newSource();
    const int32_t left = newSource();
    EXPECT_NE(right, left);
    std::vector<int16_t> out(2 * kFrames);
    voice(right, 3, 0, 0);
    ASSERT_EQ(fill(&out), OMX_ErrorNone);
    // Ten times the energy is a little over three times the amplitude.
    EXPECT_GT(energy(out, 1), 10 * energy(out, 0));

    // The right source gets no new samples here. The left can win by this much only if the first
    // fill used up what the right source had been given.
    voice(left, -3, 0, 0);
    ASSERT_EQ(fill(&out), OMX_ErrorNone);
    EXPECT_GT(energy(out, 0), 10 * energy(out, 1));

    // Nearer is louder.
    voice(left, -1, 0, 0);
    fill(&out);
    const double near = energy(out, 0);
    voice(left, -8, 0, 0);
    fill(&out);
    // Going from 1 to 8 units away, a level falling as one over the distance would drop to an
    // eighth, 64 times less energy, so a factor of 20 leaves ample room.
    EXPECT_GT(near, 20 * energy(out, 0));

    // A destroyed source no longer sounds.
    int32_t id = left;
    EXPECT_EQ(set(19, &id), OMX_ErrorNone);
    // voice() expects its three commands to succeed, so naming a destroyed source is accepted and
    // merely gives silence.
    voice(left, -1, 0, 0);
    fill(&out);
    EXPECT_EQ(energy(out, 0), 0.0);
}

TEST_F(Audio3dComponent, TheHeadTurnMovesTheScene)
{
    ASSERT_EQ(set(0), OMX_ErrorNone);
    setInt(4, kFrames);
    const int32_t id = newSource();
    AudioSceneRecord record = scene();
    // A quaternion holds the sine and cosine of half the angle: for 90 degrees both are sqrt(0.5),
    // about 0.707. Element 1 is the vertical axis and element 3 the scalar part.
    const float s = float(std::sqrt(0.5));
    record.headRotation[1] = -s; // turned 90 degrees to the right
    record.headRotation[3] = s;
    ASSERT_EQ(set(8, &record), OMX_ErrorNone);
    std::vector<int16_t> out(2 * kFrames);
    voice(id, 0, 0, -3); // ahead in the room, on the listener's left
    ASSERT_EQ(fill(&out), OMX_ErrorNone);
    EXPECT_GT(energy(out, 0), 10 * energy(out, 1));
    EXPECT_EQ(scene().headRotation[1], -s);
}

// Scene commands and command 19 succeed before command 0 has made an engine, so a caller may set
// the scene up first.
TEST_F(Audio3dComponent, WithoutAnEngineTheSceneIsStillKept)
{
    AudioSceneRecord record = scene();
    record.headPosition[0] = 2.5f;
    EXPECT_EQ(set(7, &record), OMX_ErrorNone);
    EXPECT_EQ(scene().headPosition[0], 2.5f);
    int32_t id = 0;
    EXPECT_EQ(set(19, &id), OMX_ErrorNone);
    int32_t sourceId = 1234;
    EXPECT_EQ(get(21, &sourceId), OMX_ErrorNone);
    EXPECT_EQ(sourceId, 1234); // not written without an engine
}

TEST_F(Audio3dComponent, ForeignKindsIndicesAndCommandsAreRefused)
{
    std::vector<int16_t> samples(480);
    BufferPayload video { BufferPayloadVideoFrame, samples.data() };
    EXPECT_EQ(m_component->emptyThisBuffer(&video), OMX_ErrorFormatNotDetected);
    BufferPayload pcm { BufferPayloadPcm16, samples.data() };
    EXPECT_EQ(m_component->emptyThisBuffer(&pcm), OMX_ErrorUndefined);
    // Command 22 is among them because it can only be read, as scene() does.
    for (int32_t command : { 6, 9, 12, 22, 40 })
        EXPECT_EQ(setInt(command, 0), OMX_ErrorUndefined) << command;
    int32_t value = 0;
    EXPECT_EQ(get(5, &value), OMX_ErrorUndefined);
    // Command 0 is accepted at kIndex, so the refusal here comes from the index alone.
    PluginParamCommand cmd { 0, &value };
    EXPECT_EQ(m_component->setParameter(0x4000032, &cmd), OMX_ErrorUndefined);
}

TEST_F(Audio3dComponent, DeInitEndsTheEngineOnce)
{
    EXPECT_EQ(m_component->componentDeInit(), OMX_ErrorUndefined);
    ASSERT_EQ(set(0), OMX_ErrorNone);
    EXPECT_EQ(m_component->componentDeInit(), OMX_ErrorNone);
    // Starts at 1 so that the 0 expected below must have been written by the read.
    uint8_t exists = 1;
    get(0, &exists);
    EXPECT_EQ(exists, 0);
    std::vector<int16_t> out(2 * kFrames);
    EXPECT_EQ(fill(&out), OMX_ErrorInsufficientResources);
}
