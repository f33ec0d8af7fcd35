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
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const size_t count = std::min(m_calls.size(), size_t(kBatch));
        batch.reserve(count);
        for (size_t i = 0; i < count; ++i) {
            batch.push_back(std::move(m_calls.front()));
            m_calls.pop_front();
        }
        // The rest waits behind whatever else the loop has queued meanwhile.
        if (m_calls.empty())
            m_scheduled = false;
        else
            QMetaObject::invokeMethod(this, &ThreadInbox::drain, Qt::QueuedConnection);
    }
    // A call may end the owner, and this inbox with it: the rest of the batch is dropped.
    const QPointer<ThreadInbox> alive(this);
    for (const std::function<void()> &call : batch) {
        if (!alive)
            return;
        call();
    }
}
