/*
 * Listens for howling in blocks of sound and mixes several voices into one stereo block, each
 * through its own plug-in. Both halves set their plug-in up at the first block, then feed it and
 * collect its answer by numbered commands. Since a failed call drops the stage for the session,
 * the methods simply return at the first failure and need not undo what was done before it. The
 * spatial half also keeps m_sources, the plug-in's source id for each user, in step with the
 * voices present.
 */
#include "pluginvoicestages.h"

#include "Audio3dRecords.h"

#include <QSet>

#include <cmath>
#include <algorithm>

namespace {

constexpr uint32_t kHowlingIndex = 0x4000032;
constexpr uint32_t kSpatialIndex = 0x4000034;
// QVRtcAiHowling's commands.
constexpr int32_t kHowlingEnable = 0;
constexpr int32_t kHowlingResult = 1;
// Asked to learn whether a verdict is waiting, and set to 0 once the verdict has been read.
constexpr int32_t kHowlingReady = 2;
// Room for the whole verdict; listen() judges by the last kHowlingSteps of these values, so that
// number must not exceed this one.
constexpr int kHowlingValues = 32;
// QVRtcAudio3D's commands.
constexpr int32_t kSpatialMakeEngine = 0;
constexpr int32_t kSpatialEngineChannels = 1;
constexpr int32_t kSpatialEngineFrames = 2;
constexpr int32_t kSpatialSampleRate = 3;
constexpr int32_t kSpatialOutputFrames = 4;
constexpr int32_t kSpatialOutputChannels = 5;
constexpr int32_t kSpatialSourcePosition = 17;
constexpr int32_t kSpatialSourceDistance = 18;
constexpr int32_t kSpatialDropSource = 19;
constexpr int32_t kSpatialSourceVoice = 20;
// Works in two steps: setting it with a scene makes a source, and asking it then gives that
// source's id.
constexpr int32_t kSpatialNewSource = 21;
constexpr int32_t kSpatialScene = 22;

// QVRtcAiHowling takes its settings one level down, behind a holder.
OMX_ERRORTYPE setHowling(rtchost::PluginComponent &c, int32_t command, uint8_t value)
{
    PluginParamCommand operand { command, &value };
    PluginParamHolder holder { sizeof(PluginParamHolder), {}, 0, &operand };
    return c.setParameter(kHowlingIndex, &holder);
}

// Unlike the setting above, a question goes without the holder. value must point to the type the
// command writes: one byte for the flags, kHowlingValues floats for the result.
OMX_ERRORTYPE askHowling(rtchost::PluginComponent &c, int32_t command, void *value)
{
    PluginParamCommand operand { command, value };
    return c.getParameter(kHowlingIndex, &operand);
}

// The command record has no const pointer, hence the cast.
OMX_ERRORTYPE setSpatial(rtchost::PluginComponent &c, int32_t command, const void *value)
{
    PluginParamCommand operand { command, const_cast<void *>(value) };
    return c.setParameter(kSpatialIndex, &operand);
}

OMX_ERRORTYPE askSpatial(rtchost::PluginComponent &c, int32_t command, void *value)
{
    PluginParamCommand operand { command, value };
    return c.getParameter(kSpatialIndex, &operand);
}

} // namespace

PluginVoiceStages::PluginVoiceStages(const QString &pluginFolder)
    : m_howling(pluginFolder, "QVRtcAiHowling", "OMX.quorvel.aihowling.process")
    , m_spatial(pluginFolder, "QVRtcAudio3D", "OMX.quorvel.audio3deffect.process")
{ }

PluginVoiceStages::~PluginVoiceStages() = default;

// Enables the detector at the first call and asks back whether that took effect; an answer other
// than 1 drops the stage. The flag is set before the attempt, so later calls only look at whether
// the stage still stands.
bool PluginVoiceStages::howlingReady()
{
    if (m_howlingEnabled)
        return !m_howling.isDropped();
    m_howlingEnabled = true;
    uint8_t enabled = 0;
    return m_howling.run(
               "being enabled",
               [](rtchost::PluginComponent &c) { return setHowling(c, kHowlingEnable, 1); },
               OMX_ErrorNone)
        && m_howling.run(
            "saying whether it is enabled",
            [&enabled](rtchost::PluginComponent &c) {
                return askHowling(c, kHowlingEnable, &enabled);
            },
            OMX_ErrorNone)
        && (enabled == 1 || (m_howling.drop("it did not enable"), false));
}

