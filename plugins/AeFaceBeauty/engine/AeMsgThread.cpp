/*
 * Runs a handler on a worker thread, fed by a queue that PostMsg fills and ThreadProc empties.
 * m_mutex guards the queue and m_started, and is released while the handler runs, so a handler can
 * post further messages. m_controlMutex makes Start and Stop take turns for their full length,
 * including the join. Stop waits for the worker, so neither the handler nor a hook may call it.
 */
#include "engine/AeMsgThread.h"

namespace AE_TL {

AeMsgThread::AeMsgThread(int limit)
    : m_limit(limit)
{ }

AeMsgThread::~AeMsgThread()
{
    Stop();
    std::lock_guard<std::mutex> guard(m_mutex);
    // Stop returns early when the worker is not started, so this also drops messages accepted
    // during a start that then failed.
    m_queue.clear();
}

void AeMsgThread::Start(const char *name, void *userData, AeMsgHandler handler,
                        AeMsgThreadHook onStart, AeMsgThreadHook onStop, uint8_t flag)
{
    std::lock_guard<std::mutex> control(m_controlMutex);
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        if (m_started) {
            return;
        }
        m_handler = handler;
        m_onStart = onStart;
        m_onStop = onStop;
        m_userData = userData;
        m_flag = flag;
        // Set before the thread exists, so that messages posted from onStart are accepted; undone
        // below if the thread cannot start.
        m_started = true;
    }
    if (startThread(&m_thread, &AeMsgThread::ThreadProc, this, name) == nullptr) {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_started = false;
    }
}

void AeMsgThread::PostMsg(AeThreadMsgPtr message)
{
    if (!message) {
        return;
    }
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        if (!m_started) {
            return;
        }
        // The size is cast to a signed type so that a negative limit compares as smaller than any
        // size. A quit message ignores the limit.
        if (message->type == Thread_Msg::MSG_QUIT || m_limit == 0
            || static_cast<int64_t>(m_queue.size()) < m_limit) {
            m_queue.push_back(std::move(message));
        } else if (m_limit >= 1 && m_queue.back()->type != Thread_Msg::MSG_QUIT) {
            // With limit 2 and A, B queued, posting C leaves A, C. A quit at the back is kept and
            // the new message dropped, as overwriting it would lose the request to end. Testing
            // m_limit first keeps back() away from a queue that may be empty under a negative
            // limit.
            m_queue.back() = std::move(message);
        } else {
            return;
        }
    }
    m_condition.notify_one();
}

void AeMsgThread::Stop()
{
    std::lock_guard<std::mutex> control(m_controlMutex);
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        if (!m_started) {
            return;
        }
        auto quit = std::make_shared<Thread_Msg>();
        quit->type = Thread_Msg::MSG_QUIT;
        // Bypasses PostMsg, which would put the quit behind the pending work.
        m_queue.push_front(std::move(quit));
    }
    m_condition.notify_one();
    joinThread(&m_thread, nullptr);
    // Destroyed before control is released, so a message's destructor may post but must not call
    // Start or Stop.
    std::deque<AeThreadMsgPtr> discarded;
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_started = false;
        discarded.swap(m_queue);
    }
    // Released outside the lock: a message's owner may post again from its destructor.
}

bool AeMsgThread::IsStarted() const
{
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_started;
}

size_t AeMsgThread::QueuedCount() const
{
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_queue.size();
}

int AeMsgThread::ThreadProc(void *argument)
{
    AeMsgThread *self = static_cast<AeMsgThread *>(argument);
    if (self->m_onStart != nullptr) {
        self->m_onStart(self->m_userData, 0);
    }
    for (;;) {
        AeThreadMsgPtr message;
        {
            std::unique_lock<std::mutex> lock(self->m_mutex);
            // The predicate covers spurious wake-ups and messages queued before the worker began
            // to wait.
            self->m_condition.wait(lock, [self] { return !self->m_queue.empty(); });
            message = std::move(self->m_queue.front());
            self->m_queue.pop_front();
        }
        if (message->type == Thread_Msg::MSG_QUIT) {
            break;
        }
        if (self->m_handler != nullptr) {
            self->m_handler(self->m_userData, 0, std::move(message));
        }
    }
    if (self->m_onStop != nullptr) {
        self->m_onStop(self->m_userData, 0);
    }
    return 0;
}

} // namespace AE_TL
