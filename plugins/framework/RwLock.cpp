/*
 * Counts readers and writers under a mutex held only while the counters are read or changed, not
 * for as long as a caller owns the lock. Waiters sleep on a condition and check the counters again
 * on waking.
 */
#include "RwLock.h"

#include <cstdlib>

namespace QvOMX {

RwLock *RwLock::create()
{
    auto *rw = static_cast<RwLock *>(std::calloc(1, sizeof(RwLock)));
    if (!rw)
        return nullptr;
    pthread_mutexattr_t attributes;
    pthread_mutexattr_init(&attributes);
    pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE);
    pthread_mutex_init(&rw->mutex, &attributes);
    pthread_mutexattr_destroy(&attributes);
    pthread_cond_init(&rw->readersCondition, nullptr);
    pthread_cond_init(&rw->writersCondition, nullptr);
    return rw;
}

void RwLock::destroy(RwLock *rw)
{
    if (!rw)
        return;
    pthread_cond_destroy(&rw->readersCondition);
    pthread_cond_destroy(&rw->writersCondition);
    pthread_mutex_destroy(&rw->mutex);
    std::free(rw);
}

void RwLock::lockShared()
{
    pthread_mutex_lock(&mutex);
    while (writers != 0)
        pthread_cond_wait(&readersCondition, &mutex);
    ++readers;
    pthread_mutex_unlock(&mutex);
}

void RwLock::unlockShared()
{
    pthread_mutex_lock(&mutex);
    --readers;
    pthread_cond_signal(&writersCondition);
    pthread_mutex_unlock(&mutex);
}

void RwLock::lock()
{
    pthread_mutex_lock(&mutex);
    // A thread that already holds the lock, shared or exclusive, would wait here for itself.
    while (readers != 0 || writers != 0)
        pthread_cond_wait(&writersCondition, &mutex);
    ++writers;
    pthread_mutex_unlock(&mutex);
}

void RwLock::unlock()
{
    pthread_mutex_lock(&mutex);
    --writers;
    // All waiting readers can enter together, but only one writer can, hence broadcast for one and
    // signal for the other.
    pthread_cond_broadcast(&readersCondition);
    pthread_cond_signal(&writersCondition);
    pthread_mutex_unlock(&mutex);
}

} // namespace QvOMX
