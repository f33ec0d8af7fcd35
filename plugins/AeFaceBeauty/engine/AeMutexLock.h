// Scoped guard of an AeMutex: unlocks exactly once, early through Unlock or at scope end.
#pragma once

namespace AE_TL {

class AeMutex;

class AeMutexLock
{
public:
    explicit AeMutexLock(AeMutex *mutex);
    ~AeMutexLock();
    AeMutexLock(const AeMutexLock &) = delete;
    AeMutexLock &operator=(const AeMutexLock &) = delete;

    void Unlock();

private:
    AeMutex *m_mutex = nullptr;
};

} // namespace AE_TL
