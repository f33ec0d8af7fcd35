// The host loads two plug-in libraries into one process, finds their functions
// directly and through the shared export registry, and drives their components.
#include "i420frame.h"
#include "plugincomponent.h"
#include "pluginlibrary.h"
#include "support/paths/envpath.h"

#include "SharedRegistryMapping.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <string>
#include <thread>

using rtchost::ExportLookup;
using rtchost::I420Frame;
using rtchost::PluginComponent;
using rtchost::PluginFunctions;
using rtchost::PluginLibrary;

namespace {

// Both library paths come from the environment and are read while the globals are initialised,
// before the tests run.
const char *const kDenoisePath = requiredEnvPath("QV_DENOISE_PLUGIN");
const char *const kEchoPath = requiredEnvPath("QV_ECHO_PLUGIN");
const char *const kDenoiseName = "OMX.quorvel.videodenoise.process";
const char *const kEchoName = "OMX.quorvel.testecho.process";
// The same value as EchoOMXComponent::kParameterIndex, repeated here because the plug-in's header
// is not included. The two must change together, and so must kEchoName and the component's own
// name.
constexpr uint32_t kEchoParameter = 0x7000099;

std::string mappingPath()
{
    // shm_open() wants a name with a leading slash, which makeShareMemoryName() leaves out.
    return "/" + QvOMX::makeShareMemoryName();
}

bool mappingExists()
{
    // Opened without O_CREAT, so asking whether the mapping exists never creates it.
    const int fd = shm_open(mappingPath().c_str(), O_RDONLY, 0);
    if (fd < 0)
        return false;
    close(fd);
    return true;
}

const void *libraryBaseOf(const void *address)
{
    // dladdr() finds the loaded object that contains an address. Two addresses with the same base
    // therefore lie in the same library, and null means that no loaded object holds the address.
    Dl_info info {};
    return dladdr(address, &info) ? info.dli_fbase : nullptr;
}

std::unique_ptr<PluginLibrary> load(const char *path)
{
    auto library = std::make_unique<PluginLibrary>(path);
    // A failed load is only recorded here and the object is returned anyway, so callers assert
    // isLoaded() before they use it.
    EXPECT_TRUE(library->isLoaded()) << library->errorString();
    return library;
}

bool isStillLoaded(const char *path)
{
    // RTLD_NOLOAD yields a handle only if the library is already in the process. That handle
    // counts as a reference, so it is closed again; otherwise the check itself would keep the
    // library loaded.
    void *handle = dlopen(path, RTLD_NOW | RTLD_NOLOAD);
    if (handle)
        dlclose(handle);
    return handle != nullptr;
}

} // namespace

TEST(PluginHost, TwoLibrariesPublishIntoOneRegistry)
{
    auto denoise = load(kDenoisePath);
    auto echo = load(kEchoPath);
    ASSERT_TRUE(denoise->isLoaded() && echo->isLoaded());
    EXPECT_EQ(denoise->moduleName(), "QVRtcVideoDenoise");
    EXPECT_EQ(echo->moduleName(), "QVRtcTestEcho");

    const PluginFunctions denoiseDirect = denoise->functions(ExportLookup::Direct);
    const PluginFunctions echoDirect = echo->functions(ExportLookup::Direct);
    ASSERT_TRUE(denoiseDirect.isComplete());
    ASSERT_TRUE(echoDirect.isComplete());
    // The two modules must differ here, or the comparisons below could not tell a right registry
    // entry from the other module's.
    EXPECT_NE(denoiseDirect.create, echoDirect.create);

    // One mapping for the process, and both modules are found through it.
    EXPECT_TRUE(mappingExists());
    const PluginFunctions denoiseRegistered = denoise->functions(ExportLookup::Registry);
    const PluginFunctions echoRegistered = echo->functions(ExportLookup::Registry);
    EXPECT_EQ(denoiseRegistered.create, denoiseDirect.create);
    EXPECT_EQ(denoiseRegistered.destroy, denoiseDirect.destroy);
    EXPECT_EQ(echoRegistered.create, echoDirect.create);
    EXPECT_EQ(echoRegistered.destroy, echoDirect.destroy);
    // A module that was never loaded gives an empty result, not some other module's functions.
    EXPECT_FALSE(rtchost::findRegisteredFunctions("QVRtcNotLoaded").create);
}

