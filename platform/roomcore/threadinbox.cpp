#include "threadinbox.h"

#include <QMetaObject>
#include <QPointer>

#include <vector>

ThreadInbox::ThreadInbox(QObject *parent)
    : QObject(parent)
{ }

void ThreadInbox::post(std::function<void()> call)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_calls.push_back(std::move(call));
    if (m_scheduled)
        return;
    m_scheduled = true;
    QMetaObject::invokeMethod(this, &ThreadInbox::drain, Qt::QueuedConnection);
}

size_t ThreadInbox::waiting() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_calls.size();
}

void ThreadInbox::drain()
{
    // A call may end the owner, and this inbox with it: the rest is then dropped.
    const QPointer<ThreadInbox> alive(this);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_scheduled = false;
    }
    for (int i = 0; i < kBatch; ++i) {
        std::function<void()> call;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_calls.empty())
                return;
            call = std::move(m_calls.front());
            m_calls.pop_front();
            // What remains has its turn queued before this call runs: after this batch,
            // behind what the loop has queued meanwhile, or within a loop this call runs
            // itself (a dialog's), as one event per call would have it.
            if (!m_calls.empty() && !m_scheduled) {
                m_scheduled = true;
                QMetaObject::invokeMethod(this, &ThreadInbox::drain, Qt::QueuedConnection);
            }
        }
        call();
        if (!alive)
            return;
    }
}
