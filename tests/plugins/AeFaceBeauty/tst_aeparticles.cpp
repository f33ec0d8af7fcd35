// Particle emitters without GL: particle.json, the slot count and its limits, the step
// (called directly, the engine clock set by the test, rand seeded) and the workers, which
// must all be gone once their effect is.
#include "AeTestClock.h"

#include "effects/AeEffectGuids.h"
#include "effects/AeParticle.h"
#include "effects/AeParticleConfig.h"
#include "effects/AeParticleEffect.h"
#include "engine/AeEffectCatalog.h"
#include "engine/AeLog.h"

#include <gtest/gtest.h>

#include <dirent.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

using namespace AE_TL;

namespace {

// Threads of this process whose name is "Particle Update".
int particleWorkers()
{
    int count = 0;
    DIR *tasks = opendir("/proc/self/task");
    if (tasks == nullptr) {
        // A count of -1 matches no expected number, so an unreadable directory fails the tests
        // instead of looking like zero workers.
        return -1;
    }
    while (dirent *entry = readdir(tasks)) {
        if (entry->d_name[0] == '.') {
            continue;
        }
        // On Linux each thread has a directory here whose comm file holds its name. A thread that
        // ends between the listing and this open leaves the name empty and is not counted.
        // "Particle Update" is 15 characters long, the most the kernel keeps.
        std::ifstream comm(std::string("/proc/self/task/") + entry->d_name + "/comm");
        std::string name;
        std::getline(comm, name);
        count += name == "Particle Update" ? 1 : 0;
    }
    closedir(tasks);
    return count;
}

// The rate is in births per millisecond and the lifetime in milliseconds, so a rate of 0.1 stepped
// every 20 ms gives two births a step. All other members keep their defaults.
AeParticleEmitterConfig emitter(float rate, float lifetime)
{
    AeParticleEmitterConfig config;
    config.rate = rate;
    config.lifetime = lifetime;
    return config;
}

// The slots are copied out, so a result taken before a step can still be compared with one taken
// after it.
std::vector<AeParticleSlot> live(AeParticle &particle)
{
    AeMatrix4 view;
    matrixSetIdentity(view);
    std::vector<AeParticleSlot> slots;
    particle.VisitLive(view, [&](const AeParticleSlot &slot) { slots.push_back(slot); });
    return slots;
}

// Steps the emitter at the given interval, starting from the clock's present time.
void stepEvery(AeParticle &particle, int64_t &now, int intervalMs, int steps)
{
    // The caller's time is advanced by reference, so successive calls continue one timeline. The
    // clock must move before Step, which works from the time passed since the previous one.
    for (int i = 0; i < steps; ++i) {
        now += intervalMs;
        AeTestClock::setNowMs(now);
        particle.Step();
    }
}

class AeParticleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::srand(57);
        // The clock is set before a test creates its emitter, so that the first step measures its
        // interval from m_now and not from a time left by another test.
        AeTestClock::setNowMs(m_now);
        // Lines may arrive from other threads than the test's, hence the lock here and in Logged.
        // The sink captures this fixture, so TearDown has to remove it before the fixture is
        // destroyed.
        setLogSink([this](const char *line) {
            std::lock_guard<std::mutex> guard(m_logMutex);
            m_log.emplace_back(line);
        });
    }
    void TearDown() override { setLogSink(nullptr); }

    bool Logged(const std::string &text)
    {
        std::lock_guard<std::mutex> guard(m_logMutex);
        for (const std::string &line : m_log) {
            if (line.find(text) != std::string::npos) {
                return true;
            }
        }
        return false;
    }

    int64_t m_now = 1000;
    std::mutex m_logMutex;
    std::vector<std::string> m_log;
};