struct NameCase
{
    // Becomes the last part of the test's name, so it must be unique and made of letters, digits
    // or underscores.
    const char *label;
    bool denoiseLibrary;
    const char *componentName;
    // What checkComponentName() has to return: 0 when the library accepts the name.
    uint32_t expected;
};

class PluginHostNames : public testing::TestWithParam<NameCase>
{
};

TEST_P(PluginHostNames, EachLibraryAcceptsOnlyItsOwnComponentName)
{
    const NameCase &row = GetParam();
    auto library = load(row.denoiseLibrary ? kDenoisePath : kEchoPath);
    // Creating a component succeeds even under a foreign name; only the separate name check
    // refuses it. The library is declared first so that it outlives the component, whose code lies
    // inside it.
    PluginComponent component(library->functions(ExportLookup::Registry), row.componentName);
    ASSERT_TRUE(component.isValid()) << component.errorString();
    EXPECT_EQ(component.checkComponentName(), row.expected);
}

// The longer and shorter names share a prefix with the real one, so a comparison that stopped at
// the end of either string would wrongly accept one of them. A null name is accepted.
INSTANTIATE_TEST_SUITE_P(
    Names, PluginHostNames,
    testing::Values(NameCase { "denoiseOwn", true, kDenoiseName, 0 },
                    NameCase { "echoOwn", false, kEchoName, 0 },
                    NameCase { "denoiseGivenEchoName", true, kEchoName, 0x80001004u },
                    NameCase { "echoGivenDenoiseName", false, kDenoiseName, 0x80001004u },
                    NameCase { "longerThanOwn", true, "OMX.quorvel.videodenoise.process2",
                               0x80001004u },
                    NameCase { "shorterThanOwn", true, "OMX.quorvel.videodenoise", 0x80001004u },
                    NameCase { "nullName", true, nullptr, 0 }),
    [](const testing::TestParamInfo<NameCase> &info) { return info.param.label; });

TEST(PluginHost, EachLibraryRunsOnlyItsOwnCode)
{
    // As a host that loads globally would: the first library's symbols are then visible
    // to every library loaded after it.
    void *global = dlopen(kDenoisePath, RTLD_NOW | RTLD_GLOBAL);
    ASSERT_NE(global, nullptr) << dlerror();
    auto denoise = load(kDenoisePath);
    auto echo = load(kEchoPath);
    ASSERT_TRUE(denoise->isLoaded() && echo->isLoaded());

    for (PluginLibrary *library : { denoise.get(), echo.get() }) {
        SCOPED_TRACE(library->moduleName());
        const PluginFunctions functions = library->functions(ExportLookup::Registry);
        ASSERT_TRUE(functions.isComplete());
        // The library's own create function fixes the base address that the other addresses in
        // this round are compared with.
        const void *base = libraryBaseOf(reinterpret_cast<const void *>(functions.create));
        ASSERT_NE(base, nullptr);
        EXPECT_EQ(libraryBaseOf(reinterpret_cast<const void *>(functions.destroy)), base);

        PluginComponent component(functions, nullptr);
        ASSERT_TRUE(component.isValid()) << component.errorString();
        // The framework code both libraries carry under the same names: the record's
        // entries and the object's virtual table must be this library's own copies.
        OMX_COMPONENTTYPE *record = component.record();
        EXPECT_EQ(libraryBaseOf(reinterpret_cast<const void *>(record->GetParameter)), base);
        EXPECT_EQ(libraryBaseOf(reinterpret_cast<const void *>(record->FillThisBuffer)), base);
        // The first word of an object with virtual methods points to its virtual table, so reading
        // it shows which library's table the object uses.
        EXPECT_EQ(libraryBaseOf(*static_cast<void **>(component.object())), base);

        // Only the two entry points leave a library.
        for (const char *internal : { "_ZTVN5QvOMX16OMXComponentBaseE",
                                      "_ZN5QvOMX16OMXComponentBaseD2Ev", "_ZN5QvOMX6crc32cEPKcj" })
            EXPECT_EQ(dlsym(library->nativeHandle(), internal), nullptr) << internal;
    }
    // Without this the checks in the loop would also hold if both names led to one and the same
    // library.
    EXPECT_NE(libraryBaseOf(
                  reinterpret_cast<const void *>(denoise->functions(ExportLookup::Direct).create)),
              libraryBaseOf(
                  reinterpret_cast<const void *>(echo->functions(ExportLookup::Direct).create)));
    // Closed last, so the first library's symbols stay globally visible during the checks above.
    dlclose(global);
}

