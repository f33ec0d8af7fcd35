/*
 * Wraps a pthread mutex and an optional condition variable, with m_created and m_hasCond recording
 * which of them exist. Each operation tests these flags first, so an inert object never hands an
 * uninitialised mutex to pthread.
 */
#include "engine/AeMutex.h"

namespace AE_TL {

AeMutex::AeMutex(AeMutexKind kind, const char *name, AeMutexCreate create, AeMutexCond cond)
{
    (void)name;
    if (create != AeMutexCreate::Create) {
        return;
    }
    pthread_mutexattr_t attributes;
    pthread_mutexattr_init(&attributes);
    if (kind == AeMutexKind::ProcessShared) {
        pthread_mutexattr_setpshared(&attributes, PTHREAD_PROCESS_SHARED);
    } else {
        // Lets the owning thread lock again, with one Unlock due for each Lock. The process-shared
        // kind above does not get this type, so a thread must not lock it twice.
        pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE);
    }
    pthread_mutex_init(&m_mutex, &attributes);
    pthread_mutexattr_destroy(&attributes);
    m_hasCond = cond == AeMutexCond::WithCondition;
    if (m_hasCond) {
        pthread_cond_init(&m_cond, nullptr);
    }
    m_created = true;
}

// The mutex must be unlocked by now, since POSIX leaves destroying a locked one undefined.
AeMutex::~AeMutex()
{
    if (!m_created) {
        return;
    }
    pthread_mutex_destroy(&m_mutex);
    if (m_hasCond) {
        pthread_cond_destroy(&m_cond);
    }
    m_created = false;
    m_hasCond = false;
}

void AeMutex::Lock()
{
    if (m_created) {
        pthread_mutex_lock(&m_mutex);
    }
}

void AeMutex::Unlock()
{
    if (m_created) {
        pthread_mutex_unlock(&m_mutex);
    }
}

bool AeMutex::TryLock()
{
    if (!m_created) {
        return true;
    }
    // Success on a recursive mutex also covers a thread that already holds it, and that success
    // needs its own Unlock.
    return pthread_mutex_trylock(&m_mutex) == 0;
}

void AeMutex::Signal()
{
    if (m_created && m_hasCond) {
        pthread_cond_signal(&m_cond);
    }
}

} // namespace AE_TL