TEST(AeParticleConfig, ReadsEveryMemberWhateverItsCase)
{
    AeParticleConfig config;
    // Key case is mixed on purpose, as in "Textures" and "TEXID". The arrays "maxcolor" and others
    // vary in length to show that each element is read on its own.
    ASSERT_TRUE(parseParticleConfig(R"({"Textures":[{"TEXID":"spark","path":"s.png","sizex":2,
        "sizey":3,"num":5,"duration":12.5,"seqmode":3}],
        "elements":[{"generate":0.5,"lifetime":700,"mincolor":[0.1,0.2,0.3,0.4],
        "maxcolor":[0.5,0.6],"path":2,"radius":3,"center":[1,2,3],"minpos":[4,5,6],
        "maxpos":[7,8,9],"minspeed":[1,1,1],"maxspeed":[2,2,2],"minacc":[0,0,-1],
        "maxacc":[0,0,1],"incolor":[1,0,0,1],"outcolor":[0,0,1,0],"inpercent":0.2,
        "outpercent":0.3,"minstartsize":2,"maxstartsize":4,"minendsize":6,"maxendsize":8,
        "minrotate":-1,"maxrotate":1,"texid":"spark","bm":16,"billboard":1,"active":1}]})",
                                    config));
    ASSERT_EQ(config.sheets.size(), 1u);
    const AeParticleSheetConfig &sheet = config.sheets[0];
    EXPECT_EQ(sheet.name, "spark");
    EXPECT_EQ(sheet.path, "s.png");
    EXPECT_EQ(sheet.columns, 2);
    EXPECT_EQ(sheet.rows, 3);
    EXPECT_EQ(sheet.pictures, 5);
    EXPECT_FLOAT_EQ(sheet.pictureDuration, 12.5f);
    EXPECT_EQ(sheet.sequenceMode, 3);
    ASSERT_EQ(config.emitters.size(), 1u);
    const AeParticleEmitterConfig &e = config.emitters[0];
    EXPECT_FLOAT_EQ(e.rate, 0.5f);
    EXPECT_FLOAT_EQ(e.lifetime, 700.0f);
    EXPECT_FLOAT_EQ(e.minColour[3], 0.4f);
    // Missing array elements keep their defaults.
    EXPECT_FLOAT_EQ(e.maxColour[1], 0.6f);
    EXPECT_FLOAT_EQ(e.maxColour[2], 1.0f);
    // In an emitter "path" is a number and ends up in shape, while in a sheet the same key is a
    // file name.
    EXPECT_EQ(e.shape, 2);
    EXPECT_FLOAT_EQ(e.centre[2], 3.0f);
    EXPECT_FLOAT_EQ(e.maxPosition[1], 8.0f);
    EXPECT_FLOAT_EQ(e.minAcceleration[2], -1.0f);
    EXPECT_FLOAT_EQ(e.fadeOutColour[2], 1.0f);
    EXPECT_FLOAT_EQ(e.fadeInShare, 0.2f);
    EXPECT_FLOAT_EQ(e.fadeOutShare, 0.3f);
    EXPECT_FLOAT_EQ(e.maxEndSize, 8.0f);
    EXPECT_FLOAT_EQ(e.minRotate, -1.0f);
    EXPECT_EQ(e.sheetName, "spark");
    EXPECT_EQ(e.blend, 16);
    EXPECT_TRUE(e.billboard);
    EXPECT_TRUE(e.touchDriven);
}

TEST(AeParticleConfig, BadInputKeepsDefaultsOrIsRefused)
{
    AeParticleConfig config;
    // A sheet is put in beforehand so that a parser which clears its output before failing would
    // be noticed.
    config.sheets.resize(1);
    EXPECT_FALSE(parseParticleConfig("{\"elements\":[", config));
    EXPECT_FALSE(parseParticleConfig(nullptr, config));
    EXPECT_EQ(config.sheets.size(), 1u) << "a refused file changes nothing";

    ASSERT_TRUE(parseParticleConfig(R"({"textures":[{"sizex":0,"sizey":-3,"num":0},7],
        "elements":[{"generate":"fast","mincolor":"red"},"x"]})",
                                    config));
    ASSERT_EQ(config.sheets.size(), 1u) << "entries that are no objects are skipped";
    // Counts of 0 or less are raised to 1, so a sheet always has at least one picture. Values of
    // the wrong type, such as a rate of "fast", leave the member at its default.
    EXPECT_EQ(config.sheets[0].columns, 1);
    EXPECT_EQ(config.sheets[0].rows, 1);
    EXPECT_EQ(config.sheets[0].pictures, 1);
    ASSERT_EQ(config.emitters.size(), 1u);
    EXPECT_FLOAT_EQ(config.emitters[0].rate, 0.0f);
    EXPECT_FLOAT_EQ(config.emitters[0].minColour[0], 1.0f);
    EXPECT_FLOAT_EQ(config.emitters[0].minStartSize, 1.0f);
}

