// Our spatial-audio engine: panning, roll-off, head turns, room reverb and Sabine's RT60.
#include "ResonanceAudioApi.h"
#include "SpatialMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

using namespace vraudio;

namespace {

// Plays short blocks of a tone through the audio engine and judges the result by the energy in
// each ear, since exact samples would tie the tests to one filter. The maths helpers for panning,
// roll-off and reverberation time are checked directly against worked values. A block follows a
// fixed path: create the engine and a source, set the pose, hand over the input, then fill the
// output. At 48000 Hz a block of 240 frames lasts 5 ms.
constexpr size_t kFrames = 240;

struct Energy
{
    double left = 0, right = 0;
    double total() const { return left + right; }
};

// Sums the squares of interleaved samples, even indices left and odd ones right. Doubles are used
// because a block of loud samples, 240 * 32767 squared, is far beyond 32 bits.
Energy energyOf(const std::vector<int16_t> &stereo)
{
    Energy e;
    for (size_t n = 0; n + 1 < stereo.size(); n += 2) {
        e.left += double(stereo[n]) * stereo[n];
        e.right += double(stereo[n + 1]) * stereo[n + 1];
    }
    return e;
}

std::vector<int16_t> tone()
{
    std::vector<int16_t> samples(kFrames);
    for (size_t n = 0; n < kFrames; ++n)
        samples[n] = int16_t(8000 * std::sin(2 * M_PI * 440.0 * double(n) / 48000.0));
    return samples;
}

// One block of one source at (x, y, z) with the given distance model.
Energy render(float x, float y, float z, DistanceRolloffModel model = kLogarithmic,
              float minimum = 1.0f, float maximum = 100.0f, const Quaternion &head = {})
{
    // A new engine for every call, so no earlier position, filter state or reverb tail can leak
    // into the measured block.
    std::unique_ptr<ResonanceAudioApi> api(CreateResonanceAudioApi(2, kFrames, 48000));
    const SourceId id = api->CreateSoundObjectSource(kBinauralHighQuality);
    api->SetHeadRotation(head.x, head.y, head.z, head.w);
    api->SetSourcePosition(id, x, y, z);
    api->SetSourceDistanceModel(id, model, minimum, maximum);
    const std::vector<int16_t> input = tone();
    // The input has to be handed over before the fill below, which mixes what the source holds at
    // that moment.
    api->SetInterleavedBuffer(id, input.data(), 1, kFrames);
    std::vector<int16_t> out(2 * kFrames, 0);
    EXPECT_TRUE(api->FillInterleavedOutputBuffer(2, kFrames, out.data()));
    return energyOf(out);
}

} // namespace

TEST(SpatialMath, PanningKeepsThePowerAndFollowsTheAzimuth)
{
    for (float azimuth = -3.1f; azimuth <= 3.1f; azimuth += 0.1f) {
        // Constant power: the squares of the two gains add up to 1, so straight ahead each side
        // gets about 0.707 and not 0.5.
        const StereoGains g = panningGains(azimuth);
        EXPECT_NEAR(g.left * g.left + g.right * g.right, 1.0f, 1e-5f) << azimuth;
    }
    EXPECT_NEAR(panningGains(float(M_PI / 2)).right, 1.0f, 1e-6f);
    EXPECT_NEAR(panningGains(float(-M_PI / 2)).left, 1.0f, 1e-6f);
    EXPECT_NEAR(panningGains(0.0f).left, panningGains(0.0f).right, 1e-6f);
    // Axes: +x is to the right and -z is ahead; the azimuth is 0 ahead and grows towards the
    // right.
    EXPECT_NEAR(azimuthRadians({ 1, 0, 0 }), float(M_PI / 2), 1e-6f);
    EXPECT_NEAR(azimuthRadians({ 0, 0, -1 }), 0.0f, 1e-6f);
}

TEST(SpatialMath, RollOffIsClampedToTheMinimumAndMaximum)
{
    struct Case
    {
        DistanceRolloffModel model;
        float distance, expected;
    };
    const Case cases[] = {
        { kLogarithmic, 0.2f, 1.0f }, // inside the minimum: full gain
        { kLogarithmic, 4.0f, 0.5f }, { kLogarithmic, 50.0f, 0.2f }, // beyond: as at the maximum
        { kLinear, 1.0f, 1.0f },      { kLinear, 6.0f, 0.5f },
        { kLinear, 30.0f, 0.0f },     { kNone, 30.0f, 1.0f },
    };
    // Linear cases run from 1 to 11, the others from 2 to 10. Logarithmic at 4 gives 2 / 4 = 0.5,
    // and at 50 the distance is held at 10, giving 2 / 10 = 0.2. Linear at 6 gives (11 - 6) / 10 =
    // 0.5.
    for (const Case &c : cases)
        EXPECT_NEAR(distanceGain(c.model, c.distance, c.model == kLinear ? 1.0f : 2.0f,
                                 c.model == kLinear ? 11.0f : 10.0f),
                    c.expected, 1e-6f)
            << c.model << " at " << c.distance;
}

TEST(SpatialAudioEngine, ASourceToTheRightIsLouderOnTheRight)
{
    const Energy right = render(2, 0, 0);
    const Energy left = render(-2, 0, 0);
    const Energy ahead = render(0, 0, -2);
    EXPECT_GT(right.right, 10 * right.left);
    EXPECT_GT(left.left, 10 * left.right);
    EXPECT_NEAR(ahead.left, ahead.right, 1e-6 * ahead.total());
}

