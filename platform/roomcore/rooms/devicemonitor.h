#pragma once

#include "roomcore/roomcore_global.h"
#include "roomcore/rtctypes.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <QVector>

// Watches the network grades and the processor load of a student's class and warns once
// when they stay poor, so the client can offer focus mode.
//
// The rule, applied only between start() and stop():
//   - network: `badGrades` bad grades (rtc::NetworkStateBad) within `windowMs`, or
//   - load: `cpuSamples` load samples in a row at or above `cpuThreshold` percent; the
//     monitor samples CPUMonitor every `cpuSampleMs` itself (0: it takes only the samples
//     handed to addCpuSample).
// A warning clears what was counted, and for `quietMs` afterwards no other one is given,
// so a long poor spell brings one warning, not one a second.  stop() forgets everything.
class ROOMCORE_EXPORT DeviceMonitor : public QObject
{
    Q_OBJECT
public:
    struct Rule
    {
        int windowMs = 60000;
        int badGrades = 3;
        int cpuSampleMs = 5000;
        int cpuThreshold = 90;
        int cpuSamples = 6;
        int quietMs = 300000;
    };

    DeviceMonitor();
    explicit DeviceMonitor(const Rule &rule);
    ~DeviceMonitor() override;

    void start();
    void stop();
    bool isStarted() const { return m_started; }

    // Every network grade the client shows, as it comes.
    void setCurrentNetworkStatus(rtc::NetworkState state);
    // One processor load sample in percent.
    void addCpuSample(int percent);

    Rule rule() const { return m_rule; }

signals:
    void sigShowWarning();

private:
    void sampleCpu();
    void dropOldGrades();
    void warn();
    bool isQuiet() const;

    Rule m_rule;
    bool m_started = false;
    QElapsedTimer m_clock;
    QVector<qint64> m_badGradeTimes; // on m_clock
    int m_highCpuRun = 0;
    qint64 m_lastWarning = -1; // on m_clock, -1 before any
    QTimer m_cpuTimer;
};
