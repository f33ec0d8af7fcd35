#include "SharedRegistryMapping.h"

#include "ExportRegistry.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

namespace QvOMX {

const char kShareMemoryPrefix[] = "ShareMemory_QvOMX_ExportRegistry_Process_";
static_assert(sizeof(kShareMemoryPrefix) == 41 + 1, "the mapping-name prefix has 41 characters");

namespace {

enum class MappingAccess { ReadExisting, WriteExisting, CreateOrWrite };

// How long one look at the mapping may wait for its lock, every attempt included.  Our
// own libraries and the host hold the lock for a few table operations only; a holder
// that keeps it longer is not one of ours (or is stuck), and waiting for it would hang
// the host's library load or lookup.  Giving up leaves the caller without the shared
// registry, which it survives (see ExportRegistry.cpp).
constexpr std::chrono::milliseconds kLockBudget { 250 };
constexpr std::chrono::milliseconds kLockRetryPause { 2 };

// Holds the mapping open, locked and mapped for the lifetime of the object.
//
// Every path that does not end in a usable record leaves record() null and the file as
// it was: a name we cannot open (printed unless it simply does not exist), a file we
// would not have made ourselves (printed, never locked), a lock we do not get within
// kLockBudget (printed), a size we cannot use, or a failed mmap.
class LockedMapping
{
public:
    LockedMapping(const std::string &name, MappingAccess access)
        : m_path("/" + name)
        , m_access(access)
    {
        // A mapping that was unlinked while we waited for its lock is opened again by
        // its name, which by then is free or someone else's; a few rounds are plenty.
        const auto deadline = std::chrono::steady_clock::now() + kLockBudget;
        for (int attempt = 0; attempt < 8; ++attempt) {
            if (tryOpen(deadline) != Attempt::TryAgain)
                break;
        }
    }

    ~LockedMapping()
    {
        if (m_record)
            munmap(m_record, sizeof(SharedRegistryRecord));
        if (m_fd >= 0)
            close(m_fd); // drops the flock too
    }

    LockedMapping(const LockedMapping &) = delete;
    LockedMapping &operator=(const LockedMapping &) = delete;

    SharedRegistryRecord *record() const { return m_record; }
    const std::string &path() const { return m_path; }

    bool belongsToThisProcess() const
    {
        return m_record && m_record->magic == kSharedRegistryMagic
            && m_record->processId == static_cast<uint32_t>(getpid())
            && m_record->processStartTime == currentProcessStartTime()
            && m_record->registry != nullptr;
    }

private:
    enum class Attempt { Done, TryAgain };

    int openByName() const
    {
        // O_NONBLOCK: a FIFO planted under the name must not block the open itself (it
        // is refused right after, as it is no regular file).  glibc hands these flags
        // to open() unchanged and adds O_NOFOLLOW, so a planted symbolic link fails.
        constexpr int kFlags = O_CLOEXEC | O_NONBLOCK;
        switch (m_access) {
        case MappingAccess::ReadExisting:
            return shm_open(m_path.c_str(), O_RDONLY | kFlags, 0);
        case MappingAccess::WriteExisting:
            return shm_open(m_path.c_str(), O_RDWR | kFlags, 0);
        case MappingAccess::CreateOrWrite: {
            const int fd = shm_open(m_path.c_str(), O_RDWR | O_CREAT | O_EXCL | kFlags, 0600);
            if (fd >= 0 || errno != EEXIST)
                return fd;
            return shm_open(m_path.c_str(), O_RDWR | kFlags, 0);
        }
        }
        return -1;
    }

    // The name is predictable and /dev/shm is writable by everyone: before anything that
    // can wait, make sure the file is one that only we could have made.  Owner and mode
    // belong to the inode behind fd, so nobody else can change them after this check.
    // A size of 0 is a mapping another library of ours has just created and not yet
    // sized (it does so under the lock).
    bool isOurs(int fd) const
    {
        struct stat info
        {
        };
        if (fstat(fd, &info) != 0) {
            std::printf("export registry: cannot inspect shared memory %s: %s\n", m_path.c_str(),
                        std::strerror(errno));
            return false;
        }
        const char *reason = nullptr;
        if (!S_ISREG(info.st_mode))
            reason = "it is not a regular file";
        else if (info.st_uid != geteuid())
            reason = "another user owns it";
        else if ((info.st_mode & (S_IWGRP | S_IWOTH)) != 0)
            reason = "other users may write it";
        else if (info.st_size != 0
                 && static_cast<size_t>(info.st_size) != sizeof(SharedRegistryRecord))
            reason = "its size is not that of a registry record";
        if (!reason)
            return true;
        std::printf("export registry: shared memory %s ignored, %s\n", m_path.c_str(), reason);
        return false;
    }

