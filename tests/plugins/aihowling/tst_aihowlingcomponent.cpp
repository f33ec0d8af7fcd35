// The QVRtcAiHowling plug-in driven through the host, 10 ms of audio a round: its protocol,
// and its verdicts on recorded speech, music and feedback loops (data/, made by
// data/make_howling_signals.py).
#include "plugincomponent.h"
#include "pluginlibrary.h"
#include "support/paths/envpath.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

using rtchost::ExportLookup;
using rtchost::PluginComponent;
using rtchost::PluginLibrary;

namespace {

// Runs the plug-in through the cycle a host uses: enable it, feed blocks, poll the ready flag,
// read the likelihoods and clear the flag. The fixture loads the library and hides the parameter
// structures behind set, getByte, result and feed. Command 0 switches detection, 1 returns the 32
// likelihoods and 2 is the ready flag. The detector keeps history from block to block, so the
// order and number of feeds decide when results appear. HowlingSignals builds on the same helpers
// to turn a WAV file into timed likelihoods and compare them with the known onset.
constexpr uint32_t kIndex = 0x4000032;

class AiHowlingComponent : public testing::Test
{
protected:
    void SetUp() override
    {
        m_library = std::make_unique<PluginLibrary>(requiredEnvPath("QV_AIHOWLING_PLUGIN"));
        ASSERT_TRUE(m_library->isLoaded()) << m_library->errorString();
        m_component = std::make_unique<PluginComponent>(
            m_library->functions(ExportLookup::Registry), "OMX.quorvel.aihowling.process");
        ASSERT_TRUE(m_component->isValid());
        ASSERT_EQ(m_component->checkComponentName(), OMX_ErrorNone);
    }

    // Setting goes through a holder that points to the command, whereas getParameter takes the
    // command itself. The value is a local, so its address is good only during the call.
    OMX_ERRORTYPE set(int32_t command, uint8_t value)
    {
        PluginParamCommand cmd { command, &value };
        PluginParamHolder holder {};
        holder.command = &cmd;
        return m_component->setParameter(kIndex, &holder);
    }
    uint8_t getByte(int32_t command, OMX_ERRORTYPE *result = nullptr)
    {
        // A marker that is neither 0 nor 1, so a caller can tell when the plug-in wrote nothing.
        uint8_t value = 0xAA;
        PluginParamCommand cmd { command, &value };
        const OMX_ERRORTYPE r = m_component->getParameter(kIndex, &cmd);
        if (result)
            *result = r;
        return value;
    }
    std::vector<float> result()
    {
        // Prefilled with -1, which no likelihood can be, so an entry left unwritten stands out.
        std::vector<float> values(32, -1.0f);
        PluginParamCommand cmd { 1, values.data() };
        EXPECT_EQ(m_component->getParameter(kIndex, &cmd), OMX_ErrorNone);
        return values;
    }
    // Passes one block in and then asks for output, as one round. The payload is filled with no
    // length, so samples must hold a full block of 160. OMX_ErrorUndefined from emptyThisBuffer is
    // the normal answer here, not a failure.
    void feed(const std::vector<int16_t> &samples)
    {
        BufferPayload input { BufferPayloadPcm16, const_cast<int16_t *>(samples.data()) };
        EXPECT_EQ(m_component->emptyThisBuffer(&input), OMX_ErrorUndefined);
        BufferPayload output { BufferPayloadPcm16, nullptr };
        EXPECT_EQ(m_component->fillThisBuffer(&output), OMX_ErrorNone);
    }

    // Declared before the component because members are destroyed in reverse order: the component
    // must go while its library is still loaded.
    std::unique_ptr<PluginLibrary> m_library;
    std::unique_ptr<PluginComponent> m_component;
    // One 10 ms block at 16 kHz.
    const std::vector<int16_t> m_silence = std::vector<int16_t>(160, 0);
};

} // namespace

TEST_F(AiHowlingComponent, ReadyOnThe128thCallAfterEnabling)
{
    EXPECT_EQ(getByte(0), 0);
    // If this block counted, the detector would be ready at call 127 and the loop below would
    // fail.
    feed(m_silence); // ignored while disabled
    ASSERT_EQ(set(0, 1), OMX_ErrorNone);
    EXPECT_EQ(getByte(0), 1);
    // 128 blocks of 160 samples are 20480 samples, or 1.28 s, which is 32 steps of 40 ms.
    for (int call = 1; call <= 127; ++call) {
        feed(m_silence);
        ASSERT_EQ(getByte(2), 0) << "call " << call;
    }
    feed(m_silence);
    EXPECT_EQ(getByte(2), 1);
    // The 32 howling likelihoods: none in silence.
    for (float value : result())
        EXPECT_EQ(value, 0.0f);
    // The host clears the ready flag itself by writing 0 to it.
    EXPECT_EQ(set(2, 0), OMX_ErrorNone);
    EXPECT_EQ(getByte(2), 0);
}