struct SlotCountRow
{
    // The name becomes part of the test's name, where GoogleTest accepts letters, digits and
    // underscores only.
    const char *name;
    float rate;
    float lifetime;
    int64_t slots;
};

class AeParticleSlotCount : public ::testing::TestWithParam<SlotCountRow>
{
};

// Slots are the rate times the lifetime plus 100 ms, the longest time one step may advance: 0.1 x
// 1100 = 110. At rate 1, 16284 + 100 gives exactly the limit of 16384, and one millisecond more is
// refused with -1. The huge row's product does not fit a float and must be refused as well.
TEST_P(AeParticleSlotCount, RoomForALifetimeAndOneLongestStep)
{
    const SlotCountRow &row = GetParam();
    EXPECT_EQ(AeParticle::SlotCountFor(emitter(row.rate, row.lifetime)), row.slots);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, AeParticleSlotCount,
    ::testing::Values(SlotCountRow { "tenth_per_ms_for_a_second", 0.1f, 1000.0f, 110 },
                      SlotCountRow { "rate_zero", 0.0f, 1000.0f, 0 },
                      SlotCountRow { "negative_rate", -2.0f, 1000.0f, 0 },
                      SlotCountRow { "at_the_limit", 1.0f, 16284.0f, AeParticle::kMaxSlots },
                      SlotCountRow { "one_past_the_limit", 1.0f, 16285.0f, -1 },
                      SlotCountRow { "huge", 1.0e30f, 1.0e30f, -1 }),
    [](const ::testing::TestParamInfo<SlotCountRow> &info) { return info.param.name; });

TEST_F(AeParticleTest, TwoBirthsPerFrameAndAtMostAHundredAlive)
{
    AeParticle particle(emitter(0.1f, 1000.0f));
    ASSERT_EQ(particle.SlotCount(), 110);
    size_t most = 0;
    // Two births every 20 ms over a lifetime of 1000 ms make 50 steps of two particles, so 100 is
    // the ceiling. From then on each step buries as many as it creates; 120 frames run long enough
    // to see the number hold.
    for (int frame = 1; frame <= 120; ++frame) {
        const size_t before = live(particle).size();
        stepEvery(particle, m_now, 20, 1);
        const size_t after = live(particle).size();
        // Up to frame 49 not even the oldest particle has reached its lifetime, so the count can
        // only grow.
        if (frame <= 49) {
            EXPECT_EQ(after, before + 2) << "frame " << frame;
        }
        most = std::max(most, after);
    }
    EXPECT_EQ(most, 100u);
    EXPECT_EQ(live(particle).size(), 100u);
}

TEST_F(AeParticleTest, APauseAdvancesTheSimulationByAHundredMillisecondsOnly)
{
    AeParticle particle(emitter(0.1f, 1000.0f));
    stepEvery(particle, m_now, 20, 1);
    ASSERT_EQ(live(particle).size(), 2u);
    const int lifeBefore = live(particle)[0].life;
    // The clock jumps by a full second, but the step is cut to 100 ms: 0.1 x 100 adds ten
    // particles to the two, and the older ones lose 100 ms of life instead of dying.
    stepEvery(particle, m_now, 1000, 1);
    const std::vector<AeParticleSlot> after = live(particle);
    EXPECT_EQ(after.size(), 12u) << "ten births for 100 ms, not a hundred for a second";
    EXPECT_EQ(after[0].life, lifeBefore - 100);
}

