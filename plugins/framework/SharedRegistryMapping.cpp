#include "SharedRegistryMapping.h"

#include "ExportRegistry.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

namespace QvOMX {

const char kShareMemoryPrefix[] = "ShareMemory_QvOMX_ExportRegistry_Process_";
static_assert(sizeof(kShareMemoryPrefix) == 41 + 1, "the mapping-name prefix has 41 characters");

namespace {

enum class MappingAccess { ReadExisting, WriteExisting, CreateOrWrite };

// Holds the mapping open, locked and mapped for the lifetime of the object.
class LockedMapping
{
public:
    LockedMapping(const std::string &name, MappingAccess access)
        : m_path("/" + name)
        , m_access(access)
    {
        // A mapping that was unlinked while we waited for its lock is retried once more
        // by its new name holder; a few rounds are plenty.
        for (int attempt = 0; attempt < 8 && !m_record; ++attempt) {
            if (!tryOpen())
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
    bool tryOpen()
    {
        const bool writable = m_access != MappingAccess::ReadExisting;
        int fd = -1;
        if (m_access == MappingAccess::CreateOrWrite) {
            fd = shm_open(m_path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
            if (fd < 0 && errno == EEXIST)
                fd = shm_open(m_path.c_str(), O_RDWR | O_CLOEXEC, 0);
        } else if (writable) {
            fd = shm_open(m_path.c_str(), O_RDWR | O_CLOEXEC, 0);
        } else {
            fd = shm_open(m_path.c_str(), O_RDONLY | O_CLOEXEC, 0);
        }
        if (fd < 0) {
            if (m_access == MappingAccess::CreateOrWrite && errno == ENOENT)
                return true; // removed between our two opens: try again
            if (errno != ENOENT)
                std::printf("export registry: cannot open shared memory %s: %s\n", m_path.c_str(),
                            std::strerror(errno));
            return false;
        }
        if (flock(fd, writable ? LOCK_EX : LOCK_SH) != 0) {
            close(fd);
            return false;
        }
        struct stat info
        {
        };
        if (fstat(fd, &info) != 0) {
            close(fd);
            return false;
        }
        if (info.st_nlink == 0) {
            close(fd); // unlinked while we waited for the lock
            return true;
        }
        // The name is predictable: never trust a mapping another user planted.
        if (info.st_uid != geteuid() || (info.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
            std::printf("export registry: shared memory %s is not ours, ignored\n", m_path.c_str());
            close(fd);
            return false;
        }
        if (static_cast<size_t>(info.st_size) < sizeof(SharedRegistryRecord)) {
            if (m_access != MappingAccess::CreateOrWrite
                || ftruncate(fd, sizeof(SharedRegistryRecord)) != 0) {
                close(fd);
                return false;
            }
        }
        void *view = mmap(nullptr, sizeof(SharedRegistryRecord),
                          writable ? PROT_READ | PROT_WRITE : PROT_READ, MAP_SHARED, fd, 0);
        if (view == MAP_FAILED) {
            close(fd);
            return false;
        }
        m_fd = fd;
        m_record = static_cast<SharedRegistryRecord *>(view);
        return true;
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
