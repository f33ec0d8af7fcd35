/*
 * Locks for the length of a scope; clearing m_mutex in Unlock keeps the destructor from unlocking
 * twice, and a null mutex makes the guard do nothing.
 */
#include "engine/AeMutexLock.h"

#include "engine/AeMutex.h"

namespace AE_TL {

AeMutexLock::AeMutexLock(AeMutex *mutex)
    : m_mutex(mutex)
{
    if (m_mutex != nullptr) {
        m_mutex->Lock();
    }
}

AeMutexLock::~AeMutexLock()
{
    Unlock();
}

void AeMutexLock::Unlock()
{
    if (m_mutex != nullptr) {
        m_mutex->Unlock();
        m_mutex = nullptr;
    }
}

} // namespace AE_TL
