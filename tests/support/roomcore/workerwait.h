#pragma once

#include "roomcore/globalmiscthread.h"

#include <QSemaphore>

#include <memory>

// Waits until Roomcore's worker thread has run every task posted before the call: the
// worker runs its tasks one at a time in the order posted, so a task posted now runs
// after them.  False when that task did not run within the time given (it was dropped by
// stopAllTask, or an earlier task still runs).
inline bool waitForWorker(int timeoutMs = 30000)
{
    auto ran = std::make_shared<QSemaphore>();
    GlobalMiscThread::instance()->postTask([ran]() { ran->release(); });
    return ran->tryAcquire(1, timeoutMs);
}
