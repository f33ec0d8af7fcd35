// A mono reverberator: four parallel feedback combs tuned to a 60 dB decay time, then
// two all-pass stages.
#pragma once

#include <array>
#include <cstddef>
#include <vector>

namespace vraudio {

class SchroederReverb
{
public:
    explicit SchroederReverb(int sampleRateHz);

    // Decay time in seconds (0 silences the tail).
    void setRt60(float seconds);
    float rt60() const { return m_rt60; }
    // In place, one sample after another.
    void process(float *samples, size_t count);
    void clear();

private:
    struct Delay
    {
        std::vector<float> line;
        size_t position = 0;
        float gain = 0;
    };

    std::array<Delay, 4> m_combs;
    std::array<Delay, 2> m_allPasses;
    int m_sampleRateHz;
    float m_rt60 = 0;
};

} // namespace vraudio
