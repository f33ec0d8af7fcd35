#pragma once

#include "roomcore/roomcore_global.h"
#include "roomcore/roommanagerbase.h"

#include <QByteArray>
#include <QPointer>

class QTimer;

// Whole-machine processor load, sampled from /proc/stat.
class ROOMCORE_EXPORT CPUMonitor : public RoomManagerBase
{
    Q_OBJECT
public:
    struct Sample
    {
        quint64 busy = 0;
        quint64 total = 0;
    };

    static CPUMonitor *instance();

    // Starts sampling once per interval; calling it again does nothing.
    void initialize();
    // Load between the last two samples, 0..100; 0 before two samples exist.
    int cpuUsagePercentage() const { return m_usagePercent; }
    void setIntervalMs(int intervalMs);
    // Takes a sample now (the timer calls it).
    void sample();

    // Reads the first "cpu" line of /proc/stat text; false when it is not there.
    static bool parseStat(const QByteArray &statText, Sample *sample);
    // Load between two samples, 0..100.
    static int usagePercent(const Sample &previous, const Sample &current);

    void resetState() override;

private:
    CPUMonitor();

    QPointer<QTimer> m_timer;
    int m_intervalMs = 2000;
    bool m_havePrevious = false;
    Sample m_previous;
    int m_usagePercent = 0;
};
