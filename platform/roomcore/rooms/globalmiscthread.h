#pragma once

#include "roomcore/roomcore_global.h"

#include <QMutex>
#include <QWaitCondition>

#include <deque>
#include <functional>

class QThread;

// Roomcore's background worker: one thread that runs posted tasks one after another,
// in the order posted.
class ROOMCORE_EXPORT GlobalMiscThread
{
public:
    using Task = std::function<void()>;

    static GlobalMiscThread *instance();

    void postTask(Task task);
    // Drops the tasks not started yet and waits for the running one; new tasks may be
    // posted afterwards.
    void stopAllTask();

    ~GlobalMiscThread();

private:
    GlobalMiscThread();
    void run();

    QMutex m_mutex;
    QWaitCondition m_wake;
    QWaitCondition m_idle;
    std::deque<Task> m_tasks;
    bool m_running = false; // a task is running
    bool m_quit = false;
    QThread *m_thread = nullptr;
};
