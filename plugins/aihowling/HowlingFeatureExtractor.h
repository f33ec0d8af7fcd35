// Turns 16 kHz mono audio, 160 samples a call, into 60-band log-energy vectors: one every
// 640 samples (40 ms), kept as a history of the last 32, ready every 32 vectors.  Beside
// each vector it keeps the howling measures of the same frame's spectrum.
#pragma once

#include "HowlingData.h"
#include "HowlingPeakMeasures.h"
#include "RealFourier.h"

#include <array>
#include <complex>
#include <cstdint>
#include <vector>

namespace qv_aihowling {

constexpr int kHowlingBlockSamples = 160;
constexpr int kHowlingBlocksPerVector = 4;
constexpr int kHowlingHistoryRows = 32;
constexpr int kHowlingFrameLength = 2048;
constexpr float kHowlingFloorDb = -30.0f;

// w[384 + n] = 0.5 - 0.5 cos(2 pi n / 1280) for n < 1280, zero elsewhere.
float howlingWindow(int position);

// 10 log10 of each band's weighted energy of a 1025-bin power spectrum, raised to -30.
void bandEnergiesDb(const float *power, float *bandsDb);

// (value - mean[m]) / deviation[m] per band.
void normaliseBands(const float *bandsDb, float *features);

class HowlingFeatureExtractor
{
public:
    HowlingFeatureExtractor();

    // 160 samples; after every fourth call one feature vector joins the history.
    void process(const int16_t *samples);

    bool isReady() const { return m_ready; }
    void clearReady() { m_ready = false; }
    // 32 rows of 60, row 0 the oldest.
    const float *history() const { return m_history.data(); }
    // 32 rows of HowlingMeasureCount, row i measured on the frame of feature row i.
    const float *measures() const { return m_measureHistory.data(); }

private:
    void addVector();

    std::array<float, kHowlingBlockSamples * kHowlingBlocksPerVector> m_current {};
    std::array<float, kHowlingBlockSamples * kHowlingBlocksPerVector> m_previous {};
    std::vector<float> m_window;
    std::vector<float> m_frame;
    RealFourier m_fft;
    std::vector<std::complex<float>> m_spectrum;
    std::vector<float> m_power;
    std::array<float, kHowlingBands> m_bandsDb {};
    std::vector<float> m_history;
    HowlingPeakMeasures m_measurer;
    std::vector<float> m_measureHistory;
    int m_block = 0;
    int m_vectors = 0;
    bool m_ready = false;
};

} // namespace qv_aihowling
