// The engine's lock: a POSIX mutex (recursive for every engine lock) with an optional
// condition variable.  An object made without creation is inert: every operation on it
// succeeds and does nothing.
#pragma once

#include <pthread.h>

namespace AE_TL {

enum class AeMutexKind { Recursive = 0, ProcessShared = 1 };
enum class AeMutexCreate { Inert, Create };
enum class AeMutexCond { None, WithCondition };

class AeMutex
{
public:
    // name labels the lock for the reader only; it is not stored.
    AeMutex(AeMutexKind kind, const char *name, AeMutexCreate create = AeMutexCreate::Create,
            AeMutexCond cond = AeMutexCond::None);
    ~AeMutex();
    AeMutex(const AeMutex &) = delete;
    AeMutex &operator=(const AeMutex &) = delete;

    void Lock();
    void Unlock();
    // Non-blocking attempt; true when the lock is held now (always true when inert).
    bool TryLock();
    // Wakes one waiter when the lock has a condition variable.
    void Signal();
    bool IsCreated() const { return m_created; }
    bool HasCondition() const { return m_hasCond; }

private:
    pthread_mutex_t m_mutex {};
    pthread_cond_t m_cond {};
    bool m_created = false;
    bool m_hasCond = false;
};

} // namespace AE_TL