    // Tries the lock without blocking until it is ours or the deadline has passed.
    bool lockBefore(int fd, std::chrono::steady_clock::time_point deadline) const
    {
        const int operation
            = (m_access == MappingAccess::ReadExisting ? LOCK_SH : LOCK_EX) | LOCK_NB;
        for (;;) {
            if (flock(fd, operation) == 0)
                return true;
            if (errno == EINTR)
                continue;
            if (errno != EWOULDBLOCK) {
                std::printf("export registry: cannot lock shared memory %s: %s\n", m_path.c_str(),
                            std::strerror(errno));
                return false;
            }
            if (std::chrono::steady_clock::now() >= deadline) {
                std::printf("export registry: shared memory %s stayed locked for %lld ms, "
                            "not used\n",
                            m_path.c_str(), static_cast<long long>(kLockBudget.count()));
                return false;
            }
            std::this_thread::sleep_for(kLockRetryPause);
        }
    }

    Attempt tryOpen(std::chrono::steady_clock::time_point deadline)
    {
        const int fd = openByName();
        if (fd < 0) {
            if (m_access == MappingAccess::CreateOrWrite && errno == ENOENT)
                return Attempt::TryAgain; // removed between our two opens
            if (errno != ENOENT)
                std::printf("export registry: cannot open shared memory %s: %s\n", m_path.c_str(),
                            std::strerror(errno));
            return Attempt::Done;
        }
        if (!isOurs(fd) || !lockBefore(fd, deadline)) {
            close(fd);
            return Attempt::Done;
        }
        struct stat info
        {
        };
        if (fstat(fd, &info) != 0) {
            close(fd);
            return Attempt::Done;
        }
        if (info.st_nlink == 0) {
            close(fd); // unlinked while we waited for the lock
            return Attempt::TryAgain;
        }
        if (static_cast<size_t>(info.st_size) != sizeof(SharedRegistryRecord)) {
            // Empty: nothing published yet; only a writer that may publish sizes it.
            if (m_access != MappingAccess::CreateOrWrite || info.st_size != 0
                || ftruncate(fd, sizeof(SharedRegistryRecord)) != 0) {
                close(fd);
                return Attempt::Done;
            }
        }
        const bool writable = m_access != MappingAccess::ReadExisting;
        void *view = mmap(nullptr, sizeof(SharedRegistryRecord),
                          writable ? PROT_READ | PROT_WRITE : PROT_READ, MAP_SHARED, fd, 0);
        if (view == MAP_FAILED) {
            close(fd);
            return Attempt::Done;
        }
        m_fd = fd;
        m_record = static_cast<SharedRegistryRecord *>(view);
        return Attempt::Done;
    }

    std::string m_path;
    MappingAccess m_access = MappingAccess::ReadExisting;
    int m_fd = -1;
    SharedRegistryRecord *m_record = nullptr;
};

} // namespace

std::string makeShareMemoryName(uint32_t processId)
{
    return std::string(kShareMemoryPrefix) + std::to_string(processId);
}

std::string makeShareMemoryName()
{
    return makeShareMemoryName(static_cast<uint32_t>(getpid()));
}

uint64_t currentProcessStartTime()
{
    std::ifstream file("/proc/self/stat");
    std::string text;
    std::getline(file, text);
    // The command name in parentheses may hold spaces: count fields after the last ')'.
    const size_t close = text.rfind(')');
    if (close == std::string::npos)
        return 0;
    std::istringstream fields(text.substr(close + 1));
    std::string field;
    for (int index = 3; index <= 22 && (fields >> field); ++index) {
        if (index == 22)
            return std::strtoull(field.c_str(), nullptr, 10);
    }
    return 0;
}

ExportRegistry *openSharedRegistry(const std::string &name)
{
    LockedMapping mapping(name, MappingAccess::ReadExisting);
    return mapping.belongsToThisProcess() ? mapping.record()->registry : nullptr;
}

ExportEntry readSharedExport(const std::string &name, const char *module, const char *symbol)
{
    LockedMapping mapping(name, MappingAccess::ReadExisting);
    if (!mapping.belongsToThisProcess())
        return ExportEntry {};
    return readExport(mapping.record()->registry, module, symbol);
}

ExportRegistry *publishSharedRegistry(const std::string &name, ExportRegistry *candidate,
                                      const std::function<void(ExportRegistry *)> &join)
{
    LockedMapping mapping(name, MappingAccess::CreateOrWrite);
    SharedRegistryRecord *record = mapping.record();
    if (!record)
        return nullptr;
    if (mapping.belongsToThisProcess()) {
        if (join)
            join(record->registry);
        return record->registry;
    }
    // Empty, or left behind by an earlier process with the same id: take it over.
    record->registry = candidate;
    record->processId = static_cast<uint32_t>(getpid());
    record->processStartTime = currentProcessStartTime();
    record->magic = kSharedRegistryMagic;
    return candidate;
}

bool unpublishSharedRegistry(const std::string &name, ExportRegistry *registry,
                             const std::function<bool()> &isUnused)
{
    LockedMapping mapping(name, MappingAccess::WriteExisting);
    SharedRegistryRecord *record = mapping.record();
    if (!record || !mapping.belongsToThisProcess() || record->registry != registry)
        return false;
    if (isUnused && !isUnused())
        return false;
    std::memset(record, 0, sizeof(*record));
    shm_unlink(mapping.path().c_str());
    return true;
}

} // namespace QvOMX