TEST_F(AeParticleTest, RateZeroHasNoSlotsAndItsStepDoesNothing)
{
    AeParticle particle(emitter(0.0f, 1000.0f));
    EXPECT_EQ(particle.SlotCount(), 0);
    stepEvery(particle, m_now, 20, 3);
    EXPECT_TRUE(live(particle).empty());
    particle.Start();
    EXPECT_FALSE(particle.IsRunning()) << "nothing to step, no worker";
}

TEST_F(AeParticleTest, ParticlesOutlivedBetweenTwoStepsAreReplacedByNewbornsOnly)
{
    // Each particle dies before the next step, which gives birth to the next one: the one
    // live particle is always the newborn, never a slot left behind.
    AeParticle particle(emitter(0.05f, 10.0f));
    // A rate of 0.05 gives one birth every 20 ms, twice the lifetime of 10 ms. The full life of 10
    // seen after each step also shows that a newborn is not aged in the step that creates it.
    for (int frame = 1; frame <= 12; ++frame) {
        stepEvery(particle, m_now, 20, 1);
        const std::vector<AeParticleSlot> slots = live(particle);
        ASSERT_EQ(slots.size(), 1u) << "frame " << frame;
        EXPECT_EQ(slots[0].life, 10) << "frame " << frame;
    }
}

TEST_F(AeParticleTest, StoppedEmitterLetsItsParticlesLiveOn)
{
    AeParticle particle(emitter(0.1f, 1000.0f));
    stepEvery(particle, m_now, 20, 5);
    ASSERT_EQ(live(particle).size(), 10u);
    particle.SetEmitting(false);
    // These 100 ms are far below the lifetime of 1000 ms, so a particle missing afterwards would
    // have been removed by the stop itself.
    stepEvery(particle, m_now, 20, 5);
    EXPECT_EQ(live(particle).size(), 10u);
    particle.SetEmitting(true);
    stepEvery(particle, m_now, 20, 1);
    // Only the two births of the latest step are added. The 100 ms without emission are not made
    // up for, which would have brought ten more.
    EXPECT_EQ(live(particle).size(), 12u);
}

struct SequenceRow
{
    const char *name;
    int mode;
    bool stays; // the first picture is kept
    int last; // expected picture after a long time, -1 when stays
};

class AeParticleSequence : public AeParticleTest, public ::testing::WithParamInterface<SequenceRow>
{
};

