// A polling lock attempt that gives up after a number of tries 10 ms apart (0 = until
// it succeeds), asking onBusy to free the holder before each wait.
#pragma once

namespace AE_TL {

class AeMutex;

using AeBusyCallback = void (*)(void *userData);

class AeMutexTryLock
{
public:
    AeMutexTryLock(AeMutex *mutex, AeBusyCallback onBusy, void *userData, int maxAttempts);
    ~AeMutexTryLock();
    AeMutexTryLock(const AeMutexTryLock &) = delete;
    AeMutexTryLock &operator=(const AeMutexTryLock &) = delete;

    bool IsLocked() const { return m_locked; }
    // Unlocks only what this attempt obtained, then forgets the mutex.
    void Unlock();

private:
    AeMutex *m_mutex = nullptr;
    bool m_locked = false;
};

} // namespace AE_TL
