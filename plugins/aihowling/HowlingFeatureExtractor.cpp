/*
 * Collects four blocks into 640 new samples, joins them to the previous 640, and turns the
 * windowed frame into a power spectrum. That spectrum yields both a row of normalised band
 * energies and a row of howling measures, added to two histories that shift in step. After 32 new
 * rows the ready flag goes up and stays up until the caller clears it.
 */
#include "HowlingFeatureExtractor.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace qv_aihowling {

namespace {

constexpr int kWindowStart = 384;
constexpr int kWindowLength = 1280;
constexpr int kVectorSamples = kHowlingBlockSamples * kHowlingBlocksPerVector;

} // namespace

// The window spans positions 384 to 1663, centred in the 2048. It peaks at 1 where n = 640,
// position 1024, just where the current samples begin.
float howlingWindow(int position)
{
    const int n = position - kWindowStart;
    if (n < 0 || n >= kWindowLength)
        return 0.0f;
    const double pi = std::acos(-1.0);
    return float(0.5 - 0.5 * std::cos(2.0 * pi * n / kWindowLength));
}

void bandEnergiesDb(const float *power, float *bandsDb)
{
    for (int m = 0; m < kHowlingBands; ++m) {
        const float *weights = kHowlingBandWeights + kHowlingBandWeightOffsets[m];
        double energy = 0.0;
        // Band m ends at edge m + 2, so it shares the bins from edge m + 1 onward with band m + 1.
        for (int k = kHowlingBandEdges[m]; k < kHowlingBandEdges[m + 2]; ++k)
            energy += double(power[k]) * weights[k - kHowlingBandEdges[m]];
        // Zero energy has no logarithm and takes the floor directly. Energies below 0.001, which
        // is -30 dB, are raised to it afterwards.
        const double db = energy > 0.0 ? 10.0 * std::log10(energy) : double(kHowlingFloorDb);
        bandsDb[m] = std::max(float(db), kHowlingFloorDb);
    }
}

void normaliseBands(const float *bandsDb, float *features)
{
    for (int m = 0; m < kHowlingBands; ++m)
        features[m] = (bandsDb[m] - kHowlingMeans[m]) / kHowlingDeviations[m];
}

// The transform takes the power of two, 2^11 = 2048. It must be declared before m_spectrum and
// m_power, which ask it for their size.
HowlingFeatureExtractor::HowlingFeatureExtractor()
    : m_window(kHowlingFrameLength)
    , m_frame(kHowlingFrameLength, 0.0f)
    , m_fft(11)
    , m_spectrum(m_fft.complexLength())
    , m_power(m_fft.complexLength())
    , m_history(size_t(kHowlingHistoryRows) * kHowlingBands, 0.0f)
    , m_measureHistory(size_t(kHowlingHistoryRows) * HowlingMeasureCount, 0.0f)
{
    for (int i = 0; i < kHowlingFrameLength; ++i)
        m_window[size_t(i)] = howlingWindow(i);
}

void HowlingFeatureExtractor::process(const int16_t *samples)
{
    float *block = m_current.data() + m_block * kHowlingBlockSamples;
    // Scales to -1 up to just below 1: 16384 becomes 0.5.
    for (int i = 0; i < kHowlingBlockSamples; ++i)
        block[i] = samples[i] / 32768.0f;
    if (++m_block < kHowlingBlocksPerVector)
        return;
    addVector();
    // Must follow addVector, which still needs the older half. Frames thus overlap by 640 samples,
    // and the first one has silence as its older half.
    m_previous = m_current;
    m_block = 0;
    if (++m_vectors == kHowlingHistoryRows) {
        m_ready = true;
        m_vectors = 0;
    }
}

void HowlingFeatureExtractor::addVector()
{
    // The previous 640 samples at 384, the current ones at 1024; the window is zero
    // everywhere else.
    std::fill(m_frame.begin(), m_frame.end(), 0.0f);
    std::copy(m_previous.begin(), m_previous.end(), m_frame.begin() + kWindowStart);
    std::copy(m_current.begin(), m_current.end(), m_frame.begin() + kWindowStart + kVectorSamples);
    for (int i = 0; i < kHowlingFrameLength; ++i)
        m_frame[size_t(i)] *= m_window[size_t(i)];
    m_fft.forward(m_frame.data(), m_spectrum.data());
    // std::norm gives the squared magnitude, hence the factor 10 and not 20 in the decibels.
    for (size_t k = 0; k < m_spectrum.size(); ++k)
        m_power[k] = std::norm(m_spectrum[k]);

    // Drops the oldest row and frees the last, at offset 31 * 60 = 1860. The ranges overlap, so
    // memcpy would not do.
    std::memmove(m_history.data(), m_history.data() + kHowlingBands,
                 sizeof(float) * kHowlingBands * (kHowlingHistoryRows - 1));
    bandEnergiesDb(m_power.data(), m_bandsDb.data());
    normaliseBands(m_bandsDb.data(), m_history.data() + kHowlingBands * (kHowlingHistoryRows - 1));

    std::memmove(m_measureHistory.data(), m_measureHistory.data() + HowlingMeasureCount,
                 sizeof(float) * HowlingMeasureCount * (kHowlingHistoryRows - 1));
    const HowlingMeasures measures = m_measurer.measure(m_power.data());
    std::copy(measures.begin(), measures.end(),
              m_measureHistory.data() + HowlingMeasureCount * (kHowlingHistoryRows - 1));
}

} // namespace qv_aihowling
