#pragma once

#include <QObject>
#include <QTimer>

// Writes glog's buffered lines to the log files at a fixed interval.  glog flushes its
// buffer only when a new line comes in after its buffering time, so without this the last
// lines before a quiet spell (or before the process is stopped) stay in memory.
class LogFlusher : public QObject
{
    Q_OBJECT
public:
    static constexpr int kDefaultIntervalMs = 2000;

    explicit LogFlusher(int intervalMs = kDefaultIntervalMs, QObject *parent = nullptr);

private:
    void onFlush();

    QTimer m_timer;
};