TEST_F(AiHowlingComponent, ReEnablingStartsTheHistoryAgain)
{
    ASSERT_EQ(set(0, 1), OMX_ErrorNone);
    // Leaves the history 28 blocks short of ready. If it survived the disabling, the loop below
    // would fail at its call 28.
    for (int call = 0; call < 100; ++call)
        feed(m_silence);
    set(0, 0);
    EXPECT_EQ(getByte(0), 0);
    set(0, 1);
    for (int call = 1; call <= 127; ++call) {
        feed(m_silence);
        ASSERT_EQ(getByte(2), 0) << "call " << call;
    }
    feed(m_silence);
    EXPECT_EQ(getByte(2), 1);
}

TEST_F(AiHowlingComponent, ForeignIndexAndUnknownCommandsAreNotHandled)
{
    uint8_t value = 0;
    PluginParamCommand cmd { 0, &value };
    // Another index is refused even with a command that is valid under kIndex.
    EXPECT_EQ(m_component->getParameter(0x4000034, &cmd), OMX_ErrorUndefined);
    PluginParamCommand unknown { 3, &value };
    EXPECT_EQ(m_component->getParameter(kIndex, &unknown), OMX_ErrorUndefined);
    // Unlike a read, a write of an unknown command reports success, so the next line checks that
    // it did not enable anything.
    EXPECT_EQ(set(7, 1), OMX_ErrorNone); // nothing happens
    EXPECT_EQ(getByte(0), 0);
}

TEST_F(AiHowlingComponent, DeInitEndsTheEngine)
{
    set(0, 1);
    EXPECT_EQ(m_component->componentDeInit(), OMX_ErrorNone);
    // The second call finds no engine left to end, and this is the only call in the test that
    // reports it.
    EXPECT_EQ(m_component->componentDeInit(), OMX_ErrorUndefined);
    OMX_ERRORTYPE r = OMX_ErrorUndefined;
    // The result code still says success, so the untouched marker is the sole sign that there was
    // nothing to read.
    EXPECT_EQ(getByte(0, &r), 0xAA); // nothing written without an engine
    EXPECT_EQ(r, OMX_ErrorNone);
    EXPECT_EQ(set(0, 1), OMX_ErrorNone);
    feed(m_silence);
}

namespace {

// The host hears howling in a step whose likelihood reaches this.
constexpr float kHeard = 0.5f;
constexpr int kRate = 16000;
constexpr int kBlock = 160;
// 40 ms, or four blocks, for each likelihood.
constexpr int kStepSamples = 640;
constexpr int kSteps = 32;

// Reads four bytes as a little-endian number, starting from the highest. The cast to uint8_t stops
// a negative char from spreading its sign bits. The bytes 80 3E 00 00 give 0x3E80, which is 16000.
uint32_t le32(const std::vector<char> &bytes, size_t at)
{
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | uint8_t(bytes[at + size_t(i)]);
    return value;
}

// The samples of a 16 kHz mono 16-bit PCM WAV file; empty (with a failure) for anything else.
std::vector<int16_t> readWav(const std::string &path)
{
    std::ifstream file(path, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(file)),
                                  std::istreambuf_iterator<char>());
    // The length is tested first, so that both comparisons stay inside the 12-byte header.
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0
        || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
        ADD_FAILURE() << path << ": not a WAV file";
        return {};
    }
    // Stays false until a fitting format chunk is seen, so samples count only when the format
    // comes before them.
    bool formatFits = false;
    for (size_t at = 12; at + 8 <= bytes.size();) {
        const uint32_t size = le32(bytes, at + 4);
        const size_t body = at + 8;
        // A chunk that claims more bytes than the file has ends the search and leads to the
        // failure below.
        if (body + size > bytes.size())
            break;
        if (std::memcmp(bytes.data() + at, "fmt ", 4) == 0 && size >= 16) {
            const auto u16 = [&bytes, body](size_t off) {
                return uint16_t(uint8_t(bytes[body + off]) | uint8_t(bytes[body + off + 1]) << 8);
            };
            // Format tag 1 is plain PCM, followed by the channel count, the sample rate at offset
            // 4 and the bits per sample at offset 14.
            formatFits
                = u16(0) == 1 && u16(2) == 1 && le32(bytes, body + 4) == kRate && u16(14) == 16;
        } else if (std::memcmp(bytes.data() + at, "data", 4) == 0 && formatFits) {
            // An odd last byte is dropped. The copy below takes the bytes as they are, which
            // relies on a little-endian machine.
            std::vector<int16_t> samples(size / 2);
            std::memcpy(samples.data(), bytes.data() + body, samples.size() * 2);
            return samples;
        }
        // Chunks are padded to an even length that their size leaves out: a body of 5 bytes takes
        // up 6.
        at = body + size + (size & 1);
    }
    ADD_FAILURE() << path << ": no 16 kHz mono 16-bit samples";
    return {};
}