TEST(PluginHost, DrivesComponentsThroughTheirRecords)
{
    auto denoise = load(kDenoisePath);
    auto echo = load(kEchoPath);
    ASSERT_TRUE(denoise->isLoaded() && echo->isLoaded());
    int appData = 0;
    PluginComponent denoiser(denoise->functions(ExportLookup::Registry), kDenoiseName, nullptr,
                             &appData);
    PluginComponent echoer(echo->functions(ExportLookup::Registry), kEchoName);
    ASSERT_TRUE(denoiser.isValid() && echoer.isValid());

    OMX_COMPONENTTYPE *record = denoiser.record();
    EXPECT_EQ(record->nSize, sizeof(OMX_COMPONENTTYPE));
    EXPECT_EQ(record->nVersion.nVersionMajor, 1);
    // The record points back to its object, and the application's pointer comes through unchanged.
    EXPECT_EQ(record->pComponentPrivate, denoiser.object());
    EXPECT_EQ(record->pApplicationPrivate, &appData);

    int32_t value = 42;
    EXPECT_EQ(echoer.setParameter(kEchoParameter, &value), OMX_ErrorNone);
    int32_t readBack = 0;
    EXPECT_EQ(echoer.getParameter(kEchoParameter, &readBack), OMX_ErrorNone);
    EXPECT_EQ(readBack, 42);
    // An index next to the known one is refused, so the echo component does not store values for
    // indexes it does not know.
    EXPECT_EQ(echoer.setParameter(kEchoParameter + 1, &value), OMX_ErrorUndefined);
    // The denoiser accepts this set but refuses to read the same index back, unlike the echo
    // component, which refuses both for an unknown index.
    EXPECT_EQ(denoiser.setParameter(0x1234, &value), OMX_ErrorNone);
    EXPECT_EQ(denoiser.getParameter(0x1234, &readBack), OMX_ErrorUndefined);
    EXPECT_EQ(denoiser.getConfig(0, nullptr), OMX_ErrorUndefined);
    EXPECT_EQ(denoiser.componentDeInit(), OMX_ErrorUndefined);

    I420Frame input(16, 8);
    // Each pixel gets its own value, so a shifted or partial copy shows up. The largest is 15 * 10
    // + 7 = 157, which still fits a byte, and pixel (3, 3) is 33, clearly not the 7 that the
    // output is filled with.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x)
            input.at(x, y) = static_cast<uint8_t>(x * 10 + y);
    I420Frame output(16, 8);
    output.fillLuma(7);

    // A fill with no input kept first is not handled and leaves the output alone.
    BufferPayload outPayload { BufferPayloadVideoFrame, output.desc() };
    EXPECT_EQ(echoer.fillThisBuffer(&outPayload), OMX_ErrorUndefined);
    EXPECT_EQ(output.at(3, 3), 7);

    BufferPayload inPayload { BufferPayloadVideoFrame, input.desc() };
    // Keeping an input answers OMX_ErrorUndefined, so this result does not mean that the frame was
    // turned away. The successful fill that follows proves that it was kept.
    EXPECT_EQ(echoer.emptyThisBuffer(&inPayload), OMX_ErrorUndefined);
    EXPECT_EQ(echoer.fillThisBuffer(&outPayload), OMX_ErrorNone);
    EXPECT_EQ(std::memcmp(output.luma(), input.luma(), input.lumaBytes()), 0);
    // The kept input was used up by that fill.
    output.fillLuma(7);
    EXPECT_EQ(echoer.fillThisBuffer(&outPayload), OMX_ErrorUndefined);
    EXPECT_EQ(output.at(3, 3), 7);

    // The output still holds the 7s from the refused fill, so equal planes mean that this call
    // wrote them. The denoiser hands this frame's luma on unchanged.
    EXPECT_EQ(denoiser.processVideoFrame(input.desc(), output.desc()), OMX_ErrorNone);
    EXPECT_EQ(std::memcmp(output.luma(), input.luma(), input.lumaBytes()), 0);
}

