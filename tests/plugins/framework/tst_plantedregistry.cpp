// Files planted under this process's export-registry name, as another user (or a stuck
// process of our own) could plant them in /dev/shm, held locked by another process: a
// plug-in must still load, promptly, and work.  Each case runs in a child process that
// an alarm ends if the load (or anything after it) never returns.
#include "ExportRegistry.h"
#include "SharedRegistryMapping.h"
#include "i420frame.h"
#include "plugincomponent.h"
#include "pluginlibrary.h"
#include "support/paths/envpath.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

using rtchost::ExportLookup;
using rtchost::I420Frame;
using rtchost::PluginComponent;
using rtchost::PluginFunctions;
using rtchost::PluginLibrary;

namespace {

const char *const kDenoisePath = requiredEnvPath("QV_DENOISE_PLUGIN");
const char *const kDenoiseName = "OMX.quorvel.videodenoise.process";
// A module of this test program's own copy of the framework, registered like a library.
const char kOwnModule[] = "QVRtcPlantedRegistryTest";
// Far above the few hundred milliseconds a refused or locked mapping may cost: only a
// load that never returns runs into it.
constexpr unsigned kHangGuardSeconds = 10;
// What a user may wait for one plug-in to load, whatever is planted.
constexpr std::chrono::milliseconds kLoadLimit { 1000 };
constexpr uid_t kNobody = 65534;
constexpr uint8_t kFillerByte = 0xA5;
constexpr off_t kRecordSize = sizeof(QvOMX::SharedRegistryRecord);

enum class Planted { Nothing, RegularFile, Fifo };

struct PlantedCase
{
    const char *label;
    Planted kind;
    mode_t mode;
    bool foreignOwner;
    off_t size;
    bool heldLocked;
    bool hostFindsThroughMapping;
};

void PrintTo(const PlantedCase &row, std::ostream *out)
{
    *out << row.label;
}

std::string shmPath(const std::string &name)
{
    return "/dev/shm/" + name;
}

std::string errnoText(const char *what)
{
    return std::string(what) + ": " + std::strerror(errno);
}

// A record that passes for this process's own, pointing at memory that holds no
// registry: a library that trusted the file would crash following it.
std::vector<uint8_t> forgedContent(off_t size)
{
    QvOMX::SharedRegistryRecord record {};
    record.magic = QvOMX::kSharedRegistryMagic;
    record.processId = static_cast<uint32_t>(getpid());
    record.processStartTime = QvOMX::currentProcessStartTime();
    record.registry = reinterpret_cast<QvOMX::ExportRegistry *>(uintptr_t { 0x10 });
    std::vector<uint8_t> content(static_cast<size_t>(size), kFillerByte);
    std::memcpy(content.data(), &record, std::min(content.size(), sizeof(record)));
    return content;
}

// Creates the planted file under name; "" or what went wrong.
std::string plant(const PlantedCase &row, const std::string &name)
{
    if (row.kind == Planted::Fifo)
        return mkfifo(shmPath(name).c_str(), row.mode) == 0
                && chmod(shmPath(name).c_str(), row.mode) == 0
            ? ""
            : errnoText("mkfifo");
    const int fd = shm_open(("/" + name).c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
    if (fd < 0)
        return errnoText("shm_open");
    const std::vector<uint8_t> content = forgedContent(row.size);
    std::string failure;
    if (pwrite(fd, content.data(), content.size(), 0) != static_cast<ssize_t>(content.size()))
        failure = errnoText("pwrite");
    else if (fchmod(fd, row.mode) != 0)
        failure = errnoText("fchmod");
    else if (row.foreignOwner && fchown(fd, kNobody, kNobody) != 0)
        failure = errnoText("fchown");
    close(fd);
    return failure;
}

// "" when the planted file still has its owner, mode and bytes.
std::string plantedFileUntouched(const PlantedCase &row, const std::string &name)
{
    struct stat info
    {
    };
    if (lstat(shmPath(name).c_str(), &info) != 0)
        return errnoText("the planted file is gone");
    if ((info.st_mode & 07777) != row.mode)
        return "the planted file's mode changed";
    if (info.st_uid != (row.foreignOwner ? kNobody : geteuid()))
        return "the planted file's owner changed";
    if (row.kind == Planted::Fifo)
        return "";
    if (info.st_size != row.size)
        return "the planted file's size changed to " + std::to_string(info.st_size);
    const int fd = open(shmPath(name).c_str(), O_RDONLY);
    std::vector<uint8_t> content(static_cast<size_t>(row.size), 0);
    const ssize_t got = fd >= 0 ? pread(fd, content.data(), content.size(), 0) : -1;
    if (fd >= 0)
        close(fd);
    if (got != row.size)
        return errnoText("cannot read the planted file back");
    return content == forgedContent(row.size) ? "" : "the planted file was written to";
}

// Forks a process that holds LOCK_EX on the planted file until release closes.
pid_t holdLock(const std::string &name, int reportWriteEnd, int *releaseWriteEnd)
{
    int ready[2];
    int release[2];
    if (pipe(ready) != 0 || pipe(release) != 0)
        return -1;
    const pid_t holder = fork();
    if (holder == 0) {
        close(reportWriteEnd);
        close(ready[0]);
        close(release[1]);
        const int fd = open(shmPath(name).c_str(), O_RDWR | O_NONBLOCK);
        const char locked = fd >= 0 && flock(fd, LOCK_EX) == 0 ? 1 : 0;
        (void)!write(ready[1], &locked, 1);
        close(ready[1]);
        char byte = 0;
        while (read(release[0], &byte, 1) > 0) { } // until the loader ends, however it ends
        _exit(0);
    }
    close(ready[1]);
    close(release[0]);
    char locked = 0;
    const bool confirmed = read(ready[0], &locked, 1) == 1 && locked == 1;
    close(ready[0]);
    *releaseWriteEnd = release[1];
    if (holder < 0 || !confirmed) {
        close(release[1]);
        if (holder > 0)
            waitpid(holder, nullptr, 0);
        return -1;
    }
    return holder;
}

// What the loader child checks once the name is taken: "" when all is well.
std::string loadAndUse(const PlantedCase &row)
{
    const auto loadStart = std::chrono::steady_clock::now();
    auto library = std::make_unique<PluginLibrary>(kDenoisePath);
    const auto loadTime = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - loadStart);
    if (!library->isLoaded())
        return "load failed: " + library->errorString();
    if (loadTime >= kLoadLimit)
        return "the load took " + std::to_string(loadTime.count()) + " ms";
    const PluginFunctions direct = library->functions(ExportLookup::Direct);
    if (!direct.isComplete())
        return "the component functions are not found by symbol";

    std::string failure;
    {
        PluginComponent component(direct, kDenoiseName);
        if (!component.isValid() || component.checkComponentName() != OMX_ErrorNone)
            return "no working component";
        I420Frame input(17, 9, 24);
        for (size_t i = 0; i < input.lumaBytes(); ++i)
            input.luma()[i] = static_cast<uint8_t>(i * 37 % 251);
        I420Frame output(17, 9, 24);
        output.fillLuma(7);
        if (component.processVideoFrame(input.desc(), output.desc()) != OMX_ErrorNone
            || std::memcmp(output.luma(), input.luma(), input.lumaBytes()) != 0)
            failure = "the first frame did not come out unchanged";
    }

    // The host's lookup through the mapping returns, and finds the functions only when the
    // library could publish there.
    const PluginFunctions registered = library->functions(ExportLookup::Registry);
    if (failure.empty() && registered.isComplete() != row.hostFindsThroughMapping)
        failure = row.hostFindsThroughMapping
            ? "the host does not find the published functions"
            : "the host found functions through a refused mapping";
    if (registered.isComplete() && registered.create != direct.create)
        failure = "the host found another library's functions";

    // A library without the shared registry keeps a registry of its own that answers for
    // its module.
    int marker = 0;
    QvOMX::ExportEntry entry { "createOMXComponent", QvOMX::ExportKindFunction, &marker };
    QvOMX::accessExport(kOwnModule, "createOMXComponent", &entry, "set");
    QvOMX::ExportEntry readBack {};
    QvOMX::accessExport(kOwnModule, "createOMXComponent", &readBack, "get");
    if (failure.empty()
        && (readBack.address != &marker || readBack.kind != QvOMX::ExportKindFunction))
        failure = "the library's own registry lost its entry";
    QvOMX::unregisterPluginExports(kOwnModule);

    library.reset();
    return failure;
}

// Body of the loader child: plants, locks, loads, checks; "" when all is well.
std::string runLoader(const PlantedCase &row, int reportWriteEnd)
{
    const std::string name = QvOMX::makeShareMemoryName();
    // A segment under this process's id can only be a killed process's leftover (one that
    // once bore the same id): each case starts from a free name.
    unlink(shmPath(name).c_str());
    if (row.kind == Planted::Nothing)
        return loadAndUse(row);
    if (std::string failure = plant(row, name); !failure.empty())
        return "planting failed: " + failure;
    int release = -1;
    pid_t holder = 0;
    if (row.heldLocked) {
        holder = holdLock(name, reportWriteEnd, &release);
        if (holder < 0)
            return "the planted file could not be locked";
    }
    std::string failure = loadAndUse(row);
    if (failure.empty())
        failure = plantedFileUntouched(row, name);
    if (holder > 0) {
        close(release);
        waitpid(holder, nullptr, 0);
    }
    unlink(shmPath(name).c_str());
    return failure;
}

std::string readAll(int fd)
{
    std::string text;
    char buffer[256];
    ssize_t got = 0;
    while ((got = read(fd, buffer, sizeof(buffer))) > 0)
        text.append(buffer, static_cast<size_t>(got));
    return text;
}

class PlantedRegistry : public testing::TestWithParam<PlantedCase>
{
};

} // namespace

