/*
 * Flushes glog's files from INFO upwards on a timer, which needs a running event loop.
 */
#include "app/Util/logflusher.h"

#include <glog/logging.h>

LogFlusher::LogFlusher(int intervalMs, QObject *parent)
    : QObject(parent)
{
    connect(&m_timer, &QTimer::timeout, this, &LogFlusher::onFlush);
    m_timer.start(intervalMs);
}

void LogFlusher::onFlush()
{
    google::FlushLogFiles(google::GLOG_INFO);
}
