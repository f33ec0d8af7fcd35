// AeSpectrum, the global state's store of the audio spectrum that custom shader effects read: 1024
// frames of 512 bins (1024-sample frames at 44100 Hz) kept as a ring of byte levels and float
// magnitudes. Nothing in the engine feeds it yet, so readers see silence.
#pragma once

#include "engine/AeMutex.h"

#include <cstdint>
#include <vector>

namespace AE_TL {

// A-weighting of IEC 61672 with its +2.0 dB normalisation, floored at 0.85.
float spectrumAWeight(float frequencyHz);

class AeSpectrum
{
public:
    static constexpr int kFrames = 1024;
    static constexpr int kBins = 512;
    static constexpr float kBinHz = 43.066406f;
    static constexpr float kFrameSeconds = 0.023219954f;

    AeSpectrum();

    // Copies the 512 frames from the one that plays at playSeconds (the oldest when
    // playSeconds < 0) when the store changed since version; false when nothing is new.
    bool GetHistory(int version[2], uint8_t *levels, float *magnitudes, float playSeconds);
    void Clear();

private:
    void Prepare();

    int m_version[2] = { -1, -1 };
    AeMutex m_fftLock;
    bool m_prepared = false;
    std::vector<float> m_window;
    std::vector<float> m_weights;
    std::vector<float> m_fftWork;
    std::vector<float> m_workReal;
    std::vector<float> m_workImag;
    std::vector<uint8_t> m_levels;
    std::vector<float> m_magnitudes;
    int m_ringPosition = 0;
    float m_latestTime = 0.0f;
};

// Bands geometric in (frequency + 800 Hz) between lowHz and highHz, each the largest
// magnitude among its bins; bins above the last edge count for no band.
void spectrumBands(float *bands, const float *magnitudes, int bandCount, float lowHz, float highHz);

} // namespace AE_TL
