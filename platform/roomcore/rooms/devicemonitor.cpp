/*
 * Counts bad network grades in a sliding window and high load samples in a row, and warns when
 * either count reaches its limit outside the quiet time. Both paths end in warn(), which resets
 * the two counts together.
 */
#include "devicemonitor.h"

#include "cpumonitor.h"

#include <QDebug>

DeviceMonitor::DeviceMonitor()
    : DeviceMonitor(Rule())
{ }

DeviceMonitor::DeviceMonitor(const Rule &rule)
    : m_rule(rule)
{
    m_clock.start();
    connect(&m_cpuTimer, &QTimer::timeout, this, &DeviceMonitor::sampleCpu);
}

DeviceMonitor::~DeviceMonitor() = default;

void DeviceMonitor::start()
{
    if (m_started)
        return;
    m_started = true;
    if (m_rule.cpuSampleMs > 0) {
        CPUMonitor::instance()->initialize();
        m_cpuTimer.start(m_rule.cpuSampleMs);
    }
}

void DeviceMonitor::stop()
{
    m_started = false;
    m_cpuTimer.stop();
    m_badGradeTimes.clear();
    m_highCpuRun = 0;
    m_lastWarning = -1;
}

void DeviceMonitor::setCurrentNetworkStatus(rtc::NetworkState state)
{
    if (!m_started || state != rtc::NetworkStateBad)
        return;
    m_badGradeTimes.append(m_clock.elapsed());
    dropOldGrades();
    // Counting goes on during the quiet time, so the limit may already be passed when it ends;
    // hence >= and not ==.
    if (m_badGradeTimes.size() >= m_rule.badGrades && !isQuiet())
        warn();
}

void DeviceMonitor::addCpuSample(int percent)
{
    if (!m_started)
        return;
    // One sample below the threshold starts the run again from 0.
    m_highCpuRun = percent >= m_rule.cpuThreshold ? m_highCpuRun + 1 : 0;
    if (m_highCpuRun >= m_rule.cpuSamples && !isQuiet())
        warn();
}

void DeviceMonitor::sampleCpu()
{
    addCpuSample(CPUMonitor::instance()->cpuUsagePercentage());
}

void DeviceMonitor::dropOldGrades()
{
    // With a 60000 ms window, a grade at 61000 drops one from 0 but keeps one from 1000.
    const qint64 oldest = m_clock.elapsed() - m_rule.windowMs;
    while (!m_badGradeTimes.isEmpty() && m_badGradeTimes.first() < oldest)
        m_badGradeTimes.removeFirst();
}

bool DeviceMonitor::isQuiet() const
{
    return m_lastWarning >= 0 && m_clock.elapsed() - m_lastWarning < m_rule.quietMs;
}

void DeviceMonitor::warn()
{
    qInfo() << "device monitor: poor network or load, bad grades" << m_badGradeTimes.size()
            << "high load samples" << m_highCpuRun;
    m_badGradeTimes.clear();
    m_highCpuRun = 0;
    // Set before the signal, so a slot that calls stop() does not have its reset overwritten.
    m_lastWarning = m_clock.elapsed();
    emit sigShowWarning();
}
