// Named recursive engine locks, the scoped guard and the polling try-lock.
#include "engine/AeMutex.h"
#include "engine/AeMutexLock.h"
#include "engine/AeMutexTryLock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <future>
#include <mutex>
#include <thread>

using namespace AE_TL;

namespace {

// Whether another thread could take the lock right now (it lets go again at once).
bool freeForOtherThread(AeMutex &mutex)
{
    // The lock is recursive, so a try from the thread that already holds it would succeed.
    // launch::async forces a separate thread, and get() waits for it, so the captured reference
    // outlives its use.
    return std::async(std::launch::async,
                      [&mutex] {
                          if (!mutex.TryLock()) {
                              return false;
                          }
                          // Given back on the thread that took it, before the answer is returned,
                          // so that the probe leaves the mutex as it found it.
                          mutex.Unlock();
                          return true;
                      })
        .get();
}

// Holds a mutex on its own thread until Release.
class Holder
{
public:
    // Returns only once the new thread has the mutex, so a test can count on it being held from
    // the next line on.
    explicit Holder(AeMutex &mutex)
        : m_thread([this, &mutex] {
            mutex.Lock();
            {
                std::unique_lock<std::mutex> lock(m_gate);
                m_holding = true;
                m_changed.notify_all();
                // The wait gives m_gate up while it sleeps, which lets the constructor and Release
                // take it. The predicate covers a Release that comes before the wait starts.
                m_changed.wait(lock, [this] { return m_release; });
            }
            mutex.Unlock();
        })
    {
        std::unique_lock<std::mutex> lock(m_gate);
        m_changed.wait(lock, [this] { return m_holding; });
    }
    ~Holder()
    {
        // Must come before the join: the thread sleeps until m_release is set, so joining first
        // would never return. A second Release after one made by a test changes nothing.
        Release();
        m_thread.join();
    }
    void Release()
    {
        std::lock_guard<std::mutex> lock(m_gate);
        m_release = true;
        m_changed.notify_all();
    }

private:
    std::mutex m_gate;
    std::condition_variable m_changed;
    bool m_holding = false;
    bool m_release = false;
    // Declared last so that the gate, the condition and both flags are initialised before the
    // thread that uses them starts.
    std::thread m_thread;
};

} // namespace

TEST(AeMutex, RecursiveLockIsFreeAfterAsManyUnlocks)
{
    AeMutex mutex(AeMutexKind::Recursive, "AeTimeline");
    mutex.Lock();
    mutex.Lock();
    mutex.Unlock();
    // Two locks less one unlock leave a depth of one, so the other thread is still refused.
    EXPECT_FALSE(freeForOtherThread(mutex));
    mutex.Unlock();
    EXPECT_TRUE(freeForOtherThread(mutex));
}

TEST(AeMutex, InertMutexAnswersEveryOperation)
{
    AeMutex inert(AeMutexKind::Recursive, "AeAsset", AeMutexCreate::Inert);
    EXPECT_FALSE(inert.IsCreated());
    inert.Lock();
    EXPECT_TRUE(inert.TryLock());
    inert.Signal();
    inert.Unlock();
    AeMutexTryLock attempt(&inert, nullptr, nullptr, 3);
    EXPECT_TRUE(attempt.IsLocked());
}

TEST(AeMutex, SignalWithAndWithoutCondition)
{
    AeMutex plain(AeMutexKind::Recursive, "Global");
    EXPECT_FALSE(plain.HasCondition());
    plain.Signal();
    AeMutex withCond(AeMutexKind::Recursive, "Timeline Info", AeMutexCreate::Create,
                     AeMutexCond::WithCondition);
    EXPECT_TRUE(withCond.HasCondition());
    withCond.Signal();
}

TEST(AeMutexLock, UnlocksExactlyOnceWhenReleasedEarly)
{
    AeMutex mutex(AeMutexKind::Recursive, "AeAssetMutex");
    // This outer hold makes a surplus unlock visible. The depth goes 1, 2 in the guard, then 1
    // after its Unlock; another unlock at the scope's end would bring it to 0 and free the mutex.
    mutex.Lock(); // held once outside the guard
    {
        AeMutexLock guard(&mutex);
        guard.Unlock();
    } // the guard's scope ends: no second unlock
    EXPECT_FALSE(freeForOtherThread(mutex));
    mutex.Unlock();
    EXPECT_TRUE(freeForOtherThread(mutex));
}

TEST(AeMutexTryLock, GivesUpAfterMaxAttempts)
{
    AeMutex mutex(AeMutexKind::Recursive, "AeAudioMutex");
    Holder holder(mutex);
    int busyCalls = 0;
    AeMutexTryLock attempt(
        &mutex, [](void *user) { ++*static_cast<int *>(user); }, &busyCalls, 3);
    EXPECT_FALSE(attempt.IsLocked());
    // The holder never lets go during the attempts, so each of the three fails and calls back
    // once.
    EXPECT_EQ(busyCalls, 3);
    attempt.Unlock(); // nothing to unlock: the holder keeps the mutex
    EXPECT_FALSE(freeForOtherThread(mutex));
}

TEST(AeMutexTryLock, WithoutLimitWaitsUntilFree)
{
    AeMutex mutex(AeMutexKind::Recursive, "AeAudioMutex");
    struct Context
    {
        Holder *holder;
        int calls;
    };
    Holder holder(mutex);
    Context context { &holder, 0 };
    AeMutexTryLock attempt(
        &mutex,
        [](void *user) {
            Context *c = static_cast<Context *>(user);
            // The second busy call tells the holder to let go. The limit of 0 below keeps the
            // polling going until then.
            if (++c->calls == 2) {
                c->holder->Release();
            }
        },
        &context, 0);
    EXPECT_TRUE(attempt.IsLocked());
    // At least two and not exactly two: the holder's thread unlocks some time after Release, and
    // further attempts may fail meanwhile.
    EXPECT_GE(context.calls, 2);
    EXPECT_FALSE(freeForOtherThread(mutex));
    attempt.Unlock();
    EXPECT_TRUE(freeForOtherThread(mutex));
}
