// The worker thread with its bounded queue, shown with a handler that blocks until the
// test lets it go.
#include "engine/AeMsgThread.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace AE_TL;

namespace {

// Drives AeMsgThread from the test's thread and checks what its worker did and in which order. A
// Recorder is handed over as the user pointer; its static callbacks run on the worker and append
// to a list of events. Posting the text "block" holds the worker inside the handler, so a test can
// fill the queue in a known state and then let it go with Release. Waits for the worker are given
// a limit, so one that never answers fails the test. The last test covers the thread start and
// join functions directly.
constexpr std::chrono::seconds kPatience(5);

// The default type is an ordinary one that reaches the handler; MSG_QUIT ends the worker instead.
AeThreadMsgPtr message(const std::string &text, int type = 4)
{
    auto msg = std::make_shared<Thread_Msg>();
    msg->type = type;
    msg->text = text;
    return msg;
}

// Records what the worker does; the handler blocks on the message named "block" until
// Release.
class Recorder
{
public:
    // Static because Start takes plain function pointers; the object comes back through the user
    // pointer.
    static void Handle(void *user, int, AeThreadMsgPtr msg)
    {
        Recorder *self = static_cast<Recorder *>(user);
        std::unique_lock<std::mutex> lock(self->m_mutex);
        // Noted before blocking, so "block" is already among the events while the worker is held.
        self->m_events.push_back(msg->text);
        self->m_changed.notify_all();
        if (msg->text == "block") {
            self->m_blocked = true;
            self->m_changed.notify_all();
            // The wait gives up the mutex, which lets the test call WaitBlocked and Release
            // meanwhile. Since m_released stays true, the predicate also covers a Release that
            // came first, and a second "block" would not hold.
            self->m_changed.wait(lock, [self] { return self->m_released; });
        }
    }
    static void OnStart(void *user, int) { static_cast<Recorder *>(user)->Note("start"); }
    static void OnStop(void *user, int) { static_cast<Recorder *>(user)->Note("stop"); }

    void Note(const std::string &event)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_events.push_back(event);
        m_changed.notify_all();
    }
    bool WaitBlocked()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        // Returns false when the time runs out, so the caller's ASSERT reports the hang.
        return m_changed.wait_for(lock, kPatience, [this] { return m_blocked; });
    }
    void Release()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_released = true;
        m_changed.notify_all();
    }
    // Waits for at least this many events, because the worker may already be further on.
    bool WaitFor(size_t count)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, kPatience, [&] { return m_events.size() >= count; });
    }
    // Hands out a copy made under the lock, as the worker may still be adding events.
    std::vector<std::string> Events()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_events;
    }

private:
    // Guards all the fields below; the worker and the test both touch them.
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<std::string> m_events;
    bool m_blocked = false;
    bool m_released = false;
};

void start(AeMsgThread &thread, Recorder &recorder)
{
    thread.Start("Test Worker", &recorder, &Recorder::Handle, &Recorder::OnStart, &Recorder::OnStop,
                 0);
}

} // namespace

TEST(AeMsgThread, HandlesMessagesInOrderBetweenStartAndStop)
{
    // Declared before the thread so that it is destroyed after it: the worker keeps a bare pointer
    // to the recorder.
    Recorder recorder;
    AeMsgThread thread(0);
    start(thread, recorder);
    for (const char *text : { "a", "b", "c", "d", "e" }) {
        thread.PostMsg(message(text));
    }
    // "start" and five messages. Without this wait Stop could discard messages still in the queue.
    ASSERT_TRUE(recorder.WaitFor(6));
    thread.Stop();
    EXPECT_EQ(recorder.Events(),
              std::vector<std::string>({ "start", "a", "b", "c", "d", "e", "stop" }));
}

TEST(AeMsgThread, BoundedQueueReplacesTheNewestQueuedMessage)
{
    const struct
    {
        int limit;
        std::vector<std::string> handled;
    } rows[] = {
        { 1, { "block", "C" } }, // A and B were each replaced by the next
        { 2, { "block", "A", "C" } }, // B, the newest when C came, was replaced
        { 0, { "block", "A", "B", "C" } }, // unbounded
        { -1, {} }, // takes nothing
    };
    for (const auto &row : rows) {
        Recorder recorder;
        AeMsgThread thread(row.limit);
        start(thread, recorder);
        thread.PostMsg(message("block"));
        // Once the handler holds "block", it is out of the queue and A, B and C meet an empty one;
        // otherwise A could replace "block" at limit 1. At limit -1 the message is not taken, so
        // there is nothing to wait for.
        const bool blocked = row.limit >= 0 ? recorder.WaitBlocked() : true;
        ASSERT_TRUE(blocked) << "limit " << row.limit;
        for (const char *text : { "A", "B", "C" }) {
            thread.PostMsg(message(text));
        }
        recorder.Release();
        // One more than the handled messages, for "start".
        ASSERT_TRUE(recorder.WaitFor(row.handled.size() + 1)) << "limit " << row.limit;
        thread.Stop();
        std::vector<std::string> handled = recorder.Events();
        handled.erase(handled.begin()); // "start"
        handled.pop_back(); // "stop"
        EXPECT_EQ(handled, row.handled) << "limit " << row.limit;
    }
}

