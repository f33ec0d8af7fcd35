/*
 * Polls a mutex from the constructor and records in m_locked whether it was obtained, so callers
 * must check IsLocked before touching guarded data. A null mutex counts as not locked, an inert
 * one as locked at once.
 */
#include "engine/AeMutexTryLock.h"

#include "engine/AeMutex.h"

#include <chrono>
#include <thread>

namespace AE_TL {

namespace {

constexpr std::chrono::milliseconds kRetryIntervalMs(10);

} // namespace

AeMutexTryLock::AeMutexTryLock(AeMutex *mutex, AeBusyCallback onBusy, void *userData,
                               int maxAttempts)
    : m_mutex(mutex)
{
    if (m_mutex == nullptr) {
        return;
    }
    int attempts = 0;
    while (m_mutex->IsCreated() && !m_mutex->TryLock()) {
        if (onBusy != nullptr) {
            onBusy(userData);
        }
        std::this_thread::sleep_for(kRetryIntervalMs);
        ++attempts;
        // With maxAttempts 3 there are three tries, three onBusy calls and three sleeps, about 30
        // ms, and no further try after the last sleep.
        if (maxAttempts != 0 && attempts >= maxAttempts) {
            return;
        }
    }
    m_locked = true;
}

AeMutexTryLock::~AeMutexTryLock()
{
    Unlock();
}

void AeMutexTryLock::Unlock()
{
    if (m_mutex != nullptr && m_locked && m_mutex->IsCreated()) {
        m_mutex->Unlock();
    }
    m_locked = false;
    m_mutex = nullptr;
}

} // namespace AE_TL