TEST(SpatialAudioEngine, EnergyFallsWithDistance)
{
    double previous = render(0, 0, -1).total();
    for (float d : { 2.0f, 4.0f, 8.0f, 16.0f }) {
        const double now = render(0, 0, -d).total();
        // Each step doubles the distance, which halves the gain and leaves a quarter of the
        // energy; 0.3 allows for rounding to 16 bits. All distances lie within the limits of 1 and
        // 100, so no clamping hides the fall.
        EXPECT_LT(now, previous * 0.3) << d;
        previous = now;
    }
}

TEST(SpatialAudioEngine, TheSceneTurnsWithTheHead)
{
    // A head turned 90 degrees to the right (about y, clockwise seen from above) has the
    // source ahead of the room on its left.
    const float s = float(std::sqrt(0.5));
    // Components are x, y, z, w: w = s = cos(45 degrees) makes a 90 degree turn, and the minus on
    // y makes it clockwise. Seen from that head, (0, 0, -2) becomes (-2, 0, 0).
    const Energy e = render(0, 0, -2, kLogarithmic, 1, 100, Quaternion { 0, -s, 0, s });
    EXPECT_GT(e.left, 10 * e.right);
}

TEST(SpatialAudioEngine, FillsOnlyStereoOfItsOwnBufferSize)
{
    std::unique_ptr<ResonanceAudioApi> api(CreateResonanceAudioApi(2, kFrames, 48000));
    // Room for the double-length request below; the value 77 shows whether a refused call wrote
    // anything.
    std::vector<int16_t> out(4 * kFrames, 77);
    EXPECT_FALSE(api->FillInterleavedOutputBuffer(2, 2 * kFrames, out.data()));
    EXPECT_FALSE(api->FillInterleavedOutputBuffer(1, kFrames, out.data()));
    EXPECT_EQ(out[0], 77);
    EXPECT_TRUE(api->FillInterleavedOutputBuffer(2, kFrames, out.data()));
    EXPECT_EQ(out[0], 0); // no source: silence
    // The first sample past the block: a successful fill must stop after 2 * kFrames values.
    EXPECT_EQ(out[2 * kFrames], 77);
    EXPECT_EQ(CreateResonanceAudioApi(2, 0, 48000), nullptr);
    EXPECT_EQ(CreateResonanceAudioApi(2, 240, 1000), nullptr);
}

TEST(RoomAcoustics, SabineGivesTheDecayOfAKnownRoom)
{
    RoomDescription room;
    room.dimensions[0] = 10;
    room.dimensions[1] = 3;
    room.dimensions[2] = 8;
    for (auto &m : room.material_names)
        m = kPlasterSmooth; // absorption 0.02
    // V = 240, S = 2 (24 + 80 + 30) = 268: 0.161 * 240 / (268 * 0.02)
    EXPECT_NEAR(sabineRt60Seconds(room), 0.161 * 240 / (268 * 0.02), 1e-3);
    // Index 3 is one of the two 10 x 8 surfaces, so 80 of the 268 square metres change their
    // absorption to 0.7 and the other 188 keep 0.02. The time drops from about 7.2 s to about 0.65
    // s.
    room.material_names[3] = kAcousticCeilingTiles;
    EXPECT_NEAR(sabineRt60Seconds(room), 0.161 * 240 / (188 * 0.02 + 80 * 0.7), 1e-3);
    const ReverbProperties reverb = ComputeReverbProperties(room);
    for (float rt60 : reverb.rt60_values)
        EXPECT_NEAR(rt60, sabineRt60Seconds(room), 1e-5);
    RoomDescription open; // transparent surfaces take everything
    open.dimensions[0] = open.dimensions[1] = open.dimensions[2] = 5;
    // Volume 125 and six walls of 25 with absorption 1: 0.161 * 125 / 150 is about 0.134 s.
    EXPECT_NEAR(sabineRt60Seconds(open), 0.161 * 125 / 150, 1e-4);
    EXPECT_NEAR(ComputeReflectionProperties(open).coefficients[0], 0.0f, 1e-6f);
}

TEST(SpatialAudioEngine, RoomEffectsLeaveATailAfterTheVoiceStops)
{
    std::unique_ptr<ResonanceAudioApi> api(CreateResonanceAudioApi(2, kFrames, 48000));
    const SourceId id = api->CreateSoundObjectSource(kStereoPanning);
    api->SetSourcePosition(id, 0, 0, -1);
    RoomDescription room;
    room.dimensions[0] = room.dimensions[1] = room.dimensions[2] = 6;
    for (auto &m : room.material_names)
        m = kBrickBare;
    api->SetReverbProperties(ComputeReverbProperties(room));
    std::vector<int16_t> out(2 * kFrames);
    const std::vector<int16_t> input = tone();
    // Off comes first: both passes share one engine, and a tail from the pass with the room on
    // would break the demand for exact silence.
    for (bool roomOn : { false, true }) {
        api->EnableRoomEffects(roomOn);
        // Twenty blocks are 100 ms of sound. The input is set anew before each fill because a
        // block is played once; the later fills without it count as silence.
        for (int block = 0; block < 20; ++block) {
            api->SetInterleavedBuffer(id, input.data(), 1, kFrames);
            api->FillInterleavedOutputBuffer(2, kFrames, out.data());
        }
        // Silence in: with the room the tail still sounds 50 ms later.
        for (int block = 0; block < 10; ++block)
            api->FillInterleavedOutputBuffer(2, kFrames, out.data());
        // Every fill overwrites out, so only the tenth silent block is measured.
        if (roomOn)
            EXPECT_GT(energyOf(out).total(), 0.0);
        else
            EXPECT_EQ(energyOf(out).total(), 0.0);
    }
}
