/*
 * Keeps one sample list per program, where a sample's index is its minute, and works the growth
 * out afresh from these lists on every query.
 */
#include "soakminutes.h"

namespace {

double mib(qint64 kib)
{
    return double(kib) / 1024.0;
}

qint64 kibOf(const ProcessMemory &memory, SoakMinutes::Figure figure)
{
    return figure == SoakMinutes::Figure::Pss ? memory.pssKiB : memory.anonKiB;
}

} // namespace

void SoakMinutes::append(const ProcessMemory &teacher, const ProcessMemory &student)
{
    m_teacher.append(teacher);
    m_student.append(student);
}

SoakMinutes::Growth SoakMinutes::growth(Who who, Figure figure) const
{
    const QVector<ProcessMemory> &samples = who == Who::Teacher ? m_teacher : m_student;
    Growth growth;
    // Minute 0 is left out, so three samples give the two points a slope needs.
    if (samples.size() < 3)
        return growth;
    qint64 lowestKiB = kibOf(samples.at(1), figure);
    double n = 0, sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (int minute = 1; minute < samples.size(); ++minute) {
        lowestKiB = qMin(lowestKiB, kibOf(samples.at(minute), figure));
        const double y = mib(kibOf(samples.at(minute), figure));
        n += 1;
        sx += minute;
        sy += y;
        sxx += double(minute) * minute;
        sxy += minute * y;
    }
    // Never negative, as the last sample also counts for the lowest. With 10, 8 and 9 MiB at
    // minutes 1 to 3 the total is 1 while the slope is -0.5.
    growth.totalMiB = mib(kibOf(samples.last(), figure) - lowestKiB);
    const double d = n * sxx - sx * sx;
    growth.perMinuteMiB = d > 0 ? (n * sxy - sx * sy) / d : 0.0;
    return growth;
}

bool SoakMinutes::goalMet() const
{
    // Also true before minute 2 is sampled, both totals being zero.
    return growth(Who::Student, Figure::Anonymous).totalMiB < kGoalMiB
        && growth(Who::Teacher, Figure::Anonymous).totalMiB < kGoalMiB;
}
