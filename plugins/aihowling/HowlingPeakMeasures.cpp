#include "HowlingPeakMeasures.h"

#include "HowlingData.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace qv_aihowling {

namespace {

// The power of a full-scale sine at its bin: the window (a Hann of 1280) sums to 640 and
// the sine's amplitude splits between the two halves of the spectrum: (640 / 2)^2.
constexpr double kFullScalePower = 320.0 * 320.0;
// Keeps the logarithms finite on silence: far below anything a 16-bit signal makes.
constexpr double kTinyPower = 1e-12;

double db(double ratio)
{
    return 10.0 * std::log10(ratio);
}

// The strongest power within two bins of bin (none outside the spectrum).
double strongestNear(const float *power, int bin)
{
    double strongest = 0.0;
    for (int k = std::max(1, bin - 2); k <= std::min(kHowlingFftBins - 1, bin + 2); ++k)
        strongest = std::max(strongest, double(power[k]));
    return strongest;
}

} // namespace

HowlingMeasures HowlingPeakMeasures::measure(const float *power)
{
    int peakBin = kLowestBin;
    double sum = 0.0;
    for (int k = kLowestBin; k <= kHighestBin; ++k) {
        sum += power[k];
        if (power[k] > power[peakBin])
            peakBin = k;
    }
    const double peak = double(power[peakBin]) + kTinyPower;
    const double average = sum / (kHighestBin - kLowestBin + 1) + kTinyPower;

    // Where a voice or an instrument has partials beside the peak, whichever of them the
    // peak is: the octave below and above, and the fifth and fourth either side.
    double harmonic = 0.0;
    for (int bin : { peakBin / 2, peakBin * 3 / 2, peakBin * 2 })
        if (bin < kHowlingFftBins)
            harmonic = std::max(harmonic, strongestNear(power, bin));

    // Beyond the window's main lobe (3.2 bins either side of a pure tone).
    double neighbours = 0.0;
    int neighbourCount = 0;
    for (int offset = 4; offset <= 8; ++offset) {
        for (int bin : { peakBin - offset, peakBin + offset }) {
            if (bin < 1 || bin >= kHowlingFftBins)
                continue;
            neighbours += power[bin];
            ++neighbourCount;
        }
    }
    neighbours /= std::max(1, neighbourCount);

    HowlingMeasures measures {};
    measures[HowlingPeakLevelDb] = float(db(peak / kFullScalePower));
    measures[HowlingPeakToAverageDb] = float(db(peak / average));
    measures[HowlingPeakToHarmonicDb] = float(db(peak / (harmonic + kTinyPower)));
    measures[HowlingPeakToNeighbourDb] = float(db(peak / (neighbours + kTinyPower)));

    std::rotate(m_recent.begin(), m_recent.begin() + 1, m_recent.end());
    m_recent.back() = { peakBin, measures[HowlingPeakLevelDb] };
    m_seen = std::min(m_seen + 1, kSteadyFrames);
    if (m_seen < kSteadyFrames) {
        measures[HowlingFrequencyWanderBins] = kUnknownWander;
        measures[HowlingLevelFallDb] = kUnknownWander;
        return measures;
    }
    int binWander = 0;
    float levelFall = 0.0f;
    for (int i = 0; i < kSteadyFrames; ++i) {
        binWander = std::max(binWander, std::abs(m_recent[size_t(i)].bin - peakBin));
        if (i > 0)
            levelFall = std::max(levelFall,
                                 m_recent[size_t(i - 1)].levelDb - m_recent[size_t(i)].levelDb);
    }
    measures[HowlingFrequencyWanderBins] = float(binWander);
    measures[HowlingLevelFallDb] = levelFall;
    return measures;
}

} // namespace qv_aihowling
