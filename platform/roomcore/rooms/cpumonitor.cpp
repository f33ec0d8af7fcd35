/*
 * Turns the running counters of /proc/stat into a load percentage. A timer calls sample(), which
 * parses the counters with parseStat and compares them with the previous sample in usagePercent. A
 * failed read or parse leaves the last percentage and sample as they were.
 */
#include "cpumonitor.h"

#include <QFile>
#include <QList>
#include <QTimer>

CPUMonitor *CPUMonitor::instance()
{
    static CPUMonitor monitor;
    return &monitor;
}

CPUMonitor::CPUMonitor() = default;

void CPUMonitor::initialize()
{
    journal("initialize");
    if (m_timer)
        return;
    m_timer = new QTimer(this);
    m_timer->setInterval(m_intervalMs);
    connect(m_timer, &QTimer::timeout, this, &CPUMonitor::sample);
    // Taken at once as the baseline, so the first tick can already give a load.
    sample();
    m_timer->start();
}

void CPUMonitor::setIntervalMs(int intervalMs)
{
    m_intervalMs = qMax(10, intervalMs);
    if (m_timer)
        m_timer->setInterval(m_intervalMs);
}

void CPUMonitor::sample()
{
    QFile file(QStringLiteral("/proc/stat"));
    Sample current;
    if (!file.open(QIODevice::ReadOnly) || !parseStat(file.read(4096), &current))
        return;
    if (m_havePrevious)
        m_usagePercent = usagePercent(m_previous, current);
    m_previous = current;
    m_havePrevious = true;
}

bool CPUMonitor::parseStat(const QByteArray &statText, Sample *sample)
{
    const int end = statText.indexOf('\n');
    const QByteArray line = end < 0 ? statText : statText.left(end);
    const QList<QByteArray> fields = line.simplified().split(' ');
    // cpu user nice system idle iowait irq softirq steal ...
    if (fields.size() < 5 || fields.first() != "cpu")
        return false;
    quint64 values[8] = {};
    // Stops after steal, because Linux already counts guest time within user; columns that are
    // absent stay 0.
    for (int i = 0; i < 8 && i + 1 < fields.size(); ++i) {
        bool ok = false;
        values[i] = fields.at(i + 1).toULongLong(&ok);
        if (!ok)
            return false;
    }
    const quint64 idle = values[3] + values[4];
    quint64 total = 0;
    for (quint64 value : values)
        total += value;
    sample->total = total;
    sample->busy = total - idle;
    return true;
}

int CPUMonitor::usagePercent(const Sample &previous, const Sample &current)
{
    // Equal totals would divide by zero, and a counter that went backwards would wrap the unsigned
    // subtraction.
    if (current.total <= previous.total || current.busy < previous.busy)
        return 0;
    const quint64 total = current.total - previous.total;
    // Busy can grow by more than the total when idle falls: busy +12 and idle -2 give total +10,
    // capped to 100 percent.
    const quint64 busy = qMin(current.busy - previous.busy, total);
    return int((busy * 100 + total / 2) / total);
}

void CPUMonitor::resetState()
{
    // The QPointer becomes null here, so initialize() can start sampling again.
    delete m_timer;
    m_intervalMs = 2000;
    m_havePrevious = false;
    m_previous = Sample();
    m_usagePercent = 0;
}
