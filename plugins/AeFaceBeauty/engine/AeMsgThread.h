// A worker thread with a queue of shared messages.  A positive limit bounds the queue:
// when full, a new message replaces the newest queued one (stale work makes way for
// fresh); a negative limit takes no messages at all; 0 never bounds.
// Stop puts a quit message in front, so pending messages are discarded.
#pragma once

#include "engine/AeThread.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>

namespace AE_TL {

struct Thread_Msg
{
    static constexpr int32_t MSG_QUIT = 1;

    int32_t type = 0;
    int64_t value = 0;
    std::string text;
};

using AeThreadMsgPtr = std::shared_ptr<Thread_Msg>;
using AeMsgHandler = void (*)(void *userData, int reserved, AeThreadMsgPtr message);
using AeMsgThreadHook = void (*)(void *userData, int reserved);

class AeMsgThread
{
public:
    explicit AeMsgThread(int limit);
    ~AeMsgThread();
    AeMsgThread(const AeMsgThread &) = delete;
    AeMsgThread &operator=(const AeMsgThread &) = delete;

    // Starts the worker; nothing when already started.  onStart and onStop may be null.
    void Start(const char *name, void *userData, AeMsgHandler handler, AeMsgThreadHook onStart,
               AeMsgThreadHook onStop, uint8_t flag);
    // Queues the message by the limit's rule; nothing before Start or for null.
    void PostMsg(AeThreadMsgPtr message);
    // Ends the worker after the message it is handling; pending messages are discarded.
    void Stop();

    bool IsStarted() const;
    size_t QueuedCount() const;
    const AeThreadRecord &Record() const { return m_thread; }

private:
    static int ThreadProc(void *argument);

    uint8_t m_flag = 0;
    int m_limit = 0;
    AeThreadRecord m_thread;
    bool m_started = false;
    AeMsgHandler m_handler = nullptr;
    AeMsgThreadHook m_onStart = nullptr;
    AeMsgThreadHook m_onStop = nullptr;
    void *m_userData = nullptr;
    mutable std::mutex m_mutex;
    std::condition_variable m_condition;
    std::mutex m_controlMutex;
    std::deque<AeThreadMsgPtr> m_queue;
};

} // namespace AE_TL