TEST(AeMsgThread, StopDiscardsPendingMessagesButRunsOnStop)
{
    Recorder recorder;
    AeMsgThread thread(0);
    start(thread, recorder);
    thread.PostMsg(message("block"));
    ASSERT_TRUE(recorder.WaitBlocked());
    for (int i = 0; i < 10; ++i) {
        thread.PostMsg(message("pending " + std::to_string(i)));
    }
    // Stop waits for the worker, which is held until Release, so calling it on this thread would
    // hang the test.
    std::thread stopper([&thread] { thread.Stop(); });
    // The quit message joins the ten pending ones at the front of the queue.
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    // Polled, since the queue gives no signal when the quit message arrives. Releasing earlier
    // would let the worker handle pending messages before the quit is there.
    while (thread.QueuedCount() != 11 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(thread.QueuedCount(), 11u);
    recorder.Release();
    stopper.join();
    EXPECT_EQ(recorder.Events(), std::vector<std::string>({ "start", "block", "stop" }));
    EXPECT_FALSE(thread.IsStarted());
    EXPECT_EQ(thread.QueuedCount(), 0u);
}

TEST(AeMsgThread, QuitIsQueuedEvenWhenTheQueueIsFull)
{
    Recorder recorder;
    AeMsgThread thread(1);
    start(thread, recorder);
    thread.PostMsg(message("block"));
    ASSERT_TRUE(recorder.WaitBlocked());
    thread.PostMsg(message("A"));
    thread.PostMsg(message("quit", Thread_Msg::MSG_QUIT));
    // A fills the queue of one and the quit message is added beside it without replacing it.
    // Posted this way it goes behind A, so A is still handled.
    EXPECT_EQ(thread.QueuedCount(), 2u);
    recorder.Release();
    ASSERT_TRUE(recorder.WaitFor(4)); // start, block, A, stop
    // The worker has already ended by the posted message; Stop must not add a second "stop".
    thread.Stop();
    EXPECT_EQ(recorder.Events(), std::vector<std::string>({ "start", "block", "A", "stop" }));
}

TEST(AeMsgThread, NothingHappensBeforeStartAndItCanStartAgain)
{
    Recorder recorder;
    AeMsgThread thread(0);
    // Posted before Start, so it is dropped: "early" must not turn up in the events.
    thread.PostMsg(message("early"));
    thread.Stop();
    EXPECT_EQ(thread.QueuedCount(), 0u);
    EXPECT_FALSE(thread.IsStarted());

    start(thread, recorder);
    start(thread, recorder); // a second Start changes nothing
    // A null message is ignored and never reaches the handler, which would read its text.
    thread.PostMsg(nullptr);
    thread.PostMsg(message("first run"));
    ASSERT_TRUE(recorder.WaitFor(2));
    thread.Stop();
    start(thread, recorder);
    thread.PostMsg(message("second run"));
    // The recorder is kept across both runs: three events from the first, then "start" and "second
    // run".
    ASSERT_TRUE(recorder.WaitFor(5));
    thread.Stop();
    EXPECT_EQ(
        recorder.Events(),
        std::vector<std::string>({ "start", "first run", "stop", "start", "second run", "stop" }));
}

TEST(AeThreadFunctions, NameIsCutAndResultIsKept)
{
    AeThreadRecord record;
    int argument = 41;
    ASSERT_NE(startThread(
                  &record, [](void *arg) { return *static_cast<int *>(arg) + 1; }, &argument,
                  "a-forty-character-long-thread-name-here!"),
              nullptr);
    int result = 0;
    // The function's result, 41 + 1, comes back both as the return value and through the pointer.
    EXPECT_EQ(joinThread(&record, &result), 42);
    EXPECT_EQ(result, 42);
    // The 40 characters are cut to the first 31, which with the closing zero take 32 bytes.
    EXPECT_STREQ(record.name, "a-forty-character-long-thread-n");
    EXPECT_EQ(joinThread(nullptr, nullptr), 0);
}