namespace {

// A component of the test's own making, whose record is filled as a plug-in built
// against another version of the records would fill it.
struct MadeComponent
{
    OMX_COMPONENTTYPE record {};
};

// Chooses what createMade() hands back: an object with its record, nothing at all, or an object
// whose record pointer is null.
enum class Made { Component, NoObject, NoRecord };

struct RecordCase
{
    const char *label;
    Made made;
    uint32_t size;
    OMX_VERSIONTYPE version;
    const char *refusal; // null when the component is taken
};

// The create and destroy functions are plain function pointers with no room for test data, so
// these globals carry the current row in and the call counts out. g_making must be set before a
// PluginComponent is built, because createMade() reads it unchecked.
const RecordCase *g_making = nullptr;
int g_destroyed = 0;
int g_parameterCalls = 0;

OMX_ERRORTYPE countParameterCall(OMX_HANDLETYPE, uint32_t, void *)
{
    ++g_parameterCalls;
    return OMX_ErrorNone;
}

void *createMade(const char *, void *, void *, OMX_COMPONENTTYPE **outHandle)
{
    // Returns before anything is allocated, so there is nothing to destroy in this case.
    if (g_making->made == Made::NoObject)
        return nullptr;
    auto *component = new MadeComponent;
    component->record.nSize = g_making->size;
    component->record.nVersion = g_making->version;
    component->record.pComponentPrivate = component;
    // The only function entry that is filled in; the others stay null, so the test may call
    // nothing but getParameter() through this record.
    component->record.GetParameter = &countParameterCall;
    *outHandle = g_making->made == Made::NoRecord ? nullptr : &component->record;
    return component;
}

void destroyMade(void *component)
{
    // Counted so that a test can tell a missing destroy from a repeated one.
    ++g_destroyed;
    delete static_cast<MadeComponent *>(component);
}

class PluginHostRecords : public testing::TestWithParam<RecordCase>
{
};

} // namespace

TEST_P(PluginHostRecords, TakesOnlyARecordOfItsOwnSizeAndMajorVersion)
{
    const RecordCase &row = GetParam();
    g_making = &row;
    g_destroyed = 0;
    g_parameterCalls = 0;
    {
        // The inner block ends the component before the last count is checked, so its destructor
        // is covered too.
        PluginComponent component(PluginFunctions { &createMade, &destroyMade },
                                  "OMX.quorvel.made.process");
        int32_t value = 0;
        if (!row.refusal) {
            EXPECT_TRUE(component.isValid());
            EXPECT_EQ(component.errorString(), "");
            EXPECT_EQ(component.getParameter(1, &value), OMX_ErrorNone);
            EXPECT_EQ(g_parameterCalls, 1);
            EXPECT_EQ(g_destroyed, 0);
        } else {
            // The whole message is compared, so a change to the host's wording has to be made in
            // the table below as well.
            EXPECT_EQ(component.errorString(), row.refusal);
            // The object is not one of the framework's: nothing below may reach it.
            ASSERT_FALSE(component.isValid());
            EXPECT_EQ(component.record(), nullptr);
            // Ended at once, and never called.
            EXPECT_EQ(g_destroyed, row.made == Made::NoObject ? 0 : 1);
            EXPECT_EQ(component.getParameter(1, &value), OMX_ErrorUndefined);
            EXPECT_EQ(component.checkComponentName(), OMX_ErrorInvalidComponent);
            // The made record does hold a working GetParameter entry, so a count of 0 shows that
            // the host itself stopped the call.
            EXPECT_EQ(g_parameterCalls, 0);
        }
    }
    // An accepted component is ended by the destructor and a refused one was ended earlier; both
    // must come to exactly 1. A destructor that ended a refused object again would make it 2.
    EXPECT_EQ(g_destroyed, row.made == Made::NoObject ? 0 : 1);
    g_making = nullptr;
}