TEST_P(PlantedRegistry, PluginStillLoadsAndWorks)
{
    const PlantedCase &row = GetParam();
    if (row.foreignOwner && geteuid() != 0)
        GTEST_SKIP() << "only root can give a file to another user";
    struct stat shm
    {
    };
    ASSERT_EQ(stat("/dev/shm", &shm), 0);

    int report[2];
    ASSERT_EQ(pipe(report), 0);
    std::fflush(stdout);
    const pid_t loader = fork();
    ASSERT_GE(loader, 0);
    if (loader == 0) {
        close(report[0]);
        alarm(kHangGuardSeconds);
        const std::string failure = runLoader(row, report[1]);
        (void)!write(report[1], failure.data(), failure.size());
        std::fflush(stdout); // the plug-ins' reasons, for the test log
        _exit(failure.empty() ? 0 : 1);
    }
    close(report[1]);
    const std::string failure = readAll(report[0]);
    close(report[0]);
    int status = 0;
    ASSERT_EQ(waitpid(loader, &status, 0), loader);
    // Whatever the child left behind when it was cut short.
    unlink(shmPath(QvOMX::makeShareMemoryName(static_cast<uint32_t>(loader))).c_str());

    ASSERT_FALSE(WIFSIGNALED(status) && WTERMSIG(status) == SIGALRM)
        << "still not done after " << kHangGuardSeconds << " s: the load hangs";
    ASSERT_TRUE(WIFEXITED(status)) << "the loader died of signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0) << failure;
    EXPECT_EQ(failure, "");
}