// One particle is born per step, and its first picture is noted at once. The 2000 ms lifetime
// outlasts the whole test, so none is lost before the comparison.
TEST_P(AeParticleSequence, PicturesAdvanceByTheSheetsMode)
{
    const SequenceRow &row = GetParam();
    AeParticle particle(emitter(0.05f, 2000.0f));
    AeParticleSheetLayout layout;
    layout.columns = 2;
    layout.rows = 2;
    layout.pictures = 4;
    layout.pictureDuration = 10.0f;
    layout.sequenceMode = row.mode;
    particle.SetSheetLayout(layout);
    std::vector<int> first;
    // Several particles, so that a random first picture other than the last one is
    // among them.
    for (int i = 0; i < 8; ++i) {
        stepEvery(particle, m_now, 20, 1);
        // The newest particle comes last in the visiting order. The comparison at the end relies
        // on that order staying the same.
        first.push_back(live(particle).back().picture);
    }
    particle.SetEmitting(false);
    // These 200 ms are twenty picture durations of 10 ms, enough for a particle starting at any of
    // the four pictures to reach the last one, index 3.
    stepEvery(particle, m_now, 25, 8);
    const std::vector<AeParticleSlot> slots = live(particle);
    ASSERT_EQ(slots.size(), first.size());
    for (size_t i = 0; i < slots.size(); ++i) {
        EXPECT_EQ(slots[i].picture, row.stays ? first[i] : row.last) << "particle " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, AeParticleSequence,
                         ::testing::Values(SequenceRow { "hold_last", 1, false, 3 },
                                           SequenceRow { "never_advance", 4, true, -1 }),
                         [](const ::testing::TestParamInfo<SequenceRow> &info) {
                             return info.param.name;
                         });

TEST_F(AeParticleTest, FadeInGoesFromTheFadeInColourToTheBaseColour)
{
    AeParticleEmitterConfig config = emitter(0.01f, 1000.0f);
    const float base[4] = { 0.2f, 0.4f, 0.6f, 1.0f };
    // Equal minimum and maximum colours leave nothing to chance, so the base colour is known
    // exactly.
    std::copy(base, base + 4, config.minColour);
    std::copy(base, base + 4, config.maxColour);
    const float in[4] = { 1.0f, 0.0f, 0.0f, 0.0f };
    std::copy(in, in + 4, config.fadeInColour);
    config.fadeInShare = 0.2f;
    AeParticle particle(config);
    // A rate of 0.01 over 100 ms gives exactly one birth. Emission is then switched off so that
    // the particle at index 0 stays the same one.
    stepEvery(particle, m_now, 100, 1);
    ASSERT_EQ(live(particle).size(), 1u);
    particle.SetEmitting(false);
    for (int ms : { 0, 100, 200, 300 }) {
        if (ms > 0) {
            stepEvery(particle, m_now, 50, 2);
        }
        const float a = ms / 1000.0f;
        // The fade lasts 0.2 of the 1000 ms lifetime. At 100 ms the share is 0.5 and red is 1.0 x
        // 0.5 + 0.2 x 0.5 = 0.6; from 200 ms on the base colour stays.
        const float share = std::min(a / 0.2f, 1.0f);
        const AeParticleSlot slot = live(particle).at(0);
        for (int c = 0; c < 4; ++c) {
            EXPECT_NEAR(slot.colour[c], in[c] * (1 - share) + base[c] * share, 1e-5)
                << "age " << ms << " ms, channel " << c;
        }
    }
}

TEST_F(AeParticleTest, WorkersStepWhileTheGLThreadReadsAndAreJoinedWhenFreed)
{
    {
        AeParticleEmitterConfig config = emitter(1.0f, 300.0f);
        config.maxSpeed[0] = 0.01f;
        config.maxRotate = 1.0f;
        std::vector<std::unique_ptr<AeParticle>> emitters;
        for (int i = 0; i < 3; ++i) {
            emitters.emplace_back(new AeParticle(config));
            emitters.back()->Start();
        }
        // This count belongs inside the block: the emitters are destroyed at its closing brace,
        // and the count after it must find their threads gone.
        EXPECT_EQ(particleWorkers(), 3);
        AeMatrix4 view;
        matrixSetIdentity(view);
        for (int frame = 0; frame < 200; ++frame) {
            AeTestClock::setNowMs(m_now += 5);
            for (auto &particle : emitters) {
                particle->SetEmitting(frame % 50 < 40);
                particle->VisitLive(view, [](const AeParticleSlot &) {});
                // RequestStep hands the work to the emitter's own thread, unlike the direct Step
                // of the other tests. Reading and switching emission can thus overlap with a step
                // that is still running.
                particle->RequestStep();
            }
        }
    }
    EXPECT_EQ(particleWorkers(), 0);
}

class AeParticleEffectLoad : public AeParticleTest
{
protected:
    void SetUp() override
    {
        AeParticleTest::SetUp();
        // mkdtemp replaces the X characters in place, so the pattern has to be a writable array.
        // The slash added afterwards is needed because file names are appended directly to the
        // folder.
        char pattern[] = "/tmp/tst_aeparticles_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_folder = std::string(pattern) + "/";
        registerEffectCatalog();
    }
    void TearDown() override
    {
        clearEffectCatalog();
        // The file has to go first, since remove deletes a directory only when it is empty. In a
        // test that wrote no file the call fails without effect.
        std::remove((m_folder + "particle.json").c_str());
        std::remove(m_folder.c_str());
        AeParticleTest::TearDown();
    }

    // The temporary stream is closed at the end of the statement, so the file is complete before
    // an effect reads it.
    void Write(const std::string &json) { std::ofstream(m_folder + "particle.json") << json; }

    // The same fields are repeated in count objects separated by commas: a count of 2 gives
    // {"elements":[{...},{...}]}.
    static std::string Emitters(int count, const char *fields)
    {
        std::string json = R"({"elements":[)";
        for (int i = 0; i < count; ++i) {
            json += (i > 0 ? "," : "") + std::string("{") + fields + "}";
        }
        return json + "]}";
    }

    static bool SetFolder(AeEffectInterface &effect, const std::string &folder)
    {
        // The text is passed with its length and without counting the terminator. The cast is
        // needed because the record takes a pointer to non-const data.
        const AePropData record { false, AePropText, static_cast<int32_t>(folder.size()),
                                  const_cast<char *>(folder.data()) };
        return effect.SetProperty(1, &record);
    }

    // The effect is created but InitializeGL is not called: loading the file and running the
    // workers need no GL context.
    std::unique_ptr<AeEffectInterface> Make()
    {
        return std::unique_ptr<AeEffectInterface>(
            createEffectById(kGuidParticle, AeEffectLookup::Perform));
    }

    std::string m_folder;
};

TEST_F(AeParticleEffectLoad, EachEmitterRunsAWorkerUntilTheEffectGoes)
{
    Write(Emitters(2, R"("generate":0.1,"lifetime":1000)"));
    auto effect = Make();
    ASSERT_TRUE(effect);
    EXPECT_EQ(effect->GetDetectFlag(), 0x81);
    ASSERT_TRUE(SetFolder(*effect, m_folder));
    // Setting the folder reads particle.json and starts the workers within the call, so they can
    // be counted right away.
    EXPECT_EQ(particleWorkers(), 2);
    ASSERT_TRUE(SetFolder(*effect, m_folder)) << "the same folder again loads nothing";
    EXPECT_EQ(particleWorkers(), 2);
    // Destroying the effect has to wait for its threads to end; a destructor that only told them
    // to stop could leave some for the count below.
    effect.reset();
    EXPECT_EQ(particleWorkers(), 0);
}

TEST_F(AeParticleEffectLoad, OversizedEmitterIsRefusedAndTheOthersRun)
{
    Write(R"({"elements":[{"generate":10,"lifetime":100000},
        {"generate":0.1,"lifetime":1000}]})");
    auto effect = Make();
    // The first emitter would need 10 x (100000 + 100) = 1001000 slots. Refusing it does not fail
    // the property, and the emitter after it is still started.
    ASSERT_TRUE(SetFolder(*effect, m_folder));
    EXPECT_TRUE(Logged("emitter refused, rate 10 over 100000 ms needs more than 16384"));
    EXPECT_EQ(particleWorkers(), 1);
}