INSTANTIATE_TEST_SUITE_P(
    Records, PluginHostRecords,
    testing::Values(
        RecordCase { "sameVersion", Made::Component, 168, { 1, 0, 0, 0 }, nullptr },
        RecordCase { "laterMinorRevisionAndStep", Made::Component, 168, { 1, 3, 2, 1 }, nullptr },
        RecordCase { "thirtyTwoBitRecord",
                     Made::Component,
                     88,
                     { 1, 0, 0, 0 },
                     "OMX.quorvel.made.process: component record of 88 bytes, version "
                     "1.0.0.0: this host takes records of 168 bytes, version 1.x" },
        RecordCase { "largerRecord",
                     Made::Component,
                     176,
                     { 1, 1, 0, 0 },
                     "OMX.quorvel.made.process: component record of 176 bytes, version "
                     "1.1.0.0: this host takes records of 168 bytes, version 1.x" },
        RecordCase { "nextMajorVersion",
                     Made::Component,
                     168,
                     { 2, 0, 0, 0 },
                     "OMX.quorvel.made.process: component record of 168 bytes, version "
                     "2.0.0.0: this host takes records of 168 bytes, version 1.x" },
        RecordCase { "majorVersionZero",
                     Made::Component,
                     168,
                     { 0, 9, 0, 0 },
                     "OMX.quorvel.made.process: component record of 168 bytes, version "
                     "0.9.0.0: this host takes records of 168 bytes, version 1.x" },
        RecordCase { "unfilledRecord",
                     Made::Component,
                     0,
                     { 0, 0, 0, 0 },
                     "OMX.quorvel.made.process: component record of 0 bytes, version "
                     "0.0.0.0: this host takes records of 168 bytes, version 1.x" },
        RecordCase { "noComponent",
                     Made::NoObject,
                     168,
                     { 1, 0, 0, 0 },
                     "OMX.quorvel.made.process: createOMXComponent made no component" },
        RecordCase { "noRecord",
                     Made::NoRecord,
                     168,
                     { 1, 0, 0, 0 },
                     "OMX.quorvel.made.process: createOMXComponent gave no component "
                     "record" }),
    [](const testing::TestParamInfo<RecordCase> &info) { return info.param.label; });

TEST(PluginHost, ComponentOfALibraryWithoutItsFunctionsIsRefused)
{
    // Both function pointers are null, so the refusal has to come before either of them is called.
    PluginComponent component(PluginFunctions {}, nullptr);
    EXPECT_FALSE(component.isValid());
    EXPECT_EQ(component.errorString(),
              "the library offers no createOMXComponent and destroyOMXComponent");
}

TEST(PluginHost, ReleaseEndsAComponentLikeDestroy)
{
    auto echo = load(kEchoPath);
    ASSERT_TRUE(echo->isLoaded());
    const PluginFunctions functions = echo->functions(ExportLookup::Direct);
    PluginComponent component(functions, kEchoName);
    ASSERT_TRUE(component.isValid());
    // Under the sanitizers this shows no leak and no second free by the destructor.
    component.release();
    EXPECT_FALSE(component.isValid());
    // The plug-in's destroy function must accept null and do nothing, as delete does.
    functions.destroy(nullptr);
}

