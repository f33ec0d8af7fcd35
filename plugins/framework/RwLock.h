// Reader-writer lock of the export registry.  It lives in the shared registry and is
// taken by code from several libraries, so it is a plain record over pthread objects.
#pragma once

#include <pthread.h>

#include <cstdint>

namespace QvOMX {

struct RwLock
{
    int32_t readers; // holders of the shared lock
    int32_t writers; // holders of the exclusive lock, 0 or 1
    pthread_cond_t readersCondition;
    pthread_cond_t writersCondition;
    pthread_mutex_t mutex; // recursive; guards the two counters

    // Null when memory runs out.
    static RwLock *create();
    static void destroy(RwLock *lock);

    void lockShared();
    void unlockShared();
    void lock();
    void unlock();
};

class RwLockSharedGuard
{
public:
    explicit RwLockSharedGuard(RwLock *lock)
        : m_lock(lock)
    {
        m_lock->lockShared();
    }
    ~RwLockSharedGuard() { m_lock->unlockShared(); }
    RwLockSharedGuard(const RwLockSharedGuard &) = delete;
    RwLockSharedGuard &operator=(const RwLockSharedGuard &) = delete;

private:
    RwLock *m_lock = nullptr;
};

class RwLockExclusiveGuard
{
public:
    explicit RwLockExclusiveGuard(RwLock *lock)
        : m_lock(lock)
    {
        m_lock->lock();
    }
    ~RwLockExclusiveGuard() { m_lock->unlock(); }
    RwLockExclusiveGuard(const RwLockExclusiveGuard &) = delete;
    RwLockExclusiveGuard &operator=(const RwLockExclusiveGuard &) = delete;

private:
    RwLock *m_lock = nullptr;
};

} // namespace QvOMX
