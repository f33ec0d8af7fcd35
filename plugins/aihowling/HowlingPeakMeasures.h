// The classical measures of acoustic howling on the power spectrum of each 40 ms frame:
// how far the strongest peak stands above the whole spectrum, above its own harmonics and
// above its near neighbours, and how steadily it has held its frequency and its level over
// the last few frames.  A feedback tone is loud, alone in its neighbourhood, without the
// harmonics of a voice or an instrument, at one frequency, and its level holds or grows from
// frame to frame where a voice's and an instrument's notes fall away.
#pragma once

#include <array>

namespace qv_aihowling {

// One frame's measures, in this order (the network reads them so).
enum HowlingMeasure {
    HowlingPeakLevelDb, // the peak's power against a full-scale sine
    HowlingPeakToAverageDb, // the peak over the mean of the searched bins
    HowlingPeakToHarmonicDb, // the peak over the strongest of its half, 3/2 and double
    HowlingPeakToNeighbourDb, // the peak over the mean of the bins 4 to 8 either side
    HowlingFrequencyWanderBins, // how far the peak's bin moved over the last frames
    HowlingLevelFallDb, // the largest fall of the peak's level from frame to frame over them
    HowlingMeasureCount
};

using HowlingMeasures = std::array<float, HowlingMeasureCount>;

class HowlingPeakMeasures
{
public:
    // The frames over which steadiness is judged (this one and the ones before: 200 ms).
    static constexpr int kSteadyFrames = 5;
    // Wander given while fewer frames than kSteadyFrames have been seen.
    static constexpr float kUnknownWander = 99.0f;
    // Peaks are looked for from about 100 Hz to 7.5 kHz.
    static constexpr int kLowestBin = 13;
    static constexpr int kHighestBin = 960;

    // Measures one frame's 1025-bin power spectrum (of the 2048-point FFT of the frame as
    // the feature extractor windows it) and remembers its peak for the frames to come.
    HowlingMeasures measure(const float *power);

private:
    struct Peak
    {
        int bin = 0;
        float levelDb = 0.0f;
    };
    std::array<Peak, kSteadyFrames> m_recent {}; // oldest first
    int m_seen = 0;
};

} // namespace qv_aihowling