TEST(PluginHost, UnloadingRemovesModulesAndTheLastOneRemovesTheMapping)
{
    auto denoise = load(kDenoisePath);
    auto echo = load(kEchoPath);
    ASSERT_TRUE(denoise->isLoaded() && echo->isLoaded());
    ASSERT_TRUE(rtchost::findRegisteredFunctions("QVRtcTestEcho").isComplete());

    echo.reset();
    // Asserted because the next checks mean nothing if some other reference still holds the
    // library: its module would then rightly stay registered.
    ASSERT_FALSE(isStillLoaded(kEchoPath));
    EXPECT_FALSE(rtchost::findRegisteredFunctions("QVRtcTestEcho").create);
    EXPECT_TRUE(denoise->functions(ExportLookup::Registry).isComplete());
    // The mapping stays as long as one module is left, whichever of them was loaded first.
    EXPECT_TRUE(mappingExists());

    denoise.reset();
    ASSERT_FALSE(isStillLoaded(kDenoisePath));
    EXPECT_FALSE(mappingExists());

    // A library loaded afterwards publishes afresh; when the publisher leaves first, the
    // registry stays usable for the library that joined it.
    auto publisher = load(kEchoPath);
    auto joiner = load(kDenoisePath);
    EXPECT_TRUE(mappingExists());
    publisher.reset();
    ASSERT_FALSE(isStillLoaded(kEchoPath));
    EXPECT_FALSE(rtchost::findRegisteredFunctions("QVRtcTestEcho").create);
    // Goes through the registry again and then runs the joiner's code, so both the entry and the
    // library behind it must have survived the publisher's unloading.
    PluginComponent component(joiner->functions(ExportLookup::Registry), kDenoiseName);
    EXPECT_EQ(component.checkComponentName(), OMX_ErrorNone);
}

TEST(PluginHost, LibrariesLoadedAtTheSameMomentJoinOneRegistry)
{
    // Repeated because a single round may not bring the two loads close enough together to compete
    // for creating the registry.
    for (int round = 0; round < 20; ++round) {
        // Declared inside the loop so that both libraries are unloaded at the end of the round and
        // the next one starts without a mapping again.
        std::unique_ptr<PluginLibrary> denoise;
        std::unique_ptr<PluginLibrary> echo;
        std::thread first([&] { denoise = std::make_unique<PluginLibrary>(kDenoisePath); });
        std::thread second([&] { echo = std::make_unique<PluginLibrary>(kEchoPath); });
        // Both threads must be finished before the pointers they assign are read here.
        first.join();
        second.join();
        ASSERT_TRUE(denoise->isLoaded() && echo->isLoaded());
        ASSERT_TRUE(denoise->functions(ExportLookup::Registry).isComplete()) << round;
        ASSERT_TRUE(echo->functions(ExportLookup::Registry).isComplete()) << round;
    }
    EXPECT_FALSE(mappingExists());
}

TEST(PluginHost, MappingLeftByAnEarlierProcessIsNotFollowed)
{
    // The name must be free at the start, because O_EXCL below makes the creation fail if it
    // already exists.
    ASSERT_FALSE(mappingExists());
    // What a crashed process with our id left behind: its pointer means nothing here.
    const int fd = shm_open(mappingPath().c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
    ASSERT_GE(fd, 0);
    // A new shared memory object is empty, so it is given the size of a record first.
    ASSERT_EQ(ftruncate(fd, sizeof(QvOMX::SharedRegistryRecord)), 0);
    QvOMX::SharedRegistryRecord stale {};
    stale.magic = QvOMX::kSharedRegistryMagic;
    stale.processId = static_cast<uint32_t>(getpid());
    // The magic and process id are right, so only the start time tells this record apart from one
    // written by the running process.
    stale.processStartTime = QvOMX::currentProcessStartTime() + 1000;
    // An address that is not mapped, so a lookup that followed it would crash the test instead of
    // passing by chance.
    stale.registry = reinterpret_cast<QvOMX::ExportRegistry *>(uintptr_t { 0x10 });
    ASSERT_EQ(pwrite(fd, &stale, sizeof(stale), 0), static_cast<ssize_t>(sizeof(stale)));
    // Closing the descriptor leaves the named object in place, just as the end of a process does.
    close(fd);

    EXPECT_FALSE(rtchost::findRegisteredFunctions("QVRtcVideoDenoise").create);
    {
        auto denoise = load(kDenoisePath);
        ASSERT_TRUE(denoise->isLoaded());
        // The library must have published into a registry of its own in spite of the record it
        // found, so both lookups agree.
        EXPECT_EQ(denoise->functions(ExportLookup::Registry).create,
                  denoise->functions(ExportLookup::Direct).create);
    }
    // Unloading removes the name as well, so the leftover does not survive to disturb a later
    // load.
    EXPECT_FALSE(mappingExists());
}
