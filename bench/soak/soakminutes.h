#pragma once

#include "processmemory.h"

#include <QVector>

// Both programs' memory once a minute through a class (minute 0 as it begins), and what it
// comes to: each program's growth after the first minute (the programs' start-up settles
// in it), from the lowest figure of minute 1 on to the last, and as the slope of the
// least-squares line through the figures from minute 1 on.  Counting from the lowest
// figure keeps a release after minute 1 from hiding growth after it: the student's program
// lets go of about 5.5 MiB of anonymous memory in its second minute.  The goal is judged
// on the anonymous memory, which a leak grows and the machine's other programs leave
// alone; the PSS growth is told beside it.
class SoakMinutes
{
public:
    enum class Who { Teacher, Student };
    enum class Figure { Pss, Anonymous };

    static constexpr double kGoalMiB = 2.0;

    struct Growth
    {
        double totalMiB = 0.0;
        double perMinuteMiB = 0.0;
    };

    void append(const ProcessMemory &teacher, const ProcessMemory &student);
    // Minutes sampled after minute 0.
    int minutes() const { return qMax(0, int(m_teacher.size()) - 1); }

    // Zero until minute 2 is sampled.
    Growth growth(Who who, Figure figure) const;
    // Both programs' anonymous memory grew less than the goal.
    bool goalMet() const;

private:
    QVector<ProcessMemory> m_teacher;
    QVector<ProcessMemory> m_student;
};