TEST_F(AeParticleEffectLoad, FolderChangesAddEmittersUpToTheLimit)
{
    Write(Emitters(10, R"("generate":0.1,"lifetime":100)"));
    auto effect = Make();
    ASSERT_TRUE(SetFolder(*effect, m_folder));
    EXPECT_EQ(particleWorkers(), 10);
    // The same folder named differently counts as a change and adds its emitters again,
    // but never beyond the limit.
    ASSERT_TRUE(SetFolder(*effect, m_folder + "./"));
    // The first ten emitters keep running and the second load offers ten more. Six fit under the
    // limit of 16 and the other four are refused.
    EXPECT_EQ(particleWorkers(), static_cast<int>(AeParticleEffect::kMaxEmitters));
    EXPECT_TRUE(Logged("emitter refused, an effect runs at most 16 emitters"));
}

TEST_F(AeParticleEffectLoad, MissingOrBrokenFileChangesNothing)
{
    auto effect = Make();
    // A folder without the file is still accepted as a property value; only the worker count shows
    // that nothing was loaded.
    ASSERT_TRUE(SetFolder(*effect, m_folder + "nowhere/"));
    EXPECT_EQ(particleWorkers(), 0);
    Write("{\"elements\":[{");
    // This folder differs from the one set before, so the broken file is really read. The call
    // succeeds here too, and the failure is reported in the log alone.
    ASSERT_TRUE(SetFolder(*effect, m_folder));
    EXPECT_TRUE(Logged("is not JSON"));
    EXPECT_EQ(particleWorkers(), 0);
}

} // namespace
