/*
 * Keeps a ring of spectrum frames, hands readers an unrolled copy of part of it, and reduces one
 * frame of magnitudes to a few bands. Buffers are allocated by Prepare on the first history read,
 * and the copying and clearing run under the store's lock. Readers hold a version pair that tells
 * GetHistory whether they already have the current data. The band reduction is a free function
 * that works purely on the caller's arrays.
 */
#include "engine/AeFrequencyBands.h"

#include "engine/AeMutexLock.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace AE_TL {

// The curve is near 1.0 at 1000 Hz. At 0 Hz the formula gives 0, and the floor lifts it to 0.85.
float spectrumAWeight(float frequencyHz)
{
    const double f2 = static_cast<double>(frequencyHz) * frequencyHz;
    const double c1 = 20.598997 * 20.598997;
    const double c2 = 107.65265 * 107.65265;
    const double c3 = 737.86224 * 737.86224;
    const double c4 = 12194.217 * 12194.217;
    const double weight
        = 1.2589 * c4 * f2 * f2 / ((f2 + c1) * std::sqrt((f2 + c2) * (f2 + c3)) * (f2 + c4));
    return static_cast<float>(std::max(0.85, weight));
}

AeSpectrum::AeSpectrum()
    : m_fftLock(AeMutexKind::Recursive, "FFTMutex")
{ }

void AeSpectrum::Prepare()
{
    if (m_prepared) {
        return;
    }
    constexpr double kPi = 3.14159265358979323846;
    m_window.resize(kFrames);
    for (int k = 0; k < kFrames; ++k) {
        // Folds the 1/32768 scale into the Hann window, so one multiplication does both. The ends,
        // k = 0 and k = 1023, come out as 0.
        const double hann = 0.5 - 0.5 * std::cos(2.0 * kPi * k / (kFrames - 1));
        m_window[static_cast<size_t>(k)] = static_cast<float>(hann / 32768.0);
    }
    m_weights.resize(kBins);
    for (int i = 0; i < kBins; ++i) {
        m_weights[static_cast<size_t>(i)] = spectrumAWeight(i * kBinHz);
    }
    m_fftWork.assign(2 * kFrames, 0.0f);
    m_workReal.assign(kBins, 0.0f);
    m_workImag.assign(kBins, 0.0f);
    m_levels.assign(static_cast<size_t>(kFrames) * kBins, 0);
    m_magnitudes.assign(static_cast<size_t>(kFrames) * kBins, 0.0f);
    m_ringPosition = 0;
    m_latestTime = 0.0f;
    m_prepared = true;
}

// Each non-null output needs room for 512 x 512 entries. Either may be null to skip it; a null
// version returns false.
bool AeSpectrum::GetHistory(int version[2], uint8_t *levels, float *magnitudes, float playSeconds)
{
    if (version == nullptr) {
        return false;
    }
    if (version[0] == m_version[0] && version[1] == m_version[1]) {
        return false;
    }
    AeMutexLock guard(&m_fftLock);
    Prepare();
    int start = m_ringPosition;
    if (playSeconds >= 0.0f && m_latestTime - playSeconds > 0.0f) {
        // Counts whole frames onward from the ring position. With the latest time at 1.0 s and
        // playback at 0.5 s, 0.5 / 0.02322 gives 21 frames; the remainder then wraps the start
        // within 1024.
        start += static_cast<int>(std::floor((m_latestTime - playSeconds) / kFrameSeconds));
        start %= kFrames;
    }
    for (int frame = 0; frame < kBins; ++frame) {
        const size_t source = static_cast<size_t>((start + frame) % kFrames) * kBins;
        const size_t target = static_cast<size_t>(frame) * kBins;
        if (levels != nullptr) {
            std::memcpy(levels + target, m_levels.data() + source, kBins);
        }
        if (magnitudes != nullptr) {
            std::memcpy(magnitudes + target, m_magnitudes.data() + source, kBins * sizeof(float));
        }
    }
    version[0] = m_version[0];
    version[1] = m_version[1];
    return true;
}

void AeSpectrum::Clear()
{
    AeMutexLock guard(&m_fftLock);
    if (!m_prepared) {
        return;
    }
    std::fill(m_levels.begin(), m_levels.end(), 0);
    std::fill(m_magnitudes.begin(), m_magnitudes.end(), 0.0f);
    std::fill(m_fftWork.begin(), m_fftWork.end(), 0.0f);
    std::fill(m_workReal.begin(), m_workReal.end(), 0.0f);
    std::fill(m_workImag.begin(), m_workImag.end(), 0.0f);
    m_ringPosition = 0;
    m_latestTime = 0.0f;
}

void spectrumBands(float *bands, const float *magnitudes, int bandCount, float lowHz, float highHz)
{
    if (bands == nullptr || magnitudes == nullptr || bandCount < 1) {
        return;
    }
    std::fill(bands, bands + bandCount, 0.0f);
    const double base = static_cast<double>(lowHz) + 800.0;
    // Written as negated comparisons so that NaN is rejected too; the bands then stay zero.
    if (!(base > 0.0) || !(highHz > 0.0f)) {
        return;
    }
    // For lowHz 0, highHz 3200 and two bands, base is 800, the ratio is 2 and the edges are 0 and
    // 800 Hz. Band 0 takes bin 0, and band 1 takes bins 1 to 18, the last at about 775 Hz.
    const double ratio = std::pow(static_cast<double>(highHz) / base, 1.0 / bandCount);
    std::vector<double> edges(static_cast<size_t>(bandCount));
    for (int k = 0; k < bandCount; ++k) {
        edges[static_cast<size_t>(k)] = base * std::pow(ratio, k) - 800.0;
    }
    int band = 0;
    int bin = 0;
    float largest = 0.0f;
    bool bandHasBin = false;
    float lastBandValue = 0.0f;
    while (bin < AeSpectrum::kBins && band < bandCount) {
        const double binHz = bin * static_cast<double>(AeSpectrum::kBinHz);
        // Each pass advances either the bin or the band, so the loop ends. A bin past the edge
        // closes the band and is tested again against the next one.
        if (edges[static_cast<size_t>(band)] >= binHz) {
            largest = bandHasBin ? std::max(largest, magnitudes[bin]) : magnitudes[bin];
            bandHasBin = true;
            ++bin;
            continue;
        }
        // Narrow bands can fall between two bins. Such a band repeats the last value found, or 0
        // if no band has had a bin yet.
        bands[band] = bandHasBin ? largest : lastBandValue;
        if (bandHasBin) {
            lastBandValue = largest;
        }
        bandHasBin = false;
        ++band;
    }
    // A band still open when the bins run out keeps what it gathered.
    if (band < bandCount && bandHasBin) {
        bands[band] = largest;
    }
}

} // namespace AE_TL