struct SignalCase
{
    const char *file;
    bool howls;
    double onsetSeconds; // where the loop starts howling (the generator's ONSET_SECONDS)
};

// GoogleTest finds this by argument lookup and prints the file name instead of the raw bytes of
// the struct.
void PrintTo(const SignalCase &c, std::ostream *out)
{
    *out << c.file;
}

// The likelihood of each 40 ms step, at the signal time its step ends.
struct Step
{
    double seconds;
    float likelihood;
};

class HowlingSignals : public AiHowlingComponent, public testing::WithParamInterface<SignalCase>
{
protected:
    // Enables the detector and feeds the whole signal as the host does, reading the 32
    // likelihoods each time the detector says they are ready.
    std::vector<Step> stepsOf(const std::vector<int16_t> &signal)
    {
        std::vector<Step> steps;
        EXPECT_EQ(set(0, 1), OMX_ErrorNone);
        std::vector<int16_t> block(kBlock);
        // Only whole blocks are fed; a remainder under 160 samples is left out.
        for (size_t at = 0; at + kBlock <= signal.size(); at += kBlock) {
            std::copy_n(signal.begin() + long(at), kBlock, block.begin());
            feed(block);
            if (getByte(2) != 1)
                continue;
            const std::vector<float> values = result();
            // Clearing the flag makes the next 1 stand for a new set of likelihoods.
            EXPECT_EQ(set(2, 0), OMX_ErrorNone);
            // The last of the 32 steps ends with the block just fed, and the others lie 640
            // samples apart before it. For the first set end is 20480, so step 0 ends at 640
            // samples, 0.04 s, and step 31 at 1.28 s.
            const size_t end = at + kBlock;
            for (int i = 0; i < kSteps; ++i)
                steps.push_back({ double(end - size_t(kSteps - 1 - i) * kStepSamples) / kRate,
                                  values[size_t(i)] });
        }
        return steps;
    }
};

} // namespace

TEST_P(HowlingSignals, FeedbackIsFlaggedWithinHalfASecondAndNothingElseIs)
{
    const SignalCase c = GetParam();
    const std::vector<int16_t> signal
        = readWav(std::string(requiredEnvPath("HOWLING_SIGNALS")) + "/" + c.file);
    ASSERT_FALSE(signal.empty());
    const std::vector<Step> steps = stepsOf(signal);
    // The latest onset is 2.5 s, so this length also leaves steps to judge beyond the half second
    // allowed after it.
    ASSERT_GE(steps.size(), size_t(3 * kSteps)) << "under 3.84 s judged";

    // Without a loop the onset lies beyond any signal, so every step has to stay below kHeard.
    const double howlFrom = c.howls ? c.onsetSeconds : 1e9;
    float highestBefore = 0.0f;
    float lowestAfter = 1.0f;
    double firstHeard = -1.0;
    for (const Step &step : steps) {
        if (step.seconds < howlFrom) {
            highestBefore = std::max(highestBefore, step.likelihood);
            EXPECT_LT(step.likelihood, kHeard) << c.file << " at " << step.seconds << " s";
            continue;
        }
        // Steps in the first half second after the onset may go either way; they serve only to
        // find the first one heard.
        if (firstHeard < 0 && step.likelihood >= kHeard)
            firstHeard = step.seconds;
        if (step.seconds >= howlFrom + 0.5) {
            lowestAfter = std::min(lowestAfter, step.likelihood);
            EXPECT_GE(step.likelihood, kHeard) << c.file << " at " << step.seconds << " s";
        }
    }
    if (c.howls) {
        // Fatal, because the delay below means nothing while firstHeard is still -1.
        ASSERT_GE(firstHeard, 0.0) << c.file << ": never heard";
        EXPECT_LE(firstHeard - c.onsetSeconds, 0.5) << c.file;
        std::printf("%s: heard %.2f s after the loop began to howl; likelihood before it at "
                    "most %.2f, from half a second after it at least %.2f\n",
                    c.file, firstHeard - c.onsetSeconds, highestBefore, lowestAfter);
    } else {
        std::printf("%s: likelihood at most %.2f\n", c.file, highestBefore);
    }
}

INSTANTIATE_TEST_SUITE_P(Recorded, HowlingSignals,
                         testing::Values(SignalCase { "speech_male.wav", false, 0 },
                                         SignalCase { "speech_female.wav", false, 0 },
                                         SignalCase { "music_chords.wav", false, 0 },
                                         SignalCase { "music_sung.wav", false, 0 },
                                         SignalCase { "music_organ.wav", false, 0 },
                                         SignalCase { "feedback_speech.wav", true, 2.5 },
                                         SignalCase { "feedback_music.wav", true, 2.0 }),
                         [](const testing::TestParamInfo<SignalCase> &info) {
                             // Test names may hold only letters, digits and underscores, so the
                             // name is cut at the dot: "speech_male.wav" becomes "speech_male".
                             std::string name = info.param.file;
                             return name.substr(0, name.find('.'));
                         });