// Each block goes in by emptyThisBuffer and is worked on by fillThisBuffer, which gets no output
// memory because only the verdict is wanted. A verdict need not follow every block, so NoVerdict
// is a normal answer as well as the one for failure.
RtcVoiceStages::Howling PluginVoiceStages::listen(const qint16 *block)
{
    if (!block || !howlingReady())
        return Howling::NoVerdict;
    BufferPayload input { BufferPayloadPcm16, const_cast<qint16 *>(block) };
    BufferPayload output { BufferPayloadPcm16, nullptr };
    uint8_t ready = 0;
    const bool ran
        = m_howling.run(
              "taking a block",
              [&input](rtchost::PluginComponent &c) { return c.emptyThisBuffer(&input); },
              OMX_ErrorUndefined, OMX_ErrorNone)
        && m_howling.run(
            "listening to a block",
            [&output](rtchost::PluginComponent &c) { return c.fillThisBuffer(&output); },
            OMX_ErrorNone)
        && m_howling.run(
            "saying whether it has a verdict",
            [&ready](rtchost::PluginComponent &c) { return askHowling(c, kHowlingReady, &ready); },
            OMX_ErrorNone);
    // Not being ready is no fault, and the stage is kept for the next block.
    if (!ran || !ready)
        return Howling::NoVerdict;
    // The verdict is read first and its ready flag cleared after, so the flag stands until the
    // values are safely copied out.
    std::array<float, kHowlingValues> values {};
    if (!m_howling.run(
            "giving its verdict",
            [&values](rtchost::PluginComponent &c) {
                return askHowling(c, kHowlingResult, values.data());
            },
            OMX_ErrorNone)
        || !m_howling.run(
            "clearing its verdict",
            [](rtchost::PluginComponent &c) { return setHowling(c, kHowlingReady, 0); },
            OMX_ErrorNone))
        return Howling::NoVerdict;
    // Checked before counting, as a NaN compares false with any limit and would pass for quiet,
    // while a positive infinity would pass for howling.
    for (float value : values) {
        if (!std::isfinite(value)) {
            m_howling.drop("its verdict is not a number");
            return Howling::NoVerdict;
        }
    }
    const auto likely = std::count_if(values.end() - kHowlingSteps, values.end(),
                                      [](float value) { return value >= kHowlingLikely; });
    // At least half of the steps must be likely. Were kHowlingSteps 5, three would be Heard (6 >=
    // 5) and two Quiet (4 < 5).
    return 2 * likely >= kHowlingSteps ? Howling::Heard : Howling::Quiet;
}

// Sends the settings, has the engine made and asks whether it is there. As with the howling
// detector, this is tried once.
bool PluginVoiceStages::spatialReady()
{
    if (m_spatialMade)
        return !m_spatial.isDropped();
    m_spatialMade = true;
    // All settings go in before the engine is made. Frames count samples per channel, so a stereo
    // output block holds 2 * kBlockSamples values.
    const int32_t settings[][2] = {
        { kSpatialSampleRate, 16000 },           { kSpatialEngineFrames, kBlockSamples },
        { kSpatialOutputFrames, kBlockSamples }, { kSpatialEngineChannels, 2 },
        { kSpatialOutputChannels, 2 },
    };
    for (const auto &setting : settings) {
        if (!m_spatial.run(
                "taking its settings",
                [&setting](rtchost::PluginComponent &c) {
                    return setSpatial(c, setting[0], &setting[1]);
                },
                OMX_ErrorNone))
            return false;
    }
    uint8_t made = 0;
    if (!m_spatial.run(
            "making its engine",
            [](rtchost::PluginComponent &c) { return setSpatial(c, kSpatialMakeEngine, nullptr); },
            OMX_ErrorNone)
        || !m_spatial.run(
            "saying whether its engine is there",
            [&made](rtchost::PluginComponent &c) {
                return askSpatial(c, kSpatialMakeEngine, &made);
            },
            OMX_ErrorNone))
        return false;
    if (made != 1) {
        m_spatial.drop("it made no engine");
        return false;
    }
    return true;
}

