#pragma once

#include <QThread>
#include <QtGlobal>

#include <cstdlib>

#ifdef Q_OS_LINUX
#include <sched.h>
#endif

// How long a test that drives whole programs waits for what it expects to show.  Its waits
// are set for a machine of eight cores; the same programs on fewer cores take longer to
// show the same thing, so the waits grow with the cores missing (up to four times).  The
// programs of a sanitizer build run several times slower than those of a normal one: their
// waits are twice as long again.  A wait ends as soon as its condition holds: only a
// failing wait takes longer.
// TARVIN_TEST_PATIENCE (a factor of at least 1) overrides.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr double kSanitizerSlowness = 2.0;
#else
constexpr double kSanitizerSlowness = 1.0;
#endif

inline int patientMs(int timeoutMs)
{
    static const double factor = [] {
        if (const char *set = std::getenv("TARVIN_TEST_PATIENCE")) {
            const double value = std::atof(set);
            if (value >= 1.0)
                return qMin(value, 10.0);
        }
        int cores = QThread::idealThreadCount();
#ifdef Q_OS_LINUX
        // The cores this process may run on (a CI runner or taskset may give it fewer).
        cpu_set_t allowed;
        if (sched_getaffinity(0, sizeof(allowed), &allowed) == 0)
            cores = CPU_COUNT(&allowed);
#endif
        cores = qMax(1, cores);
        return qBound(1.0, 8.0 / cores, 4.0) * kSanitizerSlowness;
    }();
    return int(timeoutMs * factor);
}
