#pragma once

#include "roomcore/roomcore_global.h"

#include <QObject>

#include <deque>
#include <functional>
#include <mutex>

// Calls handed from another thread to the thread this object lives in, run there in the
// order they were handed over, at most kBatch of them at each turn of that thread's event
// loop.  A flood of frames from the network then leaves the program's other work (input,
// painting, timers, its other sockets) a turn between every batch, where one queued event
// per call would hold the loop until every call queued before it had run.
class ROOMCORE_EXPORT ThreadInbox : public QObject
{
    Q_OBJECT
public:
    static constexpr int kBatch = 256;

    explicit ThreadInbox(QObject *parent = nullptr);

    // From any thread.  The call runs on this object's thread; calls still waiting when this
    // object goes are dropped.
    void post(std::function<void()> call);

    // How many calls wait, from any thread.
    size_t waiting() const;

private:
    void drain();

    mutable std::mutex m_mutex;
    std::deque<std::function<void()>> m_calls;
    bool m_scheduled = false;
};