// Brings the plug-in's sources in line with the voices of this block: those gone are dropped, new
// ones are made, and if either happened all are placed again, since each angle depends on how many
// there are. Blocks with the same user id share one source.
bool PluginVoiceStages::placeVoices(const std::vector<RtcVoiceBlock> &voices)
{
    QSet<QString> present;
    for (const RtcVoiceBlock &voice : voices)
        present.insert(voice.userId);
    bool changed = false;
    for (auto it = m_sources.begin(); it != m_sources.end();) {
        if (present.contains(it.key())) {
            ++it;
            continue;
        }
        int32_t id = it.value();
        if (!m_spatial.run(
                "dropping a voice",
                [&id](rtchost::PluginComponent &c) {
                    return setSpatial(c, kSpatialDropSource, &id);
                },
                OMX_ErrorNone))
            return false;
        // Forgotten here only after the plug-in has dropped it; erase gives the next entry, which
        // is why the loop does not advance by itself.
        it = m_sources.erase(it);
        changed = true;
    }
    for (const QString &userId : qAsConst(present)) {
        if (m_sources.contains(userId))
            continue;
        // A new source is made from the scene that the plug-in itself reports, handed back
        // unchanged; its id is then asked for and kept for later calls.
        QvAudio3DOMX::AudioSceneRecord scene;
        int32_t id = -1;
        if (!m_spatial.run(
                "reading its scene",
                [&scene](rtchost::PluginComponent &c) {
                    return askSpatial(c, kSpatialScene, &scene);
                },
                OMX_ErrorNone)
            || !m_spatial.run(
                "making a voice",
                [&scene](rtchost::PluginComponent &c) {
                    return setSpatial(c, kSpatialNewSource, &scene);
                },
                OMX_ErrorNone)
            || !m_spatial.run(
                "naming a voice",
                [&id](rtchost::PluginComponent &c) {
                    return askSpatial(c, kSpatialNewSource, &id);
                },
                OMX_ErrorNone))
            return false;
        m_sources.insert(userId, id);
        changed = true;
    }
    if (!changed)
        return true;
    // In order of user id from left to right; one voice straight ahead.
    const int count = m_sources.size();
    int index = 0;
    for (auto it = m_sources.cbegin(); it != m_sources.cend(); ++it, ++index) {
        // The case of one voice also avoids dividing by zero. Three voices get shares of 0, 0.5
        // and 1.
        const float share = count == 1 ? 0.5f : float(index) / float(count - 1);
        // Spreads the shares from -kArcDegrees to +kArcDegrees: 0 gives the left end, 0.5 gives 0
        // and 1 the right end.
        const float radians = float((2 * share - 1) * kArcDegrees * M_PI / 180.0);
        QvAudio3DOMX::AudioSourceRecord source;
        source.sourceId = it.value();
        // The voices stand on an arc around the listener, with x to the right and negative z
        // ahead. At angle 0 this gives x = 0 and z = -kVoiceDistance.
        source.position[0] = kVoiceDistance * std::sin(radians);
        source.position[2] = -kVoiceDistance * std::cos(radians);
        source.minDistance = 1;
        source.maxDistance = 50;
        if (!m_spatial.run(
                "placing a voice",
                [&source](rtchost::PluginComponent &c) {
                    return setSpatial(c, kSpatialSourcePosition, &source);
                },
                OMX_ErrorNone)
            || !m_spatial.run(
                "setting a voice's distance",
                [&source](rtchost::PluginComponent &c) {
                    return setSpatial(c, kSpatialSourceDistance, &source);
                },
                OMX_ErrorNone))
            return false;
    }
    return true;
}

// stereo must have room for 2 * kBlockSamples values. Voices are placed before any samples are
// handed over, so each one has its source id by then.
bool PluginVoiceStages::spatialise(const std::vector<RtcVoiceBlock> &voices, qint16 *stereo)
{
    if (!stereo || !spatialReady() || !placeVoices(voices))
        return false;
    for (const RtcVoiceBlock &voice : voices) {
        // A voice without samples keeps its source and its place among the others; it just adds
        // nothing to this block.
        if (!voice.samples)
            continue;
        QvAudio3DOMX::AudioSourceRecord source;
        source.sourceId = m_sources.value(voice.userId);
        source.samples = voice.samples;
        source.channels = 1;
        source.frames = kBlockSamples;
        if (!m_spatial.run(
                "taking a voice",
                [&source](rtchost::PluginComponent &c) {
                    return setSpatial(c, kSpatialSourceVoice, &source);
                },
                OMX_ErrorNone))
            return false;
    }
    // Mixed into memory of its own and copied only on success, so a failure leaves the caller's
    // block as it was.
    std::vector<qint16> mix(size_t(2 * kBlockSamples), 0);
    BufferPayload output { BufferPayloadPcm16, mix.data() };
    if (!m_spatial.run(
            "mixing the voices",
            [&output](rtchost::PluginComponent &c) { return c.fillThisBuffer(&output); },
            OMX_ErrorNone))
        return false;
    std::copy(mix.begin(), mix.end(), stereo);
    return true;
}
