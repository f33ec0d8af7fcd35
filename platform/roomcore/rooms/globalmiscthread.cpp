/*
 * Runs queued closures on one thread. Callers change the queue under m_mutex, and run() takes
 * tasks from its front. m_wake tells the worker of new work or of quitting; m_idle tells a waiting
 * stopAllTask that the running task has ended.
 */
#include "globalmiscthread.h"

#include "roomobserver.h"

#include <QDebug>
#include <QMutexLocker>
#include <QThread>

GlobalMiscThread *GlobalMiscThread::instance()
{
    static GlobalMiscThread thread;
    return &thread;
}

GlobalMiscThread::GlobalMiscThread()
{
    m_thread = QThread::create([this]() { run(); });
    m_thread->setObjectName(QStringLiteral("GlobalMiscThread"));
    m_thread->start();
}

GlobalMiscThread::~GlobalMiscThread()
{
    {
        QMutexLocker lock(&m_mutex);
        m_quit = true;
        // Queued tasks are dropped, but a running one is waited for below, since run() looks at
        // m_quit only between tasks.
        m_tasks.clear();
        m_wake.wakeAll();
    }
    m_thread->wait();
    delete m_thread;
}

void GlobalMiscThread::postTask(Task task)
{
    RoomObserver::notifyCall("GlobalMiscThread", "postTask");
    if (!task)
        return;
    QMutexLocker lock(&m_mutex);
    m_tasks.push_back(std::move(task));
    m_wake.wakeOne();
}

void GlobalMiscThread::stopAllTask()
{
    RoomObserver::notifyCall("GlobalMiscThread", "stopAllTask");
    QMutexLocker lock(&m_mutex);
    m_tasks.clear();
    m_idle.wakeAll();
    if (QThread::currentThread() == m_thread)
        return; // called from a task: it cannot wait for itself
    while (m_running)
        m_idle.wait(&m_mutex);
}

void GlobalMiscThread::run()
{
    QMutexLocker lock(&m_mutex);
    for (;;) {
        while (!m_quit && m_tasks.empty())
            m_wake.wait(&m_mutex);
        if (m_quit)
            return;
        Task task = std::move(m_tasks.front());
        m_tasks.pop_front();
        m_running = true;
        // Released while the task runs, because a task may itself call postTask or stopAllTask and
        // the mutex is not recursive.
        lock.unlock();
        try {
            task();
        } catch (...) {
            // A failing task must not take the worker (and every later task) with it.
            qWarning("GlobalMiscThread: a task threw an exception");
        }
        lock.relock();
        m_running = false;
        m_idle.wakeAll();
    }
}