INSTANTIATE_TEST_SUITE_P(
    Names, PlantedRegistry,
    testing::Values(
        PlantedCase { "nothingPlanted", Planted::Nothing, 0, false, 0, false, true },
        PlantedCase { "othersWorldWritableLocked", Planted::RegularFile, 0666, true, kRecordSize,
                      true, false },
        // Unlocked: each of these is refused by one check alone, or followed into a crash.
        PlantedCase { "othersPrivate", Planted::RegularFile, 0600, true, kRecordSize, false,
                      false },
        PlantedCase { "ownWorldWritable", Planted::RegularFile, 0666, false, kRecordSize, false,
                      false },
        PlantedCase { "ownGroupWritable", Planted::RegularFile, 0620, false, kRecordSize, false,
                      false },
        PlantedCase { "ownOtherSize", Planted::RegularFile, 0600, false, 4096, false, false },
        PlantedCase { "ownWorldWritableLocked", Planted::RegularFile, 0666, false, kRecordSize,
                      true, false },
        // Passes every check but the lock: tried for a moment, then left alone.
        PlantedCase { "ownSoundLocked", Planted::RegularFile, 0600, false, kRecordSize, true,
                      false },
        PlantedCase { "ownFifo", Planted::Fifo, 0600, false, 0, false, false }),
    [](const testing::TestParamInfo<PlantedCase> &info) { return info.param.label; });
